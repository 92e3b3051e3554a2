// File access and document loading shared by the tool's commands.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "commands.h"
#include "tressolind/container.h"
#include "tressolind/native/zlib_codec.h"

namespace tressolind::cli {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::string readFileBytes(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) throw Error(std::strerror(errno));
  std::string bytes;
  char buffer[1 << 16];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, got);
  // Reading a directory opens fine on Linux and fails here.
  if (std::ferror(file.get())) throw Error(std::strerror(errno ? errno : EIO));
  return bytes;
}

void writeFileBytes(const std::string& path, std::string_view bytes) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) throw Error(std::strerror(errno));
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) throw Error(std::strerror(errno));
  std::FILE* raw = file.release();
  if (std::fclose(raw) != 0) throw Error(std::strerror(errno));
}

bool hasExtension(std::string_view path, std::string_view extension) {
  if (path.size() < extension.size()) return false;
  std::string_view tail = path.substr(path.size() - extension.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    char a = tail[i], b = extension[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

GenoDocument openDocumentFile(const std::string& path) {
  std::string bytes = readFileBytes(path);
  return GenoDocument::parse(readContainer(bytes, zlibInflateRaw));
}

bool documentBytesFor(std::string_view path, const std::string& xml, std::string& bytes) {
  if (hasExtension(path, ".gno")) {
    bytes = writeContainer(xml, zlibDeflateRaw, localTimeNow());
    return true;
  }
  if (hasExtension(path, ".xml")) {
    bytes = xml;
    return true;
  }
  return false;
}

int writeDocumentFile(const std::string& path, const std::string& xml) {
  try {
    std::string bytes;
    documentBytesFor(path, xml, bytes);
    writeFileBytes(path, bytes);
  } catch (const Error& e) {
    return couldNotWrite(path, e.what());
  }
  return 0;
}

int couldNotOpen(std::string_view name, std::string_view message) {
  std::cerr << "Could not open " << name << ": " << message << "\n";
  return 1;
}

int couldNotWrite(std::string_view name, std::string_view message) {
  std::cerr << "Could not write " << name << ": " << message << "\n";
  return 1;
}

}  // namespace tressolind::cli
