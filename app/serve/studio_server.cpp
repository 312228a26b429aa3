#include "app/serve/studio_server.h"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <fstream>
#include <optional>

#include "app/serve/confined_path.h"
#include "app/serve/page_request.h"
#include "app/serve/studio_session.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
namespace fs = std::filesystem;

namespace {

// Messages waiting for a slow page beyond this make the server close it.
constexpr std::size_t most_waiting_messages = 20000;

std::string mime_type(const fs::path& file) {
  const std::string ext = file.extension().string();
  if (ext == ".html") return "text/html; charset=utf-8";
  if (ext == ".js" || ext == ".mjs") return "text/javascript; charset=utf-8";
  if (ext == ".css") return "text/css; charset=utf-8";
  if (ext == ".png") return "image/png";
  if (ext == ".json") return "application/json";
  if (ext == ".glb") return "model/gltf-binary";
  return "application/octet-stream";
}

}  // namespace

// One page's WebSocket: reads its messages for the session and writes what the session
// sends, one write at a time.
class page_socket : public std::enable_shared_from_this<page_socket> {
 public:
  page_socket(tcp::socket&& socket, studio_server& server) : ws_(std::move(socket)), server_(server) {}

  void start(http::request<http::string_body> request) {
    ws_.read_message_max(page_request_max_bytes);
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      self->page_ = self->server_.add_page(self);
      if (studio_session* s = self->server_.session()) s->page_opened(self->page_);
      self->read();
    });
  }

  void send(std::shared_ptr<const std::string> message, bool binary) {
    if (closed_) return;
    if (waiting_.size() >= most_waiting_messages) {
      close();
      return;
    }
    waiting_.emplace_back(std::move(message), binary);
    if (waiting_.size() == 1) write();
  }

  void close() {
    if (closed_) return;
    closed_ = true;
    beast::error_code ec;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ec);
  }

 private:
  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        self->gone();
        return;
      }
      if (!self->ws_.got_text()) {
        self->buffer_.consume(self->buffer_.size());
        self->send(std::make_shared<const std::string>(R"({"type":"error","error":"expected a text message"})"), false);
      } else {
        const std::string text = beast::buffers_to_string(self->buffer_.data());
        self->buffer_.consume(self->buffer_.size());
        if (studio_session* s = self->server_.session()) s->page_message(self->page_, text);
      }
      self->read();
    });
  }

  void write() {
    ws_.binary(waiting_.front().second);
    ws_.async_write(asio::buffer(*waiting_.front().first), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        self->waiting_.clear();
        self->close();
        return;
      }
      self->waiting_.pop_front();
      if (!self->waiting_.empty()) self->write();
    });
  }

  void gone() {
    if (page_ == 0) return;
    server_.remove_page(page_);
    if (studio_session* s = server_.session()) s->page_closed(page_);
    page_ = 0;
    closed_ = true;
  }

  websocket::stream<beast::tcp_stream> ws_;
  studio_server& server_;
  beast::flat_buffer buffer_;
  std::deque<std::pair<std::shared_ptr<const std::string>, bool>> waiting_;
  int page_ = 0;
  bool closed_ = false;
};

namespace {

// One HTTP connection: static files, or the upgrade to a page's WebSocket.
class http_connection : public std::enable_shared_from_this<http_connection> {
 public:
  http_connection(tcp::socket&& socket, studio_server& server) : stream_(std::move(socket)), server_(server) {}

