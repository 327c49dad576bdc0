/*
 * Serves the game's device requests on a desktop machine: opening addresses, the clipboard,
 * notices, the data folder, screen pixels, sharing and network state. The device class holds the
 * decisions and reaches the machine mostly through a set of hooks, which the shorter factory fills
 * with SDL and file-reading versions. An address passes CheckOpenableAddress before the open hook
 * sees it, and the sharing calls are built on the same open, clipboard and notice methods.
 * Reachability is worked out from the text of the kernel's route tables, with a hook asked whether
 * an interface is up.
 */
#include "desktop/services/DesktopDevice.h"

#include <SDL.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "desktop/DesktopApp.h"
#include "desktop/services/DesktopNotice.h"
#include "engine/World.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace tp::desktop {

namespace {

constexpr unsigned kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned kRouteReject = 0x0200;  // RTF_REJECT: an "unreachable" route
constexpr unsigned kInterfaceUp = 0x1;     // IFF_UP

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Takes one to eight hex digits and nothing else, so no sign, space or "0x" prefix gets through.
// Eight digits are at most FFFFFFFF, which fits a 32-bit unsigned, and stoul cannot throw on what
// is left. On false, `out` is untouched.
bool ParseHex(const std::string& s, unsigned& out) {
  if (s.empty() || s.size() > 8) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  out = static_cast<unsigned>(std::stoul(s, nullptr, 16));
  return true;
}

// An empty field does not count as zero, so a missing value is not mistaken for a default route.
bool AllZero(const std::string& s) { return !s.empty() && s.find_first_not_of('0') == std::string::npos; }

// A name the kernel could have given an interface: it becomes part of a
// path under /sys/class/net.
bool PlainInterfaceName(const std::string& name) {
  // Linux keeps an interface name in 16 bytes with its terminator, hence at most 15 characters.
  // Without a slash, "." or "..", the name stays a single folder below the base path.
  return !name.empty() && name.size() < 16 && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool Unreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

// Percent-decodes `in`; false on a broken escape.
bool PercentDecode(std::string_view in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    // Both digits must exist: in "%41" at index 0, i + 2 is 2 and the size 3, so it decodes to
    // "A"; "%4" is refused. `out` then holds only the part decoded so far.
    if (i + 2 >= in.size() || !std::isxdigit(static_cast<unsigned char>(in[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(in[i + 2])))
      return false;
    out += static_cast<char>(std::stoi(std::string(in.substr(i + 1, 2)), nullptr, 16));
    i += 2;
  }
  return true;
}

// Reads to the end of the stream rather than by file size, since files under /proc report a size
// of zero. A file that cannot be opened gives an empty string, which the callers here take as no
// routes or as an interface that is not up.
std::string ReadWholeFile(const std::string& file) {
  std::ifstream in(file);
  if (!in) return "";
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool SystemInterfaceUp(const std::string& name) {
  if (!PlainInterfaceName(name)) return false;
  const std::string base = "/sys/class/net/" + name + "/";
  std::string state = ReadWholeFile(base + "operstate");
  while (!state.empty() && std::isspace(static_cast<unsigned char>(state.back()))) state.pop_back();
  if (state == "up") return true;
  // Tunnels and point-to-point links say "unknown"; their flags tell.
  if (state != "unknown") return false;
  unsigned flags = 0;
  std::string text = ReadWholeFile(base + "flags");
  // ParseHex refuses the "x", so the prefix goes first: "0x1003" becomes "1003", whose lowest bit
  // is set, so the interface is up.
  if (text.starts_with("0x")) text = text.substr(2);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return ParseHex(text, flags) && (flags & kInterfaceUp) != 0;
}

class DesktopDevice : public DeviceService {
 public:
  DesktopDevice(std::filesystem::path dataDir, DesktopApp* window, MachineHooks hooks)
      : dataDir_(std::move(dataDir)), window_(window), hooks_(std::move(hooks)) {
    // With an error code the call does not throw: a folder that cannot be created costs a warning,
    // and the device is still built.
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) Log().warn("device: cannot create the data folder {}: {}", dataDir_.string(), ec.message());
  }

  NetworkReachability InternetReachability() override {
    return ReachabilityFromRoutes(hooks_.readFile("/proc/net/route"), hooks_.readFile("/proc/net/ipv6_route"),
                                  hooks_.interfaceUp);
  }

  bool OpenURL(const std::string& url) override {
    // An empty answer means the address may be opened; any other is the reason for refusal, and
    // the hook is then not called.
    if (const std::string refused = CheckOpenableAddress(url); !refused.empty()) {
      Log().warn("open: refused: {}", refused);
      return false;
    }
    return hooks_.openUrl(url);
  }

  bool SetClipboardText(const std::string& text) override { return hooks_.setClipboard(text); }

  void ShowNotice(const std::string& text) override {
    // Logged before the world check, so a notice raised without a scene still leaves a trace.
    Log().info("notice: {}", text);
    if (!World::Current()) return;  // no scene to show it in
    // The earlier notice goes before the new one is made, so that notices do not pile up on each
    // other.
    if (GameObject* earlier = notice_.get()) Destroy(earlier);
    notice_ = ObjectRef(&DesktopNotice::Show(text));
  }

  std::filesystem::path PersistentDataPath() override { return dataDir_; }

  std::optional<CapturedFrame> ReadScreenPixels() override {
    if (!window_) {
      Log().debug("device: there is no window to read the screen from");
      return std::nullopt;
    }
    return window_->ReadGameArea();
  }

  void ShareImage(const ShareImageRequest& request) override {
    // No share sheet here: the player is shown where the picture is.
    ShowNotice("Screenshot saved: " + request.file.string());
    // Goes through the same check as any address, so the folder must exist. The result is ignored
    // because the notice already names the file.
    OpenURL(FolderAddress(request.file.parent_path()));
  }

  void ShareText(const std::string& subject, const std::string& text) override {
    const std::string whole = subject + " " + text;
    // Either notice carries the whole text, so it can still be copied by hand when the clipboard
    // fails.
    if (SetClipboardText(whole))
      ShowNotice("Copied to the clipboard: " + whole);
    else
      ShowNotice("The clipboard cannot be reached. Share this: " + whole);
  }

 private:
  std::filesystem::path dataDir_;
  // Not owned, and may be null: reading the screen then gives nothing.
  DesktopApp* window_;
  MachineHooks hooks_;
  ObjectRef notice_;
};

}  // namespace

MachineHooks SystemMachineHooks() {
  MachineHooks hooks;
  hooks.openUrl = [](const std::string& url) {
    // SDL starts xdg-open with the address as its one argument: no shell.
    if (SDL_OpenURL(url.c_str()) != 0) {
      Log().warn("open: cannot open {}: {}", url, SDL_GetError());
      return false;
    }
    return true;
  };
  hooks.setClipboard = [](const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
      Log().warn("clipboard: {}", SDL_GetError());
      return false;
    }
    return true;
  };
  hooks.readFile = ReadWholeFile;
  hooks.interfaceUp = SystemInterfaceUp;
  return hooks;
}

std::unique_ptr<DeviceService> MakeDesktopDevice(const std::filesystem::path& dataDir, DesktopApp* window) {
  return MakeDesktopDevice(dataDir, window, SystemMachineHooks());
}

std::unique_ptr<DeviceService> MakeDesktopDevice(const std::filesystem::path& dataDir, DesktopApp* window,
                                                 MachineHooks hooks) {
  return std::make_unique<DesktopDevice>(dataDir, window, std::move(hooks));
}

void RegisterDesktopDeviceComponents() { RegisterComponent<DesktopNotice>(); }

// Returns an empty string when the address may be opened, else the reason it may not. Web
// addresses need a host; file addresses must name an existing folder on this machine.
std::string CheckOpenableAddress(const std::string& raw) {
  if (raw.empty()) return "the address is empty";
  // The address goes into the message, and the message into the log: no
  // control character of it reaches either.
  std::string url;
  bool plain = true;
  // Unsigned, so the bytes of UTF-8 letters count as 0x80 and up, not as negative values below
  // 0x20. A tab is written out as \x09; a space stays readable but still refuses the address.
  for (unsigned char c : raw) {
    if (c <= 0x20 || c == 0x7f) {
      plain = false;
      static constexpr char kHex[] = "0123456789ABCDEF";
      url += c == ' ' ? std::string(" ") : std::string("\\x") + kHex[c >> 4] + kHex[c & 0xF];
    } else {
      url += static_cast<char>(c);
    }
  }
  if (!plain) return "\"" + url + "\" holds a space or a control character";
  // From here `url` equals `raw`, as nothing was replaced. Without a colon the scheme is empty and
  // the last return refuses it.
  const size_t colon = url.find(':');
  const std::string scheme = colon == std::string::npos ? "" : Lower(url.substr(0, colon));
  const std::string rest = colon == std::string::npos ? "" : url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    if (!rest.starts_with("//")) return "\"" + url + "\" has no host";
    // With no "/", "?" or "#" after the host, find_first_of gives npos; less 2 it is still a huge
    // count, and substr stops at the end. "//me@host:80/x" gives "me@host:80", of which "host:80"
    // is kept below.
    const std::string authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    const size_t at = authority.rfind('@');
    const std::string hostPort = at == std::string::npos ? authority : authority.substr(at + 1);
    if (hostPort.empty() || hostPort[0] == ':') return "\"" + url + "\" has no host";
    return "";
  }
  if (scheme == "file") {
    std::string path = rest;
    // Both cuts keep the path's leading slash: "//localhost" is 11 characters, and "///home" less
    // 2 is "/home".
    if (path.starts_with("//localhost/"))
      path = path.substr(11);
    else if (path.starts_with("///"))
      path = path.substr(2);
    else
      return "\"" + url + "\" is not a file: address of a folder on this machine (file:///...)";
    std::string decoded;
    if (!PercentDecode(path, decoded)) return "\"" + url + "\" has a broken % escape";
    // Tested again after decoding, because "%0A" is three plain characters until it becomes a line
    // break. A space is fine here: folder names may hold one as "%20".
    for (unsigned char c : decoded)
      if (c < 0x20 || c == 0x7f) return "\"" + url + "\" names a path with a control character";
    std::error_code ec;
    if (!std::filesystem::is_directory(decoded, ec))
      return "\"" + url + "\": only folders are opened, and " + decoded + " is not one";
    return "";
  }
  return "\"" + url + "\": only http(s) addresses and folders (file:) are opened";
}

