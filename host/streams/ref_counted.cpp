/*
 * A function-local static counter, made on first use, backs live_host_objects everywhere.
 */
#include "ref_counted.h"

namespace kvh {

namespace detail {
std::atomic<int>& live_counter() {
  static std::atomic<int> count{0};
  return count;
}
}  // namespace detail

int live_host_objects() { return detail::live_counter().load(); }

}  // namespace kvh
