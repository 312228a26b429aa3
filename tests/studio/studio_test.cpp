// The studio without a browser: the page message decoder, the folder confinement of file
// names, "serve" without the page's files, and the session thread driven with page messages (bad messages change nothing,
// questions are answered by a page, file names outside the folders are refused).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <sstream>
#include <nlohmann/json.hpp>

#include "app/serve/confined_path.h"
#include "app/serve/dialog_entries.h"
#include "app/serve/page_request.h"
#include "app/serve/serve_command.h"
#include "app/serve/studio_access.h"
#include "app/serve/studio_figures.h"
#include "tests/studio/window_json.h"
#include "tests/support/test_folder.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

TEST(PageRequest, DecodesActionsAndRefusesAnythingElse) {
  struct row {
    const char* text;
    bool ok;
    page_request::kind_type kind;
  };
  const row rows[] = {
      {R"({"op":"click","control":3,"seq":9})", true, page_request::click},
      {R"({"op":"press","window":2,"x":-4,"y":7})", true, page_request::press},
      {R"({"op":"move","x":10,"y":3})", true, page_request::move},
      {R"({"op":"release"})", true, page_request::release},
      {R"({"op":"type","control":5,"value":0.25})", true, page_request::type},
      {R"({"op":"answer","question":1,"ok":true,"strings":["a.tvk"]})", true, page_request::answer},
      {R"({"op":"download","what":"glb"})", true, page_request::download},
      {R"({"op":"download","what":"vrm"})", true, page_request::download},
      {R"({"op":"key","code":16,"down":true})", true, page_request::key},
      {R"({"op":"select","shape":12})", true, page_request::select},
      {R"({"op":"hide","shape":12,"hidden":false})", true, page_request::hide},
      {R"({"op":"delete","shape":12})", true, page_request::remove},
      {R"({"op":"undo"})", true, page_request::undo},
      {R"({"op":"redo"})", true, page_request::redo},
      {R"({"op":"catalogue"})", true, page_request::catalogue},
      {R"({"op":"download","what":"png","scene":true})", true, page_request::download},
      {R"({"op":"hide","shape":12})", false, page_request::hide},
      {R"({"op":"delete","shape":0})", false, page_request::remove},
      {R"({"op":"select","shape":"12"})", false, page_request::select},
      {R"({"op":"download","what":"glb","scene":"yes"})", false, page_request::download},
      {"", false, page_request::click},
      {"not json", false, page_request::click},
      {"[1,2]", false, page_request::click},
      {R"({"op":"format-disk"})", false, page_request::click},
      {R"({"op":"click"})", false, page_request::click},
      {R"({"op":"click","control":"3"})", false, page_request::click},
      {R"({"op":"click","control":0})", false, page_request::click},
      {R"({"op":"click","control":1.5})", false, page_request::click},
      {R"({"op":"click","control":1,"seq":-1})", false, page_request::click},
      {R"({"op":"click","control":1,"seq":18446744073709551615})", false, page_request::click},
      {R"({"op":"move","x":1})", false, page_request::move},
      {R"({"op":"move","x":1,"y":99999999999})", false, page_request::move},
      {R"({"op":"type","control":5,"value":"1"})", false, page_request::type},
      {R"({"op":"tab","control":5,"index":-1})", false, page_request::tab},
      {R"({"op":"key","code":16,"down":1})", false, page_request::key},
      {R"({"op":"answer","question":1,"ok":true,"strings":[1]})", false, page_request::answer},
      {R"({"op":"download","what":"exe"})", false, page_request::download},
  };
  for (const row& r : rows) {
    page_request out;
    std::string error;
    EXPECT_EQ(decode_page_request(r.text, out, error), r.ok) << r.text << ": " << error;
    EXPECT_EQ(error.empty(), r.ok) << r.text;
    if (r.ok) {
      EXPECT_EQ(out.kind, r.kind) << r.text;
    }
  }
  EXPECT_FALSE([] {
    page_request out;
    std::string error;
    return decode_page_request(std::string(page_request_max_bytes + 1, ' '), out, error);
  }());
}

