// Reference counting for the host's objects: the count every (+1) object carries, and a
// count of live objects so tests can see that releasing the last reference destroys one.
#pragma once

#include <atomic>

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

// Holds one reference to a host object and releases it when it goes.
template <class T>
class ref_ptr {
 public:
  ref_ptr() = default;
  explicit ref_ptr(T* adopted) : p_(adopted) {}  // takes over a (+1) reference
  ref_ptr(const ref_ptr& o) : p_(o.p_) { if (p_) p_->AddRef(); }
  ref_ptr(ref_ptr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  ref_ptr& operator=(ref_ptr o) noexcept { std::swap(p_, o.p_); return *this; }
  ~ref_ptr() { if (p_) p_->Release(); }
  static ref_ptr share(T* p) { if (p) p->AddRef(); return ref_ptr(p); }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T* detach() { T* p = p_; p_ = nullptr; return p; }

 private:
  T* p_ = nullptr;
};

}  // namespace kvh
