// Placeholder until this kind of object is drawn.
#include "tressolind/renderer.h"

namespace tressolind {

void GenogramRenderer::drawSocialRelationship(const XmlElement&) {}
void GenogramRenderer::drawEmotionalRelationship(const XmlElement&) {}

}  // namespace tressolind