// A folder with links in it, as a user (or another user of the machine) may have made:
// out/link and out/linkdata lead to a folder outside, out/secretlink.tvk to a file outside,
// out/inner to a folder inside, out/dangling to nothing.
struct linked_folder {
  fs::path root, outside;
  linked_folder() {
    root = fresh_test_folder("out");
    outside = fresh_test_folder("outside");
    fs::create_directories(root / "sub");
    std::ofstream(outside / "secret.tvk") << "secret\n";
    std::ofstream(root / "sub" / "mine.tvk") << "mine\n";
    fs::create_directory_symlink(outside, root / "link");
    fs::create_directory_symlink(outside, root / "linkdata");
    fs::create_symlink(outside / "secret.tvk", root / "secretlink.tvk");
    fs::create_directory_symlink(root / "sub", root / "inner");
    fs::create_symlink(outside / "nothing-here", root / "dangling");
  }
};

TEST(ConfinedPath, ResolvesEachNameOnTheFileSystemAndKeepsInsideTheFolder) {
  const linked_folder f;
  const fs::path base = fs::canonical(f.root);
  struct row {
    const char* name;
    const char* inside;  // the real path under the folder, or nullptr: refused
  };
  const row rows[] = {
      {"a.tvk", "a.tvk"},
      {"sub/a.tvk", "sub/a.tvk"},
      {"sub/../a.tvk", "a.tvk"},
      {"", "."},
      {".", "."},
      {"new/deeper/a.tvk", "new/deeper/a.tvk"},
      {"inner/mine.tvk", "sub/mine.tvk"},
      {"inner/../a.tvk", "a.tvk"},  // ".." after a link goes up from where the link leads
      {"../a.tvk", nullptr},
      {"sub/../../a", nullptr},
      {"..", nullptr},
      {"/etc/passwd", nullptr},
      {"link/a.tvk", nullptr},
      {"link", nullptr},
      {"secretlink.tvk", nullptr},
      {"dangling", nullptr},  // writing through it would make a file where it points
      // A name that does not exist, then "..": text alone would drop both and reach the link.
      {"nonexist/../link/pwned", nullptr},
      {"nonexist/../linkdata", nullptr},
      {"nonexist/../secretlink.tvk", nullptr},
      {"./downloads/../secretlink.tvk", nullptr},
      {"sub/../link/x.tvk", nullptr},
  };
  for (const row& r : rows) {
    std::string error;
    const fs::path p = confined_path(f.root, r.name, error);
    if (r.inside == nullptr) {
      EXPECT_FALSE(error.empty()) << r.name << " was let through to " << p;
      EXPECT_TRUE(p.empty()) << r.name;
    } else {
      EXPECT_EQ(error, "") << r.name;
      EXPECT_EQ(p.lexically_relative(base).string(), r.inside) << r.name;
    }
  }
}

TEST(DialogEntries, ListTheItemsFilesOrFoldersInsideTheFolderWithoutLinksOrHiddenNames) {
  const linked_folder f;
  fs::create_directories(f.root / "sub" / "deeper");
  fs::create_directories(f.root / "empty");
  std::ofstream(f.root / "a.TVK") << "a\n";
  std::ofstream(f.root / "b.obj") << "b\n";
  std::ofstream(f.root / ".hidden.tvk") << "h\n";
  std::ofstream(f.root / "sub" / "deeper" / "x.txt") << "x\n";
  auto names = [](const json& entries) {
    std::vector<std::string> out;
    for (const json& e : entries) out.push_back(e["name"].get<std::string>() + (e["folder"].get<bool>() ? "/" : ""));
    return out;
  };
  // Files of the item's types (any case) and the folders leading to them; links, hidden
  // names and folders without such files are left out.
  EXPECT_EQ(names(dialog_entries(f.root, false, {"tvk"})), (std::vector<std::string>{"a.TVK", "sub/", "sub/mine.tvk"}));
  EXPECT_EQ(names(dialog_entries(f.root, false, {})),
            (std::vector<std::string>{"a.TVK", "b.obj", "sub/", "sub/deeper/", "sub/deeper/x.txt", "sub/mine.tvk"}));
  EXPECT_EQ(names(dialog_entries(f.root, true, {})), (std::vector<std::string>{"empty/", "sub/", "sub/deeper/"}));
  EXPECT_EQ(dialog_entries(f.root, false, {}, 2).size(), 2u);
}

