/*
 * Assembles the README as one string from the figure, the output's per-folder tallies, the marker
 * and control files, the target naming rules and the broken-file notes. It reads
 * in.out.per_folder() at call time, so only target files written before the call are listed. The
 * fixed vertex numbers section appears only for the full figure, and the broken-files section only
 * when notes were passed.
 */
#include "readme.h"

#include "sidefiles.h"

namespace sample {

std::string readme_text(const readme_input& in) {
  const figure& f = in.f;
  size_t tris = 0, quads = 0, markers = 0;
  for (const part& p : f.parts) {
    if (p.mesh_group < 0) ++markers;
    // A face with 3 vertices counts as a triangle and any other as a quadrilateral; each part with
    // a negative mesh_group counts as one joint marker.
    for (const face& fc : p.faces) (fc.n == 3 ? tris : quads)++;
  }
  std::string s;
  s += "Tavrik sample data folder\n=========================\n\n";
  s += "Written by tavrik-sampledata, the project's own generator: nothing here is copied from anywhere.\n";
  s += std::string("Figure: ") + (in.small ? "small (coarse)" : "full") + "; line ends: " + (in.crlf ? "CR LF" : "LF") + ".\n\n";
  s += "Contents\n--------\n";
  s += "3dobjs/base.obj  " + std::to_string(f.verts.size()) + " vertices, " + std::to_string(tris) + " triangles, " +
       std::to_string(quads) + " quadrilaterals, " + std::to_string(markers) +
       " joint markers (\"g joint-NAME\", 6 vertices each). Metres: about 1.70 m tall, feet on y = 0, facing +z, "
       "the figure's left on +x, arms lowered about 45 degrees.\n";
  // rfind at position 0 is a prefix test, keeping the targets/<category> keys that output::write
  // builds.
  for (const auto& e : in.out.per_folder())
    if (e.first.rfind("targets/", 0) == 0)
      s += e.first + "  " + std::to_string(e.second.first) + " files, " + std::to_string(e.second.second) + " bytes\n";
  s += "tavrik.ssk  skin: every vertex of the ten meshes bound to one to four joints, weights summing to 1.\n";
  s += "edges.data  body-mesh edges around the waist (edges numbered in order of first appearance in the body's faces).\n";
  s += "textures/texture.tif, texture_ref.tif, texture_mix.tif, cornea.tif  uncompressed baseline TIFF images: the "
       "body's skin with hair, lips and brows; the eye with iris and pupil; the tongue; the clear cornea (with alpha).\n";
  s += "eye_ball.klvsfc and upper-teeth, lower-teeth, tongue, l-eye-cornea, r-eye-cornea .klvsfc  surfaces "
       "(the body has none, so the root part gets the default surface with the textures).\n";
  s += "tongue.suv, upper-teeth.suv, lower-teeth.suv, eyelash.suv  UV files.\n";
  for (const std::string& m : in.markers) s += m + "  marker file\n";
  // Written only when control lines exist, and reports how many there are.
  if (!in.controls.empty()) s += "kelvo.cnt  control file with " + std::to_string(in.controls.size()) + " line(s)\n";

  s += "\nMesh groups (\"g\" records)\n--------------------------\n";
  s += "Body (base_body): skin-torso, skin-neck, skin-head, skin-l-ear, skin-r-ear, skin-l-arm, skin-l-hand, "
       "skin-l-finger-1..5, the same with r-, skin-l-leg, skin-l-foot, skin-l-toe-1..5 and r-.\n";
  s += "Others: eyebrow-l, eyebrow-r, eyelash-l, eyelash-r, l-eye-ball, r-eye-ball, l-eye-cornea, r-eye-cornea, "
       "teeth-upper, teeth-lower, tongue.\n";

  // The small figure starts its markers at a quarter of its body count and places no anchors, so
  // these fixed numbers hold only for the full figure.
  if (!f.small) {
    s += "\nFixed vertex numbers\n--------------------\n";
    s += "Brow anchors (eyebrow mesh): 14506 left outer, 14508 left inner, 6704 right outer, 6702 right inner.\n";
    s += "Lip anchors (body mesh): 8908 / 2489 lip corners, 8972 / 2283 upper lip ends, 8971 / 2284 lower lip ends, "
         "8203 upper lip centre (left / right).\n";
    s += "Measuring vertices, body-local numbers: 6394 and 6395 top of the head, 4159 and 9876 soles, 6337 chin, "
         "5688 crotch, the bust, waist and hip loops around the torso.\n";
    // The range assumes six vertices per marker: 20 markers give 3000 to 3119.
    s += "Joint markers are base-mesh vertices 3000 to " + std::to_string(3000 + 6 * markers - 1) +
         ", so body-local numbers above 3000 differ from base-mesh numbers.\n";
  }

  s += "\nWhich slider drives which files\n-------------------------------\n";
  s += "Gender, Age: macrodetails/neutral-{female,male}-{child,young,old} (plain age targets, weighted by the neutral "
       "share of the ethnic mix); also every raised ethnic.\n";
  s += "Muscle, Weight: macrodetails/universal-{female,male}-{child,young,old}-<muscle/weight word> (plain "
       "muscle/weight targets in the universal age layers; the universal set has no plain age targets).\n";
  s += "Height: macrodetails/universal-stature-dwarf and -giant.\n";
  s += "Ethnic tab: macrodetails/<group>-<ethnic>-<gender>-<age> for africa, asia, europe, america and the unnamed "
       "group (_oceanian); europe-nordic male has age layers with plain muscle/weight targets (muscle and weight "
       "sliders off average, then the ethnic slider); asia-eastasian female has age layers whose muscle/weight layers "
       "and unnamed layer hold the shape variants (a Tool parameter off its default, then the ethnic slider or a "
       "body parameter).\n";
  s += "Tool item of the Base tab: details/genitals_* (Genitalia), details/facial-angle1/2 (Face angle), "
       "details/neutral-{female,male}-young-<set>-<n> (every Tool shape parameter, unnamed layer), "
       "details/female-young-<word>-{cup,stomach,nates,pelvis-tone}-* and details/male-young-<word>-{jaw,nose,stomach,"
       "pelvis-tone}-* (with muscle or weight off average).\n";
  s += "Base tab regions: details/[r-|l-]<region>-<move> and -<variant>, the appended region 'shoulder', the extra "
       "variants nose-hump, r-ear-pointed, l-ear-pointed and jaw-trans-sideways.\n";
  s += "Head, Body, Limbs tabs: microdetails/[r-|l-]<region>-<move> and <region>_<variant>; the appended region "
       "'belly' and the extra variant nose-tip_upturned.\n";
  s += "Opt.Head and Opt.Body tabs: additions/<group>-<target>.\n";

  s += "\nNaming rules and an example file each\n-------------------------------------\n";
  // Each rule pairs a naming rule with the path of an example file under targets.
  for (const auto& r : in.targets.rules) s += r.first + ": targets/" + r.second + "\n";
  if (!in.broken.empty()) {
    s += "\nDeliberately broken files\n-------------------------\n";
    // One line per note returned by write_malformed.
    for (const std::string& b : in.broken) s += b + "\n";
  }
  return s;
}

}  // namespace sample
