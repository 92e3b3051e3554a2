// Launch files: which command-line arguments count, and what the page gets.
#include "launch_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using namespace tressolind::host;

namespace {

// Each case says whether isLaunchFile keeps the argument. Only a string ending in ".gno" or
// ".xml", in any letter case, is kept, and the dot is part of the match. So "gno" and "familygno"
// are dropped, and so is "family.gno.bak", where the extension is not at the end.
TEST(LaunchFileFilter, KeepsDocumentsInAnyLetterCase) {
  struct Case {
    const char* argument;
    bool kept;
  };
  const Case cases[] = {
      {"family.gno", true},
      {"C:\\data\\Family.GNO", true},
      {"/home/a/tree.Xml", true},
      {"a.GNO", true},
      {".gno", true},  // exactly the extension
      {".XML", true},
      {"gno", false},
      {"xml", false},
      {".gn", false},
      {"", false},
      {"notes.txt", false},
      {"tree.ged", false},
      {"secret.tressolind", false},
      {"family.gno.bak", false},
      {"familygno", false},
      {"Семья.GNO", true},           // Cyrillic name, ASCII extension
      {"ДЕРЕВО.XML", true},
      {"ÄRZTE.gno", true},
      {"x.\xC4\xB0XML", false},      // U+0130 lowers to "i" + combining dot: "i̇xml", no match
      {"\xC3\x28.gno", false},       // not valid UTF-8: cannot be judged, skipped
  };
  // One loop checks every case, so the argument is streamed into the message to name the case that
  // failed.
  for (const auto& c : cases) EXPECT_EQ(isLaunchFile(c.argument), c.kept) << c.argument;
}

TEST(LaunchFileFilter, LowerCasesBeyondAscii) {
  std::string lower;
  // The result comes back through the out parameter, and the call's return value reports success.
  ASSERT_TRUE(lowerCaseUtf8("ÄÖÜ ДЕРЕВО ΣΟΦΊΑ", lower));
  EXPECT_EQ(lower, "äöü дерево σοφία");
  // Kelvin sign lowers to an ASCII k: full mapping, not only ASCII letters.
  ASSERT_TRUE(lowerCaseUtf8("\xE2\x84\xAA", lower));
  // The same string was filled by the first call, so this expectation also shows that a call
  // replaces the earlier content instead of adding to it.
  EXPECT_EQ(lower, "k");
}

TEST(LaunchFileFilter, KeepsArgumentsUnchangedAndInOrder) {
  const std::vector<std::string> args = {"b.GNO", "--help", "notes.txt", "a.xml", "tree.ged", "./C.Gno"};
  // The kept arguments keep their original order and spelling, including letter case and the "./"
  // prefix.
  EXPECT_EQ(filterLaunchFiles(args), (std::vector<std::string>{"b.GNO", "a.xml", "./C.Gno"}));
}

TEST(LaunchFileName, LastComponentWithEitherSeparator) {
  EXPECT_EQ(lastPathComponent("C:\\data\\Family.GNO"), "Family.GNO");
  EXPECT_EQ(lastPathComponent("/home/a/tree.xml"), "tree.xml");
  // Both '/' and '\\' count as separators, and whichever comes last decides the split.
  EXPECT_EQ(lastPathComponent("mixed/dir\\x.gno"), "x.gno");
  EXPECT_EQ(lastPathComponent("plain.gno"), "plain.gno");
  // A trailing separator gives an empty name, not the folder's name.
  EXPECT_EQ(lastPathComponent("dir/"), "");
}

// Each process gets its own temporary folder. "folder.gno" is a directory named like a document,
// so the test can check that folders are skipped.
class InitialFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tressolind-launch-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "folder.gno");
  }
  void TearDown() override {
    std::error_code ec;
    // The test removes every permission from locked.gno, so they are restored before removal.
    // Errors go into ec, so teardown does not throw when a file was never created.
    fs::permissions(dir_ / "locked.gno", fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  std::string write(const std::string& name, const std::string& content) {
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return (dir_ / name).string();
  }
  fs::path dir_;
};

TEST_F(InitialFiles, ReadsInOrderSkipsUnreadableAndEmptiesTheList) {
  const std::string a = write("a.gno", "<?x");
  const std::string b = write("B.XML", std::string("\0\xff\x01", 3));
  const std::string locked = write("locked.gno", "secret");
  fs::permissions(locked, fs::perms::none);
  // The expected count below depends on this. It is two when the lock works and three when it does
  // not, because then locked.gno is read as well.
  const bool lockWorks = ::access(locked.c_str(), R_OK) != 0;  // root reads anything

  // A pipe named like a document must not make the call wait for a writer.
  const std::string pipe = (dir_ / "pipe.gno").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

  // The order is B, missing, folder, locked, pipe, a. Only B and a are expected to survive, plus
  // locked when it is readable, and in the order given.
  Pending pending({b, (dir_ / "missing.gno").string(), (dir_ / "folder.gno").string(), locked, pipe, a});
  const auto files = initialFiles(pending);

  ASSERT_EQ(files.size(), lockWorks ? 2u : 3u);
  EXPECT_EQ(files.front().name, "B.XML");
  EXPECT_EQ(files.front().bytes, (std::vector<std::uint8_t>{0, 255, 1}));
  EXPECT_EQ(files.back().name, "a.gno");
  EXPECT_EQ(files.back().bytes, (std::vector<std::uint8_t>{'<', '?', 'x'}));
  // name is only the last component, while path is the full argument exactly as it was passed.
  EXPECT_EQ(files.back().path, a) << "the path as given, for the host's own use";

  // The Pending list is consumed by the first call, so calling again on the same object returns
  // nothing.
  EXPECT_TRUE(initialFiles(pending).empty()) << "a second call answers an empty list";
}

TEST_F(InitialFiles, ReadsACorpusDocumentWhole) {
  const fs::path doc = fs::path(TRESSOLIND_CORPUS) / "genopro" / "geno-small.gno";
  if (!fs::exists(doc)) GTEST_SKIP() << "corpus not present";
  Pending pending({doc.string()});
  const auto files = initialFiles(pending);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, "geno-small.gno");
  EXPECT_EQ(files[0].bytes.size(), fs::file_size(doc));
  // Checking the raw leading bytes shows that the content is read as binary and in full, not as
  // text.
  EXPECT_EQ(files[0].bytes[0], 'P');  // a ZIP container
  EXPECT_EQ(files[0].bytes[1], 'K');
}

TEST(LaunchFilesJson, NamesAndBytesAsNumbers) {
  // An empty list becomes an empty JSON array.
  EXPECT_EQ(launchFilesJson({}), "[]");
  // Bytes appear as JSON numbers, one per byte, in order.
  EXPECT_EQ(launchFilesJson({{"a.gno", {60, 63, 120}}}), R"([{"name":"a.gno","bytes":[60,63,120]}])");
  // Names are escaped; names that are not valid UTF-8 do not break the answer.
  const std::string json = launchFilesJson({{"say \"hi\"\\.gno", {}}, {"caf\xe9.gno", {255}}});
  // The output is parsed instead of compared as text, because the form of the escaped, non-UTF-8
  // name is left to the serialiser. The test only requires valid JSON with the expected values.
  const auto parsed = nlohmann::json::parse(json);
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[0]["name"], "say \"hi\"\\.gno");
  EXPECT_EQ(parsed[0]["bytes"], nlohmann::json::array());
  EXPECT_EQ(parsed[1]["bytes"], nlohmann::json::array({255}));
  EXPECT_EQ(parsed[1].size(), 2u) << "exactly the keys name and bytes";
}

}  // namespace
