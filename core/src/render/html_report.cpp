// The HTML report: the page head with its policy and style sheet, a picture
// section per GenoMap that holds people, and the tables of individuals,
// families and relationships.
//
// Names in the tables link to the rows of the people they name. The writer
// indexes the document once (IDs, pedigree links by family and by person), so
// a report stays linear in the size of the document.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tressolind/export_picture.h"
#include "tressolind/report.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;

// Nothing may load from outside the file; pictures are data: URLs and the
// style sheet is inline.
constexpr std::string_view kPolicy = "default-src 'none'; img-src data:; style-src 'unsafe-inline'"sv;

constexpr std::string_view kStyle =
    "body{font:14px/1.45 system-ui,-apple-system,\"Segoe UI\",Arial,sans-serif;color:#17171c;margin:0 auto;"
    "max-width:1200px;padding:24px 16px}\n"
    "h1{margin:0 0 4px}h2{margin:28px 0 10px;font-size:18px}.meta{color:#666;margin:0 0 20px}\n"
    ".map svg{width:100%;height:auto;border:1px solid #ddd;border-radius:8px}\n"
    "table{border-collapse:collapse;width:100%;font-size:13px}th,td{text-align:left;vertical-align:top;"
    "padding:6px 8px;border-bottom:1px solid #e5e5ea}\n"
    "th{background:#f4f5f8;position:sticky;top:0}a{color:#1d4ed8}.wrap{overflow-x:auto}\n"
    "@media print{.map{page-break-after:always}th{position:static}}\n"sv;

constexpr std::string_view kUnnamed = "(unnamed)"sv;

std::string_view attrView(const XmlElement& e, std::string_view name) {
  const std::string* v = e.attr(name);
  return v ? std::string_view(*v) : std::string_view();
}

// The export picture without the width and height of its root, so that the
// report's style sheet scales it to the page.
std::string scalablePicture(std::string svg) {
  for (std::string_view name : {" width=\""sv, " height=\""sv}) {
    const size_t rootEnd = svg.find('>');
    const size_t at = svg.find(name);
    if (at == std::string::npos || at > rootEnd) continue;
    const size_t close = svg.find('"', at + name.size());
    if (close == std::string::npos || close > rootEnd) continue;
    svg.erase(at, close + 1 - at);
  }
  return svg;
}

// Joined text of the non-empty values.
std::string joinNonEmpty(std::initializer_list<std::string> parts, std::string_view separator) {
  std::string out;
  for (const std::string& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += separator;
    out += p;
  }
  return out;
}

class ReportWriter {
 public:
  ReportWriter(const GenoDocument& doc, const ReportOptions& options) : doc_(doc), options_(options) { index(); }

  std::string build();

 private:
  struct Members {
    std::vector<std::string_view> parents;   // individual IDs, in link order
    std::vector<std::string_view> children;
  };
  struct Membership {
    std::string_view family;
    bool parent;
  };

  void index();
  const XmlElement* element(std::string_view id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
  }
  // The person a hyperlink copy shows, else the individual itself.
  const XmlElement& realOf(const XmlElement& individual) const {
    const std::string* target = individual.attr("IndividualInternalHyperlink");
    if (!target) return individual;
    const XmlElement* found = element(*target);
    return found ? *found : individual;
  }
  // GenoPro files name a place by the ID of a record in `Places`: the
  // record's name is what a reader wants, not its ID. Other texts as written.
  std::string placeText(std::string place) const {
    const XmlElement* record = element(place);
    if (!record || record->tag != "Place") return place;
    std::string name = pathText(record, "Name");
    return name.empty() ? place : name;
  }
  const Members* members(std::string_view family) const {
    auto it = members_.find(family);
    return it == members_.end() ? nullptr : &it->second;
  }

  std::string phrase(std::string_view key) const { return escapeHtml(reportPhrase(options_.phrases, key)); }
  void append(std::string_view text) { out_.append(text); }
  void appendEscaped(std::string_view text) { out_ += escapeHtml(text); }
  void appendNotes(std::string_view text);
  // The name of what an ID names, linked to the person's row when it has one.
  void appendNameLink(std::string_view id);
  void appendNameLinks(const std::vector<std::string_view>& ids, std::string_view separator);
  void appendHead();
  void appendMaps();
  void appendPeople();
  void appendRelationships();

  const GenoDocument& doc_;
  const ReportOptions& options_;
  std::vector<XmlElement*> people_;
  std::unordered_set<const XmlElement*> isPerson_;
  std::unordered_map<std::string_view, const XmlElement*> byId_;  // first element per ID, as byId finds it
  std::unordered_map<std::string_view, Members> members_;         // by family ID
  // The families each person belongs to, through its own links and those of
  // its hyperlink copies, in link order.
  std::unordered_map<const XmlElement*, std::vector<Membership>> memberships_;
  std::string out_;
};

