/*
 * Plays the machine for scripts: calls from the game are recorded in lists, and the `device`
 * commands set what later calls answer or compare those records with what the script expects. The
 * ScriptedDevice holds all of this state and nothing here clears it, so an expectation looks back
 * over the whole run. DeviceCommand picks a branch by first word and word count, and returns an
 * empty string when the command is done or the expectation holds, else a message.
 */
#include "headless/services/ScriptedDevice.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "headless/ScenarioRunner.h"
#include "platform/Log.h"
#include "platform/UI.h"

namespace tp {

ScriptedDevice::ScriptedDevice(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {
  std::error_code ec;
  // The error_code overload reports failure through `ec` instead of throwing, so a folder that
  // cannot be made costs a warning and the device is still built with this path.
  std::filesystem::create_directories(dataDir_, ec);
  if (ec) Log().warn("device: cannot create the data folder {}: {}", dataDir_.string(), ec.message());
}

bool ScriptedDevice::OpenURL(const std::string& url) {
  // Recorded before the answer is given, so `device expect url` also finds an address whose
  // opening was told to fail.
  openedUrls_.push_back(url);
  Log().info("device: open {}", url);
  return openSucceeds_;
}

bool ScriptedDevice::SetClipboardText(const std::string& text) {
  // From the first call on the optional holds a value, which keeps "set to an empty text" distinct
  // from "never set".
  clipboard_ = text;
  return true;
}

void ScriptedDevice::ShowNotice(const std::string& text) {
  notices_.push_back(text);
  Log().info("notice: {}", text);
}

std::optional<CapturedFrame> ScriptedDevice::ReadScreenPixels() {
  ++screenReads_;
  CapturedFrame frame;
  frame.width = Screen::width();
  frame.height = Screen::height();
  // Three values per pixel, all zero. The casts come before the multiplication so that it is done
  // in size_t, not int: 1920 x 1080 gives 6220800 values.
  frame.rgb.assign(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 3, 0);
  return frame;
}

void ScriptedDevice::ShareImage(const ShareImageRequest& request) {
  // The request is kept, not the picture itself; `device expect share` later looks for the file
  // under the recorded path.
  imageShares_.push_back(request);
  Log().info("device: share {}", request.file.filename().string());
}

void ScriptedDevice::ShareText(const std::string& subject, const std::string& text) {
  textShares_.push_back({subject, text});
  Log().info("device: share text \"{}\"", subject);
}

std::tm ScriptedDevice::LocalTime() { return clock_ ? *clock_ : DeviceService::LocalTime(); }

std::optional<std::tm> ParseLocalClock(const std::string& date, const std::string& time) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  // `tail` catches anything after the third number: sscanf returns 3 only when the text ends
  // there. "2024-02-2x" has the right length, but its 'x' lands in `tail`, the result is 4 and the
  // date is refused.
  if (date.size() != 10 || std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &y, &mo, &d, &tail) != 3) return std::nullopt;
  if (time.size() != 8 || std::sscanf(time.c_str(), "%2d:%2d:%2d%c", &h, &mi, &s, &tail) != 3) return std::nullopt;
  // February has 29 days here; the leap test below takes the 29th away in ordinary years. By that
  // test 2000 is a leap year (divisible by 400) and 1900 is not.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // The month is checked first because it indexes kDays; the || chain stops before the lookup when
  // it is out of range.
  if (mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] || (mo == 2 && d == 29 && !leap)) return std::nullopt;
  // %2d accepts a sign, so "-1:00:00" passes the length and format checks and is stopped only by
  // the tests for negatives. A leap second, 60, is refused too.
  if (h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0) return std::nullopt;
  std::tm local{};
  // std::tm counts years from 1900 and months from 0: 2024-03-05 is stored as 124, 2, 5. The
  // weekday and day of the year stay 0, since nothing here computes them.
  local.tm_year = y - 1900;
  local.tm_mon = mo - 1;
  local.tm_mday = d;
  local.tm_hour = h;
  local.tm_min = mi;
  local.tm_sec = s;
  // A negative value leaves it to mktime to work out whether daylight saving time applies.
  local.tm_isdst = -1;
  return local;
}

namespace {

std::string Quoted(const std::string& s) { return "\"" + LogQuote(s) + "\""; }

std::string Listed(const std::vector<std::string>& items) {
  // Bare, without quotes, so an empty list reads differently from a list holding the text "none".
  if (items.empty()) return "none";
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : ", ") + Quoted(item);
  return out;
}

