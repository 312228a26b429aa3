// The scene tree: references, brackets, creation inside the active shape, numbers, keys,
// handles, selection, recorded calls and removal.
#include <gtest/gtest.h>

#include "host/streams/ref_counted.h"
#include "tests/support/scene_fixture.h"

using namespace kvh;
using namespace kvh_test;

namespace {

// Walks the sibling chain from first_child up to child_end, which is an end marker that the loop
// compares against rather than nullptr. It keeps the creation order, which the tests below compare
// as whole vectors.
std::vector<std::string> child_names(shape_class* s) {
  std::vector<std::string> names;
  for (shape_class* c = s->first_child(); c != s->child_end(); c = c->next_sibling()) names.push_back(c->get_name());
  return names;
}

}  // namespace

TEST(scene_references, last_release_of_a_plus_one_object_destroys_it) {
  // The count is taken before the host exists, so the last check shows that the host's teardown
  // freed every object that this test made.
  const int before = live_host_objects();
  {
    headless_host host;
    scene_interface* scene = host.get_current_scene();
    ASSERT_NE(scene, nullptr);
    figure f = build_figure(*scene);

    joint_state_interface* state = f.hip->get_joint_state();
    motion_interface* motion = f.scale->get_motion();
    surface_interface* surface = f.body->create_own_surface();
    // Taken after the joint state, the motion and the surface exist. The two releases below must
    // bring the count down by exactly those two objects.
    const int with_objects = live_host_objects();
    // Release returns the references that are left. A 0 means the caller held the only one and the
    // object is gone at once.
    EXPECT_EQ(state->Release(), 0);
    EXPECT_EQ(motion->Release(), 0);
    EXPECT_EQ(live_host_objects(), with_objects - 2);
    // The surface stays: the mesh holds it. Releasing the caller's reference leaves it alive.
    EXPECT_EQ(surface->Release(), 1);
    // The mesh still hands out the same pointer, which shows that the caller's release did not
    // free the surface.
    EXPECT_EQ(f.body->get_own_surface(), surface);

    // get_current_scene gave the caller a reference of its own. Giving it back leaves the single
    // reference that the host keeps.
    EXPECT_EQ(scene->Release(), 1);  // the host still holds the scene
    EXPECT_EQ(host.scene()->reference_count(), 1);
  }
  // Closing the host's scope dropped its scene reference, and the whole tree built under the scene
  // went with it.
  EXPECT_EQ(live_host_objects(), before);  // the host released the scene, and with it everything
}

TEST(scene_references, a_scene_kept_after_the_host_is_gone_no_longer_calls_it) {
  // Declared outside the scope so that the caller's reference outlives the host that handed it
  // out.
  scene_interface* scene = nullptr;
  {
    headless_host host;
    scene = host.get_current_scene();
  }
  scene->message("late");  // nothing left to deliver it to
  // With the host gone, the scene has no host to ask and answers null.
  EXPECT_EQ(scene->get_current_scene(), nullptr);
  scene->end_change();  // misuse is still kept
  // The unmatched end_change is recorded in the scene's own error list, because no host is left to
  // report to.
  EXPECT_EQ(static_cast<host_scene*>(scene)->errors().size(), 1u);
  // The caller's reference is now the last one, so this release destroys the scene.
  EXPECT_EQ(scene->Release(), 0);
}

TEST(scene_references, without_a_scene_the_host_answers_null) {
  host_options o;
  o.with_scene = false;
  headless_host host(o);
  EXPECT_EQ(host.get_current_scene(), nullptr);
}

