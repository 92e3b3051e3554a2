// File access and document loading shared by the tool's commands.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <random>

#include "commands.h"
#include "envelope.h"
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

namespace {

[[noreturn]] void fail(int error) { throw Error(std::strerror(error)); }

// Closes a descriptor and removes a temporary file unless the write finished.
struct PendingFile {
  int fd = -1;
  std::string path;
  bool done = false;
  ~PendingFile() {
    if (fd >= 0) ::close(fd);
    if (!done && !path.empty()) ::unlink(path.c_str());
  }
};

// A new file beside `target` with a name nobody else uses, with the
// permissions the target has (or a new file's, for a new target).
PendingFile createBeside(const std::string& target, const struct stat* existing) {
  std::random_device random;
  const auto slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  PendingFile file;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    std::string candidate = folder + "." + name + "." + suffix + ".tmp";
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) fail(errno);
    file.fd = fd;
    file.path = std::move(candidate);
    if (existing && ::fchmod(fd, existing->st_mode & 07777) != 0) fail(errno);
    return file;
  }
  fail(EEXIST);
}

}  // namespace

// Saving must never destroy what was there: the bytes go to a new file in the
// same folder, which is flushed to disk and only then renamed over the target.
// On any failure (a full disk, say) the target is left exactly as it was.
void writeFileBytes(const std::string& path, std::string_view bytes) {
  // A link is written through, as opening the path would: the file it leads
  // to is replaced, and the link stays.
  std::string target = path;
  struct stat info {};
  bool exists = ::lstat(path.c_str(), &info) == 0;
  if (exists && S_ISLNK(info.st_mode)) {
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) fail(errno);
    target = resolved;
    exists = ::stat(target.c_str(), &info) == 0;
  }
  if (exists && !S_ISREG(info.st_mode)) throw Error(S_ISDIR(info.st_mode) ? "Is a directory" : "Not a regular file");

  PendingFile file = createBeside(target, exists ? &info : nullptr);
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(file.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno);
    done += static_cast<size_t>(n);
  }
  if (::fsync(file.fd) != 0) fail(errno);
  int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0) fail(errno);
  if (::rename(file.path.c_str(), target.c_str()) != 0) fail(errno);
  file.done = true;
  // The rename itself reaches the disk with the folder.
  const auto slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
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
  // An encrypted file is recognised by its content, whatever its name.
  if (isEncryptedEnvelope(bytes)) bytes = decryptInputFile(path, bytes);
  bool checksumMatches = true;
  std::string text = readContainer(bytes, zlibInflateRaw, &checksumMatches);
  XmlReadReport report;
  GenoDocument doc = GenoDocument::parse(text, report);
  // A damaged file is still worked on, as the editor opens it, but not silently.
  std::string notice = damageNotice(doc, report, checksumMatches);
  if (!notice.empty()) std::cerr << "Warning: " << path << ": " << notice << "\n";
  return doc;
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
