// JSON text parsing with messages that say where the text went wrong.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Reflection.h"

namespace tp {

// Parses JSON text; on failure fills `error` with "LABEL:LINE:COLUMN: not JSON: REASON".
std::optional<Json> ParseJsonText(std::string_view text, std::string_view fileLabel, std::string& error);

}  // namespace tp