void ReportWriter::index() {
  for (const auto& top : doc_.root().kids) {
    const XmlElement* collection = top.element();
    if (!collection) continue;
    for (const auto& kid : collection->kids) {
      const XmlElement* e = kid.element();
      if (!e) continue;
      if (const std::string* id = e->attr("ID"); id && !id->empty()) byId_.emplace(*id, e);
    }
  }
  people_ = doc_.people();
  isPerson_.insert(people_.begin(), people_.end());
  for (const XmlElement* link : doc_.links()) {
    const std::string_view family = attrView(*link, "Family");
    const std::string_view individual = attrView(*link, "Individual");
    const bool parent = attrView(*link, "PedigreeLink") == "Parent"sv;
    Members& m = members_[family];
    (parent ? m.parents : m.children).push_back(individual);
    const XmlElement* e = element(individual);
    if (!e || e->tag != "Individual") continue;
    const XmlElement& person = realOf(*e);
    if (!family.empty() && isPerson_.count(&person)) memberships_[&person].push_back({family, parent});
  }
}

void ReportWriter::appendNotes(std::string_view text) {
  std::string escaped = escapeHtml(text);
  for (size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    if (c == '\r' && i + 1 < escaped.size() && escaped[i + 1] == '\n') continue;
    if (c == '\n' || c == '\r') out_ += "<br>";
    else out_ += c;
  }
}

void ReportWriter::appendNameLink(std::string_view id) {
  const XmlElement* e = element(id);
  if (!e) {
    appendEscaped(id);
    return;
  }
  if (e->tag == "Individual") {
    const XmlElement& person = realOf(*e);
    std::string name = doc_.displayName(person);
    if (name.empty()) name = kUnnamed;
    // Only people have rows; a legend symbol or a copy whose person is gone
    // is named without a link that would lead nowhere.
    if (!isPerson_.count(&person)) {
      appendEscaped(name);
      return;
    }
    append("<a href=\"#");
    appendEscaped(attrView(person, "ID"));
    append("\">");
    appendEscaped(name);
    append("</a>");
    return;
  }
  // An organisation (or another object) at the end of a relationship: its
  // name or box text, without a link, since only people have rows.
  std::string name = doc_.displayName(*e);
  if (name.empty()) name = pathText(e, "Text");
  appendEscaped(name.empty() ? kUnnamed : std::string_view(name));
}

void ReportWriter::appendNameLinks(const std::vector<std::string_view>& ids, std::string_view separator) {
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i) append(separator);
    appendNameLink(ids[i]);
  }
}

