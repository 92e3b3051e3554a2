// The Table Layout: the objects of one kind as rows and columns (people,
// families, links, twins, emotional relationships, and every other collection
// a GenoPro file may hold), each column with how its cell is read and, when
// editable, written; and the same tables as CSV.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tressolind/document.h"

namespace tressolind {

struct TableColumn {
  // Names the column within its table (the header may repeat: an attribute
  // and a child element of the same name).
  std::string key;
  std::string name;  // header
  std::function<std::string(const XmlElement& row)> get;
  // Absent for a read-only column.
  std::function<void(GenoDocument& doc, XmlElement& row, std::string_view value)> set;
  // A fixed choice list; empty for free text.
  std::vector<std::string> options;
  bool editable() const { return static_cast<bool>(set); }
};

struct TableDefinition {
  std::string key;    // individuals, families, ...
  std::string title;  // "Individuals", ...
  std::vector<XmlElement*> rows;
  // Each row's object identifier, by which an edit finds its element again.
  std::vector<std::string> objects;
  std::vector<TableColumn> columns;
  // The identifier of the object a row shows on the map ("" for none).
  std::function<std::string(const XmlElement& row)> rowId;
  // Lookups the columns share (names by ID, parents of families ...).
  std::shared_ptr<const void> context;
};

struct TableKind {
  std::string_view key;
  std::string_view title;
};
// The table kinds in the order of the kind selector.
const std::vector<TableKind>& tableKinds();

// Inserts a space between a lower-case letter and the capital after it:
// "DisplayText" -> "Display Text".
std::string splitWords(std::string_view name);

// The definition of a table over the document as it is now. Throws
// Error("unknown table KEY") for a key not among tableKinds().
TableDefinition tableDefinition(std::string_view key, const GenoDocument& doc);

// Writes one cell: the row is found by its object identifier, the column by
// its key. Throws Error when the object, the column or the table is unknown,
// or the column is read-only.
void setTableCell(GenoDocument& doc, std::string_view tableKey, std::string_view object,
                  std::string_view columnKey, std::string_view value);

// The table as JSON: {"key","title","columns":[{"key","name","editable","options"}],
// "rows":[{"object","target","cells":[...]}]}.
std::string tableJson(const TableDefinition& table);

// The whole table as CSV: a header line, then every row in order; CR LF
// after every line.
std::string tableCsv(const GenoDocument& doc, std::string_view key);

// One CSV field: enclosed in double quotes (inner quotes doubled) when it
// holds a quote, a comma or a line break; otherwise as it is.
void appendCsvField(std::string& out, std::string_view value);
// Fields joined by commas, ended with CR LF.
void appendCsvLine(std::string& out, const std::vector<std::string>& fields);

}  // namespace tressolind
