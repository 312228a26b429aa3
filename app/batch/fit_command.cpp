// kelvo-host fit: the slider values, within their spans, whose six measurements come closest
// (least squares) to the asked ones, found by a bounded derivative-free optimiser (NLopt's
// BOBYQA) over the figure as the plug-in builds it: every trial is a settings file loaded
// through the window and measured from the host scene.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <unistd.h>

#include "app/batch/batch_commands.h"
#include "app/batch/fit_problem.h"
#include "app/batch/figure_host.h"
#include "app/batch/slider_catalogue.h"

namespace fs = std::filesystem;

namespace batch {

namespace {

const char* const program = "kelvo-host fit";

// Status 1 by default, for failures during the fit; input and setup errors pass 2.
int fail(const std::string& message, int status = 1) {
  std::cerr << program << ": " << message << "\n";
  return status;
}

}  // namespace

int fit_main(int argc, char** argv, const runner_defaults& defaults) {
  CLI::App app{"Finds slider values whose body measurements come closest to the given ones and saves them.", program};
  std::string data = defaults.data_folder, bundle = defaults.bundle_folder, from, out, export_text, free_text = "macro";
  // Each measurement is left unset unless its option is given; index i follows the body_measuring
  // order used by options and help below.
  std::optional<double> asked[body_measuring::count];
  // The options in the window's order of the measurements.
  const char* const options[body_measuring::count] = {"--height", "--head", "--inseam", "--bust", "--waist", "--hip"};
  const char* const help[body_measuring::count] = {"height in cm", "height in head lengths", "inside leg length in cm",
                                                   "bust girth in cm", "waist girth in cm", "hip girth in cm"};
  for (int i = 0; i < body_measuring::count; ++i) app.add_option(options[i], asked[i], help[i]);
  app.add_option("--from", from, "start from this settings file instead of the default figure");
  app.add_option("--free", free_text, "sliders the fit may move: macro or macro+ethnic")
      ->check(CLI::IsMember({"macro", "macro+ethnic"}));
  app.add_option("--out", out, "the settings file to write")->required();
  app.add_option("--export", export_text, "also write the figure as glb, vrm, obj or png (joined by commas), beside --out");
  app.add_option("--data", data, "the data folder");
  app.add_option("--bundle", bundle, "the plug-in's bundle folder");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11's own exit code is returned as it is, 0 for --help.
    return app.exit(e);
  }
  fit_targets targets;
  for (int i = 0; i < body_measuring::count; ++i)
    if (asked[i]) {
      // NaN, infinities, zero and negatives are refused: "--waist 0" exits with status 2.
      if (!std::isfinite(*asked[i]) || *asked[i] <= 0) return fail(std::string(options[i]) + ": expected a positive number", 2);
      targets.asked[i] = *asked[i];
      targets.wanted[i] = true;
    }
  if (!targets.any()) return fail("nothing to fit: give at least one of --height, --bust, --waist, --hip, --inseam, --head", 2);
  std::vector<std::string> exports;
  {
    std::istringstream in(export_text);
    // "glb,png" gives glb and png, and an empty --export gives no kinds. "glb,,png" gives an empty
    // kind, which is refused, while a trailing comma in "glb," adds nothing.
    for (std::string kind; std::getline(in, kind, ',');) {
      if (kind != "glb" && kind != "vrm" && kind != "obj" && kind != "png")
        return fail("--export: unknown kind '" + kind + "' (expected glb, vrm, obj or png, joined by commas)", 2);
      exports.push_back(kind);
    }
  }
  // A wrong data folder fails here with status 2, before the host is started.
  if (!fs::is_regular_file(fs::path(data) / "data" / "3dobjs" / "base.obj"))
    return fail("cannot read the data folder " + data + ": it has no data/3dobjs/base.obj", 2);
  // The file is only checked for readability here; the plug-in parses it when it is loaded below.
  if (!from.empty()) {
    std::ifstream in(from);
    if (!in) return fail("cannot read the settings file " + from, 2);
  }
  fs::path out_file = out;
  // The extension is compared exactly, so "a.TVK" is refused.
  if (out_file.extension() != ".tvk") return fail("--out: expected a .tvk file, not " + out, 2);
  std::error_code ec;
  // Folder errors are ignored; a folder that cannot be made shows up later as a failed save.
  if (out_file.has_parent_path()) fs::create_directories(out_file.parent_path(), ec);
  out_file = fs::absolute(out_file);

  // The process id gives each run its own scratch folder for the host's preferences and the trial
  // file.
  const fs::path scratch = fs::temp_directory_path() / ("kelvo-fit." + std::to_string(getpid()));
  fs::create_directories(scratch, ec);
  // Deletes the scratch folder, trial file included, on every return below.
  struct scratch_remover {
    fs::path path;
    ~scratch_remover() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } remove_scratch{scratch};

  figure_host host({bundle, fs::absolute(data).string(), scratch});
  if (std::string problem = host.open(); !problem.empty()) return fail(problem, 2);
  if (!from.empty())
    if (std::string problem = host.load_settings(fs::absolute(from)); !problem.empty()) return fail(problem, 2);

  // Each trial overwrites scratch/trial.tvk and loads it through the window.
  fit_problem problem(host, targets, scratch / "trial.tvk");
  // macro+ethnic also frees the ethnic sliders. prepare loads the start figure before it returns.
  if (std::string error = problem.prepare(free_text == "macro+ethnic"); !error.empty()) return fail(error, 2);


  std::vector<double> x;
  if (std::string error = problem.solve(x); !error.empty()) return fail(error);

  // The best trial again, then the plug-in's own save (with its surface and pose files).
  body_measuring::values reached;
  // The optimiser's last trial need not be its best, so without this the save and the exports
  // would carry some other figure.
  if (std::string error = problem.apply(x, reached); !error.empty()) return fail(error);
  std::cout << problem.report(x, reached) << "trials: " << problem.trials() << "\n";
  if (std::string error = host.save_settings(out_file); !error.empty()) return fail("saving " + out_file.string() + ": " + error);
  std::cout << "wrote " << out_file.string() << "\n";
  for (const std::string& kind : exports) {
    fs::path file = out_file;
    // "fits/a.tvk" with kind obj becomes "fits/a.obj". If a later export fails, the files written
    // before it are kept.
    file.replace_extension(kind);
    if (std::string error = host.export_figure(kind, file); !error.empty()) return fail(error);
    std::cout << "wrote " << file.string() << "\n";
  }
  // The first host error fails the run with status 1, after the settings and exports are already
  // written.
  for (const std::string& e : host.errors()) return fail("host error: " + e);
  return 0;
}

}  // namespace batch
