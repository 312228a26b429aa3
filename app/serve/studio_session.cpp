#include "app/serve/studio_session.h"

#include <chrono>
#include <future>
#include <nlohmann/json.hpp>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "app/serve/confined_path.h"
#include "app/serve/dialog_entries.h"
#include "app/serve/download_writer.h"
#include "app/serve/figure_frames.h"
#include "app/serve/figure_history.h"
#include "app/serve/figure_posing.h"
#include "app/serve/scene_list.h"
#include "app/serve/slider_index.h"
#include "app/serve/studio_motion.h"
#include "app/serve/shown_folders.h"
#include "app/serve/window_state.h"
#include "app/session/scene_figures.h"
#include "app/session/session_runner.h"
#include "host/app/scripted_dialog.h"
#include "host/session/host_session.h"

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::string text(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

const char* log_kind(kvh::log_entry::kind_type k) {
  switch (k) {
    case kvh::log_entry::message: return "message";
    case kvh::log_entry::message_box: return "box";
    case kvh::log_entry::dialog: return "dialog";
    case kvh::log_entry::error: return "error";
    case kvh::log_entry::note: return "host";
  }
  return "message";
}

const char* item_kind(int kind) {
  return kind == dialog_interface::path_folder ? "folder" : kind == dialog_interface::path_file ? "file" : "new-file";
}

}  // namespace

// Lives on the session's thread: the host session, the window's and figure's last sent
// state, and the runner whose session lines the downloads reuse.
class studio_session::worker {
 public:
  explicit worker(studio_session& owner)
      : owner_(owner), figure_([this](const std::string& path, bool& see_through) { return picture(path, see_through); }) {}

  bool open(std::string& error, std::string& banner) {
    session_options options;
    options.bundle_folder = owner_.options_.bundle_folder;
    options.language = owner_.options_.language;
    options.host.preference_folder = owner_.options_.preference_folder;
    session_ = std::make_unique<host_session>(options);
    if (!session_->load(error)) return false;
    int32_t record[6] = {0, 0, 0, 0, 0, 0};
    session_->version(record);
    banner = session_->product_name() + " " + std::to_string(record[2]) + "." + std::to_string(record[3]) + "." +
             std::to_string(record[4]) + " build " + std::to_string(record[5]);
    if (!session_->open_window(error)) return false;
    runner_ = std::make_unique<session_runner>(
        *session_, runner_options{owner_.options_.data_folder.string(), owner_.options_.files_folder.string()},
        runner_text_);
    session_->host().set_question_asker(
        [this](const std::string& text, const kvh::scripted_dialog* dialog) { return ask(text, dialog); });
    session_->host().set_read_listener([this](const std::string& path) { file_read(path); });
    session_->driver().show_window(*session_->window());
    session_->driver().run_idle();
    // The data folder the studio was started with is chosen as the user would choose it.
    if (owner_.options_.choose_data_folder) {
      if (std::string problem = run_line("folder"); !problem.empty()) {
        error = "the data folder could not be chosen: " + problem;
        return false;
      }
    }
    history_ = std::make_unique<figure_history>(*session_, [this](const std::string& line) { return run_line(line); });
    window_.full(session_->driver());
    figure_.set_edited(edited_figure(*session_));
    figure_.whole(session_->host().scene());
    sent_scene_ = text(scene_message(*session_));
    sent_history_ = text(history_->message());
    sent_log_ = session_->host().log().size();
    shown_ = shown_folders(owner_.options_.files_folder, owner_.options_.data_folder, owner_.options_.motions_folder);
    return true;
  }

  void close() {
    if (session_ && session_->driver().mouse_held()) session_->driver().release();
    history_.reset();
    runner_.reset();
    session_.reset();
  }

  void page_opened(int page) {
    json hello = {{"type", "hello"}, {"page", page}, {"language", owner_.options_.language}};
    owner_.send(page, text(hello));
    // The window shows the data folder's path in a text; pages see it by its shown name.
    owner_.send(page, shown_.shown(text(window_.full(session_->driver()))));
    owner_.send(page, figure_.whole(session_->host().scene()), true);
    owner_.send(page, skeleton_.whole(*session_));
    owner_.send(page, sent_scene_);
    owner_.send(page, sent_history_);
    owner_.send(page, text(log_entries(0)));
  }