TEST(DialogEntries, AFolderWithoutFigureDataIsNamedWithWhatIsMissing) {
  EXPECT_EQ(figure_folder_problem(TAVRIK_SAMPLE_DIR), "");
  const std::string inside = figure_folder_problem(fs::path(TAVRIK_SAMPLE_DIR) / "data");
  EXPECT_NE(inside.find("data/3dobjs/base.obj is missing"), std::string::npos) << inside;
  EXPECT_NE(inside.find("the data folder itself"), std::string::npos) << inside;
  EXPECT_NE(figure_folder_problem(fresh_test_folder("nothing")).find("no folder data"), std::string::npos);
}

TEST(ConfinedPath, OpensForReadingOnlyInsideTheFolder) {
  const linked_folder f;
  for (const char* name : {"secretlink.tvk", "link/secret.tvk", "nonexist/../secretlink.tvk", "../outside/secret.tvk"}) {
    std::string error;
    const int fd = open_confined(f.root, name, error);
    EXPECT_LT(fd, 0) << name;
    EXPECT_FALSE(error.empty()) << name;
    if (fd >= 0) ::close(fd);
  }
  std::string error;
  const int fd = open_confined(f.root, "inner/mine.tvk", error);
  ASSERT_GE(fd, 0) << error;
  char bytes[5] = {};
  EXPECT_EQ(::read(fd, bytes, 4), 4);
  EXPECT_EQ(std::string(bytes), "mine");
  ::close(fd);
}

// A build without the page (TAVRIK_STUDIO_PAGE=OFF) still has "serve": started without the
// page's files it must stop before listening and say how to get them.
TEST(ServeCommand, WithoutThePageStopsAndSaysHowToBuildIt) {
  const fs::path folder = fresh_test_folder("serve");
  fs::create_directories(folder / "web");
  std::ofstream(folder / "web" / "studio.js") << "// a page's script without its index.html\n";
  serve_options o;
  o.data_folder = TAVRIK_SAMPLE_DIR;
  o.files_folder = (folder / "out").string();
  o.web_folder = (folder / "web").string();
  o.port = 0;
  std::ostringstream err;
  std::streambuf* const cerr_buffer = std::cerr.rdbuf(err.rdbuf());
  const int status = run_serve(o);
  std::cerr.rdbuf(cerr_buffer);
  EXPECT_EQ(status, 2);
  EXPECT_NE(err.str().find("the studio page is missing from " + o.web_folder), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("-DTAVRIK_STUDIO_PAGE=ON"), std::string::npos) << err.str();
}

