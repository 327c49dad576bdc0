// The game's log. One logger for engine and game; tests may swap its sinks.
#pragma once

#include <spdlog/spdlog.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace tp {

spdlog::logger& Log();

// Text from outside the game (a file, a script, the command line) as a log
// message may quote it: control characters and bytes that are not UTF-8
// escaped (\n, \t, \xHH), so that no input can start a line of its own, and
// anything past `maxBytes` of the input cut off with "... (N bytes in all)".
inline constexpr std::size_t kLogQuoteMax = 200;
std::string LogQuote(std::string_view text, std::size_t maxBytes = kLogQuoteMax);

}  // namespace tp
