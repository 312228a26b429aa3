// kelvo-host animate: the figure (the default one, or a settings file's) with a motion file
// retargeted onto it, written as an animated glb, a VRM avatar with the motion as its
// animation, or the motion alone as VRM Animation, chosen by the output's extension.
#include <CLI/CLI.hpp>

#include <iostream>
#include <unistd.h>

#include "app/batch/batch_commands.h"
#include "app/batch/figure_host.h"
#include "app/batch/motion_options.h"
#include "app/session/figure_motion.h"
#include "app/session/scene_figures.h"
#include "host/export/vrm_export.h"
#include "host/export/vrma_export.h"

namespace fs = std::filesystem;

namespace batch {

namespace {

const char* const program = "kelvo-host animate";

// Prints "kelvo-host animate: message" on standard error and returns the status: 2 for bad options
// or input files, 1 when the host, the plug-in or the export fails.
int fail(const std::string& message, int status) {
  std::cerr << program << ": " << message << "\n";
  return status;
}

}  // namespace

// Parses and checks the options, opens the host in a scratch folder, loads the settings when
// given, reads and retargets the motion, then exports the figure in the format the extension
// names. When the host logged errors the result is 1, even though the file was written.
int animate_main(int argc, char** argv, const runner_defaults& defaults) {
  CLI::App app{"Writes the figure with a motion retargeted onto it (glb, vrm) or the motion alone (vrma).", program};
  std::string data = defaults.data_folder, bundle = defaults.bundle_folder, settings, out;
  motion_options motion;
  motion.add_to(app, true);
  app.add_option("--settings", settings, "the figure's settings file (default: the default figure)");
  app.add_option("--data", data, "the data folder");
  app.add_option("--bundle", bundle, "the plug-in's bundle folder");
  app.add_option("--out", out, "the file to write: .glb, .vrm or .vrma")->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11's exit prints the help or the error and returns 0 for --help; any other parse failure
    // becomes status 2.
    return app.exit(e) == 0 ? 0 : 2;
  }
  // The extension keeps its dot and is compared exactly, so "walk.GLB" gives ".GLB" and is
  // rejected.
  const std::string kind = fs::path(out).extension().string();
  if (kind != ".glb" && kind != ".vrm" && kind != ".vrma") return fail("--out: expected a .glb, .vrm or .vrma file, not " + out, 2);

  motion_request request;
  if (std::string problem = motion.request(request); !problem.empty()) return fail(problem, 2);
  if (!settings.empty() && !fs::is_regular_file(settings)) return fail("cannot read the settings file " + settings, 2);

  std::error_code ec;
  // The process id keeps concurrent runs in separate scratch folders; these hold the host's
  // preferences. A failure to create the folder is ignored here.
  const fs::path scratch = fs::temp_directory_path() / ("kelvo-animate." + std::to_string(getpid()));
  fs::create_directories(scratch, ec);
  // The destructor deletes the scratch folder on every return below, the early failures included,
  // and ignores any error.
  struct scratch_remover {
    fs::path folder;
    ~scratch_remover() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } remove_scratch{scratch};
  figure_host host({bundle, fs::absolute(data).string(), scratch});
  if (std::string problem = host.open(); !problem.empty()) return fail(problem, 1);
  if (!settings.empty())
    if (std::string problem = host.load_settings(fs::absolute(settings)); !problem.empty()) return fail(problem, 2);

  figure_motion played;
  if (std::string problem = read_figure_motion(host.session(), request, played); !problem.empty()) return fail(problem, 2);
  // Unmapped bones are only a warning: the export still goes ahead.
  if (!played.unmapped.empty()) {
    std::string list;
    for (const std::string& b : played.unmapped) list += " " + b;
    std::cerr << program << ": unmapped bones:" << list << "\n";
  }
  kvh::scene_shape* top = edited_figure(host.session());
  if (top == nullptr) return fail("the plug-in built no figure", 1);
  try {
    // Without an error code this throws on failure, and the catch below reports it with status 1.
    fs::create_directories(fs::absolute(out).parent_path());
    std::uintmax_t bytes = 0;
    if (kind == ".glb") {
      kvh::gltf_options options;
      bytes = kvh::export_animated_gltf(*top, out, options, played.scene).bytes;
    } else if (kind == ".vrm") {
      kvh::vrm_options options;
      // The pointer refers to played, which lives until the function returns, well after the
      // export.
      options.motion = &played.scene;
      bytes = kvh::export_vrm(*top, out, options).gltf.bytes;
    } else {
      bytes = kvh::export_vrma(*top, played.scene, out);
    }
    // The frame rate is the reciprocal of frame_time: a frame_time of 0.04 prints 25 fps.
    std::cout << "wrote " << out << ": " << played.scene.frames.size() << " frames at " << 1 / played.scene.frame_time
              << " fps, " << played.mapped << " bones mapped, " << bytes << " bytes\n";
  } catch (const std::exception& e) {
    return fail(e.what(), 1);
  }
  // Host errors come after the file is already written; they only change the exit status.
  for (const std::string& e : host.errors()) std::cerr << program << ": host error: " << e << "\n";
  return host.errors().empty() ? 0 : 1;
}

}  // namespace batch