TEST(scene_creation, objects_go_inside_the_active_shape_in_creation_order) {
  headless_host host;
  host_scene& scene = *host.scene();
  figure f = build_figure(scene);

  // build_figure makes this tree: figure > scale > (hip > (knee, head), body).
  EXPECT_EQ(child_names(scene.get_root()), (std::vector<std::string>{"figure"}));
  EXPECT_EQ(child_names(f.root), (std::vector<std::string>{"scale"}));
  EXPECT_EQ(child_names(f.scale), (std::vector<std::string>{"hip", "body"}));
  EXPECT_EQ(child_names(f.hip), (std::vector<std::string>{"knee", "head"}));
  EXPECT_EQ(f.knee->get_parent(), f.hip);
  // Each creation makes the new object the active shape, so the next creation nests inside it.
  EXPECT_EQ(scene.get_active_shape(), f.body);  // the last object created

  // With no make_active in between, each new object goes inside the one made before.
  part_class* outer = scene.create_part();
  part_class* inner = scene.create_ball_joint(vec3(), 1, "inner");
  // outer went inside body because body was active. inner went inside outer because creating outer
  // made it active.
  EXPECT_EQ(outer->get_parent(), f.body);
  EXPECT_EQ(inner->get_parent(), outer);

  // Kinds as the plug-in asks for them.
  EXPECT_EQ(f.root->part_kind(), part_class::kind_part);
  EXPECT_EQ(f.hip->part_kind(), part_class::kind_ball);
  EXPECT_EQ(f.knee->part_kind(), part_class::kind_rotator);
  EXPECT_EQ(f.scale->part_kind(), part_class::kind_scale);
  EXPECT_EQ(f.body->type(), shape_class::type_polygon_mesh);
  // The as_ and get_ accessors answer nullptr when the shape is of another kind, rather than
  // reporting an error.
  EXPECT_EQ(f.body->as_part(), nullptr);
  EXPECT_EQ(f.hip->as_polygon_mesh(), nullptr);
  EXPECT_TRUE(f.hip->is_ball_joint());
  EXPECT_TRUE(f.knee->is_axis_joint());
  EXPECT_EQ(f.hip->get_axis_joint(), nullptr);
  EXPECT_EQ(f.root->get_joint_state(), nullptr);
  EXPECT_FLOAT_EQ(f.scale->get_scale_joint()->get_factor(), 1.0f);

  // The mesh: vertices, faces, corner counts, finish, point count.
  EXPECT_EQ(f.body->vertex_count(), 4);
  EXPECT_EQ(f.body->point_count(), 4);
  EXPECT_EQ(f.body->face_count(), 2);
  EXPECT_EQ(f.body->face(0)->corner_count(), 4);
  // Face 1's third corner (index 2) refers to vertex index 3.
  EXPECT_EQ(f.body->face(1)->corner(2), 3);
  // The mesh has faces 0 and 1 and vertices 0 to 3, so index 2 and index 4 are one past the end
  // and give nullptr.
  EXPECT_EQ(f.body->face(2), nullptr);
  EXPECT_EQ(f.body->vertex(4), nullptr);
  // None of the lookups above, the out-of-range ones included, counts as an error.
  EXPECT_TRUE(host.errors().empty());
}

TEST(scene_creation, a_cleared_selection_creates_in_the_root) {
  headless_host host;
  host_scene& scene = *host.scene();
  part_class* a = scene.create_part();
  // make_active also selects the shape.
  a->make_active();
  EXPECT_EQ(scene.get_active_shape(), a);
  EXPECT_TRUE(a->is_selected());
  // A count of 0 with a null list clears the selection. The active shape then falls back to the
  // root rather than being null.
  scene.set_active_shapes(0, nullptr);
  EXPECT_EQ(scene.get_active_shape(), scene.get_root());
  EXPECT_FALSE(a->is_selected());
  part_class* b = scene.create_part();
  EXPECT_EQ(b->get_parent(), scene.get_root());
}

TEST(scene_brackets, pairs_are_counted_and_misuse_is_reported) {
  headless_host host;
  host_scene& scene = *host.scene();
  scene.begin_change();
  scene.begin_change();
  scene.end_change();
  // Two begins and one end leave depth 1. The host's message counts the open brackets.
  EXPECT_FALSE(scene.changes().balanced());
  EXPECT_EQ(host.errors(), (std::vector<std::string>{"scene: 1 begin_change without end_change"}));
  scene.end_change();
  EXPECT_TRUE(scene.changes().balanced());
  // begun counts every begin_change call, and deepest is the greatest nesting reached. Both are 2
  // here.
  EXPECT_EQ(scene.changes().begun, 2);
  EXPECT_EQ(scene.changes().deepest, 2);
  // The message is gone once the brackets balance, so the host's errors describe the current
  // bracket state rather than a history.
  EXPECT_TRUE(host.errors().empty());

  // This end has no begin left to match, and it gives exactly one error.
  scene.end_change();  // one too many
  EXPECT_FALSE(scene.changes().balanced());
  EXPECT_EQ(host.errors().size(), 1u);
}