TEST(ServeCommand, ADataFolderWithoutFigureDataStopsAndSaysWhatIsMissing) {
  const fs::path empty = fresh_test_folder("no-data");
  struct row {
    std::string folder;
    const char* hint;
  };
  const row rows[] = {
      {(fs::path(TAVRIK_SAMPLE_DIR) / "data").string(), "this is the data folder itself"},
      {empty.string(), "there is no folder data here"},
  };
  for (const row& r : rows) {
    serve_options o;
    o.data_folder = r.folder;
    o.files_folder = (empty / "out").string();
    o.port = 0;
    std::ostringstream err;
    std::streambuf* const cerr_buffer = std::cerr.rdbuf(err.rdbuf());
    const int status = run_serve(o);
    std::cerr.rdbuf(cerr_buffer);
    EXPECT_EQ(status, 2) << r.folder;
    EXPECT_NE(err.str().find("data/3dobjs/base.obj is missing"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(r.hint), std::string::npos) << err.str();
  }
}

TEST(StudioAccess, OneHostNameAnsweredAndTheTokenRequired) {
  struct host_row {
    const char* header;
    const char* host;  // nullptr: not one host name
  };
  const host_row hosts[] = {
      {"127.0.0.1:8765", "127.0.0.1"},   {"localhost", "localhost"},  {"LocalHost:80", "localhost"},
      {"[::1]:8765", "[::1]"},           {"studio.example", "studio.example"},
      {"127.0.0.1:8765, evil.example", nullptr}, {"127.0.0.1 evil.example", nullptr},
      {"user@127.0.0.1", nullptr},       {"", nullptr},              {":8765", nullptr},
      {"127.0.0.1:", nullptr},           {"127.0.0.1:99999", nullptr}, {"[::1", nullptr},
      {"[::1]x", nullptr},               {"127.0.0.1:87a", nullptr},
  };
  for (const host_row& r : hosts) {
    std::string host;
    EXPECT_EQ(parse_host_header(r.header, host), r.host != nullptr) << r.header;
    if (r.host != nullptr) {
      EXPECT_EQ(host, r.host) << r.header;
    }
  }

  studio_access loopback;
  loopback.token = make_studio_token();
  loopback.port = 8765;
  EXPECT_EQ(loopback.token.size(), 32u);
  EXPECT_NE(loopback.token, make_studio_token());
  studio_access wide = loopback;
  wide.loopback_only = false;
  wide.names = {"studio.example"};
  struct allowed_row {
    const char* host;
    bool on_loopback, on_wide;
  };
  const allowed_row allowed[] = {
      {"127.0.0.1", true, true},       {"localhost", true, true},       {"[::1]", true, true},
      {"192.168.1.20", false, true},   {"[fe80::1]", false, true},      {"studio.example", false, true},
      {"rebound.example", false, false},
  };
  for (const allowed_row& r : allowed) {
    EXPECT_EQ(loopback.host_allowed(r.host), r.on_loopback) << r.host;
    EXPECT_EQ(wide.host_allowed(r.host), r.on_wide) << r.host;
  }

  const std::string t = loopback.token;
  struct token_row {
    std::string query, cookies;
    bool given;
  };
  const token_row tokens[] = {
      {"", "", false},
      {"token=" + t, "", true},
      {"a=1&token=" + t, "", true},
      {"token=" + t.substr(1), "", false},
      {"token=" + t + "0", "", false},
      {"token=", "", false},
      {"", "tavrik_token_8765=" + t, true},
      {"", "other=1; tavrik_token_8765=" + t, true},
      {"", "tavrik_token_9999=" + t, false},  // another studio's cookie
      {"", "tavrik_token_8765=" + t.substr(0, 31) + "x", false},
  };
  for (const token_row& r : tokens) EXPECT_EQ(loopback.token_given(r.query, r.cookies), r.given) << r.query << " / " << r.cookies;
  const std::string cookie = loopback.cookie();
  for (const char* part : {"HttpOnly", "SameSite=Strict", "Path=/"}) EXPECT_NE(cookie.find(part), std::string::npos) << cookie;
}

namespace {

// The studio's figures, with every page on one shared figure, whose pages are this fixture:
// every message is kept in order.
class StudioSession : public ::testing::Test {
 protected:
  virtual bool shared() const { return true; }
  void SetUp() override {
    files = fresh_test_folder("files");
    studio_options options;
    options.bundle_folder = TAVRIK_BUNDLE_DIR;
    options.data_folder = TAVRIK_SAMPLE_DIR;
    options.files_folder = files;
    options.preference_folder = files / "preferences";
    session = std::make_unique<studio_figures>(
        options,
        [this](int page, std::shared_ptr<const std::string> m, bool binary) {
          std::lock_guard<std::mutex> lock(mutex);
          messages.push_back({page, *m, binary});
          arrived.notify_all();
        },
        shared());
    std::string error, banner;
    ASSERT_TRUE(session->start(error, banner)) << error;
    {
      std::lock_guard<std::mutex> lock(mutex);
      taken = messages.size();  // what starting said went to no page
    }
    session->page_opened(1);
    window = next_json("window");
  }
  void TearDown() override { session.reset(); }

  struct message {
    int page;
    std::string text;
    bool binary;
  };

  // The next message (after those already taken) that is JSON of `type`; skips others.
  json next_json(const std::string& type) {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      while (taken < messages.size()) {
        const message& m = messages[taken++];
        if (m.binary) {
          last_binary = m.text;
          continue;
        }
        json j = json::parse(m.text);
        if (j["type"] == type) return j;
      }
      if (!arrived.wait_for(lock, std::chrono::seconds(60), [this] { return taken < messages.size(); })) {
        ADD_FAILURE() << "no message of type " << type;
        return json::object();
      }
    }
  }

  // The number of the control with layout id `id` in the last full window state.
  int control(const std::string& id) { return control_number(window, id); }

  json act(const json& request, int page = 1) {
    session->page_message(page, request.dump());
    return next_json("done");
  }
  // Chooses the data folder in page `page`'s window ("get-path" and its dialog).
  void choose_folder(int page = 1) {
    session->page_message(page, json({{"op", "click"}, {"control", control("get-path")}, {"seq", 1}}).dump());
    const int q = next_json("question")["question"];
    session->page_message(page, json({{"op", "answer"}, {"question", q}, {"ok", true}, {"strings", {"."}}}).dump());
    ASSERT_TRUE(next_json("done")["ok"].get<bool>());
  }
  // Binary messages (figure frames) sent to `page` from message `from` on.
  int frames_to(int page, size_t from = 0) {
    std::lock_guard<std::mutex> lock(mutex);
    int n = 0;
    for (size_t i = from; i < messages.size(); ++i) n += messages[i].binary && messages[i].page == page;
    return n;
  }
  // The last figure frame sent to `page` (or to every page, 0); empty when none.
  std::string last_frame(int page) {
    std::lock_guard<std::mutex> lock(mutex);
    for (size_t i = messages.size(); i-- > 0;)
      if (messages[i].binary && messages[i].page == page) return messages[i].text;
    return std::string();
  }

  fs::path files;
  std::unique_ptr<studio_figures> session;
  json window;
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<message> messages;
  size_t taken = 0;
  std::string last_binary;
};

}  // namespace

