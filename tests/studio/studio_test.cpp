// The studio without a browser: the page message decoder, the folder confinement of file
// names, and the session thread driven with page messages (bad messages change nothing,
// questions are answered by a page, file names outside the folders are refused).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>

#include "app/serve/confined_path.h"
#include "app/serve/page_request.h"
#include "app/serve/studio_session.h"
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
      {R"({"op":"key","code":16,"down":true})", true, page_request::key},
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

TEST(ConfinedPath, KeepsNamesInsideTheFolder) {
  const fs::path root = fresh_test_folder("root");
  const fs::path outside = fresh_test_folder("outside");
  fs::create_directories(root / "sub");
  fs::create_directory_symlink(outside, root / "link-out");
  struct row {
    const char* name;
    bool inside;
  };
  const row rows[] = {{"a.tvk", true},         {"sub/a.tvk", true},     {"sub/../a.tvk", true}, {"", true},
                      {".", true},             {"../a.tvk", false},     {"sub/../../a", false}, {"/etc/passwd", false},
                      {"link-out/a.tvk", false}, {"..", false}};
  for (const row& r : rows) {
    std::string error;
    const fs::path p = confined_path(root, r.name, error);
    EXPECT_EQ(error.empty(), r.inside) << r.name << ": " << error;
    if (r.inside) {
      EXPECT_NE(p.lexically_relative(fs::weakly_canonical(root)).begin()->string(), "..") << r.name;
    }
  }
}

namespace {

// A studio session whose pages are this fixture: every message is kept in order.
class StudioSession : public ::testing::Test {
 protected:
  void SetUp() override {
    files = fresh_test_folder("files");
    studio_options options;
    options.bundle_folder = TAVRIK_BUNDLE_DIR;
    options.data_folder = TAVRIK_SAMPLE_DIR;
    options.files_folder = files;
    options.preference_folder = files / "preferences";
    session = std::make_unique<studio_session>(options, [this](int page, std::shared_ptr<const std::string> m, bool binary) {
      std::lock_guard<std::mutex> lock(mutex);
      messages.push_back({page, *m, binary});
      arrived.notify_all();
    });
    std::string error, banner;
    ASSERT_TRUE(session->start(error, banner)) << error;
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
  int control(const std::string& id) {
    int found = 0;
    std::function<void(const json&)> walk = [&](const json& w) {
      for (const json& c : w["controls"])
        if (c.value("id", "") == id) found = c["n"];
      for (const json& child : w["children"]) walk(child);
    };
    for (const json& w : window["windows"]) walk(w);
    return found;
  }

  json act(const json& request) {
    session->page_message(1, request.dump());
    return next_json("done");
  }

  fs::path files;
  std::unique_ptr<studio_session> session;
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
