// The words for a damaged file. The reader is tolerant, so a cut-off or
// garbled file still opens; the user must hear that it did not open whole.
#include <string>
#include <vector>

#include "tressolind/document.h"

namespace tressolind {

namespace {

std::string counted(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string damageNotice(const GenoDocument& doc, const XmlReadReport& report, bool checksumMatches) {
  std::vector<std::string> faults;
  if (!checksumMatches) faults.push_back("its content does not match the checksum stored with it");
  if (report.unclosedElements > 0)
    faults.push_back(counted(report.unclosedElements, "element is", "elements are") +
                     " not closed (the file may be cut off)");
  if (report.mismatchedEndTags > 0)
    faults.push_back(counted(report.mismatchedEndTags, "end tag does", "end tags do") + " not match");
  if (report.elementsAfterRoot > 0)
    faults.push_back(counted(report.elementsAfterRoot, "element after the end of the document was",
                             "elements after the end of the document were") +
                     " not read");
  if (faults.empty()) return {};
  std::string text = "The file is damaged: ";
  for (size_t i = 0; i < faults.size(); ++i) {
    if (i > 0) text += i + 1 == faults.size() ? " and " : ", ";
    text += faults[i];
  }
  text += ". Read " + counted(doc.people().size(), "person", "people") + " and " +
          counted(doc.families().size(), "family", "families") +
          ". Check the document before saving it over the original.";
  return text;
}

}  // namespace tressolind