  void page_closed(int page) {
    if (holder_ == page && session_->driver().mouse_held()) {
      session_->driver().release();
      holder_ = 0;
      send_changes();
    }
    if (let_go_ == page) let_go_ = 0;
  }

  // The page gets the whole figure (its changes were dropped while it was behind).
  void page_behind(int page) { owner_.send(page, figure_.whole(session_->host().scene()), true); }

  void apply(int page, const page_request& r) {
    files_read_ = 0;
    const auto started = std::chrono::steady_clock::now();
    release_silent_holder(page);
    // Work that takes long is said to every page, so they know why their actions wait.
    const bool long_work = r.kind == page_request::download || r.kind == page_request::motion;
    if (long_work)
      owner_.send(0, text({{"type", "progress"},
                           {"work", r.kind == page_request::motion ? "motion " + r.name : r.what + " download"},
                           {"page", page}}));
    std::string error;
    std::string url;
    answer_extra_ = json::object();
    try {
      error = perform(page, r, url);
      // A finished change of the figure is a step of the history (a drag when it is let go).
      if (changes_figure(r.kind) && !session_->driver().mouse_held()) {
        // The moves of one joint's drag are one step.
        const std::string gesture = r.kind == page_request::pose ? "pose " + std::to_string(r.joint) : std::string();
        const std::string lost = history_->after_action(gesture);
        if (!lost.empty()) owner_.send(page, studio_error_message(lost));
      }
    } catch (const std::exception& e) {
      error = e.what();
    }
    error = shown_.shown(error);
    if (files_read_ > 0 || long_work)
      owner_.send(0, text({{"type", "progress"}, {"files", files_read_}, {"done", true}}));
    send_changes();
    // How long the server took (the action, then reading and sending what changed).
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    json done = {{"type", "done"}, {"seq", r.seq}, {"serial", ++serial_}, {"ok", error.empty()}, {"ms", ms}};
    if (!error.empty()) done["error"] = error;
    if (!url.empty()) done["url"] = url;
    if (error.empty()) done.update(answer_extra_);
    owner_.send(page, text(done));
  }

 private:
  // Another page wants to act while `holder_` holds the mouse and has said nothing for a
  // while (a page that pressed and never let go): its knob is let go, as if it had.
  void release_silent_holder(int page) {
    window_driver& d = session_->driver();
    if (!d.mouse_held() || holder_ == page || holder_ == 0) return;
    if (owner_.silence(holder_) < studio_hold_silence) return;
    d.release();
    let_go_ = holder_;
    holder_ = 0;
    send_changes();
  }

  // The picture number of a surface's image file; one that cannot be shown is said once in
  // the server's output and the page draws that mesh in its plain colour.
  int picture(const std::string& path, bool& see_through) {
    std::string problem;
    const texture_store::picture p = owner_.textures_.add(path, problem);
    if (!problem.empty()) std::cerr << "studio: the picture " << path << " is not shown: " << problem << std::endl;
    see_through = p.see_through;
    return p.number;
  }

  // Actions that may change the figure being edited; the others only look, choose or ask.
  static bool changes_figure(page_request::kind_type kind) {
    switch (kind) {
      case page_request::press:
      case page_request::move:
      case page_request::key:
      case page_request::tab:
      case page_request::popup:
      case page_request::answer:
      case page_request::download:
      case page_request::select:
      case page_request::hide:
      case page_request::undo:
      case page_request::redo:
      case page_request::catalogue:
      case page_request::motion_files:
      case page_request::motion:  // reads the motion and writes its glb; the figure stays as it was
        return false;
      default:
        return true;
    }
  }

  // One line of the session language, for the downloads, the scene list and the history.
  std::string run_line(const std::string& line) {
    std::string printed;
    return run_line(line, printed);
  }

