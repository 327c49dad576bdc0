#include "platform/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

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

}  // namespace tp