TEST(scene_brackets, mesh_building_outside_its_brackets_is_reported) {
  struct misuse {
    const char* what;
    std::function<void(host_scene&)> run;
  };
  // Each case breaks one rule of mesh building.
  const misuse cases[] = {
      {"vertex without a mesh", [](host_scene& s) { s.append_vertex(vec3(1, 2, 3)); }},
      {"mesh outside a creation bracket", [](host_scene& s) { s.create_polygon_mesh("m"); s.end_mesh(); }},
      {"face corner out of range",
       [](host_scene& s) {
         s.begin_creation();
         s.create_polygon_mesh("m");
         s.append_vertex(vec3());
         // Only vertex 0 exists, so corner index 1 is out of range.
         s.append_triangle(0, 0, 1);
         s.end_mesh();
         s.end_creation();
       }},
      {"creation closed with the mesh open",
       [](host_scene& s) {
         s.begin_creation();
         s.create_polygon_mesh("m");
         s.end_creation();
       }},
      {"end_mesh without a mesh", [](host_scene& s) { s.end_mesh(); }},
  };
  for (const misuse& m : cases) {
    // A fresh host for each case keeps one case's errors out of the next case's count.
    headless_host host;
    m.run(*host.scene());
    // Each misuse yields exactly one entry in the scene's list, and it also reaches the host's
    // error list.
    EXPECT_EQ(host.scene()->errors().size(), 1u) << m.what;
    EXPECT_FALSE(host.errors().empty()) << m.what;
  }
}

TEST(scene_numbers, numbers_follow_the_scene_listing_and_find_the_shape) {
  headless_host host;
  host_scene& scene = *host.scene();
  figure f = build_figure(scene);
  // Listing: scene, figure, scale, hip, knee, head, body.
  EXPECT_EQ(scene.get_root()->number(), 0);
  // Numbers are depth-first positions: scene 0, figure 1, scale 2, hip 3, knee 4, head 5, body 6.
  EXPECT_EQ(f.root->number(), 1);
  EXPECT_EQ(f.head->number(), 5);
  EXPECT_EQ(f.body->number(), 6);
  EXPECT_EQ(f.body->scene_order(), f.body->number());
  for (shape_class* s : {static_cast<shape_class*>(f.root), static_cast<shape_class*>(f.knee),
                         static_cast<shape_class*>(f.body)})
    EXPECT_EQ(scene.get_shape_by_number(s->number()), s);
  // 7 is one past the last number and -1 is below the first, so both miss.
  EXPECT_EQ(scene.get_shape_by_number(7), nullptr);
  EXPECT_EQ(scene.get_shape_by_number(-1), nullptr);

  // A shape added inside hip renumbers the shapes after it.
  f.hip->make_active();
  // extra becomes hip's last child, after head (5). It takes number 6 and pushes body from 6 to 7.
  part_class* extra = scene.create_part();
  EXPECT_EQ(extra->number(), 6);
  EXPECT_EQ(f.body->number(), 7);
}

TEST(scene_numbers, keys_map_to_distinct_handles_that_lead_back_to_the_shape) {
  headless_host host;
  host_scene& scene = *host.scene();
  figure f = build_figure(scene);
  // A handle is an opaque pointer that the scene maps back to its shape with by_handle.
  void* hip = scene.get_shape_handle(f.hip->key());
  void* head = scene.get_shape_handle(f.head->key());
  ASSERT_NE(hip, nullptr);
  EXPECT_NE(hip, head);
  EXPECT_NE(f.hip->key(), f.head->key());
  EXPECT_EQ(scene.by_handle(hip), f.hip);
  // A key that no shape has gives a null handle.
  EXPECT_EQ(scene.get_shape_handle(123456), nullptr);
}