  // The same, with what the line printed.
  std::string run_line(const std::string& line, std::string& printed) {
    const std::string problem = runner_->execute(line);
    printed = runner_text_.str();
    runner_text_.str("");
    return problem;
  }

  motion_folders motions() const {
    return {owner_.options_.data_folder, owner_.options_.files_folder, owner_.options_.motions_folder};
  }

  std::string perform(int page, const page_request& r, std::string& url) {
    window_driver& d = session_->driver();
    auto result = [](const action_result& a) { return a.error; };
    auto control = [this](int number) -> kv::control_handle {
      kv::control_handle c = window_.control(number);
      if (c == nullptr || session_->windows().find_control(c) == nullptr)
        throw std::runtime_error("there is no control " + std::to_string(number) + " in the window now");
      return c;
    };
    switch (r.kind) {
      case page_request::click: return result(d.click(control(r.control)));
      case page_request::toggle: return result(d.toggle(control(r.control)));
      case page_request::tab: return result(d.choose_tab(control(r.control), r.index));
      case page_request::popup: return result(d.choose_popup(control(r.control), r.index));
      case page_request::type: return result(d.type_number(control(r.control), r.value));
      case page_request::press: {
        if (d.mouse_held() && holder_ != page) return "the mouse is held on another page";
        window_interface* w = window_.window(r.window);
        if (w == nullptr || session_->windows().find_window(*w) == nullptr)
          return "there is no window " + std::to_string(r.window) + " now";
        const action_result a = d.press(*w, kv::point_class(r.x, r.y));
        if (a.ok()) {
          holder_ = page;
          if (let_go_ == page) let_go_ = 0;
        }
        return a.error;
      }
      case page_request::move:
      case page_request::release:
        if (d.mouse_held() && holder_ != page) return "the mouse is held on another page";
        if (!d.mouse_held() && let_go_ == page) {
          let_go_ = 0;
          return "the knob was let go after " + std::to_string(studio_hold_silence.count()) +
                 " seconds without a move, for another page";
        }
        if (r.kind == page_request::move) return result(d.move(kv::point_class(r.x, r.y)));
        holder_ = 0;
        return result(d.release());
      case page_request::key: d.set_key_down(r.key_code, r.down); return "";
      case page_request::download: {
        const download_kind* k = find_download(r.what);
        if (k == nullptr) return "unknown download";
        if (k->needs_figure && !has_figure(session_->host().scene())) return "no figure yet: build one with New first";
        // The figure being edited, unless the page asks for the whole scene.
        const kvh::scene_shape* edited = r.whole_scene ? nullptr : edited_figure(*session_);
        return write_download(
            owner_.options_.files_folder, *k, url, [this](const std::string& line) { return run_line(line); },
            edited != nullptr ? shape_reference(*edited) : std::string());
      }
      case page_request::select:
      case page_request::hide:
      case page_request::remove:
        return scene_action(*session_, r, [this](const std::string& line) { return run_line(line); });
      case page_request::undo:
        // A change not kept yet (the figure posed by dragging) is a step of its own first.
        if (std::string lost = history_->after_action(); !lost.empty()) return lost;
        return history_->undo();
      case page_request::redo: return history_->redo();
      case page_request::catalogue: {
        std::string error;
        const json catalogue = slider_index(*session_, window_, error);
        if (error.empty()) owner_.send(page, text(catalogue));
        return error;
      }
      case page_request::pose: return pose_action(*session_, r);
      case page_request::pose_preset: return pose_preset_action(*session_, r);
      case page_request::motion_files: owner_.send(page, text(motion_file_list(motions()))); return "";
      case page_request::motion: {
        if (!has_figure(session_->host().scene())) return "no figure yet: build one with New first";
        const kvh::scene_shape* edited = edited_figure(*session_);
        loaded_motion_glb loaded;
        const std::string problem = load_motion(
            motions(), {r.source, r.name, r.in_place, r.fps}, edited != nullptr ? shape_reference(*edited) : std::string(),
            page, [this](const std::string& line, std::string& printed) { return run_line(line, printed); }, loaded);
        if (!problem.empty()) return problem;
        url = loaded.url;
        answer_extra_ = {{"frames", loaded.frames}, {"fps", loaded.fps}};
        return "";
      }
      case page_request::frame: return run_line("frame " + std::to_string(r.frame_number));
      case page_request::answer: return "there is no question waiting for an answer";
    }
    return "unknown action";
  }

