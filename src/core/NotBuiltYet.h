// Some operations belong to features that are not in the game yet, while
// their callers already make the calls where the game makes them. Each such
// operation says so once (per component instance) at debug level, so a
// developer following a flow sees where it stops, and does nothing else.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "platform/Log.h"

namespace tp {

class NotBuiltYet {
 public:
  // Logs "<Class>.<Op>: not built yet" the first time `operation` is named.
  void Say(std::string_view operation) {
    if (said_.emplace(operation).second) Log().debug("{}: not built yet", operation);
  }

 private:
  std::set<std::string, std::less<>> said_;
};

}  // namespace tp
