// Posing from the studio's 3D view: the page's pose messages decoded and checked, a joint
// turned through the studio session against the runner's "pose" line on the same figure,
// the joints' limits from the figure's extended-joint records, and the preset poses.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>
#include <nlohmann/json.hpp>

#include "app/serve/figure_posing.h"
#include "app/serve/page_request.h"
#include "app/serve/studio_figures.h"
#include "app/session/session_runner.h"
#include "host/scene/posing.h"
#include "host/scene/transform.h"
#include "tests/studio/window_json.h"
#include "tests/support/test_folder.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

TEST(PosingRequest, DecodesPoseActionsAndRefusesAnythingElse) {
  struct row {
    const char* text;
    bool ok;
  };
  const row rows[] = {
      {R"({"op":"pose","joint":12,"values":[30]})", true},
      {R"({"op":"pose","joint":12,"values":[0,0.38,0,0.92],"seq":3})", true},
      {R"({"op":"pose-preset","figure":2,"preset":"t-pose"})", true},
      {R"({"op":"pose-preset","figure":2,"preset":"a-pose"})", true},
      {R"({"op":"pose-preset","figure":2,"preset":"rest"})", true},
      {R"({"op":"pose","joint":12})", false},
      {R"({"op":"pose","joint":12,"values":[]})", false},
      {R"({"op":"pose","joint":12,"values":[1,2]})", false},
      {R"({"op":"pose","joint":12,"values":[1,2,3,4,5]})", false},
      {R"({"op":"pose","joint":12,"values":30})", false},
      {R"({"op":"pose","joint":12,"values":["30"]})", false},
      {R"({"op":"pose","joint":12,"values":[null]})", false},
      {R"({"op":"pose","joint":12,"values":[1e39]})", false},  // no 32-bit float
      {R"({"op":"pose","joint":12,"values":[1e400]})", false},
      {R"({"op":"pose","joint":0,"values":[30]})", false},
      {R"({"op":"pose","joint":"12","values":[30]})", false},
      {R"({"op":"pose","values":[30]})", false},
      {R"({"op":"pose-preset","figure":2})", false},
      {R"({"op":"pose-preset","figure":2,"preset":"sit"})", false},
      {R"({"op":"pose-preset","figure":2,"preset":1})", false},
      {R"({"op":"pose-preset","figure":-2,"preset":"rest"})", false},
      {R"({"op":"pose-preset","preset":"rest"})", false},
  };
  for (const row& r : rows) {
    page_request out;
    std::string error;
    EXPECT_EQ(decode_page_request(r.text, out, error), r.ok) << r.text << ": " << error;
    EXPECT_EQ(error.empty(), r.ok) << r.text;
  }
  page_request out;
  std::string error;
  ASSERT_TRUE(decode_page_request(R"({"op":"pose","joint":7,"values":[0,0.5,0,-0.25]})", out, error));
  EXPECT_EQ(out.kind, page_request::pose);
  EXPECT_EQ(out.joint, 7);
  EXPECT_EQ(out.values, (std::vector<double>{0, 0.5, 0, -0.25}));
  ASSERT_TRUE(decode_page_request(R"({"op":"pose-preset","figure":9,"preset":"a-pose"})", out, error));
  EXPECT_EQ(out.kind, page_request::pose_preset);
  EXPECT_EQ(out.figure, 9);
  EXPECT_EQ(out.preset, "a-pose");
}