TEST_F(StudioSession, BadMessagesGetAnErrorAndChangeNothing) {
  for (const char* bad : {"garbage", R"({"op":"click","control":0})", R"({"op":"nope"})"}) {
    session->page_message(1, bad);
    const json e = next_json("error");
    EXPECT_FALSE(e["error"].get<std::string>().empty()) << bad;
  }
  // A well-formed action on a control that does not exist is refused by the session.
  const json done = act({{"op", "click"}, {"control", 999999}, {"seq", 4}});
  EXPECT_FALSE(done["ok"].get<bool>());
  EXPECT_EQ(done["seq"], 4);
  // A move with no press, a release with no press, an answer to no question.
  EXPECT_FALSE(act({{"op", "move"}, {"x", 3}, {"y", 3}})["ok"].get<bool>());
  EXPECT_FALSE(act({{"op", "release"}})["ok"].get<bool>());
  session->page_message(1, json({{"op", "answer"}, {"question", 5}, {"ok", true}}).dump());
  EXPECT_NE(next_json("error")["error"].get<std::string>().find("not waiting"), std::string::npos);
  // Nothing changed: no window changes, no figure frames came.
  std::lock_guard<std::mutex> lock(mutex);
  for (const message& m : messages) {
    EXPECT_FALSE(m.binary && m.text.size() > 8 && m.text[0] == 2) << "a figure change was sent";
    EXPECT_EQ(m.text.find("window-changes"), std::string::npos) << m.text;
  }
}

