// The HTML report: one self-contained page listing the whole document (a
// picture of every GenoMap that holds people, then tables of individuals,
// families and relationships whose names link to the people's rows), and the
// user-editable wording of its headings.
//
// Everything a document holds is outside input: every text taken from it is
// written escaped, and the page's own policy lets nothing load from outside
// the file (pictures are data: URLs).
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tressolind/document.h"
#include "tressolind/renderer.h"

namespace tressolind {

// ---- phrases ---------------------------------------------------------------

struct ReportPhrase {
  std::string_view key;
  std::string_view text;  // the built-in wording
};

// Every phrase with its default, in the order the Phrase Editor lists them.
std::span<const ReportPhrase> reportPhraseDefaults();

// The user's wording, by key; missing and empty entries fall back.
using ReportPhrases = std::map<std::string, std::string, std::less<>>;

// The user's text for the key when it is not empty, else the default, else
// the key itself. Not escaped.
std::string reportPhrase(const ReportPhrases& user, std::string_view key);

// What the Phrase Editor shows: every key in order with the text it stands
// for now (reportPhrase of each).
std::vector<std::pair<std::string, std::string>> reportPhraseRows(const ReportPhrases& user);

// ---- the report ---------------------------------------------------------------

struct ReportOptions {
  std::string title;         // shown as the page title and the heading
  RenderOptions render;      // for the GenoMap pictures
  ReportPhrases phrases;     // the user's wording
  std::string generated;     // the date and time of writing, as the caller's locale writes it
};

// The whole HTML page. Pictures of people keep the URLs the render options
// give; callers that draw from in-memory (blob:) URLs replace them by data:
// URLs afterwards (objectUrls and replaceUrls of export_picture.h), since the
// page's policy loads no other images.
std::string buildReport(const GenoDocument& doc, const ReportOptions& options);

// Text for an HTML element or a double-quoted attribute: &, <, > and " as
// entity references; control characters other than tab, line feed and
// carriage return, and bytes that are not UTF-8, as U+FFFD.
std::string escapeHtml(std::string_view text);

// A code value in words: a space before each capital that follows a
// lower-case letter, that capital made lower case ("LoveAffairAndSeparation"
// reads "Love affair and separation").
std::string codeInWords(std::string_view code);

}  // namespace tressolind