namespace {

double degrees_between(const vec3& a, const vec3& b) {
  const double c = dot(normalize(a), normalize(b));
  return std::acos(std::max(-1.0, std::min(1.0, c))) * 57.29577951308232;
}

// A figure built by the runner's session language in a host session of its own.
struct runner_figure {
  explicit runner_figure(const fs::path& files) {
    session_options options;
    options.bundle_folder = TAVRIK_BUNDLE_DIR;
    options.host.preference_folder = (files / "preferences").string();
    session = std::make_unique<host_session>(options);
    std::string error;
    EXPECT_TRUE(session->load(error) && session->open_window(error)) << error;
    runner = std::make_unique<session_runner>(*session, runner_options{TAVRIK_SAMPLE_DIR, files.string()}, out);
    for (const char* line : {"show", "idle 2", "folder", "click new"}) run(line);
  }
  ~runner_figure() {
    runner.reset();
    session.reset();
  }
  void run(const std::string& line) { EXPECT_EQ(runner->execute(line), "") << line; }
  kvh::host_scene& scene() { return *session->host().scene(); }
  kvh::scene_shape& joint(const std::string& name) {
    kvh::scene_shape* s = scene().find(name);
    EXPECT_NE(s, nullptr) << name;
    return *s;
  }
  // Every mesh's posed vertices in scene order, as the studio's frames carry them.
  std::vector<float> posed_vertices() {
    std::vector<float> out;
    const kvh::posed_scene posed(scene());
    for (kvh::scene_shape* s : scene().shapes())
      if (s->kind() == kvh::shape_kind::polygon_mesh)
        for (const vec3& p : posed.vertex_positions(*s)) out.insert(out.end(), {p.x, p.y, p.z});
    return out;
  }
  // Where the joint is now: a ball joint's centre, the middle of an axis joint's hinge.
  vec3 posed_centre(const std::string& name) {
    kvh::scene_shape& j = joint(name);
    const vec3 at = j.kind() == kvh::shape_kind::axis_joint ? (j.start() + j.end()) * 0.5f : j.centre();
    return kvh::posed_scene(scene()).motion(j).apply(at);
  }
  std::string act(page_request r, const std::string& op) {
    return op == "pose" ? pose_action(*session, r) : pose_preset_action(*session, r);
  }
  page_request pose(const std::string& name, std::vector<double> values) {
    page_request r;
    r.kind = page_request::pose;
    r.joint = static_cast<int>(joint(name).key());
    r.values = std::move(values);
    return r;
  }
  page_request preset(const std::string& name) {
    page_request r;
    r.kind = page_request::pose_preset;
    r.figure = static_cast<int>(joint("Tavrik_part").key());
    r.preset = name;
    return r;
  }

  std::ostringstream out;
  std::unique_ptr<host_session> session;
  std::unique_ptr<session_runner> runner;
};

// The vertex positions of a whole figure frame (see figure_frames.h), meshes in order.
std::vector<float> frame_vertices(const std::string& frame) {
  std::vector<float> out;
  std::size_t at = 0;
  auto word = [&] {
    std::uint32_t v;
    std::memcpy(&v, frame.data() + at, 4);
    at += 4;
    return v;
  };
  if (word() != 1) return out;
  word();
  const std::uint32_t meshes = word();
  for (std::uint32_t m = 0; m < meshes; ++m) {
    at += (word() + 3) / 4 * 4;
    const std::uint32_t vertices = word();
    const std::size_t first = out.size();
    out.resize(first + vertices * 3);
    std::memcpy(out.data() + first, frame.data() + at, vertices * 12);
    at += vertices * 12;
    at += word() * 12;  // corners
    at += word() * 12;  // triangles
    at += 8;            // picture, flags
  }
  return out;
}

float largest_difference(const std::vector<float>& a, const std::vector<float>& b) {
  EXPECT_EQ(a.size(), b.size());
  float worst = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
  return worst;
}

}  // namespace