TEST_F(StudioSession, DialogsAreAnsweredByThePageInsideTheFolders) {
  const int get_path = control("get-path");
  ASSERT_NE(get_path, 0);
  session->page_message(1, json({{"op", "click"}, {"control", get_path}, {"seq", 1}}).dump());
  const json q = next_json("question");
  ASSERT_EQ(q["kind"], "dialog");
  ASSERT_EQ(q["items"][0]["kind"], "folder");
  const int number = q["question"];
  // A folder outside the data folder is refused, and the dialog stays open.
  session->page_message(1, json({{"op", "answer"}, {"question", number}, {"ok", true}, {"strings", {"../.."}}}).dump());
  EXPECT_NE(next_json("error")["error"].get<std::string>().find("outside"), std::string::npos);
  session->page_message(1, json({{"op", "answer"}, {"question", number}, {"ok", true}, {"strings", {"."}}}).dump());
  EXPECT_TRUE(next_json("question-closed")["ok"].get<bool>());
  EXPECT_TRUE(next_json("done")["ok"].get<bool>());

  // "New" builds the figure: progress while files are read, then the whole figure.
  const json done = act({{"op", "click"}, {"control", control("new")}, {"seq", 2}});
  EXPECT_TRUE(done["ok"].get<bool>()) << done.dump();
  ASSERT_GT(last_binary.size(), 12u);
  EXPECT_EQ(last_binary[0], 1);  // the whole figure
  bool progress = false;
  std::unique_lock<std::mutex> lock(mutex);
  for (const message& m : messages) progress = progress || m.text.find("\"progress\"") != std::string::npos;
  EXPECT_TRUE(progress);
  lock.unlock();

  // Saving: a name escaping the files folder is refused; a name inside it is written.
  session->page_message(1, json({{"op", "click"}, {"control", control("save")}, {"seq", 3}}).dump());
  const int save_q = next_json("question")["question"];
  session->page_message(1, json({{"op", "answer"}, {"question", save_q}, {"ok", true}, {"strings", {"../escape.tvk"}}}).dump());
  EXPECT_NE(next_json("error")["error"].get<std::string>().find("outside"), std::string::npos);
  session->page_message(1, json({{"op", "answer"}, {"question", save_q}, {"ok", true}, {"strings", {"kept/mine.tvk"}}}).dump());
  EXPECT_TRUE(next_json("done")["ok"].get<bool>());
  EXPECT_TRUE(fs::is_regular_file(files / "kept" / "mine.tvk"));
  EXPECT_FALSE(fs::exists(files.parent_path() / "escape.tvk"));
}

