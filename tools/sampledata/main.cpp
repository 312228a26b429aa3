// tavrik-sampledata: writes the project's own sample data folder (base mesh, targets, skin, edges,
// UV and surface files, textures) and, on request, pictures of the figure and some morphs.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "figure.h"
#include "malformed.h"
#include "numbering.h"
#include "output.h"
#include "pictures.h"
#include "readme.h"
#include "sidefiles.h"
#include "targets.h"
#include "textures.h"

using namespace sample;

namespace {

// Checks each requested name against the allowed list and returns the names in the order given,
// duplicates kept. An unknown name throws with the kind given by what, and an empty request gives
// an empty result.
std::vector<std::string> expand(const std::vector<std::string>& wanted, const std::vector<std::string>& all,
                                const char* what) {
  std::vector<std::string> out;
  for (const std::string& w : wanted) {
    // The first "all" returns the whole list at once, so names before it are dropped and names
    // after it go unchecked. For example, {"nopose", "all"} yields {"preload", "nopose",
    // "usexml"}.
    if (w == "all") return all;
    bool known = false;
    for (const std::string& a : all) known = known || a == w;
    if (!known) throw std::runtime_error(std::string("unknown ") + what + ": " + w);
    out.push_back(w);
  }
  return out;
}

}  // namespace

// The figure and its vertex numbering are built once and shared by the data folder and the
// pictures. Any exception ends the run with its message on stderr and exit code 1.
int main(int argc, char** argv) {
  CLI::App app{"Writes the Tavrik sample data folder <out>/data, and pictures of the figure."};
  std::string out_dir, render_png;
  bool small = false, crlf = false, quiet = false;
  std::vector<std::string> markers, controls, malformed;
  app.add_option("-o,--out", out_dir, "folder that receives data/ (replaced as a whole when done)");
  app.add_flag("--small", small, "a coarse figure of a few thousand vertices (no anchors, no measuring vertices)");
  app.add_flag("--crlf", crlf, "write every text file with CR LF line ends");
  app.add_option("--marker", markers, "marker file to add in data/: preload, nopose, usexml or all")->take_all();
  app.add_option("--control", controls, "a line of data/kelvo.cnt (repeat for more lines)");
  app.add_option("--malformed", malformed,
                 "add broken files: obj, target, names, skin, edges, uv, surface, texture, control or all")
      ->take_all();
  app.add_option("--render", render_png, "write pictures: PNG of the base figure; <stem>-morphs.png and <stem>-face.png beside it");
  app.add_flag("-q,--quiet", quiet, "print nothing on success");
  CLI11_PARSE(app, argc, argv);

  try {
    // Either output alone is enough. With neither, the run stops before any work is done.
    if (out_dir.empty() && render_png.empty()) throw std::runtime_error("nothing to do: give --out and/or --render");
    const std::vector<std::string> marker_names = {"preload", "nopose", "usexml"};
    // Both lists are checked before the figure is built, so a bad marker or malformed kind fails
    // early.
    markers = expand(markers, marker_names, "marker");
    malformed = expand(malformed, malformed_kinds(), "malformed kind");
    auto start = std::chrono::steady_clock::now();
    figure f = build_figure(small);
    // Every writer below gets this same numbering, so the mesh, targets, skin, edges and UV files
    // agree on vertex numbers.
    numbering n = number_vertices(f);

    if (!out_dir.empty()) {
      output out(out_dir, crlf);
      // The obj and skin texts are kept because the malformed writers below reuse them.
      std::string obj = obj_text(f, n);
      out.text("3dobjs/base.obj", obj);
      target_report targets = write_targets(f, n, out);
      std::string skin = skin_text(f, n);
      out.text("tavrik.ssk", skin);
      out.text("edges.data", edges_text(f, n));
      // UV files are written only for mesh groups 7, 5, 6 and 2, each named after its group.
      for (int g : {7, 5, 6, 2}) out.text(std::string(mesh_group_names[g]) + ".suv", uv_text(f, n, g));
      out.text("eye_ball.klvsfc", surface_text("eye_ball", 0.05, 1.0, {{0, "textures/texture_ref.tif"}}));
      out.text("upper-teeth.klvsfc", surface_text("upper-teeth", 0.30, 0.60, {}));
      out.text("lower-teeth.klvsfc", surface_text("lower-teeth", 0.30, 0.60, {}));
      out.text("tongue.klvsfc", surface_text("tongue", 0.20, 0.80, {{0, "textures/texture_mix.tif"}}));
      out.text("l-eye-cornea.klvsfc", surface_text("l-eye-cornea", 0.90, 0.10, {{0, "textures/cornea.tif"}}));
      out.text("r-eye-cornea.klvsfc", surface_text("r-eye-cornea", 0.90, 0.10, {{0, "textures/cornea.tif"}}));
      out.binary("textures/texture.tif", tiff_bytes(512, 512, 3, body_texture(512)));
      // The eye texture is painted by ring, so its ring count must come from the same small flag
      // as the figure.
      out.binary("textures/texture_ref.tif", tiff_bytes(256, 256, 3, eye_texture(256, eye_ball_rings(small))));
      out.binary("textures/texture_mix.tif", tiff_bytes(64, 64, 3, tongue_texture(64)));
      out.binary("textures/cornea.tif", tiff_bytes(16, 16, 4, cornea_texture(16)));
      // Each marker is an empty file named after the marker.
      for (const std::string& m : markers) out.text(m, "");
      // kelvo.cnt exists only when --control was given, with one line per option in the given
      // order.
      if (!controls.empty()) {
        std::string cnt;
        for (const std::string& c : controls) cnt += c + "\n";
        out.text("kelvo.cnt", cnt);
      }
      std::vector<std::string> broken;
      malformed_input mi{f, n, obj, skin};
      // The notes from every malformed kind are gathered so the README can describe the broken
      // files.
      for (const std::string& k : malformed) {
        auto notes = write_malformed(k, mi, out);
        broken.insert(broken.end(), notes.begin(), notes.end());
      }
      // The README is written last because it takes the output together with the target report and
      // notes gathered above. Only then is the folder committed.
      readme_input ri{f, n, targets, out, small, crlf, markers, controls, broken};
      out.text("README", readme_text(ri));
      out.commit();
      // The time covers building the figure and writing the data, but not the pictures.
      double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!quiet) {
        // MB here is bytes divided by 1e6, so 2,500,000 bytes prints as 2.5 MB.
        std::printf("tavrik-sampledata: %s/data: %llu files, %.1f MB, %zu vertices, %zu targets, %.1f s\n",
                    out_dir.c_str(), static_cast<unsigned long long>(out.files()), out.bytes() / 1e6, f.verts.size(),
                    targets.files, secs);
        for (const auto& e : out.per_folder())
          std::printf("  %-26s %6llu files %10llu bytes\n", e.first.c_str(), static_cast<unsigned long long>(e.second.first),
                      static_cast<unsigned long long>(e.second.second));
      }
    }
    if (!render_png.empty()) {
      std::string error;
      // write_pictures reports failure through its bool and error text, which is turned into an
      // exception here so it takes the common exit path.
      if (!write_pictures(f, render_png, &error)) throw std::runtime_error(error);
      if (!quiet) std::printf("tavrik-sampledata: pictures written beside %s\n", render_png.c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavrik-sampledata: %s\n", e.what());
    return 1;
  }
  return 0;
}
