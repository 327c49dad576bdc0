// The desktop device: which addresses reach the opener, what a share does,
// the notices over the game, the network state read from route tables, and
// the PNG the screenshot share writes. No browser is started: the opener
// and the clipboard are the test's.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "desktop/services/DesktopDevice.h"
#include "desktop/services/DesktopNotice.h"
#include "engine/World.h"
#include "platform/ImageConversion.h"
#include "platform/Scene.h"
#include "platform/UI.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace tp::desktop {
namespace {

namespace fs = std::filesystem;

// CheckOpenableAddress returns an empty string for an address that may be opened and the reason
// for a refusal otherwise. A web address needs a host, and a file address must name an existing
// folder on this machine.
TEST(DesktopOpenURL, OpensWebAddressesAndFoldersOnly) {
  test::TempDir dir("tp-open");
  const fs::path spaced = dir.Path() / "my shots";
  fs::create_directory(spaced);
  // This file exists, so its refusal below comes from its not being a folder, unlike the missing
  // path.
  std::ofstream(dir.Path() / "a.png") << "x";
  const std::string folder = "file://" + dir.Path().string();
  struct Case {
    std::string url;
    bool opens;
  };
  // The near misses matter most: the scheme is matched without regard to case, a port or an empty
  // part is no host, and blanks and line breaks are refused. In file addresses %zz is no valid
  // escape, and %0a is valid but stands for a line break.
  const std::vector<Case> cases = {
      {"https://example.com/store?id=1", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"https://user@example.com:8443/x", true},
      {folder, true},
      {FolderAddress(spaced), true},
      {"file://localhost" + dir.Path().string(), true},
      {"", false},
      {"example.com", false},
      {"/tmp", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/file", false},
      {"mailto:someone@example.com", false},
      {"steam://run/1", false},
      {"http://", false},
      {"https:///path", false},
      {"https://:80/", false},
      {"http:example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
      {"-https://example.com", false},
      {"file://" + (dir.Path() / "a.png").string(), false},
      {"file://" + (dir.Path() / "missing").string(), false},
      {"file://otherhost" + dir.Path().string(), false},
      {"file:" + dir.Path().string(), false},
      {"file://" + dir.Path().string() + "/%zz", false},
      {"file://" + dir.Path().string() + "%0a", false},
  };
  for (const Case& c : cases) {
    const std::string reason = CheckOpenableAddress(c.url);
    EXPECT_EQ(reason.empty(), c.opens) << "\"" << c.url << "\": " << reason;
  }
}

TEST(DesktopOpenURL, FolderAddressesEscapeWhatIsNotPlain) {
  // Slashes stay as they are, and a percent sign in the name becomes %25, so decoding gives back
  // the same path. Other characters are escaped byte by byte: the two UTF-8 bytes of the accented
  // letter become %C3%A9.
  EXPECT_EQ(FolderAddress("/home/ann/my shots/%x"), "file:///home/ann/my%20shots/%25x");
  EXPECT_EQ(FolderAddress("/tmp/caf\xc3\xa9"), "file:///tmp/caf%C3%A9");
}

// A world to show notices in, and a device whose machine is the test's.
class DesktopDeviceTest : public ::testing::Test {
 protected:
  DesktopDeviceTest() {
    MachineHooks hooks;
    // Records the address and reports success, so `opened` lists exactly what got past the address
    // check.
    hooks.openUrl = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    // The result is read from the flag at each call, so a test can make the clipboard fail after
    // the device has been built.
    hooks.setClipboard = [this](const std::string& text) {
      clipboard = text;
      return clipboardWorks;
    };
    hooks.readFile = [](const std::string&) { return std::string(); };
    hooks.interfaceUp = [](const std::string&) { return true; };
    device = MakeDesktopDevice(data.Path(), nullptr, std::move(hooks));
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(1.0 / 60);
  }
  // Notices are root objects. One that is about to be destroyed is left out, so a replaced notice
  // is not counted even before the next step removes it.
  std::vector<GameObject*> Notices() {
    std::vector<GameObject*> out;
    for (GameObject* o : world.Roots())
      if (o->GetComponent<DesktopNotice>() && !o->destroyPending()) out.push_back(o);
    return out;
  }
  std::string NoticeText(GameObject& notice) {
    return notice.transform().Find("Card/Label")->gameObject().GetComponent<Text>()->text;
  }

  test::TempDir data{"tp-device"};
  World world;
  std::unique_ptr<DeviceService> device;
  std::vector<std::string> opened;
  // Stays empty until the hook is called, which tells no copy apart from a copy of an empty text.
  std::optional<std::string> clipboard;
  bool clipboardWorks = true;
};

TEST_F(DesktopDeviceTest, ARefusedAddressNeverReachesTheOpener) {
  test::LogCapture log;
  EXPECT_FALSE(device->OpenURL("javascript:alert(1)"));
  EXPECT_FALSE(device->OpenURL("file:///etc/passwd"));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(log.Matching("open: refused").size(), 2u);
  // A forged line of its own stays inside the one refusal line.
  EXPECT_FALSE(device->OpenURL("https://example.com/\n[error] forged"));
  // The line break is logged as the four characters \x0A, so the address cannot begin a log line
  // of its own.
  EXPECT_EQ(log.Matching("https://example.com/\\x0A[error] forged").size(), 1u);
  EXPECT_EQ(log.Matching("\n[error] forged").size(), 0u);
  EXPECT_TRUE(device->OpenURL("https://example.com/"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/"});
}

TEST_F(DesktopDeviceTest, ASharedPictureIsShownInItsFolder) {
  const fs::path file = data.Path() / "2019-03-07-154210.png";
  std::ofstream(file) << "png";
  device->ShareImage(ShareImageRequest{file, "Look!", "SUBJECT", "image/png"});
  // The folder is opened and not the picture, since the address check accepts folders but no
  // files.
  EXPECT_EQ(opened, std::vector<std::string>{FolderAddress(data.Path())});
  const auto notices = Notices();
  ASSERT_EQ(notices.size(), 1u);
  std::string shown = NoticeText(*notices[0]);
  std::erase(shown, '\n');  // the label breaks the long path for its width
  EXPECT_EQ(shown, "Screenshot saved: " + file.string());
}

TEST_F(DesktopDeviceTest, ASharedTextGoesToTheClipboardWithANotice) {
  device->ShareText("Download now !  our wonderful game", "https://example.com/store");
  // Text and link are joined by a single space.
  EXPECT_EQ(clipboard, "Download now !  our wonderful game https://example.com/store");
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_EQ(NoticeText(*Notices()[0]),
            "Copied to the clipboard: Download now !  our wonderful game https://example.com/store");

  clipboardWorks = false;
  device->ShareText("S", "https://example.com/store");
  // The second share replaced the first notice, so there is still one; it repeats the whole text
  // so that the player can copy it by hand.
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_EQ(NoticeText(*Notices()[0]), "The clipboard cannot be reached. Share this: S https://example.com/store");
}

TEST_F(DesktopDeviceTest, ANoticeIsOnTopTakesNoPressesAndGoesByItselfAfterFourSeconds) {
  device->ShowNotice("first");
  Step();
  device->ShowNotice("second");
  Step();
  auto notices = Notices();
  // The newer notice takes the place of the older one instead of lying over it.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(NoticeText(*notices[0]), "second");
  EXPECT_EQ(notices[0]->GetComponent<Canvas>()->sortingOrder, DesktopNotice::kSortingOrder);
  // Neither the card nor its label catches presses, so the game underneath still gets them.
  EXPECT_FALSE(notices[0]->transform().Find("Card")->gameObject().GetComponent<Image>()->raycastTarget);
  EXPECT_FALSE(notices[0]->transform().Find("Card/Label")->gameObject().GetComponent<Text>()->raycastTarget);

  // With the time scale at 0 scaled time stands still, so the notice must count unscaled time. It
  // has lived 181 frames at the first check, about 3.02 seconds, and 243 at the second, about
  // 4.05.
  world.SetTimeScale(0);  // a stopped game does not hold it
  Step(3 * 60);
  EXPECT_EQ(Notices().size(), 1u);
  Step(60 + 2);
  EXPECT_TRUE(Notices().empty());
}

TEST(DesktopNotice, BreaksLongWordsAfterASlash) {
  // The limit applies to each word and not to the line: the text is longer than 8, but none of its
  // words is.
  EXPECT_EQ(BreakLongWords("short words stay", 8), "short words stay");
  // The path is longer than 12, so it is cut after the last slash within its first 12 characters,
  // which leaves /home/ann/ and shots/a.png.
  EXPECT_EQ(BreakLongWords("Saved: /home/ann/shots/a.png", 12), "Saved: /home/ann/\nshots/a.png");
  // Without a slash the word is cut at the limit itself, and the last piece keeps what remains.
  EXPECT_EQ(BreakLongWords("abcdefghij", 4), "abcd\nefgh\nij");
}

TEST(DesktopReachability, ReadsTheDefaultRouteOfAnInterfaceThatIsUp) {
  const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  // Puts the header line in front of the rows, so v4("") is a table without routes while a plain
  // "" is a file that could not be read.
  auto v4 = [&](const std::string& rows) { return header + rows; };
  // A default route has zeros for both destination and mask. The lowest bit of the flags says that
  // the route is up: it is set in 0003 and clear in the 0002 of `defaultDown`.
  const std::string defaultEth0 = "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
  const std::string localOnly = "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
  const std::string defaultDown = "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n";
  const std::string defaultWwan = "wwan0\t00000000\t0100000A\t0003\t0\t0\t700\t00000000\t0\t0\t0\n";
  // The IPv6 table has no header line and names the interface last, with the flags just before it.
  const std::string v6Default =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fe800000000000000000000000000001 "
      "00000400 00000001 00000000 00450003 wlan0\n";
  // Also a route to everywhere, but the lowest flag bit is clear in 00200200, so it does not count
  // although the loopback interface is up.
  const std::string v6Unreachable =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 "
      "ffffffff 00000001 00000000 00200200 lo\n";
  struct Case {
    const char* label;
    std::string ipv4, ipv6;
    std::map<std::string, bool> up;
    NetworkReachability expected;
  };
  // A LAN route wins over mobile broadband even when it is listed second, and an IPv6 default
  // route is enough when IPv4 has only the local subnet. Malformed rows are skipped and give
  // NotReachable.
  const std::vector<Case> cases = {
      {"a default route", v4(defaultEth0), "", {{"eth0", true}}, NetworkReachability::ReachableViaLocalAreaNetwork},
      {"its interface is down", v4(defaultEth0), "", {{"eth0", false}}, NetworkReachability::NotReachable},
      {"the route is not up", v4(defaultDown), "", {{"eth0", true}}, NetworkReachability::NotReachable},
      {"only the local subnet", v4(localOnly), "", {{"eth0", true}}, NetworkReachability::NotReachable},
      {"no routes at all", v4(""), "", {}, NetworkReachability::NotReachable},
      {"no route files", "", "", {}, NetworkReachability::NotReachable},
      {"mobile broadband", v4(defaultWwan), "", {{"wwan0", true}}, NetworkReachability::ReachableViaCarrierDataNetwork},
      {"broadband and a LAN",
       v4(defaultWwan + defaultEth0),
       "",
       {{"wwan0", true}, {"eth0", true}},
       NetworkReachability::ReachableViaLocalAreaNetwork},
      {"IPv6 only",
       v4(localOnly),
       v6Default,
       {{"eth0", true}, {"wlan0", true}},
       NetworkReachability::ReachableViaLocalAreaNetwork},
      {"the loopback's unreachable route", v4(""), v6Unreachable, {{"lo", true}}, NetworkReachability::NotReachable},
      {"garbage", "x y z\n\n00000000\n", "1 2 3\n", {}, NetworkReachability::NotReachable},
  };
  for (const Case& c : cases) {
    auto up = [&](const std::string& name) {
      auto it = c.up.find(name);
      // An interface missing from the map counts as down.
      return it != c.up.end() && it->second;
    };
    EXPECT_EQ(ReachabilityFromRoutes(c.ipv4, c.ipv6, up), c.expected) << c.label;
  }
}

TEST(ScreenshotEncoding, APngOfAFrameReadsBackPixelForPixel) {
  CapturedFrame frame{3, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 200, 100, 50, 255, 255, 255}};
  auto png = EncodeToPNG(frame);
  ASSERT_TRUE(png);
  SDL_RWops* rw = SDL_RWFromConstMem(png->data(), static_cast<int>(png->size()));
  // The 1 makes the loader close `rw` even when loading fails. The stream reads the encoded bytes
  // in place, so `png` has to outlive this call.
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // The loader chooses its own pixel format; converting to RGB24 gives the three bytes per pixel
  // that the frame uses.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->w, 3);
  EXPECT_EQ(rgb->h, 2);
  std::vector<uint8_t> back;
  for (int y = 0; y < rgb->h; ++y) {
    // Rows in a surface may be padded, so each one starts at a multiple of the pitch and only its
    // 3 * 3 = 9 pixel bytes are copied.
    const auto* row = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch;
    back.insert(back.end(), row, row + 9);
  }
  SDL_FreeSurface(rgb);
  EXPECT_EQ(back, frame.rgb);

  EXPECT_FALSE(EncodeToPNG(CapturedFrame{}));
  // A 2x2 frame needs 12 bytes and this one has 3, so nothing is encoded, just as for the empty
  // frame.
  EXPECT_FALSE(EncodeToPNG(CapturedFrame{2, 2, {1, 2, 3}}));
}

}  // namespace
}  // namespace tp::desktop
