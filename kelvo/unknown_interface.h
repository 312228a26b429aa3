// The reference-counted root of every plug-in object the host holds.
#pragma once

#include "kv_types.h"

class unknown_interface {
 public:
  static constexpr uint32_t no_interface = 0x80000004u;

  virtual uint32_t QueryInterface(const kv::uuid_class& id, void** out);
  virtual int AddRef();
  virtual int Release();  // destroys the object when the count reaches 0
  virtual ~unknown_interface() = default;
  virtual bool is_implemented() { return true; }

  int reference_count() const { return ref_count; }

 private:
  int32_t ref_count = 0;
};
