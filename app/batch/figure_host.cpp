/*
 * Drives one host session through session-language lines, the way a user would. open must run
 * first: it creates the session and the runner that every other method uses. act is the single way
 * commands are sent; load, save and export build their lines with session_word and hand back act's
 * problem text. measure and convert_pictures read the host scene directly, and new_messages keeps
 * a read position in the host log between calls.
 */
#include "app/batch/figure_host.h"

#include <unistd.h>

#include <set>

#include "host/export/mesh_look.h"
#include "host/export/texture_png.h"
#include "host/scene/scene.h"

namespace fs = std::filesystem;

namespace batch {

// Quoting keeps a path that holds spaces as one word of the line.
std::string session_word(const fs::path& p) { return "\"" + p.string() + "\""; }

figure_host::figure_host(host_setup setup) : setup_(std::move(setup)) {}

std::string figure_host::open() {
  session_options options;
  options.bundle_folder = setup_.bundle_folder;
  options.host.preference_folder = setup_.scratch_folder / "preferences";
  session_ = std::make_unique<host_session>(options);
  std::string error;
  // The window opens only after the module loads; error holds the message of whichever step
  // failed.
  if (!session_->load(error) || !session_->open_window(error)) return error;
  // The runner prints into printed_, which act empties after every line, so batch output stays
  // quiet.
  runner_ = std::make_unique<session_runner>(*session_, runner_options{setup_.data_folder, setup_.scratch_folder.string()},
                                             printed_);
  for (const char* line : {"show", "idle 2"})
    if (std::string problem = act(line); !problem.empty()) return problem;
  if (std::string problem = act("folder " + session_word(setup_.data_folder)); !problem.empty()) return problem;
  if (setup_.read_targets_first)
    if (std::string problem = act("click set"); !problem.empty()) return problem;
  if (std::string problem = act("click new"); !problem.empty()) return problem;
  body_measuring::values lengths;
  // Every command can succeed and still leave no base_body mesh or scale shape; measuring once
  // here makes open report that case.
  if (!measure(lengths)) return "the plug-in built no measurable figure from " + setup_.data_folder;
  return "";
}

std::string figure_host::act(const std::string& line) {
  const std::string problem = runner_->execute(line);
  printed_.str("");
  // The problem is prefixed with the command word: a line "load \"a.tvk\"" failing with "no such
  // file" returns "load: no such file".
  return problem.empty() ? "" : line.substr(0, line.find(' ')) + ": " + problem;
}

std::string figure_host::load_settings(const fs::path& file) { return act("load " + session_word(file)); }

std::string figure_host::save_settings(const fs::path& file) { return act("save " + session_word(file) + " ok"); }

bool figure_host::measure(body_measuring::values& lengths) {
  kvh::host_scene* scene = session_->host().scene();
  if (scene == nullptr) return false;
  kvh::scene_shape* body = scene->find("base_body");
  kvh::scene_shape* scale = scene->find("scale");
  // The body must be a polygon mesh, because its vertices are read one by one.
  if (body == nullptr || scale == nullptr || body->kind() != kvh::shape_kind::polygon_mesh) return false;
  body_measuring::figure_view view;
  view.vertex_count = body->vertex_count();
  view.vertex = [body](int i) { return body->vertex(i)->get_position(); };
  scale_joint_interface* s = scale->get_scale_joint();
  // Without a scale joint the figure counts as unscaled (factor 1).
  view.scale = s != nullptr ? s->get_factor() : 1;
  // The figure has a "head_scale" joint only when the data folder asks for head scaling.
  if (kvh::scene_shape* head = scene->find("head_scale"))
    if (scale_joint_interface* h = head->get_scale_joint()) view.head_scale = h->get_factor();
  return body_measuring::measure(view, lengths);
}

std::string figure_host::export_figure(const std::string& kind, const fs::path& file, bool posed) {
  // For /out/fig.glb under pid 4242 the staged file is /out/.fig.glb.part4242.glb: hidden, tied to
  // this process, and in the target's folder, so the rename stays on one filesystem.
  const fs::path temporary = file.parent_path() / ("." + file.filename().string() + ".part" + std::to_string(getpid()));
  const std::string extension = file.extension().string();
  // The exporters and the renderer choose the format by the command, not the file name;
  // the temporary keeps the extension so a reader of the folder is never confused.
  const fs::path staged = temporary.string() + extension;
  std::string problem;
  if (kind == "png")
    problem = act("render " + session_word(staged) + " front side");
  else
    problem = act("export " + kind + " " + session_word(staged) + (posed ? " posed" : ""));
  std::error_code ec;
  if (problem.empty()) {
    // The file is moved into place only when the command succeeded.
    fs::rename(staged, file, ec);
    if (ec) problem = "cannot put " + file.string() + " in place: " + ec.message();
  }
  if (!problem.empty()) {
    fs::remove(staged, ec);
    // Name the file the user asked for, not its temporary.
    for (size_t at; (at = problem.find(staged.string())) != std::string::npos;)
      problem.replace(at, staged.string().size(), file.string());
  }
  return problem;
}

void figure_host::convert_pictures() {
  kvh::host_scene* scene = session_->host().scene();
  if (scene == nullptr) return;
  std::set<std::string> seen;
  for (kvh::scene_shape* shape : scene->shapes()) {
    if (shape->kind() != kvh::shape_kind::polygon_mesh) continue;
    kvh::surface_object* surface = kvh::surface_of(*shape);
    const std::string file = surface != nullptr ? kvh::colour_image(*surface) : std::string();
    std::string png;
    // A picture that cannot be converted is said by the export that needs it.
    if (!file.empty() && seen.insert(file).second) kvh::image_as_png(file, png);
  }
}

std::vector<std::string> figure_host::new_messages() {
  std::vector<std::string> out;
  const auto& log = session_->host().log();
  // seen_log_ moves past every entry, skipped dialogs and notes included, so no entry is looked at
  // twice.
  for (; seen_log_ < log.size(); ++seen_log_) {
    const kvh::log_entry& e = log[seen_log_];
    if (e.kind == kvh::log_entry::dialog || e.kind == kvh::log_entry::note) continue;
    out.push_back(kvh::format_entry(e));
  }
  return out;
}

}  // namespace batch