  // Sends the log entries, window and figure changes since the last time.
  void send_changes() {
    flush_log();
    const json changes = window_.changes(session_->driver());
    if (!changes.is_null()) owner_.send(0, shown_.shown(text(changes)));
    figure_.set_edited(edited_figure(*session_));
    const std::string moved = figure_.changes(session_->host().scene());
    if (!moved.empty()) owner_.send(0, moved, true);
    const std::string skeleton = skeleton_.changes(*session_);
    if (!skeleton.empty()) owner_.send(0, skeleton);
    send_if_changed(text(scene_message(*session_)), sent_scene_);
    send_if_changed(text(history_->message()), sent_history_);
  }

  void send_if_changed(std::string now, std::string& sent) {
    if (now == sent) return;
    sent = std::move(now);
    owner_.send(0, sent);
  }

  json log_entries(std::size_t from) {
    json entries = json::array();
    const auto& log = session_->host().log();
    for (std::size_t i = from; i < log.size(); ++i)
      entries.push_back({{"kind", log_kind(log[i].kind)}, {"text", shown_.shown(log[i].text)}, {"asked", log[i].asked},
                         {"answer", log[i].answer}});
    return {{"type", "log"}, {"entries", std::move(entries)}};
  }

  void flush_log() {
    kvh::headless_host& host = session_->host();
    const std::size_t size = host.log().size();
    if (size == sent_log_) return;
    owner_.send(0, text(log_entries(sent_log_)));
    sent_log_ = size;
    // The pages keep the log; the host keeps only the latest entries, so a long session
    // does not grow.
    if (size > 1000) {
      host.clear_log();
      sent_log_ = runner_->printed_log = 0;
    }
  }

