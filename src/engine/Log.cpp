#include "platform/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <cstdio>

namespace tp {

spdlog::logger& Log() {
  // Built once on first use so that logging works from static initialisers
  // and from tests that never set up the engine.
  static const std::shared_ptr<spdlog::logger> logger = [] {
    if (auto existing = spdlog::get("tumblepaw")) return existing;
    auto created = spdlog::stderr_color_mt("tumblepaw");
    created->set_pattern("[%l] %v");
    return created;
  }();
  return *logger;
}

namespace {
// The length of the UTF-8 sequence at `s[i]`, or 0 when it is not one.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return 0;
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
  const auto b1 = static_cast<unsigned char>(n > 1 ? s[i + 1] : 0);
  if ((n == 2 && b < 0xC2) || (n == 3 && b == 0xE0 && b1 < 0xA0) || (n == 3 && b == 0xED && b1 >= 0xA0) ||
      (n == 4 && b == 0xF0 && b1 < 0x90) || (n == 4 && (b > 0xF4 || (b == 0xF4 && b1 >= 0x90))))
    return 0;
  return n;
}
}  // namespace

std::string LogQuote(std::string_view text, std::size_t maxBytes) {
  std::string out;
  const std::size_t shown = std::min(text.size(), maxBytes);
  out.reserve(shown + 16);
  for (std::size_t i = 0; i < shown;) {
    const auto c = static_cast<unsigned char>(text[i]);
    char escaped[8];
    if (c == '\n' || c == '\r' || c == '\t') {
      out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
      ++i;
    } else if (const std::size_t n = Utf8Length(text, i); n > 0 && i + n <= shown) {
      out.append(text.substr(i, n));
      i += n;
    } else if (n > 0) {
      break;  // a character cut by the limit
    } else {
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
      ++i;
    }
  }
  if (text.size() > shown) out += "... (" + std::to_string(text.size()) + " bytes in all)";
  return out;
}

}  // namespace tp
