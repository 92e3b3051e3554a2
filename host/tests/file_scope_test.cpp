// File access from the page: only the application's folders and what the user
// picked are reachable, whatever the path says and however the folders change
// between the check and the use.
#include "file_scope.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "bridge.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace tressolind::host;

namespace tressolind::host {
// Runs `hook` between the scope check of a path and its opening.
struct FileScopeTestAccess {
  // beforeOpen_ is the FileScope hook that runs after a path passes the scope check and before it
  // is opened, so a test can change the tree exactly in that gap.
  static void beforeOpen(FileScope& scope, std::function<void()> hook) { scope.beforeOpen_ = std::move(hook); }
};
}  // namespace tressolind::host

namespace {

std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every file below `folder` with its content.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  // Keys are paths relative to folder. recursive_directory_iterator does not enter links, and
  // links are recorded as "link", so any new file or link shows as a change.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    files[fs::relative(entry.path(), folder).string()] =
        entry.is_symlink() ? "link" : entry.is_regular_file() ? contentOf(entry.path()) : "other";
  return files;
}

// picked/ and app/ are admitted folders, elsewhere/chosen.gno a single
// admitted file; decoy/ holds outside files named like the admitted ones.
class Scope : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs of this test in separate processes apart.
    root_ = fs::temp_directory_path() / ("tressolind-scope-" + std::to_string(::getpid()));
    makeTree();
    admitAll(scope_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void makeTree() {
    // Removes any earlier tree first, so each race below starts from the same layout.
    fs::remove_all(root_);
    for (const char* d : {"app", "picked", "picked/sub", "elsewhere", "decoy"}) fs::create_directories(root_ / d);
    write("picked/tree.gno", "tree");
    write("picked/sub/deep.xml", "deep");
    write("elsewhere/secret.txt", "secret");
    write("elsewhere/chosen.gno", "chosen");
    write("app/prefs.json", "{}");
    for (const char* name : {"tree.gno", "deep.xml", "chosen.gno", "secret.txt"}) write(std::string("decoy/") + name, "outside");
    // link-out and dir-out lead outside and link-in stays inside picked/. dangling points at a
    // file that does not exist, so writing through it would create one outside.
    fs::create_symlink(root_ / "elsewhere" / "secret.txt", root_ / "picked" / "link-out.txt");
    fs::create_symlink(root_ / "elsewhere", root_ / "picked" / "dir-out");
    fs::create_symlink(root_ / "picked" / "tree.gno", root_ / "picked" / "link-in.gno");
    fs::create_symlink(root_ / "elsewhere" / "not-yet.txt", root_ / "picked" / "dangling");
  }
  void admitAll(FileScope& scope) {
    // Two trees and one single file; nothing else is admitted.
    scope.admitTree(root_ / "app");
    scope.admitTree(root_ / "picked");
    scope.admitFile(root_ / "elsewhere" / "chosen.gno");
  }
  void write(const std::string& rel, const std::string& text) { std::ofstream(root_ / rel) << text; }
  std::string p(const std::string& rel) const { return (root_ / rel).string(); }

  // Reads, writes or lists `path`; the error text, or nothing when it worked.
  static std::optional<std::string> attempt(const FileScope& scope, const std::string& path, Access access) {
    try {
      // Only the call matching access runs, and any exception is turned into its message.
      if (access == Access::Read) scope.read(path);
      if (access == Access::Write) scope.write(path, {'n', 'e', 'w'});
      if (access == Access::List) scope.list(path);
      return std::nullopt;
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
  }

  fs::path root_;
  FileScope scope_;
};

TEST_F(Scope, AdmitsPickedAndApplicationPathsAndRefusesTheRest) {
  struct Case {
    std::string path;
    Access access;
    bool allowed;
  };
  // Each row is a path, an access and whether it must succeed. Paths through .. that end outside
  // are refused whether or not the folders on the way exist. Links are judged by where they lead,
  // and a write may create a file only in an existing admitted folder.
  const Case cases[] = {
      {p("picked/tree.gno"), Access::Read, true},
      {p("picked/sub/deep.xml"), Access::Read, true},  // a picked folder admits what is inside it
      {p("picked"), Access::List, true},
      {p("picked/"), Access::List, true},
      {p("picked/sub"), Access::List, true},
      {p("picked/new.gno"), Access::Write, true},       // a new file in a picked folder
      {p("picked/sub/new.gno"), Access::Write, true},
      {p("picked/link-in.gno"), Access::Read, true},    // a link that stays inside
      {p("app/prefs.json"), Access::Read, true},
      {p("elsewhere/chosen.gno"), Access::Write, true}, // one picked file ...
      {p("elsewhere/chosen.gno"), Access::Read, true},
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
      {p("picked/dangling"), Access::Read, false},
      {p("picked/sub"), Access::Write, false},          // a folder is no file to write
      {p("picked"), Access::Read, false},
      {p("picked/missing/new.gno"), Access::Write, false},  // folders are not created
      {p("pickedness/x.gno"), Access::Read, false},     // a sibling sharing the name's start
      {"picked/tree.gno", Access::Read, false},         // relative paths are refused
      {"", Access::Read, false},
      {"/etc/passwd", Access::Read, false},
  };
  // elsewhere/ is captured before the cases run, to show afterwards that only the admitted file
  // changed.
  const auto outside = snapshot(root_ / "elsewhere");
  for (const auto& c : cases) {
    const auto error = attempt(scope_, c.path, c.access);
    // !error is true exactly when the call succeeded.
    EXPECT_EQ(!error, c.allowed) << c.path << ": " << error.value_or("accepted");
  }
  auto expected = outside;
  // The write case stores "new" in chosen.gno, the only change allowed.
  expected["chosen.gno"] = "new";
  EXPECT_EQ(snapshot(root_ / "elsewhere"), expected) << "nothing else outside was created or changed";

  // locate follows the link and reports the admitted root in canonical form, with the path below
  // it.
  const ScopedPath viaLink = scope_.locate(p("picked/link-in.gno"));
  EXPECT_EQ(viaLink.root, fs::canonical(root_ / "picked"));
  EXPECT_EQ(viaLink.below, "tree.gno");
}

// Between the check and the opening, a folder on the way (or the picked file
// itself) is replaced by a link to an outside folder holding files of the same
// names. The call must fail, and nothing outside may be read or created.
TEST_F(Scope, AFolderSwappedForALinkAfterTheCheckLeadsNowhere) {
  struct Race {
    const char* target;
    Access access;
    const char* swapped;
  };
  // Each row names the target, the access and the entry swapped: a folder on the way, the admitted
  // folder itself, or the single admitted file.
  const Race races[] = {
      {"picked/sub/deep.xml", Access::Read, "picked/sub"},
      {"picked/sub/new.gno", Access::Write, "picked/sub"},
      {"picked/sub", Access::List, "picked/sub"},
      {"picked/tree.gno", Access::Read, "picked"},
      {"picked/new.gno", Access::Write, "picked"},
      {"elsewhere/chosen.gno", Access::Read, "elsewhere/chosen.gno"},
      {"elsewhere/chosen.gno", Access::Write, "elsewhere/chosen.gno"},
      {"elsewhere/chosen.gno", Access::Read, "elsewhere"},
      {"elsewhere/chosen.gno", Access::Write, "elsewhere"},
  };
  for (const auto& race : races) {
    const std::string label = std::string(race.target) + " with " + race.swapped + " swapped";
    {
      // A fresh tree and scope without the hook come first, to show the call succeeds when nothing
      // is swapped.
      makeTree();
      FileScope scope;
      admitAll(scope);
      EXPECT_EQ(attempt(scope, p(race.target), race.access), std::nullopt) << label << " (works untouched)";
    }
    makeTree();
    FileScope scope;
    admitAll(scope);
    const fs::path swapped = root_ / race.swapped;
    // A folder becomes a link to decoy/, a file a link to its namesake there.
    const fs::path decoy = fs::is_directory(swapped) ? root_ / "decoy" : root_ / "decoy" / swapped.filename();
    // The hook moves the entry aside and puts a link to decoy/ in its place, after the check has
    // passed.
    FileScopeTestAccess::beforeOpen(scope, [&] {
      fs::rename(swapped, swapped.string() + ".moved");
      fs::create_symlink(decoy, swapped);
    });
    // The call must be refused and decoy/ must be unchanged, so nothing was created or written
    // through the new link.
    const auto before = snapshot(root_ / "decoy");
    EXPECT_NE(attempt(scope, p(race.target), race.access), std::nullopt) << label << " was not refused";
    EXPECT_EQ(snapshot(root_ / "decoy"), before) << label;
  }
}

// Only plain files are read or replaced. A pipe would block the call (and
// every worker after it); a link or a file with other hard links may lead
// outside the scope.
TEST_F(Scope, OnlyRegularFilesAreReadOrReplaced) {
  // A FIFO inside an admitted folder, and a hard link there to the outside secret.txt.
  ASSERT_EQ(::mkfifo(p("picked/pipe.gno").c_str(), 0600), 0);
  ASSERT_EQ(::link(p("elsewhere/secret.txt").c_str(), p("picked/linked.gno").c_str()), 0);
  struct Case {
    const char* name;
    Access access;
    const char* error;  // after "cannot read PATH: " or "cannot write PATH: ", unless it starts with "path"
  };
  const Case cases[] = {
      {"pipe.gno", Access::Read, "not a regular file"},
      {"pipe.gno", Access::Write, "not a regular file"},
      {"sub", Access::Read, "not a regular file"},
      {"sub", Access::Write, "not a regular file"},
      {"dangling", Access::Write, "not a regular file"},
      {"dangling", Access::Read, "path leads through a symbolic link"},
      {"linked.gno", Access::Write, "the file has other hard links"},
  };
  for (const auto& c : cases) {
    const std::string path = p(std::string("picked/") + c.name);
    const std::string verb = c.access == Access::Read ? "cannot read " : "cannot write ";
    // Messages starting with "path" come before the path, as in "path leads through a symbolic
    // link: PATH". The others follow "cannot read PATH: " or "cannot write PATH: ".
    const std::string expected = std::string(c.error).rfind("path", 0) == 0 ? std::string(c.error) + ": " + path
                                                                            : verb + path + ": " + c.error;
    EXPECT_EQ(attempt(scope_, path, c.access), expected);
  }
  // The refusals left everything in place: the pipe and the link still exist, nothing was created
  // through dangling, and the hard-linked outside file still holds "secret".
  EXPECT_TRUE(fs::is_fifo(root_ / "picked/pipe.gno"));
  EXPECT_TRUE(fs::is_symlink(root_ / "picked/dangling"));
  EXPECT_FALSE(fs::exists(root_ / "elsewhere/not-yet.txt"));
  EXPECT_EQ(contentOf(root_ / "elsewhere/secret.txt"), "secret");

  // Listing still shows the pipe, as neither a file nor a folder.
  std::map<std::string, std::pair<bool, bool>> kinds;
  // isFile and isDir describe what an entry leads to, so a link to a file counts as a file, and a
  // dangling link or a pipe counts as neither.
  for (const auto& e : scope_.list(p("picked"))) kinds[e.name] = {e.isFile, e.isDir};
  EXPECT_EQ(kinds["pipe.gno"], std::make_pair(false, false));
  EXPECT_EQ(kinds["link-in.gno"], std::make_pair(true, false)) << "entries are judged by what they lead to";
  EXPECT_EQ(kinds["dangling"], std::make_pair(false, false));
}

TEST(ApplicationFolders, NamedAfterTheApplicationId) {
  // The id is the name of each of the four folders.
  const auto folders = applicationFolders("org.example.App");
  ASSERT_EQ(folders.size(), 4u);
  for (const auto& f : folders) EXPECT_EQ(f.filename(), "org.example.App");
}

// Adds a Bridge over the fixture's scope, with an opener that records each address and reports
// success.
class BridgeFiles : public Scope {
 protected:
  // handle returns JSON text; parsing it lets results be compared as values.
  json call(const std::string& command, const json& args) { return json::parse(bridge_.handle(command, args)); }
  // Declared before bridge_, so pending_ and opened_ exist when bridge_ is built with references
  // to them.
  Pending pending_{{}};
  std::vector<std::string> opened_;
  Bridge bridge_{pending_, scope_, "https://tressolind.org/*", [this](const std::string& address) {
                   opened_.push_back(address);
                   return std::string();
                 }};
};

TEST_F(BridgeFiles, ReadWriteAndListInsideTheScope) {
  // read_file answers with the bytes as base64 text, and write_file takes them the same way and
  // answers true. The bytes include 0 and 255 to show that the round trip keeps every value.
  EXPECT_EQ(call("read_file", {{"path", p("picked/tree.gno")}}), encodeBase64((const std::uint8_t*)"tree", 4));
  const std::vector<std::uint8_t> bytes = {0, 1, 2, 250, 255};
  EXPECT_EQ(call("write_file", {{"path", p("picked/out.gno")}, {"bytes", encodeBase64(bytes.data(), bytes.size())}}),
            true);
  const auto back = decodeBase64(call("read_file", {{"path", p("picked/out.gno")}}).get<std::string>());
  EXPECT_EQ(back, bytes);

  const json listing = call("list_dir", {{"path", p("picked")}});
  std::map<std::string, std::pair<bool, bool>> entries;
  // list_dir gives one object per entry, with name, isFile and isDir, for the folder's own entries
  // only.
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
  // Each refusal is checked only by the start of its message: scope, base64, a missing file, a
  // missing argument, a listing of a file and an unknown command.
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
      // rfind with position 0 returns 0 only when the message starts with the expected text.
      EXPECT_EQ(std::string(e.what()).rfind(c.messageStart, 0), 0u) << e.what();
    }
  }
  // The refused write to elsewhere/x created nothing.
  EXPECT_FALSE(fs::exists(root_ / "elsewhere" / "x"));
}

