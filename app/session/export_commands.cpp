// The runner's export command: OBJ, and glTF for engines (metres, morph targets of chosen
// sliders, textures, the settings that reopen the figure).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include "app/session/figure_motion.h"
#include "app/session/file_buttons.h"
#include "app/session/joint_pose.h"
#include "app/session/panel_rows.h"
#include "app/session/scene_figures.h"
#include "app/session/session_context.h"
#include "app/session/slider_targets.h"
#include "host/export/gltf_animation.h"
#include "host/export/scene_export.h"
#include "host/export/vrm_export.h"
#include "host/export/vrma_export.h"
#include "host/scene/transform.h"
#include "neutral/number_text.h"

namespace fs = std::filesystem;

namespace {

using args_t = std::vector<std::string>;

// The same text serves as the command's help and follows "expected:" in every usage error.
const char* const export_usage =
    "export obj <file> [posed] [--metres] [of <shape>] | export glb <file> [posed] [motion] [morphs [all|<names>]] "
    "[no-textures] [of <shape>] | export vrma <file> | export vrm <file> [posed] [motion] [no-textures] "
    "[no-thumbnail] [name <text>] [version <text>] "
    "[author <text>]... [copyright <text>] [avatar onlyAuthor|onlySeparatelyLicensedPerson|everyone] "
    "[commercial personalNonProfit|personalProfit|corporation] [credit required|unnecessary] "
    "[modification prohibited|allowModification|allowModificationRedistribution] [redistribution yes|no] "
    "[expressions all|<names>] [of <shape>]";

// The motion the `motion` command read, retargeted onto the figure as it is now.
std::string motion_to_export(session_context& r, figure_motion& out) {
  // Fails with a hint when no motion has been read; otherwise motion_on_figure fills `out` and its
  // problem text, empty on success, is returned.
  if (!r.motion) return "no motion is read: first `motion <file>`";
  return motion_on_figure(r.session, *r.motion, out);
}

// export vrma: the motion alone, played by the figure's humanoid bones from its VRM T-pose.
std::string cmd_export_vrma(session_context& r, const std::vector<std::string>& a) {
  // a[0] is "vrma" and a[1] the file; any further word is refused.
  if (a.size() != 2) return std::string("expected: ") + export_usage;
  kvh::host_scene* scene = r.session.host().scene();
  if (scene == nullptr) return "there is no scene to export";
  figure_motion played;
  if (std::string problem = motion_to_export(r, played); !problem.empty()) return problem;
  kvh::scene_shape* top = edited_figure(r.session);
  // Without an edited figure the whole scene root is exported.
  if (top == nullptr) top = &scene->root();
  const std::string path = r.resolve(a[1]);
  try {
    // Folders on the way to the file are made first; any exception from here on becomes the
    // command's error text.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::uintmax_t bytes = kvh::export_vrma(*top, played.scene, path);
    r.out << "  wrote " << path << ": " << played.scene.frames.size() << " frames, " << bytes << " bytes\n";
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// export vrm: the figure being edited (or the shape named) as a humanoid avatar, its meta
// from the words given and safe defaults for the rest.
std::string cmd_export_vrm(session_context& r, const std::vector<std::string>& a) {
  kvh::host_scene* scene = r.session.host().scene();
  if (scene == nullptr) return "there is no scene to export";
  kvh::vrm_options options;
  // Cleared so that "author" words build the list from nothing; when none are given, "unknown" is
  // added before the meta is checked.
  options.meta.authors.clear();
  std::string only, sliders;
  bool with_motion = false;
  // Words after the file; a word that takes a value consumes the next one, so "name" as the last
  // word has no value and is refused as an unknown word.
  for (size_t i = 2; i < a.size(); ++i) {
    const std::string& word = a[i];
    const bool has_value = i + 1 < a.size();
    if (word == "posed") options.posed = true;
    else if (word == "motion") with_motion = true;
    else if (word == "no-textures") options.textures = false;
    else if (word == "no-thumbnail") options.meta.thumbnail = false;
    else if (word == "name" && has_value) options.meta.name = a[++i];
    else if (word == "version" && has_value) options.meta.version = a[++i];
    else if (word == "author" && has_value) options.meta.authors.push_back(a[++i]);
    else if (word == "copyright" && has_value) options.meta.copyright = a[++i];
    else if (word == "avatar" && has_value) options.meta.avatar_permission = a[++i];
    else if (word == "commercial" && has_value) options.meta.commercial_usage = a[++i];
    else if (word == "credit" && has_value) options.meta.credit_notation = a[++i];
    else if (word == "modification" && has_value) options.meta.modification = a[++i];
    else if (word == "redistribution" && has_value && (a[i + 1] == "yes" || a[i + 1] == "no"))
      options.meta.allow_redistribution = a[++i] == "yes";
    else if (word == "of" && has_value) only = a[++i];
    else if (word == "expressions" && has_value) sliders = a[++i];
    else return "expected: " + std::string(export_usage) + " (not '" + word + "')";
  }
  // The expression names are checked before the figure is touched, so a bad list changes nothing.
  if (!sliders.empty())
    if (std::string problem = slider_choice{sliders}.check(); !problem.empty()) return problem;
  if (options.meta.authors.empty()) options.meta.authors.push_back("unknown");
  if (std::string problem = kvh::check_vrm_meta(options.meta); !problem.empty()) return problem;
  // With "of", a missing shape is an error; without it, the edited figure is used, or else the
  // scene root.
  kvh::scene_shape* top = only.empty() ? edited_figure(r.session) : scene->find(only);
  if (top == nullptr && only.empty()) top = &scene->root();
  if (top == nullptr) return "no shape '" + only + "' to export";
  // Joints move through the host as the pose command moves them, so the window hears of it.
  options.pose = [&r](const kvh::joint_values& values) {
    std::vector<joint_pose> poses;
    for (const auto& [name, v] : values) poses.push_back({name, v});
    return pose_joints(r.session, poses);
  };
  figure_motion played;
  if (with_motion) {
    if (std::string problem = motion_to_export(r, played); !problem.empty()) return problem;
    options.motion = &played.scene;
  }
  const std::string path = r.resolve(a[1]);
  // Timed from here, so the reported milliseconds include taking the slider targets.
  const auto start = std::chrono::steady_clock::now();
  // Slider targets bound as custom expressions: taken at rest through the window, as the glb
  // export's morph targets are; the export carries them into its T-pose.
  if (!sliders.empty()) {
    const std::string problem = take_slider_targets(r.session, slider_choice{sliders}, options.targets,
                                                    [&](const std::string& line) { r.out << "  " << line << "\n" << std::flush; });
    // The host's messages are printed even when taking the targets failed, before the problem is
    // returned.
    r.print_new_messages();
    if (!problem.empty()) return problem;
  }
  try {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const kvh::vrm_summary s = kvh::export_vrm(*top, path, options);
    r.print_new_messages();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::string expressions;
    // Joined with commas, e.g. {"happy","angry"} becomes "happy,angry"; an empty list prints
    // "none".
    for (const std::string& e : s.expressions) expressions += (expressions.empty() ? "" : ",") + e;
    r.out << "  wrote " << path << ": " << s.gltf.meshes << " meshes, " << s.gltf.joints << " joints, "
          << s.humanoid_bones << " humanoid bones, expressions " << (expressions.empty() ? "none" : expressions) << ", "
          << (s.custom.empty() ? "" : std::to_string(s.custom.size()) + " custom expressions, ")
          << s.gltf.textures << " textures, " << s.gltf.bytes << " bytes, " << ms.count() << " ms\n";
    for (const std::string& note : s.gltf.notes) r.out << "  note: " << note << "\n";
  } catch (const std::exception& e) {
    // Messages the host gave before the failure are still printed.
    r.print_new_messages();
    return e.what();
  }
  return "";
}

// Words of the obj and glb exports; textures are on unless "no-textures" is given.
struct export_words {
  bool posed = false, metres = false, morphs = false, textures = true, motion = false;
  std::string selection;
  std::string only;  // "of <shape>": that shape and what is inside it, not the whole scene
};

// Words that belong to one format are refused for the other, e.g. "--metres" with glb or "motion"
// with obj ends in the usage error.
std::string parse_words(const std::string& kind, const args_t& a, export_words& w) {
  for (size_t i = 2; i < a.size(); ++i) {
    const std::string& word = a[i];
    if (word == "posed") {
      w.posed = true;
    } else if (word == "--metres" && kind == "obj") {
      w.metres = true;
    } else if (word == "no-textures" && kind == "glb") {
      w.textures = false;
    } else if (word == "motion" && kind == "glb") {
      w.motion = true;
    } else if (word == "of" && i + 1 < a.size()) {
      w.only = a[++i];
    } else if (word == "morphs" && kind == "glb") {
      w.morphs = true;
      // The word after "morphs" is taken as the selection unless it is another keyword: "morphs
      // posed" leaves the selection empty, "morphs arm,leg" selects "arm,leg".
      if (i + 1 < a.size() && a[i + 1] != "posed" && a[i + 1] != "no-textures" && a[i + 1] != "morphs" &&
          a[i + 1] != "of" && a[i + 1] != "motion")
        w.selection = a[++i];
    } else {
      return "expected: " + std::string(export_usage) + " (not '" + word + "')";
    }
  }
  // The selection is checked even when "morphs" was not given, with the selection left empty.
  return slider_choice{w.selection}.check();
}

std::string cmd_export(session_context& r, const args_t& a) {
  // a[0] is the format word and a[1] the file; vrm and vrma have their own parsing.
  const std::string kind = a[0];
  if (kind == "vrm") return cmd_export_vrm(r, a);
  if (kind == "vrma") return cmd_export_vrma(r, a);
  if (kind != "obj" && kind != "glb") return std::string("expected: ") + export_usage;
  export_words words;
  if (std::string problem = parse_words(kind, a, words); !problem.empty()) return problem;
  kvh::host_scene* scene = r.session.host().scene();
  if (scene == nullptr) return "there is no scene to export";
  // obj and glb default to the whole scene root, unlike vrm and vrma, which default to the edited
  // figure.
  kvh::scene_shape* top = &scene->root();
  if (!words.only.empty()) {
    top = scene->find(words.only);
    if (top == nullptr) return "no shape '" + words.only + "' to export";
  }
  const std::string path = r.resolve(a[1]);
  const auto start = std::chrono::steady_clock::now();
  try {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (kind == "obj") {
      // The factor is 1 unless "--metres" was given; the file's size is read back for the report.
      kvh::export_obj(*top, path, words.posed, words.metres ? kvh::metres_per_scene_unit : 1.0f);
      r.out << "  wrote " << path << " (" << fs::file_size(path) << " bytes, "
            << (words.metres ? "metres" : "scene units") << ")\n";
      return "";
    }
    kvh::gltf_options options;
    options.posed = words.posed;
    options.textures = words.textures;
    if (words.morphs) {
      const std::string problem = take_slider_targets(r.session, slider_choice{words.selection}, options.morphs,
                                                      [&](const std::string& line) { r.out << "  " << line << "\n" << std::flush; });
      r.print_new_messages();
      if (!problem.empty()) return problem;
    }
    // A figure that the plug-in still drives (its macro rows are active) travels with its
    // settings; a finished figure is plain scene objects, and so is any other figure of the
    // scene exported on its own.
    const std::vector<row_parts> rows = all_rows(r.session);
    kvh::scene_shape* edited = edited_figure(r.session);
    const bool holds_edited = edited != nullptr && (top == &scene->root() || top == edited);
    if (!rows.empty() && r.session.driver().state(rows[0].slider).active && holds_edited) {
      if (std::string problem = capture_settings(r, options.settings_files); !problem.empty()) return problem;
    }
    figure_motion played;
    // The motion is read only after the settings are captured; a problem with it ends the export
    // before anything is written.
    if (words.motion)
      if (std::string problem = motion_to_export(r, played); !problem.empty()) return problem;
    const kvh::gltf_summary s = words.motion ? kvh::export_animated_gltf(*top, path, options, played.scene)
                                             : kvh::export_gltf(*top, path, options);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    r.out << "  wrote " << path << ": " << s.meshes << " meshes, " << s.joints << " joints, " << s.morph_targets
          << " morph targets (" << options.morphs.size() << " slider ends), " << s.textures << " textures, "
          << s.bytes << " bytes, " << ms.count() << " ms\n";
    for (const std::string& note : s.notes) r.out << "  note: " << note << "\n";
    // Shown only when textures were wanted but the build cannot read them.
    if (words.textures && !kvh::gltf_textures_supported())
      r.out << "  note: this build reads no TIFF images; materials keep their names only\n";
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// vrm-pose: the figure being edited in the VRM T-pose, as export vrm takes it for the rest,
// and a humanoid bone turned from it by degrees about the figure's x, y and z axes (z
// first), as an avatar application turns the VRM's bone; through the host, like "pose".
std::string cmd_vrm_pose(session_context& r, const std::vector<std::string>& a) {
  kvh::host_scene* scene = r.session.host().scene();
  if (scene == nullptr) return "there is no scene to pose";
  kvh::scene_shape* top = edited_figure(r.session);
  if (top == nullptr) top = &scene->root();
  const motion::humanoid_map map = kvh::humanoid_map_of(*top);
  if (!map.problem.empty()) return "no humanoid: " + map.problem;
  // The humanoid map is checked before the word count, so a figure without one reports that first.
  if (a.size() != 0 && a.size() != 4) return "expected: vrm-pose [<humanoid bone> <x> <y> <z>]";
  float degrees[3] = {0, 0, 0};
  for (size_t i = 1; i < a.size(); ++i)
    if (!parse_float_field(a[i].data(), a[i].data() + a[i].size(), degrees[i - 1])) return "expected a number, not '" + a[i] + "'";
  auto through_host = [&r](const kvh::joint_values& values) {
    std::vector<joint_pose> poses;
    for (const auto& [name, v] : values) poses.push_back({name, v});
    return pose_joints(r.session, poses);
  };
  // The T-pose is applied first, so "vrm-pose" with no words just puts the figure in it, and a
  // bone turn is always measured from it.
  if (std::string problem = through_host(kvh::pose_vrm_tpose(*top, map)); !problem.empty()) return problem;
  if (a.empty()) return "";
  // Axis turns about x, y and z by the given degrees, composed as z·(y·x).
  const quaternion turn = kvh::multiply(
      kvh::axis_angle(vec3(0, 0, 1), degrees[2]),
      kvh::multiply(kvh::axis_angle(vec3(0, 1, 0), degrees[1]), kvh::axis_angle(vec3(1, 0, 0), degrees[0])));
  const kvh::joint_values turned = kvh::turn_humanoid_bone(*top, map, a[0], turn);
  // An empty result means the named bone is not in the figure's humanoid map or cannot turn.
  if (turned.empty()) return "the figure has no humanoid bone '" + a[0] + "' that turns";
  return through_host(turned);
}

}  // namespace

// Registers vrm-pose and export; export shows the same usage text as its errors.
void add_export_commands(command_table& t) {
  t["vrm-pose"] = {"vrm-pose [<humanoid bone> <x> <y> <z>]", 0, 4, cmd_vrm_pose}; t["export"] = {export_usage, 2, 40, cmd_export}; }