// The page turns the left knee through the studio session; the runner's "pose l-knee 30"
// on a figure of its own gives the same vertices. Only actions that change a joint's pose
// send the skeleton again.
TEST(StudioPosing, APoseThroughTheSessionIsTheRunnersPoseLine) {
  const fs::path files = fresh_test_folder("files");
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::pair<std::string, bool>> messages;  // (text, binary)
  studio_options options;
  options.bundle_folder = TAVRIK_BUNDLE_DIR;
  options.data_folder = TAVRIK_SAMPLE_DIR;
  options.files_folder = files;
  options.preference_folder = files / "preferences";
  studio_figures studio(options,
                        [&](int, std::shared_ptr<const std::string> m, bool binary) {
                          std::lock_guard<std::mutex> lock(mutex);
                          messages.emplace_back(*m, binary);
                          arrived.notify_all();
                        },
                        true);
  std::string error, banner;
  ASSERT_TRUE(studio.start(error, banner)) << error;
  std::size_t taken = 0;
  auto next = [&](const std::string& type) {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      while (taken < messages.size()) {
        const auto& m = messages[taken++];
        if (!m.second && json::parse(m.first)["type"] == type) return json::parse(m.first);
      }
      if (!arrived.wait_for(lock, std::chrono::seconds(60), [&] { return taken < messages.size(); })) {
        ADD_FAILURE() << "no message of type " << type;
        return json::object();
      }
    }
  };
  // Messages of `type` from the next action on, up to its answer.
  auto count_until_done = [&](const std::string& type, json& done) {
    int n = 0;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      while (taken < messages.size()) {
        const auto& m = messages[taken++];
        if (m.second) continue;
        const json j = json::parse(m.first);
        if (j["type"] == "done") {
          done = j;
          return n;
        }
        n += j["type"] == type;
      }
      if (!arrived.wait_for(lock, std::chrono::seconds(60), [&] { return taken < messages.size(); })) return -1;
    }
  };
  studio.page_opened(1);
  const json window = next("window");
  EXPECT_EQ(next("skeleton")["joints"].size(), 0u);  // no figure yet
  auto control = [&](const std::string& id) { return control_number(window, id); };
  studio.page_message(1, json({{"op", "click"}, {"control", control("get-path")}, {"seq", 1}}).dump());
  const int question = next("question")["question"];
  studio.page_message(1, json({{"op", "answer"}, {"question", question}, {"ok", true}, {"strings", {"."}}}).dump());
  ASSERT_TRUE(next("done")["ok"].get<bool>());
  studio.page_message(1, json({{"op", "click"}, {"control", control("new")}, {"seq", 2}}).dump());
  const json skeleton = next("skeleton");
  ASSERT_TRUE(next("done")["ok"].get<bool>());
  json knee;
  for (const json& j : skeleton["joints"])
    if (j["name"] == "l-knee") knee = j;
  ASSERT_FALSE(knee.is_null());
  EXPECT_EQ(knee["kind"], "axis");
  EXPECT_EQ(knee["value"], 0);
  EXPECT_EQ(skeleton["edited"], knee["figure"]);  // the new figure is the one the window edits

  // A wrong value list is refused and changes nothing.
  json done;
  studio.page_message(1, json({{"op", "pose"}, {"joint", knee["key"]}, {"values", {0, 0, 0, 1}}, {"seq", 4}}).dump());
  EXPECT_EQ(count_until_done("skeleton", done), 0);
  EXPECT_FALSE(done["ok"].get<bool>());
  EXPECT_NE(done["error"].get<std::string>().find("one value"), std::string::npos) << done.dump();

  studio.page_message(1, json({{"op", "pose"}, {"joint", knee["key"]}, {"values", {30}}, {"seq", 5}}).dump());
  EXPECT_EQ(count_until_done("skeleton", done), 1);
  EXPECT_TRUE(done["ok"].get<bool>()) << done.dump();
  // A page that comes now gets the posed figure whole, and the skeleton with the pose.
  studio.page_opened(2);
  next("window");
  json posed;
  const json opened = next("skeleton");
  for (const json& j : opened["joints"])
    if (j["key"] == knee["key"]) posed = j;
  EXPECT_EQ(posed["value"], 30);
  std::string frame;
  {
    std::lock_guard<std::mutex> lock(mutex);
    for (std::size_t i = messages.size(); i-- > 0 && frame.empty();)
      if (messages[i].second) frame = messages[i].first;
  }

  // A value typed into the first macro row (age, gender ...) moves the figure and its joints,
  // not the skeleton's own data: no skeleton is sent.
  int field = 0;
  std::function<void(const json&)> find_field = [&](const json& w) {
    for (const json& c : w["controls"])
      if (field == 0 && c["kind"] == "number" && c.value("editable", false)) field = c["n"];
    for (const json& child : w["children"]) find_field(child);
  };
  for (const json& w : window["windows"]) find_field(w);
  ASSERT_NE(field, 0);
  studio.page_message(1, json({{"op", "type"}, {"control", field}, {"value", 0.9}, {"seq", 6}}).dump());
  EXPECT_EQ(count_until_done("skeleton", done), 0) << done.dump();
  EXPECT_TRUE(done["ok"].get<bool>()) << done.dump();

  runner_figure runner(fresh_test_folder("runner"));
  const std::vector<float> rest = runner.posed_vertices();
  runner.run("pose l-knee 30");
  const std::vector<float> expected = runner.posed_vertices();
  const std::vector<float> shown = frame_vertices(frame);
  ASSERT_EQ(shown.size(), expected.size());
  EXPECT_GT(largest_difference(rest, expected), 1.0f);  // the knee moved the leg by centimetres
  EXPECT_EQ(largest_difference(shown, expected), 0.0f);
}