  void file_read(const std::string& path) {
    ++files_read_;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_progress_ < std::chrono::milliseconds(100)) return;
    last_progress_ = now;
    owner_.send(0, text({{"type", "progress"}, {"files", files_read_}, {"file", fs::path(path).filename().string()}}));
  }

  // A name the page may show for a path the plug-in filled in: relative to `root` when it
  // is inside, else empty.
  static std::string shown_name(const fs::path& root, const std::string& path) {
    if (path.empty()) return "";
    std::error_code ec;
    const fs::path rel = fs::weakly_canonical(path, ec).lexically_relative(fs::weakly_canonical(root, ec));
    if (ec || rel.empty() || *rel.begin() == "..") return "";
    return rel.string();
  }

  kvh::scripted_answer ask(const std::string& shown, const kvh::scripted_dialog* dialog) {
    flush_log();
    const int number = ++questions_;
    json q = {{"type", "question"}, {"question", number}, {"kind", dialog != nullptr ? "dialog" : "box"},
              {"text", shown_.shown(shown)}};
    if (dialog != nullptr) {
      q["title"] = dialog->title();
      json items = json::array();
      for (const auto& item : dialog->items()) {
        const fs::path& root = item.kind == dialog_interface::path_folder ? owner_.options_.data_folder
                                                                         : owner_.options_.files_folder;
        json entry = {{"label", item.label}, {"kind", item_kind(item.kind)}, {"text", shown_name(root, item.text)},
                      {"types", item.file_types},
                      {"entries", dialog_entries(root, item.kind == dialog_interface::path_folder, item.file_types)}};
        // A new file is offered a name of the kind asked for.
        if (item.kind == dialog_interface::path_new_file && item.text.empty())
          entry["default"] = "figure" + (item.file_types.empty() ? std::string() : "." + item.file_types.front());
        items.push_back(std::move(entry));
      }
      q["items"] = std::move(items);
    }
    const std::string message = text(q);
    {
      std::lock_guard<std::mutex> lock(owner_.mutex_);
      owner_.open_question_ = number;
      owner_.open_question_text_ = message;
    }
    owner_.send(0, message);
    kvh::scripted_answer answer;
    answer.kind = dialog != nullptr ? kvh::scripted_answer::dialog : kvh::scripted_answer::message_box;
    answer.ok = false;
    page_request reply;
    int from = 0;
    while (owner_.wait_answer(number, reply, from)) {
      if (dialog == nullptr || !reply.ok) {
        answer.ok = reply.ok;
        break;
      }
      // Each item's text is a name inside the folder its kind belongs to.
      std::string error;
      std::vector<std::string> strings;
      for (std::size_t i = 0; i < reply.strings.size() && i < dialog->items().size() && error.empty(); ++i) {
        const bool folder = dialog->items()[i].kind == dialog_interface::path_folder;
        const fs::path full = confined_path(folder ? owner_.options_.data_folder : owner_.options_.files_folder,
                                            reply.strings[i], error);
        if (!folder && error.empty() && fs::is_directory(full)) error = "\"" + reply.strings[i] + "\" is a folder";
        // The plug-in's only folder is the one holding the figure's data.
        if (folder && error.empty()) {
          const std::string problem = figure_folder_problem(full);
          if (!problem.empty()) error = "\"" + reply.strings[i] + "\" " + problem;
        }
        if (!folder && error.empty()) fs::create_directories(full.parent_path());
        strings.push_back(full.string());
      }
      if (error.empty() && reply.strings.size() < dialog->items().size()) error = "every item of the dialog needs a name";
      if (error.empty()) {
        answer.ok = true;
        answer.strings = std::move(strings);
        break;
      }
      owner_.answer_error(from, number, shown_.shown(error));
    }
    {
      std::lock_guard<std::mutex> lock(owner_.mutex_);
      owner_.open_question_ = 0;
      owner_.open_question_text_.clear();
    }
    owner_.send(0, text({{"type", "question-closed"}, {"question", number}, {"ok", answer.ok}}));
    return answer;
  }

  studio_session& owner_;
  std::unique_ptr<host_session> session_;
  std::ostringstream runner_text_;  // what the runner prints for the download lines
  std::unique_ptr<session_runner> runner_;
  std::unique_ptr<figure_history> history_;
  std::string sent_scene_, sent_history_;  // the scene list and history as the pages last got them
  window_state window_;
  figure_frames figure_;
  skeleton_sender skeleton_;  // the joints for the page's posing tools, as the pages last got them
  std::size_t sent_log_ = 0;
  int holder_ = 0;  // the page that pressed the mouse
  int let_go_ = 0;  // the page whose held knob was let go for another page (told at its next move)
  shown_folders shown_;  // the server's folders as the pages know them
  long long serial_ = 0;
  json answer_extra_;  // more fields for the answer of the action under way (a motion's frames and rate)
  int questions_ = 0;
  int files_read_ = 0;
  std::chrono::steady_clock::time_point last_progress_;
};

std::string studio_error_message(const std::string& error) { return text({{"type", "error"}, {"error", error}}); }

studio_session::studio_session(studio_options options, studio_output output, texture_store& textures)
    : options_(std::move(options)), output_(std::move(output)), textures_(textures) {}

studio_session::~studio_session() { stop(); }

bool studio_session::start(std::string& error, std::string& banner) {
  std::promise<std::pair<bool, std::pair<std::string, std::string>>> ready;
  auto result = ready.get_future();
  thread_ = std::thread([this, &ready] {
    run([&ready](bool ok, const std::string& e, const std::string& b) { ready.set_value({ok, {e, b}}); });
  });
  const auto r = result.get();
  error = r.second.first;
  banner = r.second.second;
  if (!r.first && thread_.joinable()) thread_.join();
  return r.first;
}

void studio_session::launch() {
  thread_ = std::thread([this] {
    run([this](bool ok, const std::string& error, const std::string&) {
      if (!ok) send(0, studio_error_message("the figure could not be opened: " + error));
    });
  });
}

void studio_session::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void studio_session::send(int page, const std::string& text, bool binary) {
  output_(page, std::make_shared<const std::string>(text), binary);
}

