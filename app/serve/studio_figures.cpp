/*
 * Owns the studio's host sessions, keyed by page or as one shared session at key 0, and passes the
 * server's page events to them. The map is touched only under mutex_, while starting, stopping and
 * message handling run outside it. In own-figure mode a page's session is made and launched when
 * the page opens, and stopped on a background task when it closes; stop waits for those tasks.
 */
#include "app/serve/studio_figures.h"

#include <algorithm>
#include <chrono>
#include <utility>

studio_figures::studio_figures(studio_options options, studio_output output, bool shared)
    : options_(std::move(options)), output_(std::move(output)), shared_(shared) {}

studio_figures::~studio_figures() { stop(); }

std::unique_ptr<studio_session> studio_figures::make_session(int page) {
  if (shared_) return std::make_unique<studio_session>(options_, output_, textures_);
  // "Every page" of a page's own session is that page.
  studio_output out = [output = output_, page](int p, std::shared_ptr<const std::string> m, bool binary) {
    output(p == 0 ? page : p, std::move(m), binary);
  };
  return std::make_unique<studio_session>(options_, std::move(out), textures_);
}

bool studio_figures::start(std::string& error, std::string& banner) {
  std::unique_ptr<studio_session> first = make_session(0);
  if (!first->start(error, banner)) return false;
  if (!shared_) {
    // In own-figure mode this first session only shows that the module starts; it is stopped and
    // not kept.
    first->stop();  // each page opens its own
    return true;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  own_[0] = std::move(first);
  return true;
}

void studio_figures::stop() {
  std::map<int, std::unique_ptr<studio_session>> sessions;
  std::vector<std::future<void>> closing;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions.swap(own_);
    closing.swap(closing_);
  }
  // The sessions were swapped out under the lock and are stopped outside it, so a slow stop does
  // not hold mutex_.
  for (auto& entry : sessions) entry.second->stop();
  for (std::future<void>& f : closing) f.wait();
}

studio_session* studio_figures::session_of(int page) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = own_.find(shared_ ? 0 : page);
  return it == own_.end() ? nullptr : it->second.get();
}

void studio_figures::page_opened(int page) {
  if (shared_) {
    if (studio_session* s = session_of(page)) s->page_opened(page);
    return;
  }
  studio_session* s = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The limit counts the sessions in own_, so when 16 pages hold figures the 17th is told and
    // gets none.
    if (static_cast<int>(own_.size()) >= studio_most_figures) {
      tell(page, "no figure for this page: " + std::to_string(studio_most_figures) +
                     " pages have a figure of their own; close one of them, or start the studio with --shared");
      return;
    }
    std::unique_ptr<studio_session>& session = own_[page];
    session = make_session(page);
    s = session.get();
  }
  // The page waits in the session's queue while the module loads and the window opens.
  s->page_opened(page);
  s->launch();
}

void studio_figures::page_closed(int page) {
  if (shared_) {
    if (studio_session* s = session_of(page)) s->page_closed(page);
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = own_.find(page);
  if (it == own_.end()) return;
  // Closing waits for the action under way: not on the server's thread.
  std::shared_ptr<studio_session> going(std::move(it->second));
  own_.erase(it);
  // Finished closings are pruned first. A future from std::async waits in its destructor, so only
  // ready ones are erased here and the server's thread does not wait on a stop.
  closing_.erase(std::remove_if(closing_.begin(), closing_.end(),
                                [](const std::future<void>& f) {
                                  return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
                                }),
                 closing_.end());
  // The session is held by a shared_ptr so that the task's lambda owns it and destroys it after
  // stop returns.
  closing_.push_back(std::async(std::launch::async, [going] { going->stop(); }));
}

void studio_figures::page_behind(int page) {
  if (studio_session* s = session_of(page)) s->page_behind(page);
}

void studio_figures::page_message(int page, const std::string& text) {
  if (studio_session* s = session_of(page)) {
    s->page_message(page, text);
    return;
  }
  // A page with no session, in own-figure mode a page turned away by the limit, gets an error
  // message instead.
  tell(page, "this page has no figure");
}

void studio_figures::tell(int page, const std::string& error) {
  output_(page, std::make_shared<const std::string>(studio_error_message(error)), false);
}
