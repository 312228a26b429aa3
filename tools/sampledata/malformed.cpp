/*
 * Writes deliberately broken data files, one kind per call: the caller picks a name from
 * malformed_kinds and passes the figure, its numbering and the well-formed OBJ and skin texts. For
 * obj and skin, write_malformed edits copies of those texts at positions found by string searches,
 * so it depends on their layout; uv treats uv_text output the same way, and the other kinds write
 * small literal files. Every file goes through output, replacing any earlier file at the same
 * path, and the returned list holds one README note describing the damage.
 */
#include "malformed.h"

#include <stdexcept>

#include "sidefiles.h"

namespace sample {

// The nine names write_malformed accepts; any other name makes it throw.
const std::vector<std::string>& malformed_kinds() {
  static const std::vector<std::string> k = {"obj", "target", "names", "skin", "edges", "uv", "surface", "texture", "control"};
  return k;
}

namespace {

std::string vline(double x, double y, double z) {
  return "v " + fixed(x) + " " + fixed(y) + " " + fixed(z) + "\n";
}

// The first torso face's base-mesh numbers (1-based), to build odd faces from real vertices.
std::vector<int> torso_face(const malformed_input& in) {
  // Takes the first skin-torso part that has faces and uses its face at index size/2; each natural
  // vertex id goes through base_of and gets +1, because OBJ face numbers are 1-based. Throws when
  // no such part exists.
  for (const part& p : in.f.parts)
    if (p.group == "skin-torso" && !p.faces.empty()) {
      const face& fc = p.faces[p.faces.size() / 2];
      std::vector<int> v;
      for (int k = 0; k < fc.n; ++k) v.push_back(in.n.base_of[fc.v[k]] + 1);
      return v;
    }
  throw std::runtime_error("no torso face");
}

}  // namespace

std::vector<std::string> write_malformed(const std::string& kind, const malformed_input& in, output& out) {
  std::vector<std::string> notes;
  const int nv = static_cast<int>(in.f.verts.size());
  if (kind == "obj") {
    std::string obj = in.obj;
    // Finds the last vertex line, so the extra lines land after every real vertex; insert_at is
    // the start of the line that follows it.
    size_t last_v = obj.rfind("\nv ");
    size_t insert_at = obj.find('\n', last_v + 1) + 1;
    std::string extra = "v 0.100000 abc 0.200000\nvn 0 1 0\n";
    const v3 c{0, 0.94, -0.01};
    const double r = 0.004;
    extra += vline(c.x + r, c.y, c.z) + vline(c.x - r, c.y, c.z) + vline(c.x, c.y + r, c.z) +
             vline(c.x, c.y - r, c.z) + vline(c.x, c.y, c.z + r) + vline(c.x, c.y, c.z - r);
    obj.insert(insert_at, extra);
    // Every inserted line starting with v counts toward the numbering: with nv real vertices the
    // bad line is nv+1, the vn line nv+2 and the octahedron nv+3 to nv+8, so nv = 100 gives 103 to
    // 108.
    const int o = nv + 3;  // 1-based number of the first octahedron vertex
    std::vector<int> tv = torso_face(in);
    std::string odd = "g skin-torso\n";
    odd += "f " + std::to_string(tv[0]) + "/1 " + std::to_string(tv[1]) + "/x " + std::to_string(tv[2]) + "/1\n";
    odd += "f " + std::to_string(tv[0]) + "/1 " + std::to_string(tv[1]) + "/1 " + std::to_string(tv[2]) + "\n";
    // Reads tv[3], so it relies on the chosen torso face having at least four vertices; the fifth
    // pair borrows the first octahedron vertex.
    odd += "f " + std::to_string(tv[0]) + "/1 " + std::to_string(tv[1]) + "/1 " + std::to_string(tv[2]) + "/1 " +
           std::to_string(tv[3]) + "/1 " + std::to_string(o) + "/1\n";
    odd += "g eyebrow-stray\nf " + std::to_string(tv[0]) + "/1 " + std::to_string(tv[1]) + "/1 " + std::to_string(tv[2]) + "/1\n";
    odd += "g joint-nothing\n";
    // Each row joins one of the x vertices (0, 1), one of the y vertices (2, 3) and one of the z
    // vertices (4, 5), giving the eight faces of a closed octahedron around c.
    const int tri[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    for (const auto& t : tri)
      odd += "f " + std::to_string(o + t[0]) + "/1 " + std::to_string(o + t[1]) + "/1 " + std::to_string(o + t[2]) + "/1\n";
    obj += odd;
    out.text("3dobjs/base.obj", obj);
    notes.push_back("3dobjs/base.obj: after the last vertex, \"v 0.100000 abc 0.200000\" (a field that is no number), "
                    "\"vn 0 1 0\" (counts as a vertex) and six vertices of an octahedron; at the end, in skin-torso, a face "
                    "with the texture field \"x\", a face whose last pair has no texture number, a face of five pairs; "
                    "a group \"eyebrow-stray\" whose face claims body vertices; a group \"joint-nothing\" (selects the "
                    "pelvis joint, whose marker then has 12 vertices).");
  } else if (kind == "target") {
    const std::string dir = "targets/additions/";
    // Apart from its named fault, each file holds well-formed records, so it carries one kind of
    // damage.
    out.text(dir + "broken-badindex.target", "10 0.001 0.0 0.0\nx12 0.001 0.0 0.0\n14 0.001 0.0 0.0\n");
    out.text(dir + "broken-twooffsets.target", "10 0.001 0.002 0.003\n11 0.004 0.005\n");
    out.text(dir + "broken-blankline.target", "10 0.001 0.0 0.0\n11 0.001 0.0 0.0\n \n12 0.001 0.0 0.0\n");
    out.text(dir + "broken-emptyline.target", "10 0.001 0.0 0.0\n\n11 0.001 0.0 0.0\n");
    // Valid indices run from 0 to nv-1, so nv is one past the end and -1 lies below it; the third
    // record, index 5, is in range.
    out.text(dir + "broken-outofrange.target", std::to_string(nv) + " 0.001 0.0 0.0\n-1 0.001 0.0 0.0\n5 0.001 0.0 0.0\n");
    out.text(dir + "broken-badoffset.target", "10 0.001 zero 0.0\n");
    notes.push_back("targets/additions/broken-*.target: badindex (second index \"x12\"), twooffsets (a record with two "
                    "offsets), blankline (a line of one blank ends the file before the third record), emptyline (an "
                    "empty line between records: still valid), outofrange (indices equal to the vertex count and -1), "
                    "badoffset (an offset \"zero\").");
  } else if (kind == "names") {
    out.text("targets/macrodetails/universal-female-teen.target", "0 0.0 0.001 0.0\n");
    out.text("targets/macrodetails/universal-male-young-light-nose-13.target", "0 0.0 0.001 0.0\n");
    out.text("targets/macrodetails/europe-nordic.target", "0 0.0 0.001 0.0\n");
    out.text("targets/details/zzz.target", "0 0.0 0.001 0.0\n");
    out.text("targets/details/nose-scale-vert-big.target", "0 0.0 0.001 0.0\n");
    out.text("targets/details/genitals_female_adult.target", "0 0.0 0.001 0.0\n");
    out.text("targets/details/notes.txt", "not a target\n");
    out.text("targets/additions/nodash.target", "0 0.0 0.001 0.0\n");
    out.text("targets/macrodetailsx/universal-female-young.target", "0 0.0 0.001 0.0\n");
    notes.push_back("target names no category can place: macrodetails/universal-female-teen (no age word), "
                    "universal-male-young-light-nose-13 (no nose variant 13), europe-nordic (no '-' after the ethnic), "
                    "details/zzz and details/notes.txt (no separator), details/nose-scale-vert-big (no direction word), "
                    "additions/nodash (no '-'); details/genitals_female_adult names no genitals target (reported; the "
                    "details category then takes it as a new region \"genitals\"); the folder "
                    "targets/macrodetailsx is not a category folder.");
  } else if (kind == "skin") {
    std::string s = in.skin;
    size_t after_header = s.find('\n') + 1;
    std::string ghost = "{polygon:no-such-mesh:3\n0:1:1.000000:/head/:\n1:1:1.000000:/head/:\n2:1:1.000000:/head/:\n}\n"
                        "{mesh:upper-teeth:2\n0:1:1.000000:/head/:\n1:1:1.000000:/head/:\n}\n";
    s.insert(after_header, ghost);
    // first vertex lines of the first real block: an exponent weight, an unknown joint, no binding
    size_t block = s.find("{polygon:upper-teeth:");
    // l1 to l4 are the starts of the four lines after the block's header line.
    size_t l1 = s.find('\n', block) + 1, l2 = s.find('\n', l1) + 1, l3 = s.find('\n', l2) + 1, l4 = s.find('\n', l3) + 1;
    // Replacing from the last line back to the first keeps l1 and l2 valid, because each
    // replacement only shifts text after its own start.
    s.replace(l3, l4 - l3, "2:0:\n");
    s.replace(l2, l3 - l2, "1:2:0.5:/head/:0.5:/no-joint/:\n");
    s.replace(l1, l2 - l1, "0:1:1e0:/head/:\n");
    out.text("tavrik.ssk", s);
    notes.push_back("tavrik.ssk: first a block for an object that does not exist (\"no-such-mesh\", 3 lines) and one "
                    "with an unknown type word (\"mesh\"); in the upper-teeth block, vertex 0 has the weight \"1e0\", "
                    "vertex 1 a binding to the unknown joint \"no-joint\", vertex 2 no binding.");
  } else if (kind == "edges") {
    out.text("edges.data", "12\n\nx3\n40\n 7\n1.5\n-2\n");
    notes.push_back("edges.data: the lines 12, an empty line, x3, 40, \" 7\", 1.5 and -2.");
  } else if (kind == "uv") {
    std::string t = uv_text(in.f, in.n, 7);
    size_t fh = t.find("\nf ");
    // Skips the face header line and the first face line, so face2 is the start of the second face
    // record, which the note calls face 1.
    size_t face2 = t.find('\n', t.find('\n', fh + 1) + 1) + 1;
    size_t face2_end = t.find('\n', face2);
    t.replace(face2, face2_end - face2, "3 0 1 999999");
    out.text("tongue.suv", t);
    std::string u = uv_text(in.f, in.n, 5);
    // The +3 skips the newline, f and space, so h points at the face count; the count rises by 3
    // and three faces using 0 1 2 are appended, so header and face list agree with each other but
    // not with the mesh.
    size_t h = u.find("\nf ") + 3;
    size_t e = u.find('\n', h);
    int m = std::stoi(u.substr(h, e - h));
    u.replace(h, e - h, std::to_string(m + 3));
    u += "3 0 1 2\n3 0 1 2\n3 0 1 2\n";
    out.text("upper-teeth.suv", u);
    std::string w = uv_text(in.f, in.n, 6);
    w.replace(0, w.find('\n'), "<uv>");
    out.text("lower-teeth.suv", w);
    std::string x = uv_text(in.f, in.n, 2);
    // vh is the start of the vertex header line itself, just past the newline before it.
    size_t vh = x.find("\nv ") + 1;
    x.replace(vh, x.find('\n', vh) - vh, "v 3x");
    out.text("eyelash.suv", x);
    notes.push_back("UV files: tongue.suv (face 1 uses the index 999999), upper-teeth.suv (face header 3 more than "
                    "the mesh has), lower-teeth.suv (first line \"<uv>\"), eyelash.suv (vertex header \"v 3x\").");
  } else if (kind == "surface") {
    out.text("tongue.klvsfc", "klvsfc 1\nname tongue\nsettings x y\nlayer 14\nbogus record\n");
    notes.push_back("tongue.klvsfc: settings that are no numbers, a layer line without its fields, an unknown record.");
  } else if (kind == "texture") {
    std::string good = tiff_bytes(64, 64, 1, grey_texture(64, 1));
    // A complete TIFF is built first and only its first 20 bytes are written, so the file begins
    // like the good texture and stops short.
    out.binary("textures/texture_mix.tif", good.substr(0, 20));
    notes.push_back("textures/texture_mix.tif: cut after its first 20 bytes.");
  } else if (kind == "control") {
    out.text("kelvo.cnt", "preload nopose\nusexml\nselect_shape none\n  view_edges please\nselect_shape\nno keyword here\n");
    notes.push_back("kelvo.cnt: \"preload nopose\" (only preload counts), \"usexml\" (not a keyword), \"select_shape "
                    "none\" (\"non\" matches: -1), \"  view_edges please\", a bare \"select_shape\" (changes nothing), "
                    "and a line without keyword.");
  } else {
    throw std::runtime_error("unknown malformed kind: " + kind);
  }
  return notes;
}

}  // namespace sample
