// Placeholder until this kind of object is drawn.
#include "tressolind/renderer.h"

namespace tressolind {

void GenogramRenderer::drawFamily(const XmlElement&) {}

}  // namespace tressolind
