// File access from the page: only the application's folders and what the user
// picked are reachable, whatever the path says.
#include "file_scope.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "bridge.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace tressolind::host;

namespace {

class Scope : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tressolind-scope-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    for (const char* d : {"app", "picked", "picked/sub", "elsewhere"}) fs::create_directories(root_ / d);
    write("picked/tree.gno", "tree");
    write("picked/sub/deep.xml", "deep");
    write("elsewhere/secret.txt", "secret");
    write("elsewhere/chosen.gno", "chosen");
    write("app/prefs.json", "{}");
    fs::create_symlink(root_ / "elsewhere" / "secret.txt", root_ / "picked" / "link-out.txt");
    fs::create_symlink(root_ / "elsewhere", root_ / "picked" / "dir-out");
    fs::create_symlink(root_ / "picked" / "tree.gno", root_ / "picked" / "link-in.gno");
    fs::create_symlink(root_ / "elsewhere" / "not-yet.txt", root_ / "picked" / "dangling");
    scope_.admitTree(root_ / "app");
    scope_.admitTree(root_ / "picked");
    scope_.admitFile(root_ / "elsewhere" / "chosen.gno");
  }
  void TearDown() override { fs::remove_all(root_); }
  void write(const std::string& rel, const std::string& text) { std::ofstream(root_ / rel) << text; }
  std::string p(const std::string& rel) const { return (root_ / rel).string(); }

  fs::path root_;
  FileScope scope_;
};

TEST_F(Scope, AdmitsPickedAndApplicationPathsAndRefusesTheRest) {
  struct Case {
    std::string path;
    Access access;
    bool allowed;
  };
  const Case cases[] = {
      {p("picked/tree.gno"), Access::Read, true},
      {p("picked/sub/deep.xml"), Access::Read, true},  // a picked folder admits what is inside it
      {p("picked"), Access::List, true},
      {p("picked/new.gno"), Access::Write, true},       // a new file in a picked folder
      {p("picked/link-in.gno"), Access::Read, true},    // a link that stays inside
      {p("app/prefs.json"), Access::Read, true},
      {p("elsewhere/chosen.gno"), Access::Write, true}, // one picked file ...
      {p("elsewhere/secret.txt"), Access::Read, false}, // ... admits nothing beside it
      {p("elsewhere"), Access::List, false},
      {p("elsewhere/new.gno"), Access::Write, false},
      {p("picked/../elsewhere/secret.txt"), Access::Read, false},
      {p("picked/sub/../../elsewhere/secret.txt"), Access::Read, false},
      {p("picked/nothing/../../elsewhere/secret.txt"), Access::Read, false},
      {p("picked/link-out.txt"), Access::Read, false},  // symbolic link escaping the folder
      {p("picked/dir-out/secret.txt"), Access::Read, false},
      {p("picked/dir-out/new.txt"), Access::Write, false},
      {p("picked/dangling"), Access::Write, false},     // would create a file outside
      {p("picked/sub"), Access::Write, false},          // a folder is no file to write
      {p("pickedness/x.gno"), Access::Read, false},     // a sibling sharing the name's start
      {"picked/tree.gno", Access::Read, false},         // relative paths are refused
      {"", Access::Read, false},
      {"/etc/passwd", Access::Read, false},
  };
  for (const auto& c : cases) {
    if (c.allowed)
      EXPECT_NO_THROW(scope_.resolve(c.path, c.access)) << c.path;
    else
      EXPECT_THROW(scope_.resolve(c.path, c.access), ScopeError) << c.path;
  }
  EXPECT_EQ(scope_.resolve(p("picked/link-in.gno"), Access::Read), fs::canonical(root_ / "picked/tree.gno"));
}

TEST(ApplicationFolders, NamedAfterTheApplicationId) {
  const auto folders = applicationFolders("org.example.App");
  ASSERT_EQ(folders.size(), 4u);
  for (const auto& f : folders) EXPECT_EQ(f.filename(), "org.example.App");
}

class BridgeFiles : public Scope {
 protected:
  json call(const std::string& command, const json& args) { return json::parse(bridge_.handle(command, args)); }
  Pending pending_{{}};
  std::vector<std::string> opened_;
  Bridge bridge_{pending_, scope_, "https://tressolind.org/*", [this](const std::string& address) {
                   opened_.push_back(address);
                   return std::string();
                 }};
};

TEST_F(BridgeFiles, ReadWriteAndListInsideTheScope) {
  EXPECT_EQ(call("read_file", {{"path", p("picked/tree.gno")}}), encodeBase64((const std::uint8_t*)"tree", 4));
  const std::vector<std::uint8_t> bytes = {0, 1, 2, 250, 255};
  EXPECT_EQ(call("write_file", {{"path", p("picked/out.gno")}, {"bytes", encodeBase64(bytes.data(), bytes.size())}}),
            true);
  const auto back = decodeBase64(call("read_file", {{"path", p("picked/out.gno")}}).get<std::string>());
  EXPECT_EQ(back, bytes);

  const json listing = call("list_dir", {{"path", p("picked")}});
  std::map<std::string, std::pair<bool, bool>> entries;
  for (const auto& e : listing) entries[e["name"]] = {e["isFile"], e["isDir"]};
  EXPECT_EQ(entries["tree.gno"], std::make_pair(true, false));
  EXPECT_EQ(entries["sub"], std::make_pair(false, true));
  EXPECT_EQ(entries.count("deep.xml"), 0u) << "not recursive";
}

