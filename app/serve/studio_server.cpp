#include "app/serve/studio_server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <optional>

#include "app/serve/confined_path.h"
#include "app/serve/page_socket.h"
#include "app/serve/studio_figures.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
namespace fs = std::filesystem;

namespace {

// How long a connection that never became a page's socket may wait for its next request.
constexpr std::chrono::seconds http_idle_time(10);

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

// The bytes of a regular file opened under `root`, or false.
bool read_confined(const fs::path& root, const std::string& name, std::string& bytes) {
  std::string error;
  const int fd = open_confined(root, name, error);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (ok) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, &bytes[done], bytes.size() - done);
      if (n < 0) ok = false;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);  // the file may have shrunk since
  }
  ::close(fd);
  return ok;
}

// One HTTP connection: static files, or the upgrade to a page's WebSocket.
class http_connection : public std::enable_shared_from_this<http_connection> {
 public:
  http_connection(tcp::socket&& socket, studio_server& server) : stream_(std::move(socket)), server_(server) {
    server_.connection_opened();
  }
  ~http_connection() { server_.connection_closed(); }

  void read() {
    parser_.emplace();
    parser_->body_limit(64 * 1024);
    stream_.expires_after(http_idle_time);
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return;
      self->handle(self->parser_->release());
    });
  }

 private:
  using request_type = http::request<http::string_body>;

  // The one host name the request names, or empty when it names none, several or a bad one.
  static std::string host_of(const request_type& request) {
    if (request.count(http::field::host) != 1) return "";
    std::string name;
    return parse_host_header(std::string(request[http::field::host]), name) ? name : "";
  }

  void handle(request_type request) {
    const studio_access& access = server_.access();
    const std::string target(request.target());
    const std::size_t question = target.find('?');
    const std::string path = target.substr(0, question);
    const std::string query = question == std::string::npos ? "" : target.substr(question + 1);
    const std::string host = host_of(request);
    if (host.empty()) return respond_text(request, http::status::bad_request, "the request needs one Host header");
    // A web site whose name is made to point at this machine must not reach the studio.
    if (!access.host_allowed(host)) return respond_text(request, http::status::forbidden, "unknown host name");
    if (!access.token_given(query, std::string(request[http::field::cookie])))
      return respond_text(request, http::status::forbidden,
                          "this studio needs its token: open the address the server printed when it started");
    if (websocket::is_upgrade(request)) {
      if (path != "/ws") return respond_text(request, http::status::not_found, "no WebSocket here; use /ws");
      // Only pages served by this server may open a socket: another site open in the same
      // browser must not drive the plug-in.
      const auto origin = request.find(http::field::origin);
      if (origin != request.end() && std::string(origin->value()) != "http://" + std::string(request[http::field::host]))
        return respond_text(request, http::status::forbidden, "the page comes from another site");
      if (server_.page_count() >= studio_most_pages)
        return respond_text(request, http::status::service_unavailable,
                            "too many pages are open (" + std::to_string(studio_most_pages) + ")");
      stream_.expires_never();
      std::make_shared<page_socket>(stream_.release_socket(), server_)->start(std::move(request));
      return;
    }
    if (request.method() != http::verb::get && request.method() != http::verb::head)
      return respond_text(request, http::status::method_not_allowed, "only GET and HEAD");
    // The address printed at start carries the token: the page keeps it in a cookie and is
    // sent on to the same address without it, so it does not stay in the address bar.
    if (access.token_in_query(query)) return redirect(request, path);
    if (path.compare(0, 10, "/textures/") == 0) return respond_picture(request, path.substr(10));
    fs::path root = server_.web_folder();
    std::string name = path == "/" ? "index.html" : path.substr(1);
    const bool files = path.compare(0, 7, "/files/") == 0;
    if (files) {
      root = server_.files_folder();
      name = path.substr(7);
    }
    std::string body;
    if (path.find('%') != std::string::npos || !read_confined(root, name, body))
      return respond_text(request, http::status::not_found, "not found: " + path);
    respond_ok(request, std::move(body), mime_type(name), "no-store", files ? fs::path(name).filename().string() : "");
  }

  void redirect(const request_type& request, const std::string& path) {
    http::response<http::string_body> response(http::status::see_other, request.version());
    response.set(http::field::location, path);
    response.set(http::field::set_cookie, server_.access().cookie());
    response.set(http::field::cache_control, "no-store");
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    send(std::move(response));
  }

  // A surface picture the figure frames name: "/textures/<number>.png".
  void respond_picture(const request_type& request, const std::string& name) {
    std::shared_ptr<const std::string> png;
    const std::size_t dot = name.find('.');
    if (dot > 0 && dot <= 9 && name.substr(dot) == ".png" &&
        name.find_first_not_of("0123456789") == dot && server_.figures() != nullptr)
      png = server_.figures()->textures().png(std::stoi(name.substr(0, dot)));
    if (!png) return respond_text(request, http::status::not_found, "no such picture: " + name);
    // A number always names the same picture while the server runs.
    respond_ok(request, *png, "image/png", "max-age=3600");
  }

  // A file's bytes (only their length for HEAD); with `attachment`, the browser saves them
  // under that name.
  void respond_ok(const request_type& request, std::string body, const std::string& type, const char* cache,
                  const std::string& attachment = std::string()) {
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

  void respond_text(const request_type& request, http::status status, const std::string& text) {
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
                             fs::path files_folder, studio_access access)
    : io_(io), acceptor_(io), accept_pause_(io), web_(std::move(web_folder)), files_(std::move(files_folder)),
      access_(std::move(access)) {
  access_.loopback_only = endpoint.address().is_loopback();
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(asio::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
  access_.port = acceptor_.local_endpoint().port();
  accept();
}

unsigned short studio_server::port() const { return acceptor_.local_endpoint().port(); }

void studio_server::accept() {
  acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space || ec == asio::error::no_memory ||
        ec.value() == ENFILE) {
      // Out of file descriptors: the waiting connection stays in the queue; trying again at
      // once would only spin. Idle connections time out and free some meanwhile.
      accept_pause_.expires_after(std::chrono::milliseconds(200));
      accept_pause_.async_wait([this](beast::error_code wait) {
        if (!wait) accept();
      });
      return;
    }
    if (!ec) {
      if (connections_ >= studio_most_connections) {
        beast::error_code ignored;
        socket.close(ignored);
      } else {
        // A knob move is answered by a few small messages in a row; without this the second
        // waits for the page's acknowledgement of the first (tens of milliseconds).
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::make_shared<http_connection>(std::move(socket), *this)->read();
      }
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
    accept_pause_.cancel();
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
