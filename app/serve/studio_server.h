// The studio's local web server (Boost.Beast): the page's static files, the files folder
// under /files/, and one WebSocket per page at /ws that carries actions to the studio
// session and its answers back. Runs on one network thread (the io_context's).
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/serve/page_socket.h"
#include "app/serve/studio_access.h"

// Pages open at once, and connections of any kind (pages, page loads, pictures).
constexpr int studio_most_pages = 64;
constexpr int studio_most_connections = 256;

class studio_server final : public page_owner {
 public:
  // Listens on `endpoint` (port 0 picks a free one). Throws when it cannot bind. `access`
  // says who may use it (its port is filled in here).
  studio_server(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint,
                std::filesystem::path web_folder, std::filesystem::path files_folder, studio_access access);
  void attach(studio_figures& figures) { figures_ = &figures; }
  unsigned short port() const;
  const studio_access& access() const { return access_; }
  // Sends to one page (page > 0) or every page (0). Thread-safe.
  void send(int page, std::shared_ptr<const std::string> message, bool binary);
  // Stops accepting and closes every page.
  void close();

  // For the connections (network thread only).
  studio_figures* figures() const override { return figures_; }
  const std::filesystem::path& web_folder() const { return web_; }
  const std::filesystem::path& files_folder() const { return files_; }
  int add_page(std::shared_ptr<page_socket> page) override;
  void remove_page(int page) override;
  int page_count() const { return static_cast<int>(pages_.size()); }
  void connection_opened() override { ++connections_; }
  void connection_closed() override { --connections_; }

 private:
  void accept();

  boost::asio::io_context& io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer accept_pause_;
  std::filesystem::path web_, files_;
  studio_access access_;
  studio_figures* figures_ = nullptr;
  std::map<int, std::weak_ptr<page_socket>> pages_;
  int next_page_ = 1;
  int connections_ = 0;
};
