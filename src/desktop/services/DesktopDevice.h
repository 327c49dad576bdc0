// The desktop machine as the game sees it: the network state read from the
// kernel's routing tables, the browser and file manager through SDL's URL
// opener, SDL's clipboard, notices drawn over the game, the data folder and
// the window's last frame. A picture shared is shown in its folder; a text
// shared goes to the clipboard.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Device.h"

namespace tp::desktop {

class DesktopApp;

// What the device asks of the machine; tests give their own.
struct MachineHooks {
  // Hands an address that passed CheckOpenableAddress to the opener; true
  // when it took it.
  std::function<bool(const std::string& url)> openUrl;
  std::function<bool(const std::string& text)> setClipboard;
  // The text of /proc/net/route and /proc/net/ipv6_route ("" when missing).
  std::function<std::string(const std::string& file)> readFile;
  // Whether a network interface is up (named as in the route tables).
  std::function<bool(const std::string& interfaceName)> interfaceUp;
};
// SDL_OpenURL (no shell), SDL's clipboard, the kernel's files.
MachineHooks SystemMachineHooks();

// `window` may be null: the frame cannot be read then.
std::unique_ptr<DeviceService> MakeDesktopDevice(const std::filesystem::path& dataDir, DesktopApp* window);
std::unique_ptr<DeviceService> MakeDesktopDevice(const std::filesystem::path& dataDir, DesktopApp* window,
                                                 MachineHooks hooks);

// The components of the notices the device puts over the game.
void RegisterDesktopDeviceComponents();

// "" when `url` may be opened: an http(s) address with a host, or a file:
// address of a folder that exists. Otherwise why it is refused.
std::string CheckOpenableAddress(const std::string& url);
// The file: address of a folder, with every byte outside the unreserved
// characters and '/' percent-encoded.
std::string FolderAddress(const std::filesystem::path& folder);

// Reachability from the IPv4 and IPv6 route tables (the text of
// /proc/net/route and /proc/net/ipv6_route): reachable when a default route
// that is up leaves through an interface that is up and is not the loopback;
// through a mobile broadband interface ("ww...") only, it is the carrier's
// network.
NetworkReachability ReachabilityFromRoutes(std::string_view ipv4Routes, std::string_view ipv6Routes,
                                           const std::function<bool(const std::string&)>& interfaceUp);

}  // namespace tp::desktop
