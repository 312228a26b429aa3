// Exports of a small hand-made scene: OBJ text, and a .glb read back with the glTF library
// whose nodes and skin must place every vertex where the host's own posing puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#include "host/export/scene_export.h"
#include "host/scene/posing.h"
#include "host/scene/surface.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/gltf_readback.h"

using namespace kvh;
using namespace kvh_test;
using namespace gltf_test;

namespace {

// The figure, a rigid mesh "teeth" inside the head, and a pose of hip and knee.
figure build_posed(host_scene& scene) {
  figure f = build_figure(scene);
  // Making the head active first is what places the new "teeth" mesh inside the head, so the
  // head's pose moves the teeth rigidly in the export tests below.
  f.head->make_active();
  // The mesh is built between begin_creation and end_creation; its vertices are numbered 0, 1, 2
  // in the order they are appended, and append_triangle uses those numbers.
  scene.begin_creation();
  scene.create_polygon_mesh("teeth");
  scene.append_vertex(vec3(0, 2, 1));
  scene.append_vertex(vec3(1, 2, 1));
  scene.append_vertex(vec3(0, 3, 1));
  scene.append_triangle(0, 1, 2);
  scene.end_mesh();
  scene.end_creation();
  // pose_joint returns an empty string on success; the hip and head take three angles, while the
  // knee takes one.
  EXPECT_EQ(scene.pose_joint("hip", {0, 0, 90}), "");
  EXPECT_EQ(scene.pose_joint("knee", {45}), "");
  EXPECT_EQ(scene.pose_joint("head", {30, 0, 0}), "");
  return f;
}

// rfind(start, 0) == 0 is a prefix test, so a start of "v " keeps vertex lines but not "vt "
// lines.
std::vector<std::string> lines_starting(const std::string& text, const std::string& start) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(start, 0) == 0) out.push_back(line);
  return out;
}

// Skips the two-character "v " prefix and reads three whitespace-separated numbers; a field that
// fails to parse leaves that component as vec3 default-initialises it.
vec3 parse_v(const std::string& line) {
  vec3 p;
  std::istringstream in(line.substr(2));
  in >> p.x >> p.y >> p.z;
  return p;
}

}  // namespace

TEST(obj_export, meshes_with_names_uvs_and_the_pose) {
  temp_folder dir;
  headless_host host;
  host_scene& scene = *host.scene();
  build_posed(scene);

  // The last argument chooses posed positions; false writes the vertices as the meshes hold them.
  export_obj(scene.root(), dir / "rest.obj", false);
  const std::string rest = read_all(dir / "rest.obj");
  // Scene order: the teeth (inside hip/head) come before the body (after hip in scale).
  EXPECT_EQ(lines_starting(rest, "o "), (std::vector<std::string>{"o teeth", "o body"}));
  // The teeth have 3 vertices and the body has 4, so there are 7 "v" lines; index 6 is the body's
  // last vertex.
  EXPECT_EQ(lines_starting(rest, "v ").size(), 7u);
  EXPECT_EQ(lines_starting(rest, "v ")[6], "v 1 0 0");
  EXPECT_EQ(lines_starting(rest, "vt "), (std::vector<std::string>{"vt 0 1", "vt 0 0.5", "vt 0 0", "vt 1 0"}));
  // The second mesh's vertices count on from the first's; a quad with UVs, a triangle without.
  EXPECT_EQ(lines_starting(rest, "f "), (std::vector<std::string>{"f 1 2 3", "f 4/1 5/2 6/3 7/4", "f 4 6 7"}));

  // The posed file must list vertices in the same scene order as the rest file, which is why the
  // expected list is the teeth followed by the body.
  export_obj(scene.root(), dir / "posed.obj", true);
  const auto posed_lines = lines_starting(read_all(dir / "posed.obj"), "v ");
  posed_scene posed(scene);
  std::vector<vec3> expected = posed.vertex_positions(*scene.find("teeth"));
  for (const vec3& p : posed.vertex_positions(*scene.find("body"))) expected.push_back(p);
  ASSERT_EQ(posed_lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    vec3 p = parse_v(posed_lines[i]);
    EXPECT_NEAR(p.x, expected[i].x, 1e-5);
    EXPECT_NEAR(p.y, expected[i].y, 1e-5);
    EXPECT_NEAR(p.z, expected[i].z, 1e-5);
  }
  // Index 3 is the body's first vertex, because the teeth hold indices 0 to 2, so this checks that
  // the hip pose moved part of the body.
  EXPECT_NE(posed_lines[3], lines_starting(rest, "v ")[3]);  // the pose moved something

  // Writing into a folder that does not exist is reported as a thrown std::runtime_error rather
  // than a return value.
  EXPECT_THROW(export_obj(scene.root(), dir / "no" / "x.obj", false), std::runtime_error);
}

