/*
 * Defines the serve subcommand's options and runs the studio. run_serve checks the folders and the
 * address, builds the access rules and the listening studio_server, then builds a studio_figures
 * whose output goes back through that server. Once the session has started, it is attached to the
 * server and the address with its token is printed. The io_context then runs until SIGINT or
 * SIGTERM stops the session, closes the server and stops the loop. Every setup failure prints a
 * "kelvo-host:" line and returns 2; a normal end returns 0.
 */
#include "app/serve/serve_command.h"

#include <CLI/CLI.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <iostream>

#include "app/serve/dialog_entries.h"
#include "app/serve/studio_server.h"
#include "app/serve/studio_figures.h"

namespace fs = std::filesystem;
namespace asio = boost::asio;

CLI::App* add_serve_command(CLI::App& app, serve_options& o) {
  CLI::App* serve = app.add_subcommand("serve", "Shows the plug-in's window and the live figure in a web page.");
  // Port 0 is passed on to the server as it is; the printed address uses the port the server
  // reports.
  serve->add_option("--port", o.port, "port to listen on (0: any free port)")->capture_default_str()->check(CLI::Range(0, 65535));
  serve->add_option("--data", o.data_folder, "the data folder; folder dialogs answer inside it")->capture_default_str();
  serve->add_option("--lang", o.language, "language of the host: en or ja")->capture_default_str()->check(CLI::IsMember({"en", "ja"}));
  serve->add_option("--host", o.address, "address to listen on")->capture_default_str();
  serve->add_option("--allow-host", o.host_names,
                    "a host name pages may use to reach a server listening on another address than loopback");
  serve->add_option("--token", o.token,
                    "the token pages must carry (default: a random one, printed in the address)")
      ->check([](const std::string& t) {
        // The token must have 16 or more characters, all letters, digits, '-' or '_'. The check
        // returns an empty string to accept and the message to refuse.
        return t.size() >= 16 && t.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_") ==
                                     std::string::npos
                   ? std::string()
                   : std::string("a token has at least 16 letters, digits, '-' or '_'");
      });
  serve->add_option("--out", o.files_folder, "folder for saved files and downloads; file dialogs stay inside it")->capture_default_str();
  serve->add_option("--bundle", o.bundle_folder, "the plug-in's bundle folder (module and resources)")->capture_default_str();
  serve->add_option("--web", o.web_folder, "the page's files")->capture_default_str();
  serve->add_flag("--shared", o.shared,
                  "every page works on one figure, taking turns (default: each page has a figure of its own)");
  serve->add_option("--motions", o.motions_folder,
                    "a folder of motion files (.bvh, .vrma) the page offers besides those of --data and --out");
  serve->add_option("--prefs", o.preference_folder, "folder of the host's preference store (default: <out>/preferences)");
  return serve;
}

int run_serve(const serve_options& o) {
  std::error_code ec;
  // The files folder is created when missing, before any other check; the data and motions folders
  // must already exist.
  fs::create_directories(o.files_folder, ec);
  if (ec) {
    std::cerr << "kelvo-host: cannot create the folder " << o.files_folder << ": " << ec.message() << "\n";
    return 2;
  }
  if (!fs::is_directory(o.data_folder)) {
    std::cerr << "kelvo-host: no data folder " << o.data_folder << "\n";
    return 2;
  }
  if (const std::string problem = figure_folder_problem(o.data_folder); !problem.empty()) {
    std::cerr << "kelvo-host: the data folder " << o.data_folder << " " << problem << "\n";
    return 2;
  }
  if (!o.motions_folder.empty() && !fs::is_directory(o.motions_folder)) {
    std::cerr << "kelvo-host: no motions folder " << o.motions_folder << "\n";
    return 2;
  }
  if (!fs::is_regular_file(fs::path(o.web_folder) / "index.html")) {
    // A build configured without the page (TAVRIK_STUDIO_PAGE=OFF) has the server but no page.
    std::cerr << "kelvo-host: the studio page is missing from " << o.web_folder
              << " (no index.html). A build configured with -DTAVRIK_STUDIO_PAGE=OFF leaves the page out: "
                 "configure with -DTAVRIK_STUDIO_PAGE=ON (the default, which needs node and npm) and build "
                 "again, or give --web the folder of a built page\n";
    return 2;
  }
  boost::system::error_code bad_address;
  const auto address = asio::ip::make_address(o.address, bad_address);
  if (bad_address) {
    std::cerr << "kelvo-host: not an address: " << o.address << "\n";
    return 2;
  }

  studio_access access;
  access.token = o.token.empty() ? make_studio_token() : o.token;
  for (const std::string& name : o.host_names) {
    std::string host;
    // parse_host_header accepts a trailing port, so any ':' is refused here, which also refuses
    // bracketed IPv6 literals. The name stored is the lower-cased one parse_host_header returns.
    if (!parse_host_header(name, host) || name.find(':') != std::string::npos) {
      std::cerr << "kelvo-host: not a host name: " << name << "\n";
      return 2;
    }
    access.names.push_back(host);
  }

  asio::io_context io;
  std::unique_ptr<studio_server> server;
  try {
    // The constructor throws when it cannot listen on the endpoint; this turns that into exit code
    // 2 instead of an uncaught exception.
    server = std::make_unique<studio_server>(io, asio::ip::tcp::endpoint(address, static_cast<unsigned short>(o.port)),
                                             fs::absolute(o.web_folder), fs::absolute(o.files_folder), access);
  } catch (const std::exception& e) {
    std::cerr << "kelvo-host: cannot listen on " << o.address << ":" << o.port << ": " << e.what() << "\n";
    return 2;
  }
  studio_options options;
  options.bundle_folder = o.bundle_folder;
  options.language = o.language;
  options.data_folder = fs::absolute(o.data_folder);
  options.choose_data_folder = true;
  options.files_folder = fs::absolute(o.files_folder);
  if (!o.motions_folder.empty()) options.motions_folder = fs::absolute(o.motions_folder);
  // A --prefs value is used as given, not made absolute, while the default lies under the absolute
  // files folder.
  options.preference_folder =
      o.preference_folder.empty() ? options.files_folder / "preferences" : fs::path(o.preference_folder);
  // session is declared after server and so is destroyed before it; the output lambda keeps only
  // this raw pointer.
  studio_server* out = server.get();
  studio_figures session(
      options,
      [out](int page, std::shared_ptr<const std::string> m, bool binary) { out->send(page, std::move(m), binary); },
      o.shared);
  std::string error, banner;
  if (!session.start(error, banner)) {
    std::cerr << "kelvo-host: " << error << "\n";
    return 2;
  }
  // The server is given the session only once start succeeded; on failure the function has already
  // returned.
  server->attach(session);
  std::cout << banner << "\n";
  const std::string shown_host = address.is_v6() ? "[" + o.address + "]" : o.address;
  // The token goes in the address: whoever opens it is the user who started the server (or
  // someone they gave it to); anyone else on the machine gets 403.
  std::cout << "studio: http://" << shown_host << ":" << server->port() << "/?token=" << access.token << std::endl;

  asio::signal_set signals(io, SIGINT, SIGTERM);
  // The handler ignores which signal came and any error code; stopping io makes io.run below
  // return.
  signals.async_wait([&](const boost::system::error_code&, int) {
    session.stop();
    server->close();
    io.stop();
  });
  io.run();
  // Stopping again after run returns covers io ending for any other reason. studio_figures::stop
  // swaps its maps out empty, so a repeated call finds nothing left to stop.
  session.stop();
  std::cout << "studio: stopped" << std::endl;
  return 0;
}