  void read() {
    parser_.emplace();
    parser_->body_limit(64 * 1024);
    stream_.expires_after(std::chrono::seconds(30));
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return;
      self->handle(self->parser_->release());
    });
  }

 private:
  // On a loopback address only requests naming a loopback host are served: a web site whose
  // name is made to point at 127.0.0.1 must not reach the studio.
  bool host_allowed(const http::request<http::string_body>& request) const {
    if (!server_.loopback_only()) return true;
    const auto host = request.find(http::field::host);
    if (host == request.end()) return false;
    std::string name(host->value());
    const auto colon = name.rfind(':');
    if (colon != std::string::npos && name.find(']', colon) == std::string::npos) name.erase(colon);
    return name == "127.0.0.1" || name == "localhost" || name == "[::1]";
  }

  void handle(http::request<http::string_body> request) {
    const std::string target(request.target());
    if (!host_allowed(request)) return respond_text(request, http::status::forbidden, "unknown host name");
    if (websocket::is_upgrade(request)) {
      if (target != "/ws") return respond_text(request, http::status::not_found, "no WebSocket here; use /ws");
      // Only pages served by this server may open a socket: another site open in the same
      // browser must not drive the plug-in.
      const auto origin = request.find(http::field::origin);
      const auto host = request.find(http::field::host);
      if (origin != request.end() &&
          (host == request.end() || std::string(origin->value()) != "http://" + std::string(host->value())))
        return respond_text(request, http::status::forbidden, "the page comes from another site");
      stream_.expires_never();
      std::make_shared<page_socket>(stream_.release_socket(), server_)->start(std::move(request));
      return;
    }
    if (request.method() != http::verb::get && request.method() != http::verb::head)
      return respond_text(request, http::status::method_not_allowed, "only GET and HEAD");
    std::string path = target.substr(0, target.find('?'));
    if (path.compare(0, 10, "/textures/") == 0) return respond_picture(request, path.substr(10));
    fs::path root = server_.web_folder();
    if (path == "/") path = "/index.html";
    if (path.compare(0, 7, "/files/") == 0) {
      root = server_.files_folder();
      path = path.substr(6);
    }
    std::string error;
    const fs::path file = confined_path(root, path.substr(1), error);
    std::error_code ec;
    if (!error.empty() || path.find('%') != std::string::npos || !fs::is_regular_file(file, ec))
      return respond_text(request, http::status::not_found, "not found: " + path);
    std::ifstream in(file, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    respond_ok(request, std::move(body), mime_type(file), "no-store",
               root == server_.files_folder() ? file.filename().string() : std::string());
  }

  // A surface picture the figure frames name: "/textures/<number>.png".
  void respond_picture(const http::request<http::string_body>& request, const std::string& name) {
    std::shared_ptr<const std::string> png;
    const std::size_t dot = name.find('.');
    if (dot > 0 && dot <= 9 && name.substr(dot) == ".png" &&
        name.find_first_not_of("0123456789") == dot && server_.session() != nullptr)
      png = server_.session()->textures().png(std::stoi(name.substr(0, dot)));
    if (!png) return respond_text(request, http::status::not_found, "no such picture: " + name);
    // A number always names the same picture while the server runs.
    respond_ok(request, *png, "image/png", "max-age=3600");
  }

  // A file's bytes (only their length for HEAD); with `attachment`, the browser saves them
  // under that name.
  void respond_ok(const http::request<http::string_body>& request, std::string body, const std::string& type,
                  const char* cache, const std::string& attachment = std::string()) {
    http::response<http::string_body> response(http::status::ok, request.version());
    response.set(http::field::content_type, type);
    response.set(http::field::cache_control, cache);
    if (!attachment.empty())
      response.set(http::field::content_disposition, "attachment; filename=\"" + attachment + "\"");
    response.keep_alive(request.keep_alive());
    if (request.method() == http::verb::head) {
      response.content_length(body.size());
    } else {
      response.body() = std::move(body);
      response.prepare_payload();
    }
    send(std::move(response));
  }

  void respond_text(const http::request<http::string_body>& request, http::status status, const std::string& text) {
    http::response<http::string_body> response(status, request.version());
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.keep_alive(request.keep_alive());
    response.body() = text + "\n";
    response.prepare_payload();
    send(std::move(response));
  }

  void send(http::response<http::string_body>&& response) {
    auto held = std::make_shared<http::response<http::string_body>>(std::move(response));
    http::async_write(stream_, *held, [self = shared_from_this(), held](beast::error_code ec, std::size_t) {
      if (ec) return;
      if (held->need_eof()) {
        beast::error_code ignored;
        self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        return;
      }
      self->read();
    });
  }

  beast::tcp_stream stream_;
  studio_server& server_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};

}  // namespace

studio_server::studio_server(asio::io_context& io, const tcp::endpoint& endpoint, fs::path web_folder,
                             fs::path files_folder)
    : io_(io), acceptor_(io), web_(std::move(web_folder)), files_(std::move(files_folder)),
      loopback_only_(endpoint.address().is_loopback()) {
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(asio::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
  accept();
}

unsigned short studio_server::port() const { return acceptor_.local_endpoint().port(); }

void studio_server::accept() {
  acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (!ec) {
      // A knob move is answered by a few small messages in a row; without this the second
      // waits for the page's acknowledgement of the first (tens of milliseconds).
      beast::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      std::make_shared<http_connection>(std::move(socket), *this)->read();
    }
    accept();
  });
}

void studio_server::send(int page, std::shared_ptr<const std::string> message, bool binary) {
  asio::post(io_, [this, page, message = std::move(message), binary] {
    if (page != 0) {
      const auto it = pages_.find(page);
      if (it != pages_.end())
        if (auto p = it->second.lock()) p->send(message, binary);
      return;
    }
    for (auto& entry : pages_)
      if (auto p = entry.second.lock()) p->send(message, binary);
  });
}

void studio_server::close() {
  asio::post(io_, [this] {
    beast::error_code ec;
    acceptor_.close(ec);
    for (auto& entry : pages_)
      if (auto p = entry.second.lock()) p->close();
  });
}

int studio_server::add_page(std::shared_ptr<page_socket> page) {
  const int n = next_page_++;
  pages_[n] = page;
  return n;
}

void studio_server::remove_page(int page) { pages_.erase(page); }