TEST(scene_state, recorded_calls_and_settable_state) {
  headless_host host;
  host_scene& scene = *host.scene();
  figure f = build_figure(scene);

  scene.refresh(true);
  scene.refresh(false);
  // refresh_calls keeps each argument in call order.
  EXPECT_EQ(scene.refresh_calls(), (std::vector<bool>{true, false}));

  scene.set_edit_mode(true);
  scene.set_edit_kind(2);
  scene.set_pending(true);
  EXPECT_TRUE(scene.is_edit_mode());
  EXPECT_EQ(scene.get_edit_kind(), 2);
  // leave_edit_mode and clear_pending reset the state and are also counted. The counts below show
  // one call each.
  scene.leave_edit_mode();
  scene.clear_pending();
  EXPECT_FALSE(scene.is_edit_mode());
  EXPECT_FALSE(scene.is_pending());
  EXPECT_EQ(scene.leave_edit_mode_calls(), 1);
  EXPECT_EQ(scene.clear_pending_calls(), 1);

  scene.post_selection();
  f.body->group_shape();
  EXPECT_EQ(scene.post_selection_calls(), 1);
  // group_shape on a shape is recorded by the scene, together with the shape it was called on.
  EXPECT_EQ(scene.group_shape_calls(), (std::vector<shape_class*>{f.body}));

  // Inherit state: true only with both settings on; stored, never applied by the host.
  EXPECT_FALSE(f.hip->get_inherit());
  f.hip->set_inherit_position(true);
  // Position inheritance alone is not enough: get_inherit needs both settings on.
  EXPECT_FALSE(f.hip->get_inherit());
  f.hip->set_inherit_rotation(true);
  EXPECT_TRUE(f.hip->get_inherit());
  // Setting hip's flags leaves its child knee unaffected.
  EXPECT_FALSE(f.knee->get_inherit());
}

TEST(scene_names, lookup_ignores_prefix_characters) {
  headless_host host;
  host_scene& scene = *host.scene();
  figure f = build_figure(scene);
  // "*" and "+" are both among the scene's prefix characters, so lookups by name see "head".
  f.head->set_name("*+head");
  EXPECT_STREQ(scene.get_name_prefix_chars(), "+-*");
  EXPECT_EQ(scene.find("head"), f.head);
  EXPECT_EQ(scene.find("figure/scale/hip/head"), f.head);
  // A path must name every level. hip sits under scale, so skipping that level finds nothing.
  EXPECT_EQ(scene.find("figure/hip"), nullptr);
  // Only the leading run of prefix characters is stripped. "-*-" goes, and the hyphen inside "x-y"
  // stays.
  EXPECT_EQ(strip_name_prefix("-*-x-y", "+-*"), "x-y");
  // By key: the same shape after the tree changed before it; an unknown key or a mangled one
  // finds nothing rather than a shape by name.
  const std::string head_key = "@" + std::to_string(f.head->key());
  // Removing knee renumbers head (5 to 4), but head's key is unchanged, so "@<key>" still finds
  // it.
  scene.remove_shape(f.knee);
  EXPECT_EQ(scene.find(head_key), f.head);
  // An unknown key, a bare "@", trailing non-digits and a key too large for its type all give
  // nullptr, with no fall back to a name lookup.
  for (const char* bad : {"@999999", "@", "@12x", "@99999999999999999999"}) EXPECT_EQ(scene.find(bad), nullptr) << bad;
}

TEST(scene_removal, removing_a_joint_drops_its_subtree_and_skin_entries) {
  headless_host host;
  host_scene& scene = *host.scene();
  figure f = build_figure(scene);
  // The key is saved first because f.knee is not used again after its removal.
  const intptr_t knee_key = f.knee->key();
  // knee is active when it is removed, so the active shape falls back to the root.
  f.knee->make_active();
  ASSERT_TRUE(scene.remove_shape(f.knee));
  EXPECT_EQ(scene.get_shape_handle(knee_key), nullptr);
  EXPECT_EQ(child_names(f.hip), (std::vector<std::string>{"head"}));
  EXPECT_EQ(scene.get_active_shape(), scene.get_root());
  // After the removal, vertex 2 has no skin entries and vertex 3 still has one.
  EXPECT_EQ(f.body->vertex(2)->get_skin()->entry_count(), 0);
  EXPECT_EQ(f.body->vertex(3)->get_skin()->entry_count(), 1);
  // body moves from 6 to 5 because knee has left the listing before it.
  EXPECT_EQ(f.body->number(), 5);
  // The root cannot be removed, and the call answers false.
  EXPECT_FALSE(scene.remove_shape(scene.get_root()));
}
