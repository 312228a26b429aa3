/*
 * Serves one WebSocket connection to a studio page. After the upgrade it registers the page with
 * its owner, reads text messages in a loop and passes each one to studio_figures. Outgoing
 * messages wait in a queue and are written one at a time, each write starting the next. A binary
 * message whose first byte is 1 replaces the binary messages still waiting. When too many bytes
 * are queued, binary messages are dropped until the next such message arrives. Every handler holds
 * shared_from_this, which keeps the object alive while an operation is pending.
 */
#include "app/serve/page_socket.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/serve/page_request.h"
#include "app/serve/studio_figures.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

namespace {

// The first byte read as unsigned; an empty message gives 0.
int frame_kind(const std::string& frame) { return frame.empty() ? 0 : static_cast<unsigned char>(frame[0]); }

}  // namespace

page_socket::page_socket(tcp::socket&& socket, page_owner& server) : ws_(std::move(socket)), server_(server) {
  // Paired with connection_closed in the destructor, so the owner sees each socket open and close
  // exactly once.
  server_.connection_opened();
}

page_socket::~page_socket() { server_.connection_closed(); }

void page_socket::start(http::request<http::string_body> request) {
  // A longer incoming message fails the read, which ends the connection through gone.
  ws_.read_message_max(page_request_max_bytes);
  ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
  // The page is registered only once the handshake succeeds; if it fails, page_ stays 0.
  ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
    if (ec) return;
    self->page_ = self->server_.add_page(self);
    if (studio_figures* s = self->server_.figures()) s->page_opened(self->page_);
    self->read();
  });
}

void page_socket::send(std::shared_ptr<const std::string> message, bool binary) {
  if (closed_) return;
  if (binary) {
    const int kind = frame_kind(*message);
    // Binary messages queued before this one are dropped, and sending resumes if it had stopped.
    if (kind == 1) {
      drop_waiting_frames();
      resync_ = false;
    } else if (resync_) {
      return;
    } else if (waiting_bytes_ > page_coalesce_bytes) {
      drop_waiting_frames();
      resync_ = true;
      if (studio_figures* s = server_.figures()) s->page_behind(page_);
      return;
    }
  }
  waiting_bytes_ += message->size();
  // Text messages are never dropped, so this cap is what ends a page that stops reading.
  if (waiting_bytes_ > page_most_waiting_bytes) {
    close();
    return;
  }
  waiting_.push_back({std::move(message), binary});
  // Starts writing only when the queue was empty; otherwise the running write chain reaches this
  // message.
  if (waiting_.size() == 1) write();
}

void page_socket::drop_waiting_frames() {
  // The front message is kept because it may be mid-write; text messages keep their order.
  if (waiting_.size() < 2) return;
  std::deque<waiting_message> kept;
  kept.push_back(std::move(waiting_.front()));
  for (std::size_t i = 1; i < waiting_.size(); ++i) {
    if (waiting_[i].binary)
      waiting_bytes_ -= waiting_[i].bytes->size();
    else
      kept.push_back(std::move(waiting_[i]));
  }
  waiting_.swap(kept);
}

void page_socket::close() {
  if (closed_) return;
  closed_ = true;
  // Measured before forget_waiting resets the count.
  const bool held_much = waiting_bytes_ > page_coalesce_bytes;
  forget_waiting();
  beast::error_code ec;
  auto& socket = beast::get_lowest_layer(ws_).socket();
  socket.shutdown(tcp::socket::shutdown_both, ec);
  socket.close(ec);
#if defined(__GLIBC__)
  // The frames a stalled page held are freed; give the memory back to the system rather
  // than keep it in the allocator's free lists.
  if (held_much) malloc_trim(0);
#else
  (void)held_much;
#endif
}

void page_socket::read() {
  ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
    if (ec) {
      self->gone();
      return;
    }
    // A binary message from the page gets an error reply, and reading goes on.
    if (!self->ws_.got_text()) {
      self->buffer_.consume(self->buffer_.size());
      self->send(std::make_shared<const std::string>(R"({"type":"error","error":"expected a text message"})"), false);
    } else {
      const std::string text = beast::buffers_to_string(self->buffer_.data());
      self->buffer_.consume(self->buffer_.size());
      if (studio_figures* s = self->server_.figures()) s->page_message(self->page_, text);
    }
    self->read();
  });
}

void page_socket::write() {
  ws_.binary(waiting_.front().binary);
  ws_.async_write(boost::asio::buffer(*waiting_.front().bytes), [self = shared_from_this()](beast::error_code ec, std::size_t) {
    // After an error, or once closed, the queue is emptied and the socket shut; close does nothing
    // when already closed.
    if (ec || self->closed_) {
      self->waiting_.clear();
      self->waiting_bytes_ = 0;
      self->close();
      return;
    }
    // The bytes count is lowered only when the write has finished.
    self->waiting_bytes_ -= self->waiting_.front().bytes->size();
    self->waiting_.pop_front();
    if (!self->waiting_.empty()) self->write();
  });
}

void page_socket::forget_waiting() {
  // The front message may be in the middle of its write, which reads its bytes until it ends.
  while (waiting_.size() > 1) waiting_.pop_back();
  waiting_bytes_ = waiting_.empty() ? 0 : waiting_.front().bytes->size();
}

void page_socket::gone() {
  closed_ = true;
  forget_waiting();
  // 0 means the page was never registered or has already been removed, so removal happens only
  // once.
  if (page_ == 0) return;
  server_.remove_page(page_);
  if (studio_figures* s = server_.figures()) s->page_closed(page_);
  page_ = 0;
}
