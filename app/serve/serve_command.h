// "kelvo-host serve": the studio, a local web page showing the plug-in's window and the
// live figure, served from the headless host session the runner uses.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

struct serve_options {
  std::string bundle_folder;
  std::string data_folder;
  std::string files_folder = "out";
  std::string web_folder;
  std::string language = "en";
  std::string preference_folder;  // empty: <files folder>/preferences
  std::string motions_folder;     // motion files the page offers besides the data and files folders'; empty: none
  std::string address = "127.0.0.1";
  std::vector<std::string> host_names;  // names the server answers to besides addresses and localhost
  std::string token;                    // empty: a random one
  int port = 8765;
  bool shared = false;  // every page on one figure (else each page has its own)
};

// Adds the "serve" subcommand with its options (defaults taken from `options`); the
// returned command is set when the user chose it.
CLI::App* add_serve_command(CLI::App& app, serve_options& options);

// Runs the studio until interrupted (SIGINT, SIGTERM). Prints the address to open.
int run_serve(const serve_options& options);
