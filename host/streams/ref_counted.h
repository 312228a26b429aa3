// Reference counting for the host's objects: the count every (+1) object carries, and a
// count of live objects so tests can see that releasing the last reference destroys one.
#pragma once

#include <atomic>

#include "kelvo/ref_ptr.h"

namespace kvh {

// Number of host objects built on ref_counted that are alive right now.
int live_host_objects();

namespace detail {
std::atomic<int>& live_counter();
}

// Implements AddRef/Release for a host interface. Objects start with one reference,
// which belongs to whoever created them; the last Release destroys the object.
template <class Interface>
class ref_counted : public Interface {
 public:
  int AddRef() override { return ++count_; }
  int Release() override {
    int left = --count_;
    if (left == 0) delete this;
    return left;
  }
  int reference_count() const { return count_; }

 protected:
  ref_counted() { ++detail::live_counter(); }
  ref_counted(const ref_counted&) = delete;
  ref_counted& operator=(const ref_counted&) = delete;
  ~ref_counted() override { --detail::live_counter(); }

 private:
  int count_ = 1;
};

// The holder of one reference is the SDK's.
using kv::ref_ptr;

}  // namespace kvh
