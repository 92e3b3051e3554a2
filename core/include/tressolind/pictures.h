// Pictures of people: the `Picture` items of the `Pictures` collection, which
// name image files on the user's disk, and a person's own `Pictures` list with
// its main (`Primary`) picture. The editor links the files themselves; the
// document only ever holds their names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tressolind/document.h"

namespace tressolind {

// The file names under which a picture may have been linked, in the order to
// try them: the `Path` text, then its `Relative`, `FileUnique` and `Report`
// attributes. Each is cut to its last component after "/" or "\" (a path
// written on another computer, "C:\Photos\Anna.JPG", gives "Anna.JPG"); empty
// ones are left out. Empty when the picture does not exist.
std::vector<std::string> pictureFileNames(const GenoDocument& doc, std::string_view pictureId);

// How many `Picture` items the document holds.
int pictureCount(const GenoDocument& doc);

// Adds a `Picture` for the file (its name as `Path` text and `Relative`, its
// name without the last extension as `Name`) and makes it the person's main
// picture, first in the person's list. A hyperlink copy shows the person it
// copies, so the picture goes to that person. Returns the picture's ID.
// Throws "Select a person first." when the identifier is not an individual.
std::string addPictureToPerson(GenoDocument& doc, std::string_view individualId, std::string_view fileName);

// Takes away the person's main picture (the `Primary` mark); the `Picture`
// item and the person's list stay. False when there was none.
bool removePrimaryPicture(GenoDocument& doc, std::string_view individualId);

}  // namespace tressolind