TEST_F(BridgeFiles, DialogPicksWidenTheScope) {
  const std::string folder = p("elsewhere");
  EXPECT_THROW(bridge_.handle("read_file", {{"path", p("elsewhere/secret.txt")}}), ScopeError);

  // Picking a folder in an open dialog admits it, so the read refused above now works.
  OpenDialogRequest request = parseOpenDialog({{"directory", true}, {"multiple", false}});
  EXPECT_EQ(json::parse(bridge_.openDialogResult(request, {folder})), json::array({folder}));
  EXPECT_NO_THROW(bridge_.handle("read_file", {{"path", p("elsewhere/secret.txt")}}));

  // A cancelled save answers null. A chosen target is admitted and may then be written, even
  // outside the fixture's tree.
  EXPECT_EQ(bridge_.saveDialogResult(""), "null") << "cancelled save";
  const std::string target = (fs::temp_directory_path() / ("tressolind-save-" + std::to_string(::getpid()))).string();
  EXPECT_EQ(json::parse(bridge_.saveDialogResult(target)), target);
  EXPECT_NO_THROW(bridge_.handle("write_file", {{"path", target}, {"bytes", "AA=="}}));
  fs::remove(target);
}

// Save dialogs start in the folder of the document the page last received.
TEST_F(BridgeFiles, RemembersTheFolderOfTheOpenedDocument) {
  EXPECT_EQ(bridge_.documentFolder(), "") << "nothing opened yet";

  // Launch files are named relative to the working folder; unreadable ones never reach the page.
  const fs::path previous = fs::current_path();
  fs::current_path(root_ / "picked");
  Pending launch({"tree.gno", "sub/deep.xml", "missing.gno"});
  Bridge bridge(launch, scope_, "", nullptr);
  bridge.handle("initial_files", json::object());
  fs::current_path(previous);
  // The remembered folder is that of the last launch file the page received, sub/deep.xml;
  // missing.gno is unreadable and skipped.
  const std::string launchFolder = (fs::canonical(root_ / "picked") / "sub").string();
  EXPECT_EQ(bridge.documentFolder(), launchFolder);

  const auto folderPick = parseOpenDialog({{"directory", true}});
  const auto filePick = parseOpenDialog({{"multiple", true}});
  // A folder pick and an empty file pick change nothing; a file pick with two files takes the
  // folder of the last one, elsewhere/.
  bridge.openDialogResult(folderPick, {p("app")});
  bridge.openDialogResult(filePick, {});
  EXPECT_EQ(bridge.documentFolder(), launchFolder) << "a picked folder or a cancelled dialog opens no document";
  bridge.openDialogResult(filePick, {p("picked/tree.gno"), p("elsewhere/chosen.gno")});
  EXPECT_EQ(bridge.documentFolder(), p("elsewhere"));
}

