/*
 * Loads a JSON settings file into a struct of strings, driven by a table that pairs each JSON path
 * with a struct member and a pattern. The reader checks the file as a whole first, then walks the
 * table and copies values that match. Faults come in two grades: a wrong file shape or a value
 * that is not a string rejects everything, while a badly formed string costs only its own setting
 * and adds a warning.
 */
#include "platform/DeploymentSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

namespace tp {

namespace {

using nlohmann::json;

// One setting: where it sits in the file, where it goes, and the form its
// value must have (an empty value is always allowed: the feature is off).
struct Field {
  const char* pointer;
  std::string DeploymentSettings::*member;
  const char* form;  // the name of the form, for the warning
  const std::regex* pattern;
};

// Differs from kAdUnit only in the separator, ~ against /, so an application id and an ad-unit id
// put in each other's place are both turned down.
const std::regex kAppId(R"(ca-app-pub-[0-9]{16}~[0-9]{10})");
const std::regex kAdUnit(R"(ca-app-pub-[0-9]{16}/[0-9]{10})");
const std::regex kDigits(R"([0-9]{1,32})");
// The port is optional, and a query or fragment is accepted only after a slash that follows the
// host or port.
const std::regex kHttps(R"(https://[A-Za-z0-9.-]+(:[0-9]{1,5})?(/[A-Za-z0-9._~:/?#\[\]@!$&'()*+,;=%-]*)?)");
const std::regex kUuid(R"([0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12})");
const std::regex kWord(R"([A-Za-z0-9:._-]{1,200})");

// A new setting needs a row here as well as its struct member. Warnings come out in row order.
const Field kFields[] = {
    {"/ads/android/appId", &DeploymentSettings::AndroidAPPID, "ca-app-pub-<16 digits>~<10 digits>", &kAppId},
    {"/ads/android/banner", &DeploymentSettings::AndroidBanner, "ca-app-pub-<16 digits>/<10 digits>", &kAdUnit},
    {"/ads/android/interstitial", &DeploymentSettings::AndroidInterstitial, "ca-app-pub-<16 digits>/<10 digits>",
     &kAdUnit},
    {"/ads/android/rewarded", &DeploymentSettings::AndroidRewarded, "ca-app-pub-<16 digits>/<10 digits>", &kAdUnit},
    {"/ads/ios/appId", &DeploymentSettings::iOSAPPID, "ca-app-pub-<16 digits>~<10 digits>", &kAppId},
    {"/ads/ios/banner", &DeploymentSettings::iOSBanner, "ca-app-pub-<16 digits>/<10 digits>", &kAdUnit},
    {"/ads/ios/interstitial", &DeploymentSettings::iOSInterstitial, "ca-app-pub-<16 digits>/<10 digits>", &kAdUnit},
    {"/ads/ios/rewarded", &DeploymentSettings::iOSRewarded, "ca-app-pub-<16 digits>/<10 digits>", &kAdUnit},
    {"/social/appId", &DeploymentSettings::facebookAppId, "digits", &kDigits},
    {"/social/appLink", &DeploymentSettings::facebookAppLink, "an https:// address", &kHttps},
    {"/social/sharePicture", &DeploymentSettings::sharePictureUrl, "an https:// address", &kHttps},
    {"/push/oneSignalAppId", &DeploymentSettings::oneSignalAppId, "a UUID (8-4-4-4-12 hexadecimal digits)", &kUuid},
    {"/push/firebase/projectId", &DeploymentSettings::firebaseProjectId, "letters, digits, - _ . :", &kWord},
    {"/push/firebase/senderId", &DeploymentSettings::firebaseSenderId, "digits", &kDigits},
    {"/push/firebase/appId", &DeploymentSettings::firebaseAppId, "letters, digits, - _ . :", &kWord},
    {"/push/firebase/apiKey", &DeploymentSettings::firebaseApiKey, "letters, digits, - _ . :", &kWord},
    {"/store/android", &DeploymentSettings::androidStorePage, "an https:// address", &kHttps},
    {"/store/iosDeveloper", &DeploymentSettings::iosDeveloperPage, "an https:// address", &kHttps},
};

constexpr int kVersion = 1;

}  // namespace

std::string ReadDeploymentSettings(const std::filesystem::path& file, DeploymentSettings& out,
                                   std::vector<std::string>& warnings) {
  // Cleared before the first check, so that every early return leaves no values from a previous
  // read.
  out = DeploymentSettings{};
  const std::string where = "deployment settings " + file.string();
  // Binary mode keeps the bytes as stored, so the byte position in the parse error fits the file.
  std::ifstream in(file, std::ios::binary);
  if (!in) return where + ": cannot be read (missing?); the online services are off";
  std::stringstream text;
  text << in.rdbuf();
  json doc;
  try {
    doc = json::parse(text.str());
  } catch (const json::parse_error& e) {
    return where + ": not JSON (at byte " + std::to_string(e.byte) + "); the online services are off";
  }
  if (!doc.is_object()) return where + ": expected a JSON object; the online services are off";
  // The version must be a number: the string "1" is refused.
  if (!doc.contains("version") || doc["version"] != kVersion)
    return where + ": expected \"version\": " + std::to_string(kVersion) + "; the online services are off";

  // Values gather here so that a later row's failure cannot leave `out` half filled; warnings
  // already added stay.
  DeploymentSettings read;
  for (const Field& f : kFields) {
    const json::json_pointer pointer(f.pointer);
    if (!doc.contains(pointer)) continue;  // not set: that feature is off
    const json& value = doc[pointer];
    // A null ends up here and rejects the whole file, unlike an empty string, which just leaves
    // its setting off.
    if (!value.is_string()) return where + ": " + f.pointer + " must be a string; the online services are off";
    const std::string s = value.get<std::string>();
    if (s.empty()) continue;
    // The value is not repeated: some of them are not for logs.
    if (!std::regex_match(s, *f.pattern)) {
      warnings.push_back(where + ": " + f.pointer + " is not " + f.form + "; that feature is off");
      continue;
    }
    read.*f.member = s;
  }
  out = std::move(read);
  return "";
}

}  // namespace tp
