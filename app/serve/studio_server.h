// The studio's local web server (Boost.Beast): the page's static files, the files folder
// under /files/, and one WebSocket per page at /ws that carries actions to the studio
// session and its answers back. Runs on one network thread (the io_context's).
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

class studio_session;
class page_socket;

class studio_server {
 public:
  // Listens on `endpoint` (port 0 picks a free one). Throws when it cannot bind.
  studio_server(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint,
                std::filesystem::path web_folder, std::filesystem::path files_folder);
  void attach(studio_session& session) { session_ = &session; }
  unsigned short port() const;
  // Sends to one page (page > 0) or every page (0). Thread-safe.
  void send(int page, std::shared_ptr<const std::string> message, bool binary);
  // Stops accepting and closes every page.
  void close();

  // For the connections (network thread only).
  studio_session* session() const { return session_; }
  const std::filesystem::path& web_folder() const { return web_; }
  const std::filesystem::path& files_folder() const { return files_; }
  bool loopback_only() const { return loopback_only_; }  // listening on a loopback address
  int add_page(std::shared_ptr<page_socket> page);
  void remove_page(int page);

 private:
  void accept();

  boost::asio::io_context& io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::filesystem::path web_, files_;
  bool loopback_only_;
  studio_session* session_ = nullptr;
  std::map<int, std::weak_ptr<page_socket>> pages_;
  int next_page_ = 1;
};
