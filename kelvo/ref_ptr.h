// One reference to a host or plug-in object, released when the holder goes: every object the
// host hands out (scenes, streams, dialogs, records, tools) comes with a reference to give back.
#pragma once

#include <utility>

namespace kv {

template <class T>
class ref_ptr {
 public:
  ref_ptr() = default;
  explicit ref_ptr(T* adopted) : p_(adopted) {}  // takes over a (+1) reference
  ref_ptr(const ref_ptr& o) : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  ref_ptr(ref_ptr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  ref_ptr& operator=(ref_ptr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~ref_ptr() {
    if (p_) p_->Release();
  }
  static ref_ptr share(T* p) {  // adds a reference of its own
    if (p) p->AddRef();
    return ref_ptr(p);
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T* detach() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }

 private:
  T* p_ = nullptr;
};

}  // namespace kv