namespace {
class Posing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { figure = new runner_figure(fresh_test_folder("figure")); }
  static void TearDownTestSuite() {
    delete figure;
    figure = nullptr;
  }
  void SetUp() override { ASSERT_EQ(figure->act(figure->preset("rest"), "preset"), ""); }
  static runner_figure* figure;
};
runner_figure* Posing::figure = nullptr;
}  // namespace

// A ball joint's pose through the page's action equals the runner's quaternion on a figure
// that saw the same pose line; the host's window hears of it and measures again.
TEST_F(Posing, ABallJointTurnsAsTheRunnersLine) {
  const quaternion q = kvh::axis_angle(vec3(1, 2, 3), 12);
  ASSERT_EQ(figure->act(figure->pose("l-shoulder", {q.x, q.y, q.z, q.w}), "pose"), "");
  const std::vector<float> ours = figure->posed_vertices();
  ASSERT_EQ(figure->act(figure->preset("rest"), "preset"), "");
  std::ostringstream line;
  line.precision(9);
  line << "pose l-shoulder " << q.x << " " << q.y << " " << q.z << " " << q.w;
  figure->run(line.str());
  EXPECT_LT(largest_difference(ours, figure->posed_vertices()), 1e-4f);
}

// Values beyond the figure's limits stop at them; values that are no pose are refused and
// leave the joint as it was.
TEST_F(Posing, LimitsClampAndBadValuesAreRefused) {
  const auto limits = read_joint_limits(figure->scene(), figure->session->host().extend_joint_window());
  kvh::scene_shape& knee = figure->joint("l-knee");
  ASSERT_EQ(limits.count(&knee), 1u);
  EXPECT_EQ(limits.at(&knee).low, 0.0f);  // the figure's range for an axis knee
  EXPECT_EQ(limits.at(&knee).high, 170.0f);
  struct axis_row {
    double asked, kept;
  };
  for (const axis_row& r : {axis_row{500, 170}, axis_row{-20, 0}, axis_row{42.5, 42.5}}) {
    ASSERT_EQ(figure->act(figure->pose("l-knee", {r.asked}), "pose"), "");
    EXPECT_EQ(knee.value(), r.kept) << r.asked;
  }

  // The shoulder bends at most 120 degrees about its bend axis, and turns at most 5 degrees
  // against "up" the other way.
  kvh::scene_shape& shoulder = figure->joint("l-shoulder");
  ASSERT_EQ(limits.count(&shoulder), 1u);
  const joint_limits& l = limits.at(&shoulder);
  EXPECT_EQ(l.max.x, 120.0f);
  EXPECT_EQ(l.max.y, 5.0f);
  struct ball_row {
    vec3 axis;
    float asked, kept;
  };
  for (const ball_row& r : {ball_row{l.x_axis, 170, 120}, ball_row{l.x_axis, -60, -60}, ball_row{l.y_axis, 30, 5},
                            ball_row{l.y_axis, -80, -80}, ball_row{l.z_axis, 40, 10}}) {
    const quaternion asked = kvh::axis_angle(r.axis, r.asked);
    ASSERT_EQ(figure->act(figure->pose("l-shoulder", {asked.x, asked.y, asked.z, asked.w}), "pose"), "");
    const quaternion got = kvh::local_rotation(shoulder), want = kvh::axis_angle(r.axis, r.kept);
    const float same = std::fabs(got.x * want.x + got.y * want.y + got.z * want.z + got.w * want.w);
    EXPECT_NEAR(same, 1.0f, 1e-6f) << r.asked << " about (" << r.axis.x << " " << r.axis.y << " " << r.axis.z << ")";
  }
  // An unnormalised quaternion is taken as its direction.
  const quaternion small = kvh::axis_angle(l.x_axis, 20);
  ASSERT_EQ(figure->act(figure->pose("l-shoulder", {small.x * 3, small.y * 3, small.z * 3, small.w * 3}), "pose"), "");
  EXPECT_NEAR(kvh::local_rotation(shoulder).w, small.w, 1e-6f);

  const quaternion before = shoulder.rotation();
  const float knee_before = knee.value();
  struct bad_row {
    const char* joint;
    std::vector<double> values;
    const char* said;
  };
  const bad_row bad[] = {
      {"l-shoulder", {30}, "quaternion"},
      {"l-shoulder", {0, 0, 0, 0}, "zero quaternion"},
      {"l-knee", {0, 0, 0, 1}, "one value"},
      {"scale", {0}, "above 0"},
      {"scale", {-2}, "above 0"},
  };
  for (const bad_row& b : bad) {
    const std::string error = figure->act(figure->pose(b.joint, b.values), "pose");
    EXPECT_NE(error.find(b.said), std::string::npos) << b.joint << ": " << error;
  }
  page_request gone = figure->pose("l-knee", {10});
  gone.joint = 999999;
  EXPECT_NE(figure->act(gone, "pose").find("no joint"), std::string::npos);
  EXPECT_EQ(shoulder.rotation(), before);
  EXPECT_EQ(knee.value(), knee_before);
  EXPECT_EQ(figure->joint("scale").value(), figure->joint("scale").initial_value());
}

