// Fuzz target of the studio's page message decoder: any bytes either decode to an action
// whose fields are in range, or are refused with a reason; never a crash or a hang.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/serve/page_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  page_request request;
  std::string error;
  const bool ok = decode_page_request(text, request, error);
  if (ok != error.empty()) std::abort();
  if (!ok) return 0;
  if (size > page_request_max_bytes) std::abort();
  switch (request.kind) {
    case page_request::click:
    case page_request::toggle:
    case page_request::tab:
    case page_request::popup:
    case page_request::type:
      if (request.control < 1 || request.index < 0) std::abort();
      break;
    case page_request::press:
      if (request.window < 1) std::abort();
      break;
    case page_request::answer:
      if (request.question < 1 || request.strings.size() > 8) std::abort();
      break;
    case page_request::download:
      if (request.what != "glb" && request.what != "obj" && request.what != "tvk" && request.what != "png") std::abort();
      break;
    default:
      break;
  }
  // Decoding is a function of the text alone.
  page_request again;
  std::string again_error;
  if (!decode_page_request(text, again, again_error) || again.kind != request.kind || again.seq != request.seq ||
      again.control != request.control || again.x != request.x || again.strings != request.strings)
    std::abort();
  return 0;
}
