// Opening folders without following links: the kernel's confined lookup and
// the component-by-component walk used where the kernel lacks it must agree.
#include "safe_open.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace fs = std::filesystem;
using namespace tressolind::host;

namespace {

// Under base there are sub/inner, a plain file, link-in pointing to sub inside base, and link-out
// pointing to the sibling folder outside. base_ is the anchor that every relative lookup starts
// from.
class SafeOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tressolind-open-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "base/sub/inner");
    fs::create_directories(dir_ / "outside");
    std::ofstream(dir_ / "base/plain") << "x";
    fs::create_symlink(dir_ / "base/sub", dir_ / "base/link-in");
    fs::create_symlink(dir_ / "outside", dir_ / "base/link-out");
    // O_PATH gives a descriptor that serves only as a lookup anchor, so no read permission on the
    // folder is needed.
    base_ = ::open((dir_ / "base").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(base_, 0);
  }
  void TearDown() override {
    ::close(base_);
    fs::remove_all(dir_);
  }
  // True when `fd` is the folder at `path`.
  static bool isFolder(int fd, const fs::path& path) {
    // Two descriptors for one folder differ as numbers, so identity is judged by device and inode.
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  }

  fs::path dir_;
  int base_ = -1;
};

TEST_F(SafeOpen, FoldersBelowABaseNeverLeaveItNorFollowLinks) {
  struct Case {
    const char* relative;
    const char* reached;  // below base, or nullptr when refused with `error`
    int error;
  };
  // "" reaches base itself. A ".." is refused with EINVAL even when the path would end up inside
  // base again, and so is an absolute path.
  const Case cases[] = {
      {"", "", 0},
      {"sub", "sub", 0},
      {"sub/inner", "sub/inner", 0},
      {"link-in", nullptr, ELOOP},  // even a link that stays inside
      {"link-out", nullptr, ELOOP},
      {"link-in/inner", nullptr, ELOOP},
      {"sub/../sub", nullptr, EINVAL},
      {"../base", nullptr, EINVAL},
      {"/etc", nullptr, EINVAL},
      {"missing", nullptr, ENOENT},
      {"plain", nullptr, ENOTDIR},
  };
  // Both implementations run against the same cases, so they have to agree on every success and on
  // every errno.
  const std::pair<const char*, UniqueFd (*)(int, const fs::path&)> ways[] = {
      {"openat2 or fallback", &openFolderBeneath}, {"walk", &walkFolderBeneath}};
  for (const auto& [way, open] : ways) {
    for (const auto& c : cases) {
      // errno is cleared so that a value left from an earlier case cannot satisfy the expectation.
      errno = 0;
      const UniqueFd fd = open(base_, c.relative);
      if (c.reached) {
        EXPECT_TRUE(fd && isFolder(fd.get(), dir_ / "base" / c.reached)) << way << ": " << c.relative;
      } else {
        EXPECT_FALSE(fd) << way << ": " << c.relative;
        EXPECT_EQ(errno, c.error) << way << ": " << c.relative << ": " << std::strerror(errno);
      }
    }
  }
}

TEST_F(SafeOpen, AbsoluteFoldersAreOpenedFromTheRootWithoutLinks) {
  const fs::path real = fs::canonical(dir_ / "base/sub");
  const UniqueFd fd = openFolderFromRoot(real);
  EXPECT_TRUE(fd && isFolder(fd.get(), real));

  errno = 0;
  // A link in the middle of an absolute path is refused with ELOOP, the same as in a lookup below
  // a base.
  EXPECT_FALSE(openFolderFromRoot(fs::canonical(dir_ / "base") / "link-in" / "inner"));
  EXPECT_EQ(errno, ELOOP);
  errno = 0;
  EXPECT_FALSE(openFolderFromRoot("base/sub"));
  EXPECT_EQ(errno, EINVAL) << "a relative path has no root to start from";
}

}  // namespace
