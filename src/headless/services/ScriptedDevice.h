// The machine of a headless run: a network that is on until a script turns
// it off, a clock that a script may fix, a blank screen, and a record of
// every address opened, clipboard text, notice and share, for scripts and
// tests to assert on. Nothing leaves the process.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Device.h"

namespace tp {

class ScenarioRunner;

class ScriptedDevice : public DeviceService {
 public:
  // `dataDir` is the run's data folder (created if missing).
  explicit ScriptedDevice(std::filesystem::path dataDir);

  NetworkReachability InternetReachability() override { return reachability_; }
  // Records the address; answers `openSucceeds` (true unless a script says).
  bool OpenURL(const std::string& url) override;
  bool SetClipboardText(const std::string& text) override;
  void ShowNotice(const std::string& text) override;
  std::filesystem::path PersistentDataPath() override { return dataDir_; }
  // Nothing is drawn headless: a black frame of the Screen's size.
  std::optional<CapturedFrame> ReadScreenPixels() override;
  void ShareImage(const ShareImageRequest& request) override;
  void ShareText(const std::string& subject, const std::string& text) override;
  // The fixed clock once one is set, else the machine's.
  std::tm LocalTime() override;
  // False unless a script plays the development editor.
  bool IsEditor() override { return editor_; }

  struct TextShare {
    std::string subject;
    std::string text;
  };

  void SetReachability(NetworkReachability reachability) { reachability_ = reachability; }
  void SetClock(const std::tm& local) { clock_ = local; }
  void SetOpenSucceeds(bool succeeds) { openSucceeds_ = succeeds; }
  void SetEditor(bool editor) { editor_ = editor; }

  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  const std::vector<std::string>& notices() const { return notices_; }
  const std::vector<ShareImageRequest>& imageShares() const { return imageShares_; }
  const std::vector<TextShare>& textShares() const { return textShares_; }
  const std::optional<std::string>& clipboard() const { return clipboard_; }
  int screenReads() const { return screenReads_; }

 private:
  std::filesystem::path dataDir_;
  NetworkReachability reachability_ = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::optional<std::tm> clock_;
  bool openSucceeds_ = true;
  bool editor_ = false;
  std::vector<std::string> openedUrls_;
  std::vector<std::string> notices_;
  std::vector<ShareImageRequest> imageShares_;
  std::vector<TextShare> textShares_;
  std::optional<std::string> clipboard_;
  int screenReads_ = 0;
};

// Parses "YYYY-MM-DD" and "HH:MM:SS" into a local time; nullopt when either
// is not a valid date or time of day.
std::optional<std::tm> ParseLocalClock(const std::string& date, const std::string& time);

// `device network on|off|carrier`, `device clock YYYY-MM-DD HH:MM:SS`,
// `device open fails|works`, `device editor on|off`, and the expectations `device expect url URL`,
// `device expect no-url`, `device expect notice TEXT`, `device expect
// clipboard TEXT`, `device expect share FILE-NAME`, `device expect no-share`,
// `device expect text-share SUBJECT TEXT`, `device expect screen-reads N`.
void AddScriptedDeviceCommands(ScenarioRunner& runner, ScriptedDevice& device);

}  // namespace tp
