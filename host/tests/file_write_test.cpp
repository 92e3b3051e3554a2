// Saving through the scope: the target is replaced only by a complete copy,
// keeps its permissions, and a failed save leaves the previous file as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "file_scope.h"

namespace fs = std::filesystem;
using namespace tressolind::host;

namespace {

class FileWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("tressolind-write-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    scope_.admitTree(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string contentOf(const std::string& name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::set<std::string> names() const {
    std::set<std::string> result;
    for (const auto& entry : fs::directory_iterator(folder_)) result.insert(entry.path().filename().string());
    return result;
  }
  unsigned modeOf(const std::string& name) const {
    struct stat info {};
    ::stat((folder_ / name).c_str(), &info);
    return info.st_mode & 0777;
  }

  fs::path folder_;
  FileScope scope_;
};

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

TEST_F(FileWrite, ReplacesTheWholeFileAndKeepsItsPermissions) {
  struct Case {
    const char* name;
    int existingMode;  // -1: the file is new
    unsigned umask;
    unsigned expectedMode;
  };
  const Case cases[] = {
      {"shared.gno", 0640, 022, 0640},
      {"readable.gno", 0604, 077, 0604},  // the umask does not narrow an existing file's mode
      {"new.gno", -1, 027, 0640},         // a new file: 0666 less the umask
      {"open.gno", -1, 0, 0666},
  };
  for (const auto& c : cases) {
    if (c.existingMode >= 0) {
      std::ofstream(folder_ / c.name) << "a longer previous content that must not linger";
      fs::permissions(folder_ / c.name, static_cast<fs::perms>(c.existingMode));
    }
    const mode_t previous = ::umask(c.umask);
    scope_.write((folder_ / c.name).string(), bytesOf("short"));
    ::umask(previous);
    EXPECT_EQ(contentOf(c.name), "short") << c.name;
    EXPECT_EQ(modeOf(c.name), c.expectedMode) << c.name;
  }
  EXPECT_EQ(names(), (std::set<std::string>{"shared.gno", "readable.gno", "new.gno", "open.gno"}))
      << "no temporary file is left behind";
}

// Makes writes to files fail for real once `limit` bytes are reached, as a full
// disk would; restored on leaving.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // write() then fails with EFBIG instead
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST_F(FileWrite, AFailedWriteLeavesThePreviousFileUntouched) {
  const std::string original = std::string("PK\3\4 the document as it was saved before \0\xff", 45);
  {
    std::ofstream out(folder_ / "Family.gno", std::ios::binary);
    out << original;
  }
  fs::permissions(folder_ / "Family.gno", static_cast<fs::perms>(0640));
  const std::vector<std::uint8_t> larger(4096, 'x');

  for (const char* name : {"Family.gno", "New.gno"}) {
    const std::string path = (folder_ / name).string();
    try {
      FileSizeLimit limit(100);  // room for part of the new content only
      scope_.write(path, larger);
      ADD_FAILURE() << name << ": the write did not fail";
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), "cannot write " + path + ": " + std::strerror(EFBIG));
    }
  }
  EXPECT_EQ(contentOf("Family.gno"), original) << "byte for byte as before";
  EXPECT_EQ(modeOf("Family.gno"), 0640u);
  EXPECT_EQ(names(), std::set<std::string>{"Family.gno"}) << "no temporary file and no new file";
}

}  // namespace
