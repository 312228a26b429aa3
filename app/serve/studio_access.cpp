/*
 * Checks requests against the studio's access rules. A Host header is parsed to one lower-cased
 * name. Loopback names always pass, other literal addresses pass only when not loopback-only, and
 * other names pass only when listed. The token is looked for in the per-port cookie first, then in
 * the query's "token" value, and compared with same_secret.
 */
#include "app/serve/studio_access.h"

#include <boost/asio/ip/address.hpp>
#include <random>

namespace {

// The value of `key` in "a=1&b=2" or "a=1; b=2" lists; `separator` parts them.
bool find_value(std::string_view list, std::string_view key, char separator, std::string_view& value) {
  while (!list.empty()) {
    const std::size_t end = list.find(separator);
    std::string_view item = list.substr(0, end);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    const std::size_t eq = item.find('=');
    if (eq != std::string_view::npos && item.substr(0, eq) == key) {
      value = item.substr(eq + 1);
      return true;
    }
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return false;
}

bool is_address(const std::string& host) {
  boost::system::error_code ec;
  // Brackets are removed from "[::1]"-style hosts before parsing, since make_address takes the
  // bare IPv6 form.
  const std::string bare = host.size() > 2 && host.front() == '[' ? host.substr(1, host.size() - 2) : host;
  boost::asio::ip::make_address(bare, ec);
  return !ec;
}

}  // namespace

std::string studio_access::cookie() const {
  // HttpOnly keeps page scripts from reading the cookie, and SameSite=Strict keeps browsers from
  // sending it on requests that come from other sites.
  return cookie_name() + "=" + token + "; Path=/; HttpOnly; SameSite=Strict";
}

bool studio_access::host_allowed(const std::string& host) const {
  if (host == "127.0.0.1" || host == "localhost" || host == "[::1]") return true;
  // When listening on loopback, the three loopback names above are the only hosts accepted.
  if (loopback_only) return false;
  // A literal address cannot be made to point elsewhere; a name can (DNS rebinding), so
  // only the names the user allowed are served.
  if (is_address(host)) return true;
  for (const std::string& name : names)
    if (name == host) return true;
  return false;
}

bool studio_access::token_in_query(std::string_view query) const {
  std::string_view given;
  return find_value(query, "token", '&', given) && same_secret(given, token);
}

bool studio_access::token_given(std::string_view query, std::string_view cookies) const {
  std::string_view given;
  if (find_value(cookies, cookie_name(), ';', given) && same_secret(given, token)) return true;
  return token_in_query(query);
}

std::string make_studio_token() {
  std::random_device random;
  static const char digits[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 4; ++i) {
    std::uint32_t word = random();
    // Each 32-bit word gives 8 hex digits, lowest nibble first, so four words make 32 digits.
    for (int k = 0; k < 8; ++k, word >>= 4) token += digits[word & 15];
  }
  return token;
}

bool parse_host_header(std::string_view value, std::string& host) {
  if (value.empty() || value.size() > 255) return false;
  std::string_view name = value;
  std::string_view port;
  if (value.front() == '[') {
    const std::size_t close = value.find(']');
    if (close == std::string_view::npos) return false;
    name = value.substr(0, close + 1);
    const std::string_view rest = value.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      port = rest.substr(1);
      if (port.empty()) return false;
    }
    // Inside the brackets only hex digits, ':' and '.' are allowed. The brackets stay in the
    // returned host, so "[::1]:80" gives "[::1]".
    if (name.size() < 3 || name.substr(1, name.size() - 2).find_first_not_of("0123456789abcdefABCDEF:.") !=
                               std::string_view::npos)
      return false;
  } else {
    const std::size_t colon = value.find(':');
    if (colon != std::string_view::npos) {
      name = value.substr(0, colon);
      port = value.substr(colon + 1);
      if (port.empty()) return false;
    }
    if (name.empty() ||
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") !=
            std::string_view::npos)
      return false;
  }
  // At most five digits are allowed, so stoul below cannot overflow; "70000" is then refused by
  // the range check.
  if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) return false;
  if (!port.empty() && std::stoul(std::string(port)) > 65535) return false;
  host.assign(name);
  for (char& c : host) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return true;
}

bool same_secret(std::string_view a, std::string_view b) {
  if (b.empty()) return false;
  // A length difference alone makes the result false, yet the loop still runs over all of a,
  // indexing b modulo its length. An empty b never matches, so an unset token matches nothing.
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i % b.size()]);
  return diff == 0;
}
