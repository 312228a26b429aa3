// placeholder so the host library has a source until the host folders land.
namespace kelvo_host_detail { int keep_library_nonempty = 0; }
