// Who may use the studio: every request names a host the server answers to (a web site
// whose name was pointed at this machine must not reach it) and carries the token the
// server made at start, from the address it printed or from the cookie the page then keeps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct studio_access {
  std::string token;               // random, made at start
  bool loopback_only = true;       // listening on a loopback address
  std::vector<std::string> names;  // host names allowed besides loopback names and addresses
  unsigned short port = 0;

  // The cookie that carries the token; named after the port, so studios on one machine keep
  // their own.
  std::string cookie_name() const { return "tavrik_token_" + std::to_string(port); }
  // The Set-Cookie value a page gets on its first visit.
  std::string cookie() const;
  // Whether `host` (the Host header's one name, without its port) may be served.
  bool host_allowed(const std::string& host) const;
  // Whether the request carries the token: `query` is the target after '?', `cookies` the
  // Cookie header ("" when none).
  bool token_given(std::string_view query, std::string_view cookies) const;
  // The token in the query, if it is right; the page is then sent to the address without it.
  bool token_in_query(std::string_view query) const;
};

// Makes a random token of 32 hexadecimal digits from the system's random source.
std::string make_studio_token();

// The host name of a Host header's value: exactly one name or address, with an optional
// port ("127.0.0.1:8765", "[::1]:80", "localhost"). False for anything else: a list,
// spaces, user information, an empty name, a bad port.
bool parse_host_header(std::string_view value, std::string& host);

// Whether two strings are equal, taking the same time wherever they differ.
bool same_secret(std::string_view a, std::string_view b);