void studio_session::answer_error(int page, int question, const std::string& error) {
  send(page, text({{"type", "error"}, {"question", question}, {"error", error}}));
}

void studio_session::page_opened(int page) {
  std::string question;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back({page_event::opened, page});
    last_heard_[page] = std::chrono::steady_clock::now();
    question = open_question_text_;
  }
  wake_.notify_all();
  // A question waits on the session's thread: the new page sees it at once.
  if (!question.empty()) send(page, question);
}

void studio_session::page_closed(int page) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back({page_event::closed, page});
    // Nobody is left to see the answers of its waiting actions.
    actions_.erase(page);
    last_heard_.erase(page);
  }
  wake_.notify_all();
}

void studio_session::page_behind(int page) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back({page_event::behind, page});
  }
  wake_.notify_all();
}

void studio_session::page_message(int page, const std::string& message) {
  page_request request;
  std::string error;
  if (!decode_page_request(message, request, error)) {
    send(page, studio_error_message(error));
    return;
  }
  bool busy = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    last_heard_[page] = std::chrono::steady_clock::now();
    if (request.kind == page_request::answer) {
      if (request.question != open_question_) {
        error = "question " + std::to_string(request.question) + " is not waiting for an answer";
      } else {
        answers_.emplace_back(page, request);
      }
    } else {
      std::deque<page_request>& waiting = actions_[page];
      if (waiting.size() >= studio_most_waiting_actions)
        busy = true;
      else
        waiting.push_back(request);
    }
  }
  if (busy) {
    send(page, text({{"type", "done"}, {"seq", request.seq}, {"ok", false},
                     {"error", "busy: " + std::to_string(studio_most_waiting_actions) +
                                   " actions of this page are still waiting"}}));
    return;
  }
  if (!error.empty()) {
    send(page, text({{"type", "error"}, {"question", request.question}, {"error", error}}));
    return;
  }
  wake_.notify_all();
}

bool studio_session::next_action(int& page, page_request& request) {
  // The pages take turns: the first page after the one served last that has an action.
  auto it = actions_.upper_bound(last_served_);
  for (int round = 0; round < 2; ++round, it = actions_.begin()) {
    for (; it != actions_.end(); ++it) {
      if (it->second.empty()) continue;
      page = it->first;
      request = std::move(it->second.front());
      it->second.pop_front();
      last_served_ = page;
      return true;
    }
  }
  return false;
}

std::chrono::steady_clock::duration studio_session::silence(int page) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = last_heard_.find(page);
  return it == last_heard_.end() ? std::chrono::hours(1) : std::chrono::steady_clock::now() - it->second;
}

bool studio_session::wait_answer(int number, page_request& answer, int& page) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !answers_.empty(); });
    if (stopping_) return false;
    const auto a = answers_.front();
    answers_.pop_front();
    if (a.second.question == number) {
      answer = a.second;
      page = a.first;
      return true;
    }
  }
}

void studio_session::run(std::function<void(bool, const std::string&, const std::string&)> started) {
  worker w(*this);
  std::string error, banner;
  bool ok = false;
  try {
    ok = w.open(error, banner);
  } catch (const std::exception& e) {
    error = e.what();
  }
  started(ok, error, banner);
  if (!ok) return;
  for (;;) {
    bool event = false;
    page_event e{page_event::opened, 0};
    int page = 0;
    page_request request;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] {
        if (stopping_ || !events_.empty()) return true;
        for (const auto& entry : actions_)
          if (!entry.second.empty()) return true;
        return false;
      });
      if (stopping_) break;
      if (!events_.empty()) {
        event = true;
        e = events_.front();
        events_.pop_front();
      } else {
        next_action(page, request);
      }
    }
    if (!event) {
      w.apply(page, request);
      continue;
    }
    switch (e.kind) {
      case page_event::opened: w.page_opened(e.page); break;
      case page_event::closed: w.page_closed(e.page); break;
      case page_event::behind: w.page_behind(e.page); break;
    }
  }
  w.close();
}