std::string DeviceCommand(ScriptedDevice& device, const std::vector<std::string>& a) {
  const auto n = a.size();
  // The word count is tested before the words are read. A known word with the wrong count, such as
  // `network` alone, matches no branch and ends at the full usage text.
  if (n == 2 && a[0] == "network") {
    if (a[1] == "on")
      device.SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    else if (a[1] == "carrier")
      device.SetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    else if (a[1] == "off")
      device.SetReachability(NetworkReachability::NotReachable);
    else
      return "usage: device network on|off|carrier";
    return "";
  }
  if (n == 3 && a[0] == "clock") {
    auto local = ParseLocalClock(a[1], a[2]);
    if (!local) return "device clock: " + Quoted(a[1] + " " + a[2]) + " is not a date and time (YYYY-MM-DD HH:MM:SS)";
    device.SetClock(*local);
    return "";
  }
  if (n == 2 && a[0] == "open") {
    if (a[1] == "fails")
      device.SetOpenSucceeds(false);
    else if (a[1] == "works")
      device.SetOpenSucceeds(true);
    else
      return "usage: device open fails|works";
    return "";
  }
  if (n == 2 && a[0] == "editor") {
    if (a[1] == "on")
      device.SetEditor(true);
    else if (a[1] == "off")
      device.SetEditor(false);
    else
      return "usage: device editor on|off";
    return "";
  }
  // At least two words are needed before a[1] can be bound. An unknown expectation, or one with a
  // wrong count, leaves this block for the usage text at the end.
  if (n >= 2 && a[0] == "expect") {
    const std::string& what = a[1];
    if (n == 3 && what == "url") {
      const auto& urls = device.openedUrls();
      // An exact match anywhere in the record is enough; order and repeats do not matter.
      if (std::find(urls.begin(), urls.end(), a[2]) == urls.end())
        return "expected the address " + Quoted(a[2]) + " opened, found " + Listed(urls);
      return "";
    }
    if (n == 2 && what == "no-url") {
      if (!device.openedUrls().empty()) return "expected no address opened, found " + Listed(device.openedUrls());
      return "";
    }
    if (n == 3 && what == "notice") {
      const auto& notices = device.notices();
      if (std::find(notices.begin(), notices.end(), a[2]) == notices.end())
        return "expected the notice " + Quoted(a[2]) + ", found " + Listed(notices);
      return "";
    }
    if (n == 3 && what == "clipboard") {
      const auto& clip = device.clipboard();
      // An optional without a value is unequal to every string, so expecting an empty text still
      // fails when nothing was ever copied.
      if (clip != a[2])
        return "expected the clipboard " + Quoted(a[2]) + ", found " + (clip ? Quoted(*clip) : "nothing");
      return "";
    }
    if (n == 3 && what == "share") {
      const auto& shares = device.imageShares();
      if (shares.empty()) return "expected a picture shared as " + Quoted(a[2]) + ", found none";
      // Only the latest share is compared, first by file name without its folder, then by whether
      // the file exists.
      const auto& file = shares.back().file;
      if (file.filename().string() != a[2])
        return "expected a picture shared as " + Quoted(a[2]) + ", found " + Quoted(file.filename().string());
      std::error_code ec;
      // With `ec` passed, a path that cannot be examined counts as no file instead of throwing.
      if (!std::filesystem::is_regular_file(file, ec))
        return "expected the shared picture " + Quoted(file.string()) + " on disk, found no file";
      return "";
    }
    if (n == 2 && what == "no-share") {
      if (!device.imageShares().empty())
        return "expected no picture shared, found " + std::to_string(device.imageShares().size());
      return "";
    }
    if (n == 4 && what == "text-share") {
      const auto& shares = device.textShares();
      if (shares.empty()) return "expected a text shared, found none";
      const auto& last = shares.back();
      if (last.subject != a[2] || last.text != a[3])
        return "expected the text share " + Quoted(a[2]) + " " + Quoted(a[3]) + ", found " + Quoted(last.subject) +
               " " + Quoted(last.text);
      return "";
    }
    if (n == 3 && what == "screen-reads") {
      char* end = nullptr;
      const long want = std::strtol(a[2].c_str(), &end, 10);
      // The empty text needs its own test: strtol gives 0 for it and leaves `end` on the
      // terminator, just as for a complete number.
      if (a[2].empty() || *end != '\0' || want < 0) return "usage: device expect screen-reads N";
      if (device.screenReads() != want)
        return "expected " + a[2] + " screen reads, found " + std::to_string(device.screenReads());
      return "";
    }
  }
  return "usage: device network on|off|carrier | device clock YYYY-MM-DD HH:MM:SS | device open fails|works | "
         "device editor on|off | device expect url URL | device expect no-url | device expect notice TEXT | device "
         "expect clipboard TEXT | "
         "device expect share FILE-NAME | device expect no-share | device expect text-share SUBJECT TEXT | "
         "device expect screen-reads N";
}

}  // namespace

void AddScriptedDeviceCommands(ScenarioRunner& runner, ScriptedDevice& device) {
  // The command keeps a reference to `device`, which must therefore outlive every run of the
  // command.
  runner.AddCommand("device", [&device](const std::vector<std::string>& args) { return DeviceCommand(device, args); });
}

}  // namespace tp
