// Reading back the files that reopen a figure from the extras of an exported scene.
#include <system_error>

#include "gltf_config.h"
#include "scene_export.h"

namespace kvh {

namespace {

// Images stay undecoded: only the scene's extras are wanted here.
bool skip_image(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;
}

}  // namespace

std::string read_gltf_settings(const std::filesystem::path& path,
                               std::vector<std::pair<std::string, std::string>>& files) {
  files.clear();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return "there is no file " + path.string();
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(skip_image, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  if (!loader.LoadBinaryFromFile(&model, &err, &warn, path.string()))
    return path.string() + " is not a readable binary glTF file" + (err.empty() ? "" : ": " + err);
  const int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
  if (model.scenes.empty() || std::size_t(scene) >= model.scenes.size())
    return path.string() + " holds no scene";
  const tinygltf::Value& extras = model.scenes[std::size_t(scene)].extras;
  const tinygltf::Value& kept = extras.IsObject() ? extras.Get("tavrik") : tinygltf::Value();
  const tinygltf::Value& list = kept.IsObject() ? kept.Get("files") : tinygltf::Value();
  if (!list.IsObject()) return path.string() + " keeps no figure settings (was it exported by this host?)";
  for (const std::string& name : list.Keys()) {
    const tinygltf::Value& text = list.Get(name);
    const std::filesystem::path file(name);
    // Only plain file names: the files are written beside each other in one folder.
    if (!text.IsString() || name.empty() || file.has_parent_path() || file.is_absolute() || name == "." || name == ".." ||
        name.find_first_of("/\\:") != std::string::npos)
      return path.string() + " keeps a malformed settings entry \"" + name + "\"";
    files.emplace_back(name, text.Get<std::string>());
  }
  if (files.empty()) return path.string() + " keeps no figure settings";
  return "";
}

}  // namespace kvh
