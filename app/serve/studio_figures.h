// The studio's figures: by default every page gets a figure of its own (its own host session
// on its own thread, started when the page comes and closed when it goes); with `shared`,
// every page works on one figure, taking turns. The server talks to the pages through this.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <future>
#include <vector>

#include "app/serve/studio_session.h"
#include "app/serve/texture_store.h"

// Pages with a figure of their own at once; a page beyond is told so and gets none.
constexpr int studio_most_figures = 16;

class studio_figures {
 public:
  studio_figures(studio_options options, studio_output output, bool shared);
  ~studio_figures();
  studio_figures(const studio_figures&) = delete;
  studio_figures& operator=(const studio_figures&) = delete;

  // Starts the shared session, or (own figures) opens one figure and closes it again to see
  // that the module works. False with `error` when that fails; `banner` names product and
  // version.
  bool start(std::string& error, std::string& banner);
  // Closes every figure.
  void stop();

  // From the server's thread, as studio_session's.
  void page_opened(int page);
  void page_closed(int page);
  void page_behind(int page);
  void page_message(int page, const std::string& text);
  const texture_store& textures() const { return textures_; }
  bool shared() const { return shared_; }

 private:
  // A session whose pages' messages all go to `page`.
  std::unique_ptr<studio_session> make_session(int page);
  // The session of `page`; null when it has none.
  studio_session* session_of(int page);
  // Sends `page` an error message.
  void tell(int page, const std::string& error);

  studio_options options_;
  studio_output output_;
  bool shared_;
  texture_store textures_;
  std::mutex mutex_;
  std::map<int, std::unique_ptr<studio_session>> own_;  // by page (own figures), or the shared one at 0
  std::vector<std::future<void>> closing_;  // sessions being closed off the server's thread
};
