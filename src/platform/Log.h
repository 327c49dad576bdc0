// The game's log. One logger for engine and game; tests may swap its sinks.
#pragma once

#include <spdlog/spdlog.h>

namespace tp {

spdlog::logger& Log();

}  // namespace tp