void ReportWriter::appendHead() {
  append("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
  append("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
  append("<meta http-equiv=\"Content-Security-Policy\" content=\"");
  append(kPolicy);
  append("\">\n<title>");
  appendEscaped(options_.title);
  append("</title>\n<style>\n");
  append(kStyle);
  append("</style>\n</head>\n");
}

void ReportWriter::appendMaps() {
  std::vector<std::string> maps;
  for (const XmlElement* m : doc_.genoMaps()) maps.push_back(m->attrOr("Name"));
  if (maps.empty()) maps.push_back(doc_.activeMap());
  std::unordered_set<std::string> withPeople;
  for (const XmlElement* ind : doc_.individuals())
    if (attrView(*ind, "IsLabel") != "Y"sv) withPeople.insert(doc_.mapOf(*ind));
  for (const std::string& map : maps) {
    if (!withPeople.count(map)) continue;
    append("<section class=\"map\"><h2>");
    appendEscaped(map);
    append("</h2>\n");
    append(scalablePicture(exportPicture(doc_, map, options_.render).svg));
    append("\n</section>\n");
  }
}

void ReportWriter::appendPeople() {
  append("<h2>");
  append(phrase("Individuals"));
  append("</h2>\n<div class=\"wrap\"><table>\n<thead><tr>");
  for (std::string_view key : {"Name"sv, "Gender"sv, "Birth"sv, "Death"sv, "Occupation"sv, "Parents"sv, "Partners"sv,
                               "Children"sv, "Notes"sv}) {
    append("<th>");
    append(phrase(key));
    append("</th>");
  }
  append("</tr></thead>\n<tbody>\n");
  for (const XmlElement* person : people_) {
    const std::string_view id = attrView(*person, "ID");
    append("<tr");
    if (!id.empty()) {
      append(" id=\"");
      appendEscaped(id);
      append("\"");
    }
    append("><td>");
    const std::string name = doc_.displayName(*person);
    appendEscaped(name.empty() ? kUnnamed : std::string_view(name));
    append("</td><td>");
    const std::string gender = doc_.gender(*person);
    append(gender == "M" ? "Male"sv : gender == "F" ? "Female"sv : gender == "P" ? "Pet"sv : "Unknown"sv);
    append("</td><td>");
    appendEscaped(joinNonEmpty({pathText(person, "Birth/Date"), placeText(pathText(person, "Birth/Place"))}, ", "));
    append("</td><td>");
    std::string death =
        joinNonEmpty({pathText(person, "Death/Date"), placeText(pathText(person, "Death/Place"))}, ", ");
    if (death.empty() && pathText(person, "IsDead") == "Y") death = "Deceased";
    appendEscaped(death);
    append("</td><td>");
    appendEscaped(pathText(person, "Occupation"));

    // The families of the person, each once, split by the person's part in it.
    std::vector<std::string_view> parents, partners, children;
    std::unordered_set<std::string_view> seen;
    auto found = memberships_.find(person);
    if (found != memberships_.end()) {
      for (const Membership& m : found->second) {
        if (!seen.insert(m.family).second) continue;
        const Members* family = members(m.family);
        if (!family) continue;
        if (!m.parent) {
          parents.insert(parents.end(), family->parents.begin(), family->parents.end());
          continue;
        }
        for (std::string_view other : family->parents) {
          const XmlElement* e = element(other);
          if (e && e->tag == "Individual" && &realOf(*e) == person) continue;
          partners.push_back(other);
        }
        children.insert(children.end(), family->children.begin(), family->children.end());
      }
    }
    append("</td><td>");
    appendNameLinks(parents, ", ");
    append("</td><td>");
    appendNameLinks(partners, ", ");
    append("</td><td>");
    appendNameLinks(children, ", ");
    append("</td><td>");
    appendNotes(pathText(person, "Comment"));
    append("</td></tr>\n");
  }
  append("</tbody>\n</table></div>\n");
}

void ReportWriter::appendRelationships() {
  struct Row {
    std::string_view from, to;
    std::string kind;
  };
  std::vector<Row> rows;
  auto keep = [&](const XmlElement& r) {
    const XmlElement* from = element(attrView(r, "Entity1"));
    return !(from && attrView(*from, "IsLabel") == "Y"sv);
  };
  for (const XmlElement* r : doc_.emotional()) {
    if (!keep(*r)) continue;
    const std::string_view kind = attrView(*r, "EmotionalLink");
    rows.push_back({attrView(*r, "Entity1"), attrView(*r, "Entity2"), codeInWords(kind.empty() ? "Plain"sv : kind)});
  }
  for (const XmlElement* r : doc_.socialRel()) {
    if (!keep(*r)) continue;
    const std::string_view kind = attrView(*r, "Connection");
    rows.push_back({attrView(*r, "Entity1"), attrView(*r, "Entity2"), codeInWords(kind.empty() ? "Other"sv : kind)});
  }
  if (rows.empty()) return;
  append("<h2>");
  append(phrase("Relationships"));
  append("</h2>\n<table>\n<thead><tr><th>");
  append(phrase("From"));
  append("</th><th>");
  append(phrase("Relationships"));
  append("</th><th>");
  append(phrase("To"));
  append("</th></tr></thead>\n<tbody>\n");
  for (const Row& row : rows) {
    append("<tr><td>");
    appendNameLink(row.from);
    append("</td><td>");
    appendEscaped(row.kind);
    append("</td><td>");
    appendNameLink(row.to);
    append("</td></tr>\n");
  }
  append("</tbody>\n</table>\n");
}

std::string ReportWriter::build() {
  std::vector<const XmlElement*> families;
  for (const XmlElement* f : doc_.families())
    if (attrView(*f, "IsLabel") != "Y"sv) families.push_back(f);

  appendHead();
  append("<body>\n<h1>");
  appendEscaped(options_.title);
  append("</h1>\n<p class=\"meta\">");
  append(std::to_string(people_.size()));
  append(" people \xC2\xB7 ");
  append(std::to_string(families.size()));
  append(" families \xC2\xB7 generated ");
  appendEscaped(options_.generated);
  append(" by Tressolind. ");
  append(phrase("Confidential"));
  append("</p>\n");

  appendMaps();
  appendPeople();

  append("<h2>");
  append(phrase("Families"));
  append("</h2>\n<table>\n<thead><tr><th>");
  append(phrase("Partners"));
  append("</th><th>");
  append(phrase("Relation"));
  append("</th><th>");
  append(phrase("Children"));
  append("</th></tr></thead>\n<tbody>\n");
  static const Members kNone;
  for (const XmlElement* family : families) {
    const std::string_view id = attrView(*family, "ID");
    const Members* m = id.empty() ? nullptr : members(id);
    if (!m) m = &kNone;
    append("<tr><td>");
    if (m->parents.empty()) append("\xE2\x80\x94");
    else appendNameLinks(m->parents, " &amp; ");
    append("</td><td>");
    const std::string relation = pathText(family, "Relation");
    appendEscaped(codeInWords(relation.empty() ? "Marriage"sv : std::string_view(relation)));
    append("</td><td>");
    appendNameLinks(m->children, ", ");
    append("</td></tr>\n");
  }
  append("</tbody>\n</table>\n");

  appendRelationships();
  append("</body>\n</html>\n");
  return std::move(out_);
}

}  // namespace

std::string buildReport(const GenoDocument& doc, const ReportOptions& options) {
  return ReportWriter(doc, options).build();
}

}  // namespace tressolind
