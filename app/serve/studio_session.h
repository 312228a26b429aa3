// One host session of the studio: the plug-in loaded into the headless host with its window
// shown, on a thread of its own, holding one figure. Each of its pages' actions wait in a
// short queue of their own and the pages take turns, one action at a time, through the window
// driver; after each the pages get what changed (window, figure, messages). Questions the
// plug-in asks (message boxes, file dialogs) go to the pages and wait for an answer from one
// of them. studio_figures gives the pages one shared session or one each.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/serve/page_request.h"
#include "app/serve/texture_store.h"

struct studio_options {
  std::string bundle_folder;
  std::string language = "en";
  std::filesystem::path data_folder;        // folder dialogs answer inside it
  std::filesystem::path files_folder;       // file dialogs and downloads stay inside it
  std::filesystem::path preference_folder;  // the host's preference store
  std::filesystem::path motions_folder;     // motion files offered besides those of the data and files folders; empty: none
  bool choose_data_folder = false;          // start with the data folder chosen in the window
};

// Actions one page may have waiting; more are answered "busy" at once.
constexpr std::size_t studio_most_waiting_actions = 16;
// A page that holds the mouse and says nothing for this long loses it to another page that
// wants to act.
constexpr std::chrono::seconds studio_hold_silence(3);

// Sends a message to one page (page > 0) or to every page (page == 0); called on the
// session's thread and from the server's.
using studio_output = std::function<void(int page, std::shared_ptr<const std::string> message, bool binary)>;

// The message that tells a page what went wrong outside any question (type "error").
std::string studio_error_message(const std::string& error);

class studio_session {
 public:
  // The surfaces' pictures go into `textures`, which outlives the session (the studio's
  // sessions share one store, so that a picture's number means the same on every page).
  studio_session(studio_options options, studio_output output, texture_store& textures);
  ~studio_session();
  studio_session(const studio_session&) = delete;
  studio_session& operator=(const studio_session&) = delete;

  // Starts the session's thread: loads the module, opens and shows its window. False with
  // `error` when that fails. `banner` gets the product name and version.
  bool start(std::string& error, std::string& banner);
  // The same without waiting: pages may come at once (they are served once the window is
  // up); a failure to start is sent to every page as an error.
  void launch();
  // Cancels an open question, finishes the action under way and ends the thread.
  void stop();

  // From the server, any thread. A page came: it gets the whole state. A page went: a
  // drag it held is let go.
  void page_opened(int page);
  void page_closed(int page);
  // A page fell behind and its figure changes were dropped: it gets the whole figure next.
  void page_behind(int page);
  // A text message of a page: decoded at once (a bad one gets an error answer and changes
  // nothing), an answer to the open question is handed to it, anything else is queued.
  void page_message(int page, const std::string& text);
  // The surfaces' pictures the figure frames name (any thread).
  const texture_store& textures() const { return textures_; }

 private:
  // What the server says about a page (it came, went or fell behind), done before any action.
  struct page_event {
    enum kind_type { opened, closed, behind } kind;
    int page;
  };
  class worker;  // the host session and everything that lives on the session's thread

  void run(std::function<void(bool, const std::string&, const std::string&)> started);
  void send(int page, const std::string& text, bool binary = false);
  // Waits on the session's thread for the answer to question `number` (and the page that
  // gave it); false when stopping.
  bool wait_answer(int number, page_request& answer, int& page);
  void answer_error(int page, int question, const std::string& error);
  // The next page whose turn it is and its oldest action (mutex held); false when none waits.
  bool next_action(int& page, page_request& request);
  // How long `page` has said nothing.
  std::chrono::steady_clock::duration silence(int page);

  studio_options options_;
  studio_output output_;
  texture_store& textures_;
  std::thread thread_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<page_event> events_;
  std::map<int, std::deque<page_request>> actions_;  // per page, in arrival order
  int last_served_ = 0;                              // the page whose action went last
  std::map<int, std::chrono::steady_clock::time_point> last_heard_;  // each page's latest message
  bool stopping_ = false;
  int open_question_ = 0;                 // number of the question waiting for an answer; 0: none
  std::string open_question_text_;        // its message, for pages that come while it waits
  std::deque<std::pair<int, page_request>> answers_;  // answers (with their page) not yet taken

  friend class worker;
};
