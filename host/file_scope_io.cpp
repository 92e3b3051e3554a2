// Reading, writing and listing inside the scope, always relative to the
// folder that FileScope::reach opened and never through a symbolic link.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "file_scope.h"

namespace tressolind::host {

namespace {

// Removes the temporary file of a write unless it became the target.
struct TemporaryName {
  int folder;
  std::string name;
  bool kept = false;
  ~TemporaryName() {
    if (!name.empty() && !kept) ::unlinkat(folder, name.c_str(), 0);
  }
};

// A new hidden file beside the target, under a name nobody can guess ahead.
UniqueFd createTemporary(int folder, TemporaryName& temporary) {
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char name[48];
    std::snprintf(name, sizeof name, ".tressolind-%08x%08x.tmp", random(), random());
    // 0666 less the umask for a new file; an existing target's mode is copied later.
    UniqueFd fd(::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd) {
      temporary.name = name;
      return fd;
    }
    if (errno != EEXIST) break;
  }
  return UniqueFd();
}

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> FileScope::read(const std::string& path) const {
  const Reached target = reach(path, Access::Read);
  // O_NONBLOCK: opening a pipe for reading would otherwise wait for a writer.
  UniqueFd file(::openat(target.folder.get(), target.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (!file && errno == ELOOP) throw ScopeError("path leads through a symbolic link: " + path);
  if (!file) throw fileError(Access::Read, path, std::strerror(errno));
  std::vector<std::uint8_t> bytes;
  switch (readRegularFile(file.get(), bytes)) {
    case ReadResult::Done: return bytes;
    case ReadResult::NotRegular: throw fileError(Access::Read, path, "not a regular file");
    case ReadResult::Failed: break;
  }
  throw fileError(Access::Read, path, std::strerror(errno));
}

void FileScope::write(const std::string& path, const std::vector<std::uint8_t>& bytes) const {
  const Reached target = reach(path, Access::Write);
  const int folder = target.folder.get();
  auto fail = [&](const std::string& reason) { return fileError(Access::Write, path, reason); };

  TemporaryName temporary{folder, {}};
  UniqueFd file = createTemporary(folder, temporary);
  if (!file || !writeAll(file.get(), bytes)) throw fail(std::strerror(errno));

  // Checked last, right before the rename. The rename would replace a link or
  // a pipe rather than write through it, but the user meant the file itself;
  // a file with other hard links may be reachable from outside the scope.
  struct stat existing {};
  if (::fstatat(folder, target.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(existing.st_mode)) throw fail("not a regular file");
    if (existing.st_nlink > 1) throw fail("the file has other hard links");
    // Keep who may read the document: its group (when we may set it) and mode.
    if (::fchown(file.get(), static_cast<uid_t>(-1), existing.st_gid) != 0) { /* not a member: keep ours */ }
    if (::fchmod(file.get(), existing.st_mode & 0777) != 0) throw fail(std::strerror(errno));
  } else if (errno != ENOENT) {
    throw fail(std::strerror(errno));
  }
  if (::fsync(file.get()) != 0 || ::close(file.release()) != 0) throw fail(std::strerror(errno));
  if (::renameat(folder, temporary.name.c_str(), folder, target.name.c_str()) != 0) throw fail(std::strerror(errno));
  temporary.kept = true;

  // Make the new name itself durable. A folder we may not read cannot be
  // flushed this way; the file is in place all the same.
  UniqueFd self(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (self && ::fsync(self.get()) != 0 && errno != EINVAL) throw fail(std::strerror(errno));
}

std::vector<FolderEntry> FileScope::list(const std::string& path) const {
  const Reached target = reach(path, Access::List);
  const char* name = target.name.empty() ? "." : target.name.c_str();
  UniqueFd opened(::openat(target.folder.get(), name, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (!opened && errno == ELOOP) throw ScopeError("path leads through a symbolic link: " + path);
  if (!opened) throw fileError(Access::List, path, std::strerror(errno));
  DIR* dir = ::fdopendir(opened.get());
  if (!dir) throw fileError(Access::List, path, std::strerror(errno));
  opened.release();

  std::vector<FolderEntry> entries;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string entryName = entry->d_name;
    if (entryName != "." && entryName != "..") {
      // Judged by what an entry leads to (a stat opens nothing, so a pipe is
      // harmless); reading it is checked against the scope again.
      struct stat info {};
      const bool known = ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0;
      entries.push_back({entryName, known && S_ISREG(info.st_mode), known && S_ISDIR(info.st_mode)});
    }
    errno = 0;
  }
  const int error = errno;
  ::closedir(dir);
  if (error != 0) throw fileError(Access::List, path, std::strerror(error));
  return entries;
}

}  // namespace tressolind::host
