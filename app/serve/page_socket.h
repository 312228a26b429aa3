// One page's WebSocket: reads the page's messages for the session and writes what the
// session sends, one write at a time, with a bounded number of bytes waiting for a slow page.
#pragma once

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>

class page_socket;
class studio_figures;

// What a page's socket needs of the server that accepted it.
class page_owner {
 public:
  // The figures the page's messages go to (none while the server starts).
  virtual studio_figures* figures() const = 0;
  // A page's socket opened (its number) and closed.
  virtual int add_page(std::shared_ptr<page_socket> page) = 0;
  virtual void remove_page(int page) = 0;
  // A connection of any kind opened or closed (the server keeps a limit).
  virtual void connection_opened() = 0;
  virtual void connection_closed() = 0;

 protected:
  ~page_owner() = default;
};

// Bytes of figure changes waiting for a page beyond which they are dropped and the page gets
// one whole figure instead (it only needs the latest state, not every frame in between).
constexpr std::size_t page_coalesce_bytes = 4 << 20;
// Bytes waiting for a page beyond which the server closes its socket.
constexpr std::size_t page_most_waiting_bytes = 32 << 20;

class page_socket : public std::enable_shared_from_this<page_socket> {
 public:
  page_socket(boost::asio::ip::tcp::socket&& socket, page_owner& server);
  ~page_socket();

  // Completes the upgrade the request asked for, then reads the page's messages.
  void start(boost::beast::http::request<boost::beast::http::string_body> request);
  // Queues a message. Binary messages are figure frames (first word 1: the whole figure,
  // 2: what moved): a whole figure makes the frames waiting before it useless, and when a
  // page falls behind by more than page_coalesce_bytes its waiting changes are dropped and
  // the session is asked for one whole figure for it; changes that come before that whole
  // figure are dropped too, as the page would apply them to a state it does not have.
  void send(std::shared_ptr<const std::string> message, bool binary);
  void close();
  std::size_t waiting_bytes() const { return waiting_bytes_; }

 private:
  struct waiting_message {
    std::shared_ptr<const std::string> bytes;
    bool binary;
  };
  void read();
  void write();
  void gone();
  // Removes the figure frames that wait behind the one being written.
  void drop_waiting_frames();
  // Drops every waiting message but the one being written.
  void forget_waiting();

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  page_owner& server_;
  boost::beast::flat_buffer buffer_;
  std::deque<waiting_message> waiting_;  // the front one is being written
  std::size_t waiting_bytes_ = 0;
  bool resync_ = false;  // a whole figure was asked for; changes until it comes are dropped
  int page_ = 0;
  bool closed_ = false;
};