TEST(gltf_export, a_posed_export_in_metres_that_poses_like_the_host) {
  temp_folder dir;
  headless_host host;
  host_scene& scene = *host.scene();
  build_posed(scene);
  const fs::path file = dir / "figure.glb";
  gltf_options options;
  options.posed = true;
  export_gltf(scene.root(), file, options);

  tinygltf::Model m;
  // read_glb returns an empty string when the library parsed the file; anything else is the reason
  // it failed.
  ASSERT_EQ(read_glb(file, m), "");
  EXPECT_EQ(m.asset.version, "2.0");

  // Six parts and joints (scene, figure, scale, hip, knee, head) and two mesh nodes.
  EXPECT_EQ(m.nodes.size(), 8u);
  ASSERT_EQ(m.meshes.size(), 2u);
  ASSERT_EQ(m.skins.size(), 1u);
  EXPECT_EQ(m.skins[0].joints.size(), 6u);
  ASSERT_EQ(m.scenes.size(), 1u);

  // Structural rules of the format.
  for (const tinygltf::BufferView& v : m.bufferViews) {
    // Every buffer view must start on a 4-byte boundary and end inside the single buffer.
    EXPECT_EQ(v.byteOffset % 4, 0u);
    EXPECT_LE(v.byteOffset + v.byteLength, m.buffers[0].data.size());
  }
  // Inverse bind matrices are not vertex or index data, so their buffer view must carry no target
  // (0 as read back by the library).
  EXPECT_EQ(m.bufferViews[std::size_t(m.accessors[std::size_t(m.skins[0].inverseBindMatrices)].bufferView)].target, 0);
  for (const tinygltf::Node& n : m.nodes) {
    // Nodes without a rotation are skipped; any rotation that is written must be a unit
    // quaternion.
    if (n.rotation.empty()) continue;
    EXPECT_NEAR(std::sqrt(n.rotation[0] * n.rotation[0] + n.rotation[1] * n.rotation[1] +
                            n.rotation[2] * n.rotation[2] + n.rotation[3] * n.rotation[3]),
                1.0, 1e-6);
  }

  // The two meshes may come in either order, so the body is picked by name and the teeth are taken
  // as the other one.
  const int body_mesh = m.meshes[0].name == "body" ? 0 : 1;
  const int teeth_mesh = 1 - body_mesh;
  EXPECT_EQ(m.meshes[std::size_t(teeth_mesh)].name, "teeth");
  const tinygltf::Primitive& body = m.meshes[std::size_t(body_mesh)].primitives.at(0);
  ASSERT_TRUE(body.attributes.count("JOINTS_0") && body.attributes.count("WEIGHTS_0"));
  ASSERT_TRUE(body.attributes.count("NORMAL") && body.attributes.count("TEXCOORD_0"));
  EXPECT_EQ(m.meshes[std::size_t(teeth_mesh)].primitives.at(0).attributes.count("JOINTS_0"), 0u);  // rigid
  // Body: the quad's four corners, and the triangle's corners without UVs (v0 and v3 anew;
  // v2 with UV (0, 0) is the quad's corner again): 6 vertices, 3 triangles.
  const int pos = body.attributes.at("POSITION");
  EXPECT_EQ(m.accessors[std::size_t(pos)].count, 6u);
  // Nine indices make three triangles: the quad split in two, plus the triangle.
  EXPECT_EQ(m.accessors[std::size_t(body.indices)].count, 9u);
  std::vector<float> positions = read_accessor<float>(m, pos);
  // For each of the three components, the accessor's declared min and max must exactly equal the
  // extremes of the data read with a stride of 3.
  for (int c = 0; c < 3; ++c) {
    float lo = positions[std::size_t(c)], hi = lo;
    for (std::size_t i = std::size_t(c); i < positions.size(); i += 3) {
      lo = std::min(lo, positions[i]);
      hi = std::max(hi, positions[i]);
    }
    EXPECT_EQ(m.accessors[std::size_t(pos)].minValues.at(std::size_t(c)), lo);
    EXPECT_EQ(m.accessors[std::size_t(pos)].maxValues.at(std::size_t(c)), hi);
  }

  // Every vertex, skinned through the file's nodes and inverse bind matrices, lands where
  // the host's posing puts it, in metres.
  const float unit = metres_per_scene_unit;
  // world_matrices composes each node's transform with its parents', so the results can be
  // compared with the host's posing.
  std::vector<mat> world = world_matrices(m);
  posed_scene posed(scene);
  scene_shape* body_shape = scene.find("body");
  std::vector<vec3> expected = posed.vertex_positions(*body_shape);
  std::vector<std::uint16_t> joints = read_accessor<std::uint16_t>(m, body.attributes.at("JOINTS_0"));
  std::vector<float> weights = read_accessor<float>(m, body.attributes.at("WEIGHTS_0"));
  std::vector<float> ibm = read_accessor<float>(m, m.skins[0].inverseBindMatrices);
  // Each glTF vertex is matched to a host vertex by exact comparison of its rest position in
  // metres; two glTF vertices can match the same host vertex, as shown by the triangle's corners
  // re-emitted without UVs.
  for (std::size_t i = 0; i < 6; ++i) {
    vec3 rest(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
    vec3 p = skinned(m, world, positions, joints, weights, ibm, i), want;
    // Every vertex carries four weights, and together they must sum to 1.
    EXPECT_NEAR(weights[4 * i] + weights[4 * i + 1] + weights[4 * i + 2] + weights[4 * i + 3], 1.0f, 1e-6);
    for (std::size_t v = 0; v < body_shape->vertices().size(); ++v) {
      if (body_shape->vertices()[v].position() * unit == rest) want = expected[v] * unit;
    }
    EXPECT_NEAR(p.x, want.x, 1e-6) << i;
    EXPECT_NEAR(p.y, want.y, 1e-6) << i;
    EXPECT_NEAR(p.z, want.z, 1e-6) << i;
  }

  // The rigid teeth follow the head through their node.
  int teeth_node = -1;
  for (std::size_t n = 0; n < m.nodes.size(); ++n) {
    if (m.nodes[n].mesh == teeth_mesh) teeth_node = int(n);
  }
  ASSERT_GE(teeth_node, 0);
  std::vector<float> teeth = read_accessor<float>(m, m.meshes[std::size_t(teeth_mesh)].primitives[0].attributes.at("POSITION"));
  // The teeth carry no skin, so their first vertex is moved by their node's world matrix alone;
  // the host motion is applied in scene units and then scaled to metres.
  vec3 moved = transform_point(world[std::size_t(teeth_node)], vec3(teeth[0], teeth[1], teeth[2]));
  vec3 want = posed.motion(*scene.find("teeth")).apply(vec3(teeth[0], teeth[1], teeth[2]) / unit) * unit;
  EXPECT_NEAR(moved.x, want.x, 1e-6);
  EXPECT_NEAR(moved.y, want.y, 1e-6);
  EXPECT_NEAR(moved.z, want.z, 1e-6);

  // The default options are used here, and the missing folder still surfaces as an exception.
  EXPECT_THROW(export_gltf(scene.root(), dir / "missing" / "x.glb"), std::runtime_error);
}

TEST(gltf_export, each_surface_becomes_one_material_that_meshes_without_their_own_inherit) {
  temp_folder dir;
  headless_host host;
  host_scene& scene = *host.scene();
  figure f = build_posed(scene);
  f.root->create_own_surface()->Release();  // the figure part's surface covers "body"
  scene.find("teeth")->set_master_surface(scene.create_master_surface("enamel"));
  const fs::path file = dir / "figure.glb";
  export_gltf(scene.root(), file);

  tinygltf::Model m;
  ASSERT_EQ(read_glb(file, m), "");
  // Two materials are expected: the figure part's surface, inherited by "body", and the "enamel"
  // master surface set on the teeth.
  ASSERT_EQ(m.materials.size(), 2u);
  std::map<std::string, std::string> material_of_mesh;
  for (const tinygltf::Mesh& mesh : m.meshes) {
    const int k = mesh.primitives.at(0).material;
    ASSERT_TRUE(k >= 0 && k < int(m.materials.size())) << mesh.name;
    material_of_mesh[mesh.name] = m.materials[std::size_t(k)].name;
  }
  EXPECT_EQ(material_of_mesh["body"], "figure");
  EXPECT_EQ(material_of_mesh["teeth"], "enamel");
}

TEST(gltf_export, the_rest_pose_puts_every_joint_node_at_its_centre_and_every_vertex_at_rest) {
  temp_folder dir;
  headless_host host;
  host_scene& scene = *host.scene();
  build_posed(scene);
  // A hinge that is not along an axis: its node's x axis must follow it.
  scene_shape* knee = scene.find("knee");
  // The two points give a centre at their midpoint (0.3, 0.5, 0.4) and a hinge direction (0.6, 0,
  // 0.8); that direction already has length 1, so it should appear unchanged as the node's x axis.
  knee->set_centre(vec3(0, 0.5f, 0), vec3(0.6f, 0.5f, 0.8f));
  const fs::path file = dir / "rest.glb";
  export_gltf(scene.root(), file);  // not posed

  tinygltf::Model m;
  ASSERT_EQ(read_glb(file, m), "");
  const std::vector<mat> world = world_matrices(m);
  const float unit = metres_per_scene_unit;
  std::map<std::string, vec3> centre{{"hip", vec3(0, 1, 0)}, {"head", vec3(0, 2, 0)}, {"knee", vec3(0.3f, 0.5f, 0.4f)}};
  for (std::size_t n = 0; n < m.nodes.size(); ++n) {
    auto it = centre.find(m.nodes[n].name);
    if (it == centre.end()) continue;
    // The matrices are column-major, so elements 12 to 14 are the translation and elements 0 to 2
    // are the x axis.
    EXPECT_NEAR(world[n][12], it->second.x * unit, 1e-7) << it->first;
    EXPECT_NEAR(world[n][13], it->second.y * unit, 1e-7) << it->first;
    EXPECT_NEAR(world[n][14], it->second.z * unit, 1e-7) << it->first;
    if (it->first == "knee") {  // the node's x axis is the hinge
      EXPECT_NEAR(world[n][0], 0.6, 1e-6);
      EXPECT_NEAR(world[n][1], 0.0, 1e-6);
      EXPECT_NEAR(world[n][2], 0.8, 1e-6);
    }
    // Erasing a matched entry makes each joint count once, and any entry left over means a joint
    // got no node.
    centre.erase(it);
  }
  EXPECT_TRUE(centre.empty()) << "joints without a node";

  // Skinned through the rest pose, every vertex stays where the mesh holds it.
  const tinygltf::Mesh& body = m.meshes[0].name == "body" ? m.meshes[0] : m.meshes[1];
  const tinygltf::Primitive& p = body.primitives.at(0);
  std::vector<float> positions = read_accessor<float>(m, p.attributes.at("POSITION"));
  std::vector<std::uint16_t> joints = read_accessor<std::uint16_t>(m, p.attributes.at("JOINTS_0"));
  std::vector<float> weights = read_accessor<float>(m, p.attributes.at("WEIGHTS_0"));
  std::vector<float> ibm = read_accessor<float>(m, m.skins[0].inverseBindMatrices);
  // In the rest pose, joint world matrices times inverse bind matrices should cancel, so each
  // skinned vertex must equal its stored position.
  for (std::size_t i = 0; i < positions.size() / 3; ++i) {
    vec3 q = skinned(m, world, positions, joints, weights, ibm, i);
    EXPECT_NEAR(q.x, positions[3 * i], 1e-7);
    EXPECT_NEAR(q.y, positions[3 * i + 1], 1e-7);
    EXPECT_NEAR(q.z, positions[3 * i + 2], 1e-7);
  }
}

TEST(gltf_export, morph_targets_are_sparse_named_and_in_metres) {
  temp_folder dir;
  headless_host host;
  host_scene& scene = *host.scene();
  build_posed(scene);
  scene_shape* body = scene.find("body");
  std::vector<vec3> current, moved;
  for (const mesh_vertex& v : body->vertices()) current.push_back(v.position());
  moved = current;
  // A lift of 2 scene units along z should appear as 0.02 in the metre-based delta checked below.
  moved[3] += vec3(0, 0, 2);  // one corner lifted out of the plane: the normals change too
  gltf_options options;
  // Each morph is a name plus a list of (mesh, difference) pairs, and the difference is taken
  // between the current and the moved positions.
  options.morphs.push_back({"lift:max", {{body, mesh_difference(*body, current, moved)}}});
  options.morphs.push_back({"nothing", {}});  // moves no mesh: listed nowhere
  const gltf_summary s = export_gltf(scene.root(), dir / "morphs.glb", options);
  // Only targets that move some mesh are counted, so "nothing" adds no target.
  EXPECT_EQ(s.morph_targets, 1);

  tinygltf::Model m;
  ASSERT_EQ(read_glb(dir / "morphs.glb", m), "");
  const tinygltf::Mesh& mesh = m.meshes[0].name == "body" ? m.meshes[0] : m.meshes[1];
  const tinygltf::Mesh& teeth = m.meshes[0].name == "body" ? m.meshes[1] : m.meshes[0];
  EXPECT_TRUE(teeth.primitives[0].targets.empty());
  ASSERT_EQ(mesh.primitives[0].targets.size(), 1u);
  // The mesh's default weight for its one target is 0, so the file opens unmorphed.
  ASSERT_EQ(mesh.weights, std::vector<double>{0.0});
  ASSERT_TRUE(mesh.extras.Get("targetNames").IsArray());
  EXPECT_EQ(mesh.extras.Get("targetNames").Get(0).Get<std::string>(), "lift:max");
  const auto& target = mesh.primitives[0].targets[0];
  const tinygltf::Accessor& a = m.accessors[std::size_t(target.at("POSITION"))];
  // A sparse accessor without a buffer view reads as zeros except at its listed indices.
  EXPECT_TRUE(a.sparse.isSparse);
  EXPECT_EQ(a.bufferView, -1);
  // Vertex 3 appears twice among the glTF vertices (with and without UVs): both move.
  EXPECT_EQ(a.sparse.count, 2);
  std::vector<float> rest = read_accessor<float>(m, mesh.primitives[0].attributes.at("POSITION"));
  std::vector<float> delta = read_accessor<float>(m, target.at("POSITION"));
  for (std::size_t i = 0; i < rest.size() / 3; ++i) {
    // The lifted corner is found by its rest position in metres, with x at 0.01 and y at 0; every
    // other vertex must have no z delta.
    const bool corner = std::fabs(rest[3 * i] - 0.01f) < 1e-7 && std::fabs(rest[3 * i + 1]) < 1e-7;
    EXPECT_FLOAT_EQ(delta[3 * i + 2], corner ? 0.02f : 0.0f) << i;
  }
  EXPECT_EQ(a.maxValues.at(2), 0.02f);
  // The minimum stays 0 because the vertices left unchanged contribute zeros.
  EXPECT_EQ(a.minValues.at(2), 0.0);
  ASSERT_TRUE(target.count("NORMAL"));
  std::vector<float> normals = read_accessor<float>(m, target.at("NORMAL"));
  // A spread of more than 0.1 in the normal deltas shows the normals were recomputed for the
  // lifted corner.
  EXPECT_GT(*std::max_element(normals.begin(), normals.end()) - *std::min_element(normals.begin(), normals.end()), 0.1f);
}

TEST(gltf_export, base_colour_pictures_are_embedded_as_png_and_settings_travel_in_the_extras) {
  // The sample pictures are TIFF files, so a build that cannot read them skips this test rather
  // than failing it.
  if (!gltf_textures_supported()) GTEST_SKIP() << "this build reads no TIFF images";
  temp_folder dir;
  headless_host host;
  host_scene& scene = *host.scene();
  figure f = build_posed(scene);
  const fs::path textures = fs::path(TAVRIK_SAMPLE_DIR) / "data" / "textures";
  f.root->create_own_surface()->Release();
  auto* skin = static_cast<surface_object*>(scene.find("figure")->own_surface());
  ASSERT_TRUE(skin->layer(0)->load_image((textures / "texture.tif").string().c_str()));
  auto* clear = static_cast<surface_object*>(scene.create_master_surface("clear"));
  ASSERT_TRUE(clear->layer(0)->load_image((textures / "cornea.tif").string().c_str()));
  scene.find("teeth")->set_master_surface(clear);
  gltf_options options;
  // Each settings file is a name and its contents; they travel in the file's extras and are read
  // back by read_gltf_settings.
  options.settings_files = {{"figure.tvk", "gender 0.800000\n"}, {"figure.klvmtn", "pose\n"}};
  const gltf_summary s = export_gltf(scene.root(), dir / "textured.glb", options);
  EXPECT_EQ(s.textures, 2);
  EXPECT_TRUE(s.notes.empty());

  tinygltf::Model m;
  ASSERT_EQ(read_glb(dir / "textured.glb", m), "");
  ASSERT_EQ(m.images.size(), 2u);
  for (const tinygltf::Image& image : m.images) {
    EXPECT_EQ(image.mimeType, "image/png");
    const tinygltf::BufferView& v = m.bufferViews.at(std::size_t(image.bufferView));
    // In a PNG file the bytes at offsets 1 to 3 spell "PNG", which confirms each embedded picture
    // was converted.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.buffers[0].data.data() + v.byteOffset) + 1, 3), "PNG");
  }
  std::map<std::string, const tinygltf::Material*> by_name;
  for (const tinygltf::Material& material : m.materials) by_name[material.name] = &material;
  ASSERT_TRUE(by_name.count("figure") && by_name.count("clear"));
  EXPECT_GE(by_name["figure"]->pbrMetallicRoughness.baseColorTexture.index, 0);
  EXPECT_EQ(by_name["figure"]->alphaMode, "OPAQUE");
  EXPECT_EQ(by_name["clear"]->alphaMode, "BLEND");  // the cornea's picture is see-through

  std::vector<std::pair<std::string, std::string>> files;
  EXPECT_EQ(read_gltf_settings(dir / "textured.glb", files), "");
  // The order in which the settings come back is not fixed, so both lists are compared sorted.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::pair<std::string, std::string>>{{"figure.klvmtn", "pose\n"},
                                                                     {"figure.tvk", "gender 0.800000\n"}}));

  // Without textures the materials keep their names only; a file without settings says so.
  options.textures = false;
  options.settings_files.clear();
  // With textures off, none are counted, and a file written without settings makes
  // read_gltf_settings return a non-empty reason.
  EXPECT_EQ(export_gltf(scene.root(), dir / "bare.glb", options).textures, 0);
  EXPECT_NE(read_gltf_settings(dir / "bare.glb", files), "");
  // A missing file and a file that is not glTF both come back as a non-empty reason rather than an
  // exception.
  EXPECT_NE(read_gltf_settings(dir / "missing.glb", files), "");
  write_all(dir / "text.glb", "not a glTF file");
  EXPECT_NE(read_gltf_settings(dir / "text.glb", files), "");
}