TEST_F(BridgeFiles, RefusalsAreErrorsWithAClearText) {
  struct Case {
    const char* command;
    json args;
    const char* messageStart;
  };
  const Case cases[] = {
      {"read_file", {{"path", p("elsewhere/secret.txt")}}, "path is outside the allowed scope"},
      {"read_file", {{"path", p("picked/link-out.txt")}}, "path is outside the allowed scope"},
      {"write_file", {{"path", p("elsewhere/x")}, {"bytes", ""}}, "path is outside the allowed scope"},
      {"write_file", {{"path", p("picked/x")}, {"bytes", "***"}}, "invalid base64"},
      {"read_file", {{"path", p("picked/missing.gno")}}, "cannot read"},
      {"read_file", json::object(), "missing text argument: path"},
      {"list_dir", {{"path", p("picked/tree.gno")}}, "cannot list"},
      {"shell", json::object(), "unknown command: shell"},
  };
  for (const auto& c : cases) {
    try {
      bridge_.handle(c.command, c.args);
      ADD_FAILURE() << c.command << " " << c.args << " was not refused";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.messageStart, 0), 0u) << e.what();
    }
  }
  EXPECT_FALSE(fs::exists(root_ / "elsewhere" / "x"));
}

TEST_F(BridgeFiles, DialogPicksWidenTheScope) {
  const std::string folder = p("elsewhere");
  EXPECT_THROW(bridge_.handle("read_file", {{"path", p("elsewhere/secret.txt")}}), ScopeError);

  OpenDialogRequest request = parseOpenDialog({{"directory", true}, {"multiple", false}});
  EXPECT_EQ(json::parse(bridge_.openDialogResult(request, {folder})), json::array({folder}));
  EXPECT_NO_THROW(bridge_.handle("read_file", {{"path", p("elsewhere/secret.txt")}}));

  EXPECT_EQ(bridge_.saveDialogResult(""), "null") << "cancelled save";
  const std::string target = (fs::temp_directory_path() / ("tressolind-save-" + std::to_string(::getpid()))).string();
  EXPECT_EQ(json::parse(bridge_.saveDialogResult(target)), target);
  EXPECT_NO_THROW(bridge_.handle("write_file", {{"path", target}, {"bytes", "AA=="}}));
  fs::remove(target);
}

TEST(BridgeMessages, ParsingAndDialogOptions) {
  std::string command;
  json args;
  parseMessage(R"({"cmd":"read_file","args":{"path":"/x"}})", command, args);
  EXPECT_EQ(command, "read_file");
  EXPECT_EQ(args["path"], "/x");
  parseMessage(R"({"cmd":"initial_files"})", command, args);
  EXPECT_EQ(args, json::object());
  for (const char* bad : {"", "[]", "{\"cmd\":5}", "{\"args\":{}}", "{"})
    EXPECT_THROW(parseMessage(bad, command, args), BridgeError) << bad;

  const auto open = parseOpenDialog(json::parse(R"({"multiple":true,"filters":[
      {"name":"GenoPro document","extensions":["gno","xml"]},{"name":"none","extensions":[]},"junk"]})"));
  EXPECT_TRUE(open.multiple);
  EXPECT_FALSE(open.directory);
  ASSERT_EQ(open.filters.size(), 1u);
  EXPECT_EQ(open.filters[0].extensions, (std::vector<std::string>{"gno", "xml"}));
  EXPECT_TRUE(parseOpenDialog(json::parse(R"({"directory":true,"filters":[{"name":"x","extensions":["gno"]}]})"))
                  .filters.empty())
      << "filters are omitted for a folder";
  EXPECT_EQ(parseSaveDialog({{"defaultName", "../../etc/Family.gno"}}).defaultName, "Family.gno");
  EXPECT_EQ(caseInsensitiveGlob("gno"), "*.[gG][nN][oO]");
  EXPECT_EQ(caseInsensitiveGlob("tar.gz"), "*.[tT][aA][rR].[gG][zZ]");
}

TEST(Base64, RoundTripsEveryLength) {
  std::vector<std::uint8_t> data;
  for (int n = 0; n < 70; ++n) {
    EXPECT_EQ(decodeBase64(encodeBase64(data.data(), data.size())), data) << n;
    data.push_back(static_cast<std::uint8_t>(n * 37 + 11));
  }
  EXPECT_EQ(encodeBase64((const std::uint8_t*)"<?x", 3), "PD94");
  EXPECT_EQ(encodeBase64((const std::uint8_t*)"ab", 2), "YWI=");
  EXPECT_THROW(decodeBase64("A"), BridgeError);
  EXPECT_THROW(decodeBase64("AB\n="), BridgeError);
}

}  // namespace
