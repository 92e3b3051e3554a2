// The command-line tool's commands and the file handling they share.
//
// Each command is a function called with the arguments after the tool's name:
// argv[0] is the command name, argv[1..] its own arguments. It returns the
// process exit code: 0 success, 1 a file could not be read or written, 2 a
// usage error.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tressolind/document.h"

namespace tressolind::cli {

struct Command {
  const char* name;
  const char* usage;    // the arguments, after "tressolind-cli NAME "
  const char* summary;  // one line for the command list
  int (*run)(int argc, char** argv);
};

// Every command of the tool, in the order `--help` lists them.
const std::vector<Command>& commandTable();

int convertCommand(int argc, char** argv);
int infoCommand(int argc, char** argv);
int synthCommand(int argc, char** argv);
int svgCommand(int argc, char** argv);
int arrangeCommand(int argc, char** argv);
int peopleCommand(int argc, char** argv);
int selectCommand(int argc, char** argv);
int checkCommand(int argc, char** argv);
int layoutCheckCommand(int argc, char** argv);
int emfCommand(int argc, char** argv);
int pngCommand(int argc, char** argv);
int reportCommand(int argc, char** argv);
int encryptCommand(int argc, char** argv);
int decryptCommand(int argc, char** argv);
int diffCommand(int argc, char** argv);
int csvCommand(int argc, char** argv);

// Prints "tressolind-cli COMMAND: MESSAGE" and the command's usage line on
// stderr; returns the usage-error exit code 2.
int usageError(std::string_view command, std::string_view message);
// Prints "Could not open NAME: MESSAGE" on stderr; returns 1.
int couldNotOpen(std::string_view name, std::string_view message);
// Prints "Could not write NAME: MESSAGE" on stderr; returns 1.
int couldNotWrite(std::string_view name, std::string_view message);
// Prints "Could not import NAME: MESSAGE" on stderr; returns 1.
int couldNotImport(std::string_view name, std::string_view message);

// Whole-file access; failures throw Error with the system's message.
std::string readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, std::string_view bytes);

// Takes "--password-file FILE" out of a command's arguments (argc shrinks):
// the password of encrypted input is then read from that file's first line
// instead of the terminal. Returns 0, or the usage-error code after saying why.
int takePasswordOption(std::string_view command, int& argc, char** argv);
// The .gno bytes inside an encrypted file: asks for the password (or reads it
// from the --password-file) and decrypts. Throws Error with the message to
// show after "Could not open NAME: ".
std::string decryptInputFile(const std::string& path, const std::string& bytes);

// Case-insensitive test of a path's ending, e.g. hasExtension(path, ".gno").
bool hasExtension(std::string_view path, std::string_view extension);

// Opens a .gno or bare XML file as the editor does: container, then document.
// Throws Error with the message to show after "Could not open NAME: ".
GenoDocument openDocumentFile(const std::string& path);
// Opens a .gno or bare XML file, or imports a GEDCOM file (a name ending in
// .ged), into `doc`. Returns 0, or 1 after printing "Could not open NAME:
// MESSAGE" or "Could not import NAME: MESSAGE".
int loadDocument(const std::string& path, std::optional<GenoDocument>& doc);
// The bytes to store for a document text: a .gno container for a name ending
// in .gno, bare UTF-8 XML for .xml. Returns false for any other ending.
bool documentBytesFor(std::string_view path, const std::string& xml, std::string& bytes);
// Writes a document text to a .gno or .xml file; 0, or 1 after printing
// "Could not write NAME: MESSAGE".
int writeDocumentFile(const std::string& path, const std::string& xml);

}  // namespace tressolind::cli