std::string FolderAddress(const std::filesystem::path& folder) {
  std::string out = "file://";
  for (unsigned char c : std::filesystem::absolute(folder).string()) {
    if (Unreserved(c) || c == '/') {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

// Only default routes count, those whose destination and mask or prefix length are all zero. One
// usable route in either table is enough, and a local network wins over a carrier when both are
// there.
NetworkReachability ReachabilityFromRoutes(std::string_view ipv4Routes, std::string_view ipv6Routes,
                                           const std::function<bool(const std::string&)>& interfaceUp) {
  bool local = false, carrier = false;
  auto consider = [&](const std::string& iface, unsigned flags) {
    if (iface == "lo" || !PlainInterfaceName(iface)) return;
    if ((flags & kRouteUp) == 0 || (flags & kRouteReject) != 0) return;
    // Asked last, so the interface's files are read only for a route that passed the cheaper
    // tests. Names starting with "ww" are Linux's mobile broadband interfaces.
    if (!interfaceUp(iface)) return;
    (iface.starts_with("ww") ? carrier : local) = true;
  };
  std::istringstream v4{std::string(ipv4Routes)};
  for (std::string line; std::getline(v4, line);) {
    // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT
    const auto w = Words(line);
    unsigned flags = 0;
    // "Flags" in the header is not hex, which drops that line. A default route reads like "eth0
    // 00000000 0101A8C0 0003 0 0 100 00000000": flags 3 include the up bit, and fields 1 and 7 are
    // zero.
    if (w.size() < 8 || !ParseHex(w[3], flags)) continue;  // the header, or not a route
    if (AllZero(w[1]) && w[1].size() == 8 && AllZero(w[7])) consider(w[0], flags);
  }
  std::istringstream v6{std::string(ipv6Routes)};
  for (std::string line; std::getline(v6, line);) {
    // dest prefix src prefix nexthop metric refcnt use flags iface
    const auto w = Words(line);
    unsigned flags = 0;
    if (w.size() < 10 || !ParseHex(w[8], flags)) continue;
    if (w[0].size() == 32 && AllZero(w[0]) && AllZero(w[1])) consider(w[9], flags);
  }
  if (local) return NetworkReachability::ReachableViaLocalAreaNetwork;
  if (carrier) return NetworkReachability::ReachableViaCarrierDataNetwork;
  return NetworkReachability::NotReachable;
}

}  // namespace tp::desktop