TEST(gltf_export, a_picture_that_cannot_be_read_leaves_a_note_and_a_named_material) {
  temp_folder dir;
  headless_host host;
  host_scene& scene = *host.scene();
  figure f = build_posed(scene);
  // load_image accepts this file, yet the export cannot get a picture from it, as the assertions
  // below show.
  write_all(dir / "broken.tif", std::string("II*\0\x08\0\0\0", 8));
  f.root->create_own_surface()->Release();
  auto* skin = static_cast<surface_object*>(scene.find("figure")->own_surface());
  ASSERT_TRUE(skin->layer(0)->load_image((dir / "broken.tif").string().c_str()));
  const gltf_summary s = export_gltf(scene.root(), dir / "figure.glb");
  EXPECT_EQ(s.textures, 0);
  // The single note names the unreadable file, and the material keeps its name with no base-colour
  // texture, shown by a negative index.
  ASSERT_EQ(s.notes.size(), 1u);
  EXPECT_NE(s.notes[0].find("broken.tif"), std::string::npos) << s.notes[0];
  tinygltf::Model m;
  ASSERT_EQ(read_glb(dir / "figure.glb", m), "");
  ASSERT_EQ(m.materials.size(), 1u);
  EXPECT_EQ(m.materials[0].name, "figure");
  EXPECT_LT(m.materials[0].pbrMetallicRoughness.baseColorTexture.index, 0);
}
