// Pictures of people as the page sees them: the names a picture is linked
// under, and adding or taking away a person's photo. Only conversions live here.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

#include "binding_support.h"
#include "tressolind/pictures.h"

using emscripten::val;
using namespace tressolind;
using tressolind::wasm::guarded;
using tressolind::wasm::toArray;

namespace {

val pictureFileNamesB(const GenoDocument& doc, std::string pictureId) {
  return guarded([&] { return toArray(pictureFileNames(doc, pictureId)); });
}

std::string addPictureToPersonB(GenoDocument& doc, std::string individual, std::string fileName) {
  return guarded([&] { return addPictureToPerson(doc, individual, fileName); });
}

bool removePrimaryPictureB(GenoDocument& doc, std::string individual) {
  return guarded([&] { return removePrimaryPicture(doc, individual); });
}

}  // namespace

EMSCRIPTEN_BINDINGS(tressolind_photos) {
  using namespace emscripten;
  function("pictureFileNames", &pictureFileNamesB);
  function("addPictureToPerson", &addPictureToPersonB);
  function("removePrimaryPicture", &removePrimaryPictureB);
}
