// Neutral defaults of the SDK base classes, the identifier rule, reference counting and
// the placeholder trap.
#include <gtest/gtest.h>

#include "kelvo/handler_interface.h"
#include "kelvo/window_interface.h"

namespace {

// A host that is never asked anything by these tests.
class silent_host : public kelvo_interface {
 public:
  // Each host call answers null or false, or does nothing.
  scene_interface* get_current_scene() override { return nullptr; }
  void message(const char*) override {}
  bool message_box(const char*, bool) override { return false; }
  text_stream_interface* open_text_stream(const char*, bool) override { return nullptr; }
  plugin_handle_interface* find_plugin(const kv::uuid_class&) override { return nullptr; }
  dialog_interface* create_dialog() override { return nullptr; }
  preference_store_interface* get_preference_store() override { return nullptr; }
  window_service_interface* get_window_service() override { return nullptr; }
  bool get_bool_switch() override { return false; }
  void set_bool_switch(bool) override {}
};

// get_kelvo_version either returns version_answer or, when throw_version is set, throws it as an
// int; get_id returns id, and joint_matrix only counts its calls.
class probe_plugin : public plugin_interface {
 public:
  using plugin_interface::plugin_interface;
  int version_answer = kelvo_sdk_version;
  bool throw_version = false;
  int id = 0x1234;
  int joint_matrix_calls = 0;
  int get_kelvo_version() override {
    if (throw_version) throw version_answer;
    return version_answer;
  }
  int get_id() override { return id; }
  void joint_matrix(part_class*, void*, void*) override { ++joint_matrix_calls; }
};

// Sets the caller's flag from its destructor, so a test can see when Release deletes it.
class counted : public unknown_interface {
 public:
  explicit counted(bool& destroyed) : flag(destroyed) {}
  ~counted() override { flag = true; }
  bool& flag;
};

}  // namespace

// The count starts at 0, AddRef and Release return the new count, and the Release reaching 0
// deletes the object, so it must be heap allocated and is not deleted here.
TEST(UnknownInterface, CountsAndDestroysAtZero) {
  bool destroyed = false;
  auto* object = new counted(destroyed);
  EXPECT_EQ(object->reference_count(), 0);
  EXPECT_EQ(object->AddRef(), 1);
  EXPECT_EQ(object->AddRef(), 2);
  EXPECT_EQ(object->Release(), 1);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(object->Release(), 0);
  EXPECT_TRUE(destroyed);
}

TEST(UnknownInterface, QueryInterfaceProvidesNothing) {
  bool destroyed = false;
  counted object(destroyed);
  void* out = &object;
  // The same fixed code comes back whatever identifier is asked for.
  EXPECT_EQ(object.QueryInterface(kv::make_uuid(1), &out), 0x80000004u);
  EXPECT_TRUE(object.is_implemented());
}

TEST(PluginInterface, DefaultsAnswerNeutralExceptTheListedOnes) {
  silent_host host;
  probe_plugin p(host);
  // The operations that answer true.
  EXPECT_TRUE(p.must_remember_properties());
  EXPECT_TRUE(p.set_sphere(vec3(), 1));
  EXPECT_TRUE(p.set_disk(vec3(), vec3(), 1));
  EXPECT_TRUE(p.set_rectangle(vec3(), vec3()));
  EXPECT_TRUE(p.set_translation(vec3()));
  EXPECT_TRUE(p.pre_create(nullptr, nullptr));
  EXPECT_TRUE(p.plugin_interface_test_1());
  EXPECT_TRUE(p.allow_shading_display());
  // A sample of the neutral ones.
  bool b = true;
  EXPECT_FALSE(p.get_bool_property_value(0, b));
  EXPECT_FALSE(p.has_reset_button());
  EXPECT_FALSE(p.accepts_sphere());
  EXPECT_FALSE(p.undoable());
  EXPECT_EQ(p.get_property_name(0), nullptr);
  EXPECT_EQ(p.get_property_plugin_uuid(0), kv::uuid_class{});
  EXPECT_EQ(p.get_exception_string(3), nullptr);
  // terminate answers the integer it is given.
  for (int code : {0, 7, -3}) EXPECT_EQ(p.terminate(code), code);
}

