// Opening folders without following symbolic links, so that a folder swapped
// for a link after a path was checked cannot lead the host anywhere else.
// Failures return an invalid descriptor with errno set, like the calls below.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tressolind::host {

// An owned file descriptor, closed when it goes out of scope.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release();

 private:
  int fd_ = -1;
};

// Opens an absolute folder (O_PATH) one component at a time from "/",
// refusing a symbolic link anywhere on the way (ELOOP or ENOTDIR).
UniqueFd openFolderFromRoot(const std::filesystem::path& folder);

// Opens the folder `relative` below `base` (O_PATH). No component may be a
// symbolic link, "." or "..": the result is always `base` or inside it.
// Uses openat2 with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS where the kernel has
// it, otherwise walkFolderBeneath. An empty `relative` reopens `base`.
UniqueFd openFolderBeneath(int base, const std::filesystem::path& relative);

// The same, one component at a time with O_NOFOLLOW (for kernels without openat2).
UniqueFd walkFolderBeneath(int base, const std::filesystem::path& relative);

enum class ReadResult { Done, NotRegular, Failed /* errno tells why */ };

// Reads all of `fd` when it is a regular file. Anything else is refused
// without reading: a pipe or device must neither block nor stream forever, so
// open it with O_NONBLOCK before calling this.
ReadResult readRegularFile(int fd, std::vector<std::uint8_t>& bytes);

}  // namespace tressolind::host
