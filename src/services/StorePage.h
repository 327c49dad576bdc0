// Opening one of the store pages of the deployment settings.
#pragma once

#include <string>
#include <string_view>

namespace tp {

// Opens `address` through the machine's opener. An empty address is a store
// page this deployment has not set: one log line naming `setting`, and
// nothing opens.
void OpenStorePage(const std::string& address, std::string_view setting);

}  // namespace tp