TEST(PluginInterface, ModifyJointMatrixIgnoresNonParts) {
  silent_host host;
  probe_plugin p(host);
  // A null part means joint_matrix is not called, so the counter stays 0.
  p.modify_joint_matrix(nullptr, nullptr, nullptr);
  EXPECT_EQ(p.joint_matrix_calls, 0);
}

TEST(PluginInterface, UuidRuleDependsOnTheVersion) {
  silent_host host;
  probe_plugin p(host);
  struct case_t {
    int version;
    bool thrown;
  };
  // Below 390398 the identifier is the SDK default built from get_id(); from 390398 on it
  // is get_uuid(), whose default here is the same pattern. A thrown integer is the version.
  for (const case_t& c : {case_t{390397, false}, case_t{390398, false}, case_t{100, true}, case_t{430286, true}}) {
    p.version_answer = c.version;
    p.throw_version = c.thrown;
    EXPECT_EQ(p.version(), c.version);
    const kv::uuid_class u = p.uuid();
    EXPECT_EQ(u.w[0], 0x1234u);
    EXPECT_EQ(u.w[1], kv::uuid_word1);
    EXPECT_EQ(u.w[2], kv::uuid_word2);
    EXPECT_EQ(u.w[3], kv::uuid_word3);
  }
}

namespace {
class own_uuid_plugin : public probe_plugin {
 public:
  using probe_plugin::probe_plugin;
  kv::uuid_class get_uuid() override { return kv::make_uuid(0xabcd); }
};
}  // namespace

// The overridden get_uuid is used only from 390398 on; at 390397 word 0 still comes from get_id.
TEST(PluginInterface, OldHostsGetTheDefaultIdentifier) {
  silent_host host;
  own_uuid_plugin p(host);
  p.version_answer = 390397;
  EXPECT_EQ(p.uuid().w[0], 0x1234u);
  p.version_answer = 390398;
  EXPECT_EQ(p.uuid().w[0], 0xabcdu);
}

TEST(PluginInterfaceDeathTest, PlaceholdersFailNamingThemselves) {
  silent_host host;
  probe_plugin p(host);
  // Each placeholder ends the process with its own name in the output; EXPECT_DEATH runs it in a
  // child process.
  EXPECT_DEATH(p.plugin_interface_dummy120(), "plugin_interface_dummy120");
  EXPECT_DEATH(p.plugin_interface_dummy199(), "plugin_interface_dummy199");
}

TEST(HandlerInterface, DefaultsDoNothing) {
  silent_host host;
  struct handler : handler_interface {
    using handler_interface::handler_interface;
    int get_kelvo_version() override { return kelvo_sdk_version; }
  } h(host);
  EXPECT_FALSE(h.clicked(1, nullptr));
  EXPECT_FALSE(h.value_changed(2, nullptr));
  EXPECT_FALSE(h.setup());
  EXPECT_DEATH(h.handler_interface_dummy6(), "handler_interface_dummy6");
}

TEST(WindowInterface, DefaultsThatNeedNoHost) {
  silent_host host;
  struct window : window_interface {
    using window_interface::window_interface;
    int get_kelvo_version() override { return kelvo_sdk_version; }
  } w(host);
  EXPECT_EQ(w.handle, nullptr);  // a top-level window starts without a host handle
  EXPECT_FALSE(w.is_resizable());
  EXPECT_EQ(w.get_flags(), 0);
  // Placement flags default to 1 while the other flags default to 0.
  EXPECT_EQ(w.get_placement_flags(), 1);
  EXPECT_TRUE(w.should_clear());
  EXPECT_TRUE(w.window_interface_test_1());
  // The ideal and both obsolete size limits default to (-1, -1).
  for (const kv::point_class& p : {w.get_ideal_size(), w.get_minimum_size_obsolete(), w.get_maximum_size_obsolete()})
    EXPECT_EQ(p, kv::point_class(-1, -1));
  EXPECT_DEATH(w.window_interface_dummy89(), "window_interface_dummy89");
}
