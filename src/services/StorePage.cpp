/*
 * Hands an address to the device's opener; an empty address or a failed opening ends in a log
 * line, not a result for the caller.
 */
#include "services/StorePage.h"

#include "platform/Log.h"
#include "platform/Services.h"

namespace tp {

void OpenStorePage(const std::string& address, std::string_view setting) {
  if (address.empty()) {
    Log().info("store page: {} is not set in the deployment settings; nothing opens", setting);
    return;
  }
  if (!Services().device->OpenURL(address)) Log().info("store page: {} could not be opened", address);
}

}  // namespace tp
