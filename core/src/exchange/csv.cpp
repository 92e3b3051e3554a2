// CSV as spreadsheets and standard readers expect it: comma-separated fields,
// CR LF after every line, and a field enclosed in double quotes (its own
// quotes doubled) whenever it holds a character that would otherwise end the
// field or the line.
#include <string>
#include <string_view>
#include <vector>

#include "tressolind/tables.h"

namespace tressolind {

void appendCsvField(std::string& out, std::string_view value) {
  // A carriage return alone is quoted too: readers take it for the end of a
  // line, and the row would come back split in two.
  if (value.find_first_of("\",\n\r") == std::string_view::npos) {
    out += value;
    return;
  }
  out += '"';
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void appendCsvLine(std::string& out, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    appendCsvField(out, fields[i]);
  }
  out += "\r\n";
}

std::string tableCsv(const GenoDocument& doc, std::string_view key) {
  TableDefinition table = tableDefinition(key, doc);
  std::string out;
  std::vector<std::string> fields;
  fields.reserve(table.columns.size());
  for (const TableColumn& column : table.columns) fields.push_back(column.name);
  appendCsvLine(out, fields);
  for (const XmlElement* row : table.rows) {
    fields.clear();
    for (const TableColumn& column : table.columns) fields.push_back(column.get(*row));
    appendCsvLine(out, fields);
  }
  return out;
}

}  // namespace tressolind
