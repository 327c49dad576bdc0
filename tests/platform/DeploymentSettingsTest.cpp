/*
 * Writes small JSON documents into a temporary folder, reads them through ReadDeploymentSettings
 * and checks its two ways of reporting trouble. The returned string is empty when the file reads
 * and holds an error line when it does not, while the warnings list names single values dropped
 * from a file that still reads. The cases go from complete documents through unreadable ones to
 * single malformed or absent values. Each test makes its own settings object and warnings list, so
 * no test depends on what another left behind.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/DeploymentSettings.h"
#include "support/TempDir.h"

namespace tp {
namespace {

// Owns the folder the file is written to, so a test keeps this object alive until the read is
// done.
struct SettingsFile {
  test::TempDir dir{"tp-deploy"};
  std::filesystem::path Write(const std::string& text) {
    const auto file = dir.Path() / "DeploymentSettings.json";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the path is returned.
    std::ofstream(file) << text;
    return file;
  }
};

// The ads section has an android part only, which is why the test below expects iOSAPPID to be
// empty although this file is complete otherwise.
const char* kGood = R"({
  "version": 1,
  "ads": {"android": {"appId": "ca-app-pub-1234567890123456~1234567890",
                      "banner": "ca-app-pub-1234567890123456/0000000001",
                      "interstitial": "ca-app-pub-1234567890123456/0000000002",
                      "rewarded": "ca-app-pub-1234567890123456/0000000003"}},
  "social": {"appId": "123456", "appLink": "https://example.com/app", "sharePicture": "https://example.com/p.png"},
  "push": {"oneSignalAppId": "0a1b2c3d-0000-4000-8000-00000000abcd",
           "firebase": {"projectId": "tp-test", "senderId": "42", "appId": "1:42:android:ff", "apiKey": "k-1"}},
  "store": {"android": "https://example.com/store", "iosDeveloper": "https://example.com/dev"}
})";

TEST(DeploymentSettings, ReadsEveryValueOfAGoodFile) {
  SettingsFile f;
  DeploymentSettings s;
  std::vector<std::string> warnings;
  ASSERT_EQ(ReadDeploymentSettings(f.Write(kGood), s, warnings), "");
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(s.AndroidAPPID, "ca-app-pub-1234567890123456~1234567890");
  EXPECT_EQ(s.AndroidRewarded, "ca-app-pub-1234567890123456/0000000003");
  EXPECT_EQ(s.iOSAPPID, "");
  EXPECT_EQ(s.facebookAppLink, "https://example.com/app");
  EXPECT_EQ(s.oneSignalAppId, "0a1b2c3d-0000-4000-8000-00000000abcd");
  EXPECT_EQ(s.firebaseApiKey, "k-1");
  EXPECT_EQ(s.androidStorePage, "https://example.com/store");
  EXPECT_EQ(s.iosDeveloperPage, "https://example.com/dev");
}

TEST(DeploymentSettings, TheShippedFileReadsWithoutWarnings) {
  DeploymentSettings s;
  std::vector<std::string> warnings;
  const auto file = std::filesystem::path(TP_BUILTIN_ASSETS) / "DeploymentSettings.json";
  ASSERT_EQ(ReadDeploymentSettings(file, s, warnings), "");
  // The message is evaluated only when the check fails, that is when the list has an entry, so
  // front() is valid there.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_FALSE(s.AndroidAPPID.empty());
  EXPECT_FALSE(s.androidStorePage.empty());
}

// A file that does not read turns every feature off, with one line that says
// where and why.
TEST(DeploymentSettings, ABadFileIsOneLineAndEveryFeatureOff) {
  struct Case {
    const char* text;  // nullptr: no file at all
    const char* says;
  };
  // The rows go from the outside in: no file, broken syntax, a root that is not an object, the
  // version absent or different, then a value of the wrong type. Both version rows look for the
  // same text because the message names the version that is expected.
  const Case cases[] = {
      {nullptr, "cannot be read"},
      {"{\"version\": 1,", "not JSON"},
      {"[1, 2]", "expected a JSON object"},
      {"{\"ads\": {}}", "\"version\": 1"},
      {"{\"version\": 2}", "\"version\": 1"},
      {"{\"version\": 1, \"store\": {\"android\": 7}}", "/store/android must be a string"},
  };
  for (const Case& c : cases) {
    SettingsFile f;
    const auto file = c.text ? f.Write(c.text) : f.dir.Path() / "missing.json";
    DeploymentSettings s;
    // A value put in beforehand tells a field that was cleared from one that was merely left
    // alone.
    s.androidStorePage = "left over";
    std::vector<std::string> warnings;
    const std::string err = ReadDeploymentSettings(file, s, warnings);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_NE(err.find(file.string()), std::string::npos) << err;
    EXPECT_NE(err.find("the online services are off"), std::string::npos) << err;
    EXPECT_EQ(s.androidStorePage, "") << "nothing of a bad file is used";
  }
}

// One value in the wrong form turns that feature off and is named, without
// repeating the value (some are not for logs).
TEST(DeploymentSettings, AValueInTheWrongFormIsClearedAndNamed) {
  struct Case {
    const char* pointer;
    const char* json;
    // A pointer to member lets one loop check a different field in each row.
    std::string DeploymentSettings::*member;
  };
  // Most rows break one detail of a valid form. The banner row, for example, holds a well-formed
  // app id, with ~ where a banner has /, and the store row uses http in place of https.
  const Case cases[] = {
      {"/ads/android/appId", R"({"ads": {"android": {"appId": "ca-app-pub-123/456"}}})",
       &DeploymentSettings::AndroidAPPID},
      {"/ads/android/banner", R"({"ads": {"android": {"banner": "ca-app-pub-1234567890123456~1234567890"}}})",
       &DeploymentSettings::AndroidBanner},
      {"/social/appLink", R"({"social": {"appLink": "javascript:alert-1"}})", &DeploymentSettings::facebookAppLink},
      {"/store/android", R"({"store": {"android": "http://example.com/plain"}})",
       &DeploymentSettings::androidStorePage},
      {"/store/iosDeveloper", R"({"store": {"iosDeveloper": "https://example.com/a b"}})",
       &DeploymentSettings::iosDeveloperPage},
      {"/push/oneSignalAppId", R"({"push": {"oneSignalAppId": "not-a-uuid"}})", &DeploymentSettings::oneSignalAppId},
      {"/push/firebase/apiKey", R"({"push": {"firebase": {"apiKey": "secret with spaces"}}})",
       &DeploymentSettings::firebaseApiKey},
  };
  for (const Case& c : cases) {
    SettingsFile f;
    std::string text = c.json;
    // Position 1 is just after the opening brace, so {"ads": ...} becomes {"version": 1, "ads":
    // ...}. Without a version the whole file would be refused and no single value would be judged.
    text.insert(1, "\"version\": 1, ");
    DeploymentSettings s;
    std::vector<std::string> warnings;
    ASSERT_EQ(ReadDeploymentSettings(f.Write(text), s, warnings), "") << c.pointer;
    // This stops the test on any other count, so the index 0 used below exists.
    ASSERT_EQ(warnings.size(), 1u) << c.pointer;
    EXPECT_NE(warnings[0].find(c.pointer), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("that feature is off"), std::string::npos) << warnings[0];
    // Just the apiKey row contains this text, so that row is the one that shows the value stays
    // out of the message.
    EXPECT_EQ(warnings[0].find("secret with spaces"), std::string::npos) << warnings[0];
    EXPECT_EQ(s.*c.member, "") << c.pointer;
  }
}

TEST(DeploymentSettings, MissingOrEmptyValuesAreFeaturesOffWithoutWarnings) {
  SettingsFile f;
  DeploymentSettings s;
  std::vector<std::string> warnings;
  // This covers both forms of an unset value: appLink is present but empty, and the ads section is
  // absent altogether.
  ASSERT_EQ(ReadDeploymentSettings(f.Write(R"({"version": 1, "social": {"appLink": ""}})"), s, warnings), "");
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(s.facebookAppLink, "");
  EXPECT_EQ(s.AndroidAPPID, "");
}

}  // namespace
}  // namespace tp