// T-pose: upper arms out along x, the hands along them with the knuckles level; A-pose: the
// upper arms 45 degrees down. Rest brings back the figure from "New" exactly.
TEST_F(Posing, PresetsTurnTheArmsAndRestUndoesThem) {
  const std::vector<float> rest = figure->posed_vertices();
  struct side {
    const char* prefix;
    float outwards;  // the sample figure's left arm hangs on the +x side
  };
  auto arm = [](const std::string& from, const std::string& to) {
    return figure->posed_centre(to) - figure->posed_centre(from);
  };
  std::map<std::string, double> rest_bend;  // the elbow's bend at rest, degrees
  for (const side& s : {side{"l-", 1}, side{"r-", -1}}) {
    const std::string p = s.prefix;
    rest_bend[p] = degrees_between(arm(p + "shoulder", p + "elbow"), arm(p + "elbow", p + "hand"));
  }
  for (const char* preset : {"t-pose", "a-pose"}) {
    ASSERT_EQ(figure->act(figure->preset(preset), "preset"), "") << preset;
    for (const side& s : {side{"l-", 1}, side{"r-", -1}}) {
      const std::string p = s.prefix;
      const vec3 target = std::string(preset) == "t-pose" ? vec3(s.outwards, 0, 0) : normalize(vec3(s.outwards, -1, 0));
      const std::string where = std::string(preset) + " " + p;
      EXPECT_LT(degrees_between(arm(p + "shoulder", p + "elbow"), target), 1.0) << where;
      // The forearm no more bent than the elbow's hinge keeps it at rest.
      EXPECT_LT(degrees_between(arm(p + "elbow", p + "hand"), target), rest_bend[p] + 1.0) << where;
      EXPECT_LT(degrees_between(arm(p + "hand", p + "finger-3-1"), target), 1.0) << where;
      // Palms down: the knuckles' line runs at right angles to the arm, towards the front.
      const vec3 knuckles = arm(p + "finger-5-1", p + "finger-2-1");
      EXPECT_LT(degrees_between(knuckles - target * dot(knuckles, target), vec3(0, 0, 1)), 1.0) << where;
    }
    // The legs stay straight, as at rest.
    EXPECT_EQ(figure->joint("l-knee").value(), 0.0f);
    EXPECT_EQ(kvh::local_rotation(figure->joint("r-upper-leg")), quaternion{});
  }
  ASSERT_EQ(figure->act(figure->preset("rest"), "preset"), "");
  EXPECT_EQ(largest_difference(rest, figure->posed_vertices()), 0.0f);
  for (kvh::scene_shape* s : figure->scene().shapes()) EXPECT_FALSE(s->is_joint() && s->is_posed()) << s->name();

  page_request nowhere = figure->preset("t-pose");
  nowhere.figure = static_cast<int>(figure->joint("l-knee").key());  // not at the top of the scene
  EXPECT_NE(figure->act(nowhere, "preset").find("no figure"), std::string::npos);
}