TEST(BridgeMessages, ParsingAndDialogOptions) {
  std::string command;
  json args;
  // A message carries cmd and args; a missing args becomes an empty object.
  parseMessage(R"({"cmd":"read_file","args":{"path":"/x"}})", command, args);
  EXPECT_EQ(command, "read_file");
  EXPECT_EQ(args["path"], "/x");
  parseMessage(R"({"cmd":"initial_files"})", command, args);
  EXPECT_EQ(args, json::object());
  // Empty text, a non-object, a non-text cmd, a missing cmd and broken JSON are all refused.
  for (const char* bad : {"", "[]", "{\"cmd\":5}", "{\"args\":{}}", "{"})
    EXPECT_THROW(parseMessage(bad, command, args), BridgeError) << bad;

  // A filter with no extensions and a non-object entry are dropped, which leaves one filter.
  const auto open = parseOpenDialog(json::parse(R"({"multiple":true,"filters":[
      {"name":"GenoPro document","extensions":["gno","xml"]},{"name":"none","extensions":[]},"junk"]})"));
  EXPECT_TRUE(open.multiple);
  EXPECT_FALSE(open.directory);
  ASSERT_EQ(open.filters.size(), 1u);
  EXPECT_EQ(open.filters[0].extensions, (std::vector<std::string>{"gno", "xml"}));
  EXPECT_TRUE(parseOpenDialog(json::parse(R"({"directory":true,"filters":[{"name":"x","extensions":["gno"]}]})"))
                  .filters.empty())
      << "filters are omitted for a folder";
  // defaultName keeps only its last component, so any folder parts, .. included, are dropped.
  EXPECT_EQ(parseSaveDialog({{"defaultName", "../../etc/Family.gno"}}).defaultName, "Family.gno");
  // Each letter becomes a bracket holding both cases, each dot stays, and "*." leads the pattern.
  EXPECT_EQ(caseInsensitiveGlob("gno"), "*.[gG][nN][oO]");
  EXPECT_EQ(caseInsensitiveGlob("tar.gz"), "*.[tT][aA][rR].[gG][zZ]");
}

TEST(Base64, RoundTripsEveryLength) {
  std::vector<std::uint8_t> data;
  // Lengths 0 to 69 cover every remainder modulo 3, so zero, one and two padding signs are all
  // round-tripped.
  for (int n = 0; n < 70; ++n) {
    EXPECT_EQ(decodeBase64(encodeBase64(data.data(), data.size())), data) << n;
    data.push_back(static_cast<std::uint8_t>(n * 37 + 11));
  }
  // Three bytes give four characters without padding, and two give three characters and one "=". A
  // single character and a newline inside the text are refused.
  EXPECT_EQ(encodeBase64((const std::uint8_t*)"<?x", 3), "PD94");
  EXPECT_EQ(encodeBase64((const std::uint8_t*)"ab", 2), "YWI=");
  EXPECT_THROW(decodeBase64("A"), BridgeError);
  EXPECT_THROW(decodeBase64("AB\n="), BridgeError);
}

}  // namespace
