// kelvo-host: loads the plug-in into the headless host, opens its window and runs a session
// script (or the user's lines from standard input), printing what the user would see.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>

#ifdef KELVO_WITH_STUDIO
#include "app/serve/serve_command.h"
#endif
#include "app/session/session_runner.h"
#ifdef KELVO_BATCH_MODES
#include "app/batch/batch_commands.h"
#endif

namespace fs = std::filesystem;

int main(int argc, char** argv) {
#ifdef KELVO_BATCH_MODES
  // "kelvo-host generate ..." and "kelvo-host fit ...": the batch modes, with options of their own.
  const batch::runner_defaults defaults{KELVO_DEFAULT_BUNDLE, KELVO_DEFAULT_DATA};
  // The mode's name becomes the mode's argv[0], so its own parser sees only the mode's options.
  if (argc > 1 && std::string(argv[1]) == "generate") return batch::generate_main(argc - 1, argv + 1, defaults);
  if (argc > 1 && std::string(argv[1]) == "fit") return batch::fit_main(argc - 1, argv + 1, defaults);
  if (argc > 1 && std::string(argv[1]) == "animate") return batch::animate_main(argc - 1, argv + 1, defaults);
#endif
  CLI::App app{"Runs the figure plug-in in the headless host, driven by a session script."};
  std::string bundle = KELVO_DEFAULT_BUNDLE;
  std::string data = KELVO_DEFAULT_DATA;
  std::string script = KELVO_DEFAULT_SCRIPT;
  std::string out = "out";
  std::string language = "en";
  std::string prefs;
  bool interactive = false;
  app.add_option("--bundle", bundle, "the plug-in's bundle folder (module and resources)");
  app.add_option("--data", data, "the data folder the session's 'folder' command chooses");
  app.add_option("--script", script, "the session script to run");
  app.add_flag("-i,--interactive", interactive, "read the session from standard input");
  app.add_option("--out", out, "folder for exports, pictures and the host's preferences");
  // The parser rejects any language other than en or ja.
  app.add_option("--lang", language, "language of the host: en or ja")->check(CLI::IsMember({"en", "ja"}));
  app.add_option("--prefs", prefs, "folder of the host's preference store (default: <out>/preferences)");
#ifdef KELVO_WITH_STUDIO
  serve_options serve;
  serve.bundle_folder = KELVO_DEFAULT_BUNDLE;
  serve.data_folder = KELVO_DEFAULT_DATA;
  serve.web_folder = KELVO_DEFAULT_WEB;
  CLI::App* serve_command = add_serve_command(app, serve);
#endif
  // CLI11_PARSE returns from main itself on --help or a parse error.
  CLI11_PARSE(app, argc, argv);
#ifdef KELVO_WITH_STUDIO
  // When the serve subcommand is given, it replaces the session run entirely.
  if (*serve_command) return run_serve(serve);
#endif

  std::error_code ec;
  // Made even for interactive runs, since exports, pictures and the default preference store go
  // there.
  fs::create_directories(out, ec);
  if (ec) {
    std::cerr << "kelvo-host: cannot create the output folder " << out << ": " << ec.message() << "\n";
    return 2;
  }
  // A script file is required only when the session is not read from standard input.
  if (!interactive && !fs::is_regular_file(script)) {
    std::cerr << "kelvo-host: no session script " << script << "\n";
    return 2;
  }
  // A missing data folder is only warned about; the run goes on.
  if (!fs::is_directory(data)) std::cerr << "kelvo-host: warning: no data folder " << data << "\n";

  session_options options;
  options.bundle_folder = bundle;
  options.language = language;
  // Without --prefs, the preference store lives at <out>/preferences.
  options.host.preference_folder = prefs.empty() ? fs::path(out) / "preferences" : fs::path(prefs);
  try {
    host_session session(options);
    std::string error;
    if (!session.load(error)) {
      std::cerr << "kelvo-host: " << error << "\n";
      return 2;
    }
    // Zeroed before session.version fills it; entries 2 to 4 are printed as the version and entry
    // 5 as the build.
    int32_t record[6] = {0, 0, 0, 0, 0, 0};
    session.version(record);
    std::cout << session.product_name() << " " << record[2] << "." << record[3] << "." << record[4] << " build "
              << record[5] << "\n";
    if (!session.open_window(error)) {
      std::cerr << "kelvo-host: " << error << "\n";
      return 2;
    }
    // The data path is made absolute before the runner gets it.
    session_runner runner(session, runner_options{fs::absolute(data).string(), out}, std::cout);
    runner.print_new_messages();
    std::string problem;
    if (interactive) {
      problem = runner.run(std::cin, true);
    } else {
      std::ifstream in(script);
      problem = runner.run(in, false);
    }
    // A problem in the script exits with 1, while setup failures exit with 2.
    if (!problem.empty()) {
      std::cerr << "kelvo-host: " << script << ": " << problem << "\n";
      return 1;
    }
    // Even after a script that ran cleanly, any errors the host collected make the exit code 1.
    const auto errors = session.host().errors();
    for (const std::string& e : errors) std::cerr << "kelvo-host: host error: " << e << "\n";
    return errors.empty() ? 0 : 1;
  } catch (const std::exception& e) {
    // An exception while loading, opening or running the session exits with 2.
    std::cerr << "kelvo-host: " << e.what() << "\n";
    return 2;
  }
}
