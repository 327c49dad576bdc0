// What the game asks of the machine it runs on, beyond the engine: the
// network state, opening a web page or a folder, the clipboard, a short
// notice over the game, the data folder, the share sheet and reading the
// frame just drawn.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tp {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// A frame as read from the screen: rows top to bottom, 3 bytes (RGB) a pixel.
struct CapturedFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// A picture handed to the share sheet: the file itself, never an address of
// it, so that no other program is given a path into the game's private folder.
struct ShareImageRequest {
  std::filesystem::path file;
  std::string text;
  std::string subject;
  std::string mimeType = "image/png";
};

class DeviceService {
 public:
  virtual ~DeviceService() = default;
  // Read from the machine's own state; never by contacting a host.
  virtual NetworkReachability InternetReachability() = 0;
  // Opens an http(s) address in the browser, or a folder (a file: address) in
  // the file manager; false when there is nothing to open it with. The
  // address goes to the opener as it is, never through a shell.
  virtual bool OpenURL(const std::string& url) = 0;
  virtual bool SetClipboardText(const std::string& text) = 0;
  // A short notice over the game, gone by itself after a few seconds.
  virtual void ShowNotice(const std::string& text) = 0;
  // The folder the game may write its own files to (it exists).
  virtual std::filesystem::path PersistentDataPath() = 0;
  // True while running inside the development editor; never on the desktop.
  virtual bool IsEditor() { return false; }
  // The frame drawn last; call from a routine waiting for the end of the
  // frame. nullopt when nothing can be read.
  virtual std::optional<CapturedFrame> ReadScreenPixels() = 0;
  virtual void ShareImage(const ShareImageRequest& request) = 0;
  virtual void ShareText(const std::string& subject, const std::string& text) = 0;
  // The local wall-clock time to the second (the names of files the game
  // writes); a test's device gives a fixed one.
  virtual std::tm LocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
  }
  virtual void Tick(float /*unscaledSeconds*/) {}
};

}  // namespace tp
