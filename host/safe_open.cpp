/*
 * Opens folders as O_PATH descriptors without following symbolic links, and reads regular files
 * whole. openFolderFromRoot starts at "/" and walkFolderBeneath at a reopened base. Both hand that
 * descriptor to walk, which opens one component at a time relative to the last folder reached.
 * openFolderBeneath checks every component, then asks openat2 to resolve beneath base with no
 * links, and falls back to the walk only on ENOSYS or EINVAL. UniqueFd owns each descriptor, so an
 * early return closes what was opened.
 */
#include "safe_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#endif

namespace fs = std::filesystem;

namespace tressolind::host {

namespace {

// With O_PATH, O_NOFOLLOW alone would open a link itself; O_DIRECTORY turns that case into
// ENOTDIR, which walk reports as ELOOP.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A component that could step out of its folder or name nothing.
bool isPlainName(const fs::path& part) { return !part.empty() && part != "." && part != ".." && part != "/"; }

// Follows `relative` from `start` (which is consumed) one name at a time.
UniqueFd walk(UniqueFd start, const fs::path& relative) {
  UniqueFd current = std::move(start);
  // Iterating a path yields its components, so "a/b/" gives a, b and an empty name, which is
  // refused.
  for (const auto& part : relative) {
    if (!isPlainName(part)) {
      errno = EINVAL;
      return UniqueFd();
    }
    UniqueFd next(::openat(current.get(), part.c_str(), kFolderFlags));
    if (!next) {
      // A link met here fails as "not a folder"; say what it is, as openat2 does.
      const int error = errno;
      // error holds the errno of openat, kept before fstatat can change it; only ENOTDIR from an
      // entry that is itself a link becomes ELOOP.
      struct stat info {};
      const bool link = error == ENOTDIR &&
                        ::fstatat(current.get(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
      errno = link ? ELOOP : error;
      return next;
    }
    // Assigning closes the previous folder, so at most two descriptors are open at a time.
    current = std::move(next);
  }
  return current;
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

int UniqueFd::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

UniqueFd openFolderFromRoot(const fs::path& folder) {
  if (!folder.is_absolute()) {
    errno = EINVAL;
    return UniqueFd();
  }
  UniqueFd root(::open("/", kFolderFlags));
  if (!root) return root;
  return walk(std::move(root), folder.relative_path());
}

UniqueFd walkFolderBeneath(int base, const fs::path& relative) {
  // Reopening base through "." gives walk its own descriptor to consume and leaves the caller's
  // base open.
  UniqueFd start(::openat(base, ".", kFolderFlags));
  if (!start) return start;
  return walk(std::move(start), relative);
}

UniqueFd openFolderBeneath(int base, const fs::path& relative) {
  if (relative.empty()) return UniqueFd(::openat(base, ".", kFolderFlags));
  // Checked before openat2 as well, since RESOLVE_BENEATH alone accepts a ".." that stays below
  // base.
  for (const auto& part : relative)
    if (!isPlainName(part)) {
      errno = EINVAL;
      return UniqueFd();
    }
#if defined(SYS_openat2) && defined(RESOLVE_BENEATH)
  open_how how{};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  long fd = ::syscall(SYS_openat2, base, relative.c_str(), &how, sizeof how);
  if (fd >= 0) return UniqueFd(static_cast<int>(fd));
  // Kernels before 5.6 (or a sandbox that filters the call) do not know it.
  if (errno != ENOSYS && errno != EINVAL) return UniqueFd();
#endif
  return walkFolderBeneath(base, relative);
}

ReadResult readRegularFile(int fd, std::vector<std::uint8_t>& bytes) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return ReadResult::Failed;
  if (!S_ISREG(info.st_mode)) return ReadResult::NotRegular;
  // Cleared only after the type check, so a refused descriptor leaves the vector as it was;
  // st_size only sizes the reservation, and reading runs until read returns 0.
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ReadResult::Failed;
    if (n == 0) return ReadResult::Done;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
}

}  // namespace tressolind::host