TEST_F(StudioSession, DialogAnswersThroughLinksAreRefused) {
  // The files folder holds a link out of it; every answer that would reach it is refused
  // and nothing is written outside.
  const fs::path outside = fresh_test_folder("outside");
  fs::create_directory_symlink(outside, files / "link");
  session->page_message(1, json({{"op", "click"}, {"control", control("get-path")}, {"seq", 1}}).dump());
  const int folder_q = next_json("question")["question"];
  session->page_message(1, json({{"op", "answer"}, {"question", folder_q}, {"ok", true}, {"strings", {"nonexist/../.."}}}).dump());
  EXPECT_FALSE(next_json("error")["error"].get<std::string>().empty());
  session->page_message(1, json({{"op", "answer"}, {"question", folder_q}, {"ok", true}, {"strings", {"."}}}).dump());
  ASSERT_TRUE(next_json("done")["ok"].get<bool>());
  ASSERT_TRUE(act({{"op", "click"}, {"control", control("new")}, {"seq", 2}})["ok"].get<bool>());

  session->page_message(1, json({{"op", "click"}, {"control", control("save")}, {"seq", 3}}).dump());
  const int save_q = next_json("question")["question"];
  fs::create_directory(files / "sub");
  for (const char* answer : {"nonexist/../link/pwned.tvk", "link/pwned.tvk", "sub/../link/pwned.tvk"}) {
    session->page_message(1, json({{"op", "answer"}, {"question", save_q}, {"ok", true}, {"strings", {answer}}}).dump());
    const std::string error = next_json("error")["error"];
    EXPECT_NE(error.find(answer), std::string::npos) << answer << ": " << error;
    // The page is told the folder as it knows it, not the server's full path.
    EXPECT_EQ(error.find(files.string()), std::string::npos) << error;
  }
  session->page_message(1, json({{"op", "answer"}, {"question", save_q}, {"ok", false}}).dump());
  next_json("done");
  EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(StudioSession, DownloadsAreWrittenOnlyInsideTheRealFilesFolder) {
  const fs::path outside = fresh_test_folder("outside");
  auto download = [this](const char* what) { return act({{"op", "download"}, {"what", what}}); };
  // Before any figure: said, and no empty file.
  const json early = download("glb");
  EXPECT_FALSE(early["ok"].get<bool>());
  EXPECT_NE(early["error"].get<std::string>().find("no figure yet"), std::string::npos) << early.dump();
  EXPECT_FALSE(fs::exists(files / "downloads" / "figure.glb"));

  session->page_message(1, json({{"op", "click"}, {"control", control("get-path")}, {"seq", 1}}).dump());
  const int folder_q = next_json("question")["question"];
  session->page_message(1, json({{"op", "answer"}, {"question", folder_q}, {"ok", true}, {"strings", {"."}}}).dump());
  ASSERT_TRUE(next_json("done")["ok"].get<bool>());
  ASSERT_TRUE(act({{"op", "click"}, {"control", control("new")}, {"seq", 2}})["ok"].get<bool>());

  // downloads/ is a link out of the files folder: every download is refused.
  fs::remove_all(files / "downloads");
  fs::create_directory_symlink(outside, files / "downloads");
  for (const char* what : {"glb", "obj", "tvk", "png", "vrm"}) {
    const json d = download(what);
    EXPECT_FALSE(d["ok"].get<bool>()) << what;
    EXPECT_NE(d["error"].get<std::string>().find("link"), std::string::npos) << d.dump();
  }
  EXPECT_TRUE(fs::is_empty(outside));

  // A real downloads/ whose files are links to files outside: the links are replaced by the
  // downloads, the files they pointed at stay as they were.
  fs::remove(files / "downloads");
  fs::create_directory(files / "downloads");
  std::ofstream(outside / "victim.txt") << "keep me\n";
  for (const char* name : {"settings.tvk", "figure.glb", "settings_tongue.klvsfc"})
    fs::create_symlink(outside / "victim.txt", files / "downloads" / name);
  for (const char* what : {"glb", "obj", "tvk", "png", "vrm"}) {
    const json d = download(what);
    EXPECT_TRUE(d["ok"].get<bool>()) << d.dump();
    EXPECT_EQ(d["url"].get<std::string>().rfind("/files/downloads/", 0), 0u) << d.dump();
  }
  std::ifstream victim(outside / "victim.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep me\n");
  int surfaces = 0;
  for (const auto& entry : fs::directory_iterator(files / "downloads")) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entry.path()))) << entry.path();
    EXPECT_NE(entry.path().filename().string().rfind(".writing-", 0), 0u) << "a download's own folder was left";
    surfaces += entry.path().extension() == ".klvsfc";
  }
  EXPECT_GT(surfaces, 1);
  EXPECT_GT(fs::file_size(files / "downloads" / "figure.glb"), 100000u);
  std::ifstream avatar(files / "downloads" / "figure.vrm", std::ios::binary);
  std::string vrm((std::istreambuf_iterator<char>(avatar)), {});
  EXPECT_EQ(vrm.substr(0, 4), "glTF");
  EXPECT_NE(vrm.find("\"VRMC_vrm\""), std::string::npos);

  // No message to the page named the server's folders by their full paths (the window's
  // text with the data folder's path included).
  std::lock_guard<std::mutex> lock(mutex);
  const std::string tmp = fs::temp_directory_path().string() + "/";
  for (const message& m : messages) {
    if (m.binary) continue;
    EXPECT_EQ(m.text.find(files.string()), std::string::npos) << m.text;
    EXPECT_EQ(m.text.find(TAVRIK_SAMPLE_DIR), std::string::npos) << m.text;
    EXPECT_EQ(m.text.find(tmp), std::string::npos) << m.text;
  }
}

