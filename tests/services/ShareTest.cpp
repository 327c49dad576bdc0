/*
 * Drives the screenshot share, the text share and the store rating button against a scripted
 * device that records screen reads, shares and opened addresses. A share is started by a direct
 * call, is finished by the next frame, and is then checked at both ends: the PNG in the temporary
 * data folder and the request handed to the device. While it runs, the button's image is disabled
 * and `_isProcessing` is set, and both must be restored even when the picture cannot be written.
 * The device clock is fixed because the file name comes from it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/UI.h"
#include "services/ShareAndRate.h"
#include "services/SharePushFixture.h"
#include "services/ShareScreenShoot.h"
#include "services/shareController.h"
#include "support/LogCapture.h"

namespace tp {
namespace {

constexpr const char* kShareScene = R"({"version": 1, "name": "Test", "objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Share", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}
  ]},
  {"name": "Sharing", "components": [
    {"type": "ShareScreenShoot", "buttonShare": "Canvas/Share", "mensaje": "Look how far I got!"},
    {"type": "shareController"},
    {"type": "ShareAndRate"}
  ]}
]})";

// The defaults mean "not a PNG", which is also what a missing or short file gives.
struct PngSize {
  bool isPng = false;
  int width = 0, height = 0;
};

// The signature and the IHDR chunk's size fields, big-endian.
PngSize ReadPngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> head((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PngSize size;
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 24 bytes reach the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type, then
  // 4 each for width and height. Checking the length first keeps the reads below inside the
  // buffer.
  if (head.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), head.begin())) return size;
  // For example, the bytes 00 00 02 D0 give 2 * 256 + 208 = 720.
  auto be32 = [&](size_t at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
  size.isPng = std::string(head.begin() + 12, head.begin() + 16) == "IHDR";
  size.width = be32(16);
  size.height = be32(20);
  return size;
}

class ShareTest : public servicetest::SharePushFixture {
 protected:
  // The order matters: the services go in before the scene loads, and the device whose clock is
  // set exists only once they are installed. The step plays the components' first frame, so a test
  // begins with them started.
  ShareTest() {
    UseServices();
    LoadScene(kShareScene);
    Step();
    device().SetClock(*ParseLocalClock("2019-03-07", "15:42:10"));
  }
  ScriptedDevice& device() { return *fakes.device; }
  ShareScreenShoot& share() { return *FindComponent<ShareScreenShoot>(); }
  Image& buttonImage() { return *world.Find("Canvas/Share")->GetComponent<Image>(); }
};

TEST(ShareFileName, IsTheLocalTimeToTheSecond) {
  struct Case {
    const char* date;
    const char* time;
    const char* name;
  };
  // The cases cover zero padding (five seconds past midnight gives 000005), the last day of a year
  // and a leap day.
  for (const Case& c : {Case{"2019-03-07", "15:42:10", "2019-03-07-154210.png"},
                        Case{"2020-12-31", "00:00:05", "2020-12-31-000005.png"},
                        Case{"2024-02-29", "23:59:59", "2024-02-29-235959.png"}}) {
    auto local = ParseLocalClock(c.date, c.time);
    ASSERT_TRUE(local) << c.date << " " << c.time;
    EXPECT_EQ(ShareScreenShoot::CaptureFileName(*local), c.name);
  }
}

TEST_F(ShareTest, ASharePutsAPictureOfTheScreenInTheDataFolderAndHandsTheFileOver) {
  share().ButtonShare();
  EXPECT_FALSE(buttonImage().enabled());
  EXPECT_TRUE(share()._isProcessing);
  Step();

  // The name follows from the clock set in the constructor, 2019-03-07 at 15:42:10.
  const std::filesystem::path file = data.Path() / "2019-03-07-154210.png";
  const PngSize png = ReadPngSize(file);
  EXPECT_TRUE(png.isPng);
  EXPECT_EQ(png.width, Screen::width());
  EXPECT_EQ(png.height, Screen::height());
  ASSERT_EQ(device().imageShares().size(), 1u);
  const ShareImageRequest& request = device().imageShares()[0];
  EXPECT_EQ(request.file, file);
  EXPECT_EQ(request.text, "Look how far I got!");
  EXPECT_EQ(request.subject, "SUBJECT");
  EXPECT_EQ(request.mimeType, "image/png");
  EXPECT_TRUE(buttonImage().enabled());
  EXPECT_FALSE(share()._isProcessing);
}

TEST_F(ShareTest, ASecondTapWhileAShareIsPreparedStartsNoSecondCapture) {
  share().ButtonShare();
  share().ButtonShare();
  EXPECT_FALSE(buttonImage().enabled());
  // One frame is enough for a share; the extra two would let a wrongly started second capture show
  // up in the counts.
  Step(3);
  EXPECT_EQ(device().screenReads(), 1);
  EXPECT_EQ(device().imageShares().size(), 1u);
  EXPECT_TRUE(buttonImage().enabled());
  // Once it has ended, a tap shares again.
  share().ButtonShare();
  Step();
  // The count runs over the whole test: one read for the double tap and one for this later tap.
  EXPECT_EQ(device().screenReads(), 2);
}

TEST_F(ShareTest, InTheEditorThePictureIsWrittenButNotShared) {
  device().SetEditor(true);
  share().ButtonShare();
  Step();
  EXPECT_TRUE(std::filesystem::is_regular_file(data.Path() / "2019-03-07-154210.png"));
  EXPECT_TRUE(device().imageShares().empty());
  EXPECT_TRUE(buttonImage().enabled());
}

TEST_F(ShareTest, APictureThatCannotBeWrittenIsNotSharedAndTheButtonComesBack) {
  // The data folder is gone and a file stands in its place.
  std::filesystem::remove_all(data.Path());
  // The temporary stream is closed at the end of the statement, so the file is on disk before the
  // share tries to use its path as a folder.
  std::ofstream(data.Path()) << "not a folder";
  test::LogCapture log;
  share().ButtonShare();
  Step();
  // Appending an empty path adds the trailing separator, so the match covers the folder part of
  // the message and leaves the file name open.
  const auto lines = log.Matching("share: no picture to share: cannot write " + (data.Path() / "").string());
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_TRUE(device().imageShares().empty());
  EXPECT_TRUE(buttonImage().enabled());
  EXPECT_FALSE(share()._isProcessing);
  std::filesystem::remove(data.Path());
  std::filesystem::create_directory(data.Path());  // for the folder's own clean-up
}

TEST_F(ShareTest, TheTextShareSendsTheSubjectWithItsTwoSpacesAndTheStoreLink) {
  FindComponent<shareController>()->ShareBtnTextShare();
  ASSERT_EQ(device().textShares().size(), 1u);
  EXPECT_EQ(device().textShares()[0].subject, "Download now !  our wonderful game");
  EXPECT_EQ(device().textShares()[0].text, "https://example.invalid/store/android");
}

TEST_F(ShareTest, RateUsOpensTheAndroidStorePage) {
  FindComponent<ShareAndRate>()->RateUs();
  EXPECT_EQ(device().openedUrls(), std::vector<std::string>{"https://example.invalid/store/android"});
}

TEST_F(ShareTest, WithoutAStorePageSettingNeitherTheRatingNorTheTextShareGoesOut) {
  settings.androidStorePage.clear();
  // The constructor installed services while the page was still set, so they are made again from
  // the cleared setting. The scene stays loaded, and its components have to work with the new set.
  UseServices();
  test::LogCapture log;
  FindComponent<ShareAndRate>()->RateUs();
  FindComponent<shareController>()->ShareBtnTextShare();
  EXPECT_TRUE(device().openedUrls().empty());
  EXPECT_TRUE(device().textShares().empty());
  // One line from each of the two calls.
  EXPECT_EQ(log.Matching("store.android is not set").size(), 2u);
}

}  // namespace
}  // namespace tp
