// Placeholder until this kind of object is drawn.
#include "tressolind/renderer.h"

namespace tressolind {

void GenogramRenderer::drawHousehold(const XmlElement&) {}
void GenogramRenderer::drawShape(const XmlElement&) {}
void GenogramRenderer::drawBox(const XmlElement&, std::string_view) {}
void GenogramRenderer::drawSpecialSymbol(const XmlElement&) {}

}  // namespace tressolind