TEST_F(StudioSession, PagesTakeTurnsAndAFullQueueIsBusy) {
  session->page_opened(2);
  next_json("window");
  session->page_message(1, json({{"op", "click"}, {"control", control("get-path")}, {"seq", 1}}).dump());
  const int folder_q = next_json("question")["question"];
  session->page_message(1, json({{"op", "answer"}, {"question", folder_q}, {"ok", true}, {"strings", {"."}}}).dump());
  ASSERT_TRUE(next_json("done")["ok"].get<bool>());
  ASSERT_TRUE(act({{"op", "click"}, {"control", control("new")}, {"seq", 2}})["ok"].get<bool>());

  // Page 1 asks for more pictures than its queue holds; page 2 then asks for one small thing.
  const std::uint32_t sent = studio_most_waiting_actions + 4;
  for (std::uint32_t seq = 100; seq < 100 + sent; ++seq)
    session->page_message(1, json({{"op", "download"}, {"what", "png"}, {"seq", seq}}).dump());
  session->page_message(2, json({{"op", "key"}, {"code", 16}, {"down", false}, {"seq", 7}}).dump());
  std::vector<std::pair<int, json>> answers;  // page, done
  while (answers.size() < sent + 1) {
    const json done = next_json("done");
    std::lock_guard<std::mutex> lock(mutex);
    answers.emplace_back(messages[taken - 1].page, done);
  }
  int busy = 0, page1_before_page2 = 0;
  bool page2_seen = false;
  for (const auto& a : answers) {
    const std::string error = a.second.value("error", "");
    if (a.first == 1 && error.rfind("busy", 0) == 0) {
      ++busy;
      continue;
    }
    if (a.first == 2) page2_seen = true;
    if (a.first == 1 && !page2_seen) ++page1_before_page2;
  }
  EXPECT_GE(busy, 3);
  EXPECT_TRUE(page2_seen);
  // Page 2's action waits for the picture under way and at most one more, not for all.
  EXPECT_LE(page1_before_page2, 2);
}

namespace {
// The same studio with a figure for each page.
class StudioOwnFigures : public StudioSession {
 protected:
  bool shared() const override { return false; }
};
}  // namespace

TEST_F(StudioOwnFigures, EachPageShapesAndSeesOnlyItsOwnFigure) {
  choose_folder();
  ASSERT_TRUE(act({{"op", "click"}, {"control", control("new")}, {"seq", 2}})["ok"].get<bool>());
  ASSERT_GT(frames_to(1), 0);

  // A second page opens on a window of its own, with no figure yet: page 1's figure is not sent to it.
  const std::string first_figure = last_frame(1);
  session->page_opened(2);
  const json second = next_json("window");
  EXPECT_LT(last_frame(2).size(), first_figure.size() / 10) << "the second page was sent a figure";
  std::unique_lock<std::mutex> lock(mutex);
  const size_t mark = messages.size();
  lock.unlock();
  // Its "New" builds its own figure, which goes to it alone; page 1 hears nothing of it.
  window = second;
  ASSERT_TRUE(act({{"op", "click"}, {"control", control("new")}, {"seq", 3}}, 2)["ok"].get<bool>());
  EXPECT_GT(frames_to(2, mark), 0);
  EXPECT_EQ(frames_to(1, mark), 0);
  EXPECT_EQ(last_frame(2).size(), first_figure.size());  // the same data, built on its own
  lock.lock();
  for (size_t i = mark; i < messages.size(); ++i) EXPECT_EQ(messages[i].page, 2) << messages[i].text;
  lock.unlock();

  // Page 2 goes; page 1's figure goes on working.
  session->page_closed(2);
  const json done = act({{"op", "download"}, {"what", "png"}, {"seq", 4}});
  EXPECT_TRUE(done["ok"].get<bool>()) << done.dump();
}

TEST_F(StudioSession, PagesOfTheSharedFigureSeeEachOthersChanges) {
  session->page_opened(2);
  next_json("window");
  choose_folder();
  std::unique_lock<std::mutex> lock(mutex);
  const size_t mark = messages.size();
  lock.unlock();
  ASSERT_TRUE(act({{"op", "click"}, {"control", control("new")}, {"seq", 2}})["ok"].get<bool>());
  EXPECT_GT(frames_to(0, mark), 0);  // to every page
}
