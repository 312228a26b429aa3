// Base of every plug-in object the host calls: the SDK's plug-in interface with its fixed
// binding slot order (the host calls these slots by position), and the unknown base.
#pragma once

#include "host_interfaces.h"
#include "scene_objects.h"
#include "unknown_interface.h"

namespace kv {
// A placeholder slot was called: no conforming host does that. Fails naming the slot.
[[noreturn]] void placeholder_called(const char* name);
}  // namespace kv

// The SDK version the plug-in was built against, and the first version whose objects
// report their identifier through get_uuid().
constexpr int kelvo_sdk_version = 430286;
// These are compared as plain integers; kelvo_sdk_version is above this one, so the version this
// plug-in is built against is already among those that report identifiers through get_uuid().
constexpr int kelvo_uuid_version = 390398;

// Gives every host slot a default, so a concrete plug-in overrides only what it uses.
// get_kelvo_version is the one pure slot, so a class that leaves it out cannot be instantiated.
// Getters answer false, name and text queries answer null, and counts and ids answer 0, while
// notifications do nothing. A few slots answer true instead: must_remember_properties,
// allow_shading_display, pre_create, plugin_interface_test_1 and the set_sphere family.
class plugin_interface : public unknown_interface {
 public:
  // Only a reference is kept, so the kelvo_interface must outlive this object; the reference
  // member also leaves the class without copy assignment, and explicit stops a kelvo_interface
  // converting to a plug-in object implicitly.
  explicit plugin_interface(kelvo_interface& host_) : host(host_) {}

  // Named operations, in binding slot order.

  virtual int get_id() { return 0; }
  // Each virtual's position in the host's table follows declaration order. Inserting, removing or
  // reordering any declaration here moves every later slot, and the host would call the wrong
  // function. Within this class every name is distinct, which matters because some compilers group
  // same-named overloads together in the table.
  virtual int get_property_type(int /*id*/) { return 0; }
  virtual int get_property_id(int /*index*/) { return 0; }
  virtual const char* get_property_name(int /*id*/) { return nullptr; }
  // The get_*_property_value defaults return false and leave the out-parameter as the caller
  // passed it, so a caller reads value only after true; the matching setters refuse with false the
  // same way.
  virtual bool get_bool_property_value(int /*id*/, bool& /*value*/) { return false; }
  virtual bool set_bool_property_value(int /*id*/, bool /*value*/) { return false; }
  virtual bool get_int_property_value(int /*id*/, int& /*value*/) { return false; }
  virtual bool set_int_property_value(int /*id*/, int /*value*/) { return false; }
  virtual bool get_float_property_value(int /*id*/, float& /*value*/) { return false; }
  virtual bool set_float_property_value(int /*id*/, float /*value*/) { return false; }
  virtual bool get_vec3_property_value(int /*id*/, vec3& /*value*/) { return false; }
  virtual bool set_vec3_property_value(int /*id*/, const vec3& /*value*/) { return false; }
  virtual bool get_rgb_property_value(int /*id*/, vec3& /*value*/) { return false; }
  virtual bool set_rgb_property_value(int /*id*/, const vec3& /*value*/) { return false; }
  virtual bool get_selection_property_value(int /*id*/, int& /*value*/) { return false; }
  virtual bool set_selection_property_value(int /*id*/, int /*value*/) { return false; }
  virtual bool get_string_property_value(int /*id*/, const char*& /*value*/) { return false; }
  virtual bool set_string_property_value(int /*id*/, const char* /*value*/) { return false; }
  // Null by default; only a pointer comes back, so an override that returns a title must keep its
  // storage alive past the call.
  virtual const char* get_dialog_title() { return nullptr; }
  // The double pair sits after get_dialog_title rather than beside the other property accessors;
  // that position is part of the table and must stay.
  virtual bool get_double_property_value(int /*id*/, double& /*value*/) { return false; }
  virtual bool set_double_property_value(int /*id*/, double /*value*/) { return false; }
  virtual const char* get_property_unit(int /*id*/) { return nullptr; }
  // Each notification takes done by reference, and the defaults neither read nor set it, so
  // whatever the caller stored there comes back unchanged.
  virtual void shapes_moved(bool& /*done*/, scene_interface* /*scene*/, int /*n*/, shape_class* const* /*shapes*/, void* /*context*/) {}
  virtual void active_shapes_changed(bool& /*done*/, scene_interface* /*scene*/, int /*n*/, shape_class* const* /*shapes*/, void* /*context*/) {}
  virtual void current_joint_value_changed(bool& /*done*/, scene_interface* /*scene*/, int /*n*/, part_class* const* /*parts*/, void* /*context*/) {}
  virtual void scene_opened(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  virtual void scene_closed(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  // do_it answers false by default, as do the other bool actions left without an override, such as
  // idle_task and dialog_idle.
  virtual bool do_it(void* /*context*/) { return false; }
  virtual void camera_changed(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  virtual void sequence_changed(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  virtual void shapes_copied(bool& /*done*/, scene_interface* /*scene*/, int /*n*/, shape_class* const* /*shapes*/, void* /*context*/) {}
  virtual int get_kelvo_version() = 0;  // every concrete class answers its SDK version
  virtual void name_changed(bool& /*done*/, scene_interface* /*scene*/, shape_class* /*shape*/, void* /*context*/) {}
  virtual void shapes_being_deleted(bool& /*done*/, scene_interface* /*scene*/, int /*n*/, shape_class* const* /*shapes*/, void* /*context*/) {}
  virtual void shapes_created(bool& /*done*/, scene_interface* /*scene*/, int /*n*/, shape_class* const* /*shapes*/, void* /*context*/) {}
  virtual bool idle_task(void* /*context*/) { return false; }
  virtual bool must_remember_properties() { return true; }
  // has_reset_button and has_default_button both answer false; the get_*_default_value slots
  // below, like the property getters, return false with value untouched.
  virtual bool has_reset_button() { return false; }
  virtual bool has_default_button() { return false; }
  virtual bool get_bool_default_value(int /*id*/, bool& /*value*/) { return false; }
  virtual bool get_int_default_value(int /*id*/, int& /*value*/) { return false; }
  virtual bool get_float_default_value(int /*id*/, float& /*value*/) { return false; }
  virtual bool get_vec3_default_value(int /*id*/, vec3& /*value*/) { return false; }
  virtual bool get_rgb_default_value(int /*id*/, vec3& /*value*/) { return false; }
  virtual bool get_selection_default_value(int /*id*/, int& /*value*/) { return false; }
  virtual bool get_string_default_value(int /*id*/, const char*& /*value*/) { return false; }
  virtual bool get_double_default_value(int /*id*/, double& /*value*/) { return false; }
  // Ignores event and answers false; removing the slot would shift every later one.
  virtual bool mac_event_obsolete(void* /*event*/) { return false; }
  // Each accepts_* answers false, while the matching set_* below answers true without using its
  // arguments, so overriding a setter alone leaves the accepts_* answer at false.
  virtual bool accepts_sphere() { return false; }
  virtual bool accepts_disk() { return false; }
  virtual bool accepts_rectangle() { return false; }
  virtual bool accepts_translation() { return false; }
  virtual bool set_sphere(const vec3& /*centre*/, float /*radius*/) { return true; }
  virtual bool set_disk(const vec3& /*centre*/, const vec3& /*normal*/, float /*radius*/) { return true; }
  virtual bool set_rectangle(const vec3& /*a*/, const vec3& /*b*/) { return true; }
  virtual bool set_translation(const vec3& /*t*/) { return true; }
  virtual void select_control(int /*id*/) {}
  // pre_create answers true by default, unlike the other bool hooks here that take a scene and a
  // context.
  virtual bool pre_create(scene_interface* /*scene*/, void* /*context*/) { return true; }
  // Leaves the matrix untouched; an override writes through the untyped pointer.
  virtual void joint_matrix(part_class* /*part*/, void* /*matrix*/, void* /*context*/) {}
  virtual void shapes_inserted(bool& /*done*/, scene_interface* /*scene*/, int /*n*/, shape_class* const* /*shapes*/, void* /*context*/) {}
  virtual void current_joint_value_changing(bool& /*done*/, scene_interface* /*scene*/, int /*n*/, part_class* const* /*parts*/, void* /*context*/) {}
  virtual void active_scene_changed(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  virtual bool undoable() { return false; }
  virtual bool plugin_interface_test_1() { return true; }
  // make_wireframe_obsolete and make_wireframe further down are separate slots with the same false
  // default, so overriding one does not change the other.
  virtual bool make_wireframe_obsolete(void* /*context*/) { return false; }
  virtual bool accepts_wireframe() { return false; }
  // The preference-item hooks receive the dialog as an untyped pointer and ignore it.
  virtual void append_preference_items(void* /*dialog*/) {}
  virtual void preference_ok(void* /*dialog*/) {}
  virtual void setup_preference_items(void* /*dialog*/) {}
  virtual bool accepts_prequickrendering() { return false; }
  virtual void prequickrendering(scene_interface* /*scene*/, void* /*context*/) {}
  virtual void figure_scale_changed(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  virtual void figure_unit_changed(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  virtual bool make_wireframe(void* /*context*/) { return false; }
  virtual void surface_changed(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  virtual void diffuse_changed(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  virtual void surface_being_deleted(bool& /*done*/, scene_interface* /*scene*/, void* /*surface*/, void* /*context*/) {}
  // Answers 0 for every id.
  virtual int get_property_plugin_id(int /*id*/) { return 0; }
  // The body is empty: it neither releases nor destroys the object, so a class that must go away
  // on this call has to override it.
  virtual void delete_self() {}
  virtual void create_line_mode_entered(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  virtual void create_line_mode_exited(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  virtual void creating_shape_changed(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  // Null for every code, so a caller gets no text for an exception number unless a derived class
  // supplies one.
  virtual const char* get_exception_string(int /*code*/) { return nullptr; }
  virtual void* context() { return nullptr; }
  virtual void scene_being_saved(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  virtual void local_light_changed(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  virtual void distant_light_changed(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  virtual void current_distant_light_index_changed(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  virtual void current_mapping_index_changed(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  virtual int get_property_lines(int /*id*/) { return 0; }
  // The rgba pair passes a bare float pointer with no count; the defaults never dereference it.
  virtual bool get_rgba_property_value(int /*id*/, float* /*value*/) { return false; }
  virtual bool set_rgba_property_value(int /*id*/, const float* /*value*/) { return false; }
  virtual void cleanup() {}
  // The four dialog hooks answer false and ignore their pointers.
  virtual bool initialize_dialog(void* /*dialog*/, void* /*context*/) { return false; }
  virtual bool respond(void* /*dialog*/, int /*id*/, void* /*context*/) { return false; }
  virtual bool load_dialog_data(void* /*dialog*/, void* /*context*/) { return false; }
  virtual bool save_dialog_data(void* /*dialog*/, void* /*context*/) { return false; }
  // Hands back the code it was given; for example, terminate(3) returns 3. An override may map it
  // to another value.
  virtual int terminate(int code) { return code; }
  virtual void shapes_modified(bool& /*done*/, scene_interface* /*scene*/, int /*n*/, shape_class* const* /*shapes*/, void* /*context*/) {}
  virtual int get_property_flag(int /*id*/) { return 0; }
  virtual void sequence_mode_changed(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  // Derives the identifier from get_id(): get_id() = 7 gives {7, uuid_word1, uuid_word2,
  // uuid_word3}. A negative id wraps in the cast, so -1 becomes 0xFFFFFFFF. Objects that override
  // neither get_id nor get_uuid all share the identifier built from the base get_id() of 0.
  virtual kv::uuid_class get_uuid() { return kv::make_uuid(static_cast<uint32_t>(get_id())); }
  // Returns a value-initialised identifier with every word zero, independent of get_id().
  virtual kv::uuid_class get_property_plugin_uuid(int /*id*/) { return kv::uuid_class{}; }
  virtual void browser_updated(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  virtual void surface_updated(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  virtual bool get_list_property_value(int /*id*/, void* /*value*/) { return false; }
  virtual bool set_list_property_value(int /*id*/, const void* /*value*/) { return false; }
  virtual void setup_rendering_view(scene_interface* /*scene*/, void* /*view*/, void* /*context*/) {}
  virtual void modify_joint_matrix(shape_class* shape, void* matrix, void* context);  // forwards to joint_matrix for a part
  virtual void sound_stopped(bool& /*done*/, scene_interface* /*scene*/, void* /*context*/) {}
  virtual bool dialog_idle(void* /*dialog*/, void* /*context*/) { return false; }
  // Both choosers answer false for every id.
  virtual bool can_choose_directory(int /*id*/) { return false; }
  virtual bool can_choose_file(int /*id*/) { return false; }
  virtual bool allow_shading_display() { return true; }
  virtual const char* get_include_resource_name() { return nullptr; }
  // The three rendering hooks answer false and ignore scene and context.
  virtual bool create_rendering_objects(scene_interface* /*scene*/, void* /*context*/) { return false; }
  virtual bool pre_rendering(scene_interface* /*scene*/, void* /*context*/) { return false; }
  virtual bool post_rendering(scene_interface* /*scene*/, void* /*context*/) { return false; }
  // is_registration answers false and register_tags does nothing; these are the last named slots
  // before the run of dummies.
  virtual bool is_registration() { return false; }
  virtual void register_tags(void* /*context*/) {}

  // Placeholders: never called by a conforming host.
  virtual void plugin_interface_dummy120() { kv::placeholder_called("plugin_interface_dummy120"); }
  // The dummies run from dummy120 through dummy199, 80 in all. Each fills one table position and
  // calls placeholder_called, which is [[noreturn]], so none of them ever returns to its caller.
  virtual void plugin_interface_dummy121() { kv::placeholder_called("plugin_interface_dummy121"); }
  virtual void plugin_interface_dummy122() { kv::placeholder_called("plugin_interface_dummy122"); }
  virtual void plugin_interface_dummy123() { kv::placeholder_called("plugin_interface_dummy123"); }
  virtual void plugin_interface_dummy124() { kv::placeholder_called("plugin_interface_dummy124"); }
  virtual void plugin_interface_dummy125() { kv::placeholder_called("plugin_interface_dummy125"); }
  virtual void plugin_interface_dummy126() { kv::placeholder_called("plugin_interface_dummy126"); }
  virtual void plugin_interface_dummy127() { kv::placeholder_called("plugin_interface_dummy127"); }
  virtual void plugin_interface_dummy128() { kv::placeholder_called("plugin_interface_dummy128"); }
  virtual void plugin_interface_dummy129() { kv::placeholder_called("plugin_interface_dummy129"); }
  virtual void plugin_interface_dummy130() { kv::placeholder_called("plugin_interface_dummy130"); }
  virtual void plugin_interface_dummy131() { kv::placeholder_called("plugin_interface_dummy131"); }
  virtual void plugin_interface_dummy132() { kv::placeholder_called("plugin_interface_dummy132"); }
  virtual void plugin_interface_dummy133() { kv::placeholder_called("plugin_interface_dummy133"); }
  virtual void plugin_interface_dummy134() { kv::placeholder_called("plugin_interface_dummy134"); }
  virtual void plugin_interface_dummy135() { kv::placeholder_called("plugin_interface_dummy135"); }
  virtual void plugin_interface_dummy136() { kv::placeholder_called("plugin_interface_dummy136"); }
  virtual void plugin_interface_dummy137() { kv::placeholder_called("plugin_interface_dummy137"); }
  virtual void plugin_interface_dummy138() { kv::placeholder_called("plugin_interface_dummy138"); }
  virtual void plugin_interface_dummy139() { kv::placeholder_called("plugin_interface_dummy139"); }
  virtual void plugin_interface_dummy140() { kv::placeholder_called("plugin_interface_dummy140"); }
  virtual void plugin_interface_dummy141() { kv::placeholder_called("plugin_interface_dummy141"); }
  virtual void plugin_interface_dummy142() { kv::placeholder_called("plugin_interface_dummy142"); }
  virtual void plugin_interface_dummy143() { kv::placeholder_called("plugin_interface_dummy143"); }
  virtual void plugin_interface_dummy144() { kv::placeholder_called("plugin_interface_dummy144"); }
  virtual void plugin_interface_dummy145() { kv::placeholder_called("plugin_interface_dummy145"); }
  virtual void plugin_interface_dummy146() { kv::placeholder_called("plugin_interface_dummy146"); }
  virtual void plugin_interface_dummy147() { kv::placeholder_called("plugin_interface_dummy147"); }
  virtual void plugin_interface_dummy148() { kv::placeholder_called("plugin_interface_dummy148"); }
  virtual void plugin_interface_dummy149() { kv::placeholder_called("plugin_interface_dummy149"); }
  virtual void plugin_interface_dummy150() { kv::placeholder_called("plugin_interface_dummy150"); }
  virtual void plugin_interface_dummy151() { kv::placeholder_called("plugin_interface_dummy151"); }
  virtual void plugin_interface_dummy152() { kv::placeholder_called("plugin_interface_dummy152"); }
  virtual void plugin_interface_dummy153() { kv::placeholder_called("plugin_interface_dummy153"); }
  virtual void plugin_interface_dummy154() { kv::placeholder_called("plugin_interface_dummy154"); }
  virtual void plugin_interface_dummy155() { kv::placeholder_called("plugin_interface_dummy155"); }
  virtual void plugin_interface_dummy156() { kv::placeholder_called("plugin_interface_dummy156"); }
  virtual void plugin_interface_dummy157() { kv::placeholder_called("plugin_interface_dummy157"); }
  virtual void plugin_interface_dummy158() { kv::placeholder_called("plugin_interface_dummy158"); }
  virtual void plugin_interface_dummy159() { kv::placeholder_called("plugin_interface_dummy159"); }
  // Every dummy passes its own name, so the failure shows exactly which position was reached.
  virtual void plugin_interface_dummy160() { kv::placeholder_called("plugin_interface_dummy160"); }
  virtual void plugin_interface_dummy161() { kv::placeholder_called("plugin_interface_dummy161"); }
  virtual void plugin_interface_dummy162() { kv::placeholder_called("plugin_interface_dummy162"); }
  virtual void plugin_interface_dummy163() { kv::placeholder_called("plugin_interface_dummy163"); }
  virtual void plugin_interface_dummy164() { kv::placeholder_called("plugin_interface_dummy164"); }
  virtual void plugin_interface_dummy165() { kv::placeholder_called("plugin_interface_dummy165"); }
  virtual void plugin_interface_dummy166() { kv::placeholder_called("plugin_interface_dummy166"); }
  virtual void plugin_interface_dummy167() { kv::placeholder_called("plugin_interface_dummy167"); }
  virtual void plugin_interface_dummy168() { kv::placeholder_called("plugin_interface_dummy168"); }
  virtual void plugin_interface_dummy169() { kv::placeholder_called("plugin_interface_dummy169"); }
  virtual void plugin_interface_dummy170() { kv::placeholder_called("plugin_interface_dummy170"); }
  virtual void plugin_interface_dummy171() { kv::placeholder_called("plugin_interface_dummy171"); }
  virtual void plugin_interface_dummy172() { kv::placeholder_called("plugin_interface_dummy172"); }
  virtual void plugin_interface_dummy173() { kv::placeholder_called("plugin_interface_dummy173"); }
  virtual void plugin_interface_dummy174() { kv::placeholder_called("plugin_interface_dummy174"); }
  virtual void plugin_interface_dummy175() { kv::placeholder_called("plugin_interface_dummy175"); }
  virtual void plugin_interface_dummy176() { kv::placeholder_called("plugin_interface_dummy176"); }
  virtual void plugin_interface_dummy177() { kv::placeholder_called("plugin_interface_dummy177"); }
  virtual void plugin_interface_dummy178() { kv::placeholder_called("plugin_interface_dummy178"); }
  virtual void plugin_interface_dummy179() { kv::placeholder_called("plugin_interface_dummy179"); }
  virtual void plugin_interface_dummy180() { kv::placeholder_called("plugin_interface_dummy180"); }
  virtual void plugin_interface_dummy181() { kv::placeholder_called("plugin_interface_dummy181"); }
  virtual void plugin_interface_dummy182() { kv::placeholder_called("plugin_interface_dummy182"); }
  virtual void plugin_interface_dummy183() { kv::placeholder_called("plugin_interface_dummy183"); }
  virtual void plugin_interface_dummy184() { kv::placeholder_called("plugin_interface_dummy184"); }
  virtual void plugin_interface_dummy185() { kv::placeholder_called("plugin_interface_dummy185"); }
  virtual void plugin_interface_dummy186() { kv::placeholder_called("plugin_interface_dummy186"); }
  virtual void plugin_interface_dummy187() { kv::placeholder_called("plugin_interface_dummy187"); }
  virtual void plugin_interface_dummy188() { kv::placeholder_called("plugin_interface_dummy188"); }
  virtual void plugin_interface_dummy189() { kv::placeholder_called("plugin_interface_dummy189"); }
  virtual void plugin_interface_dummy190() { kv::placeholder_called("plugin_interface_dummy190"); }
  virtual void plugin_interface_dummy191() { kv::placeholder_called("plugin_interface_dummy191"); }
  virtual void plugin_interface_dummy192() { kv::placeholder_called("plugin_interface_dummy192"); }
  virtual void plugin_interface_dummy193() { kv::placeholder_called("plugin_interface_dummy193"); }
  virtual void plugin_interface_dummy194() { kv::placeholder_called("plugin_interface_dummy194"); }
  virtual void plugin_interface_dummy195() { kv::placeholder_called("plugin_interface_dummy195"); }
  virtual void plugin_interface_dummy196() { kv::placeholder_called("plugin_interface_dummy196"); }
  virtual void plugin_interface_dummy197() { kv::placeholder_called("plugin_interface_dummy197"); }
  virtual void plugin_interface_dummy198() { kv::placeholder_called("plugin_interface_dummy198"); }
  // This is the last dummy; a virtual first declared in a derived class takes a position after
  // this one.
  virtual void plugin_interface_dummy199() { kv::placeholder_called("plugin_interface_dummy199"); }

  // get_kelvo_version(), or the integer it throws.
  int version();
  // The object's identifier: the SDK default identifier for objects of hosts older than
  // kelvo_uuid_version, otherwise get_uuid().
  kv::uuid_class uuid();

  // Public and bound once at construction, it cannot be reseated; a derived class reaches the
  // host's services through it, for example host.message(text).
  kelvo_interface& host;
};

