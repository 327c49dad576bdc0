// The desktop's local account, through the service interface the game uses:
// a remembered account logs in without a panel; otherwise the login panel
// comes over the game, takes a typed name and a face, and OK, Cancel, the
// back key or a scene change answer the login. The account file in the data
// folder is checked as the next start would read it.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "desktop/services/LocalAccount.h"
#include "desktop/services/LocalAccountFile.h"
#include "desktop/services/LoginPanel.h"
#include "engine/Assets.h"
#include "engine/World.h"
#include "headless/services/ScriptedDevice.h"
#include "platform/Input.h"
#include "platform/UI.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace tp::desktop {
namespace {

// Plays the login from the game's side in a running World: a test calls the account, runs a Step
// so the callbacks are answered, then reads what they stored. The panel is looked up by its object
// path and driven by clicks and frame input, while a probe object counts the input that still
// reaches the game. Installing a second account on the same folder plays a restart. The stored
// answers pile up, so tests that loop over cases clear them or collect into locals.
constexpr const char* kAppLink = "https://example.com/tumblepaw/app";

// Counts what the game under the panel would see of the frame's input.
class InputProbe : public Component {
 public:
  int taps = 0;
  int keys = 0;
  void Update() override {
    if (Input::GetMouseButtonDown(0)) ++taps;
    if (Input::GetKeyDown("A") || Input::GetKeyDown("Escape")) ++keys;
  }
};

class LocalAccountTest : public ::testing::Test {
 protected:
  LocalAccountTest() {
    RegisterAllComponents();
    RegisterLocalAccountComponents();
    // Asset roots and caches are set by static calls rather than held by the fixture, so each test
    // sets them anew instead of relying on what an earlier one left.
    Assets::SetBuiltinRoot(TP_BUILTIN_ASSETS);
    Assets::SetOverrideRoot(std::nullopt);
    Assets::ClearCaches();
    Install(dir.Path());
    probe = &world.CreateObject("Game").AddComponent<InputProbe>();
  }

  // Can be called again within a test to get a fresh account and device, with another folder or
  // link. The account and device members then point to the new ones, so tests should go through
  // them and not keep copies.
  void Install(const std::filesystem::path& dataDir, const std::string& appLink = kAppLink) {
    auto services = std::make_shared<OutsideServices>();
    services->settings.facebookAppLink = appLink;
    auto made = std::make_unique<LocalAccount>(dataDir);
    auto machine = std::make_unique<ScriptedDevice>(dir.Path() / "device");
    // Taken before the moves below, which leave made and machine empty. The services own both
    // objects; the fixture only borrows them.
    account = made.get();
    device = machine.get();
    services->social = std::move(made);
    services->device = std::move(machine);
    world.SetServices(services);
    world.MakeCurrent();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(1.0 / 60);
  }
  void Init() {
    account->Init([this] { ++inits; }, [this](bool shown) { shownCalls.push_back(shown); });
    Step();
  }
  void Login() {
    account->LogInWithReadPermissions({"public_profile"}, [this](const LoginResult& r) { logins.push_back(r); });
  }
  // The text is UTF-8 and arrives in one frame. Backspace and Enter travel in the same string, as
  // \b and \n.
  void Type(const std::string& text) {
    world.SetFrameInput(FrameInput::Typed(text));
    Step();
  }
  // Looked up on each call, because the object goes away when the login is answered; null is how
  // the tests see that the panel is closed.
  GameObject* Panel() { return world.Find("LoginPanel"); }
  LoginPanel* PanelComponent() { return Panel() ? Panel()->GetComponent<LoginPanel>() : nullptr; }
  // A failed ASSERT leaves only this helper, so the calling test carries on after it.
  void Click(const std::string& path) {
    GameObject* o = world.Find(path);
    ASSERT_NE(o, nullptr) << path;
    std::string why;
    ASSERT_TRUE(UiEvents::ClickObject(*o, why)) << path << ": " << why;
  }
  // Has no null checks: the panel must be up.
  std::string Typed() { return world.Find("LoginPanel/Window/Field/Text")->GetComponent<Text>()->text; }
  std::filesystem::path File() { return dir.Path() / kAccountFileName; }
  // Call it before Init. The fixture has already constructed the account by then, so the file must
  // not be read any earlier than Init.
  void Remember(const LocalAccountData& data) { ASSERT_EQ(WriteLocalAccount(File(), data), ""); }
  // The callback writes to a local by reference, so the answer must come within this one Step.
  // Without an answer the test fails but goes on with an empty result.
  GraphResult Query(const std::string& query) {
    std::optional<GraphResult> got;
    account->Get(query, [&got](const GraphResult& r) { got = r; });
    Step();
    EXPECT_TRUE(got) << query;
    return got.value_or(GraphResult{});
  }

  // Declared before world and so destroyed after it.
  test::TempDir dir{"tp-account"};
  World world;
  LocalAccount* account = nullptr;
  ScriptedDevice* device = nullptr;
  InputProbe* probe = nullptr;
  int inits = 0;
  // False when the panel comes over the game, true when the game has the screen back. One whole
  // visit to the panel is {false, true}; an empty list means no panel came up.
  std::vector<bool> shownCalls;
  std::vector<LoginResult> logins;
  test::LogCapture log;
};

TEST_F(LocalAccountTest, ARememberedAccountLogsInOnTheNextFrameWithoutAPanel) {
  Remember({"Mia", 3});
  // Spelled out rather than calling the Init helper, whose Step would hide that nothing is
  // answered inside the call.
  account->Init([this] { ++inits; }, [this](bool shown) { shownCalls.push_back(shown); });
  EXPECT_FALSE(account->IsInitialized());
  EXPECT_EQ(inits, 0);
  Step();
  EXPECT_EQ(inits, 1);
  EXPECT_TRUE(account->IsInitialized());
  EXPECT_TRUE(account->IsLoggedIn());  // a kept login, as after a restart
  Login();
  // Even an answer known at once waits for the next frame.
  EXPECT_TRUE(logins.empty());
  Step();
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_FALSE(logins[0].Error);
  EXPECT_FALSE(logins[0].Cancelled);
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_TRUE(shownCalls.empty());

  // Compares the whole dictionary, so the answer may hold nothing beyond the field asked for.
  EXPECT_EQ(Query("/me?fields=first_name").ResultDictionary, (Json{{"first_name", "Mia"}}));
  const GraphResult picture = Query("/me/picture?type=square&height=128&width=128");
  ASSERT_TRUE(picture.Texture);
  EXPECT_EQ(picture.Texture->sprite.name, "Face3");
  EXPECT_EQ(picture.Texture->width, 128);
  EXPECT_EQ(picture.Texture->height, 128);
  std::optional<AppLinkResult> link;
  account->GetAppLink([&link](const AppLinkResult& r) { link = r; });
  Step();
  ASSERT_TRUE(link);
  EXPECT_EQ(link->Url, kAppLink);
}

TEST_F(LocalAccountTest, ThePanelTakesTheTypedNameAndThePickedFaceAndOkRemembersThem) {
  Init();
  Login();
  Step();
  ASSERT_NE(PanelComponent(), nullptr);
  EXPECT_EQ(shownCalls, std::vector<bool>{false});
  EXPECT_TRUE(world.Find("LoginPanel/Window/Field/Hint"));  // nothing typed yet
  // The first face is marked before any click, so OK without a pick saves face 0.
  EXPECT_TRUE(world.Find("LoginPanel/Window/Faces/Face0/Mark"));
  Type("Zo\xC3\xAB");
  EXPECT_FALSE(world.Find("LoginPanel/Window/Field/Hint"));
  // Four bytes are Z, o and the two bytes of the last letter. What the field shows after the name
  // is left open.
  EXPECT_EQ(Typed().substr(0, 4), "Zo\xC3\xAB");
  Click("LoginPanel/Window/Faces/Face4");
  Step();
  EXPECT_TRUE(world.Find("LoginPanel/Window/Faces/Face4/Mark"));
  EXPECT_FALSE(world.Find("LoginPanel/Window/Faces/Face0/Mark"));
  EXPECT_TRUE(logins.empty());
  Click("LoginPanel/Window/OK");
  // A click lands between frames, so one Step brings the answer. Enter is read during a Step and
  // needs another one.
  Step();
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_FALSE(logins[0].Error);
  EXPECT_FALSE(logins[0].Cancelled);
  EXPECT_TRUE(account->IsLoggedIn());
  EXPECT_EQ(shownCalls, (std::vector<bool>{false, true}));
  EXPECT_EQ(Panel(), nullptr);
  std::string why;
  EXPECT_EQ(ReadLocalAccount(File(), why), (LocalAccountData{"Zo\xC3\xAB", 4}));
  EXPECT_EQ(Query("/me?fields=first_name").ResultDictionary["first_name"], "Zo\xC3\xAB");
}

TEST_F(LocalAccountTest, TheNameFieldKeepsPrintableCharactersUpToTheLimit) {
  struct Case {
    const char* label;
    std::vector<std::string> frames;  // what is typed, frame by frame
    std::string name;
  };
  // The limit is 16 characters: twenty letters are cut to 16, and sixteen two-byte letters (32
  // bytes) fit while the x after them does not. In the last case the bad byte costs its whole
  // frame, including the a typed with it; the next frame's a completes Mia. Some literals are
  // split because a hex escape would swallow a following letter such as B, C or a.
  const std::vector<Case> cases = {
      {"plain", {"Mia"}, "Mia"},
      {"a backspace takes the last character", {"Miaa", "\b"}, "Mia"},
      {"backspaces on an empty field do nothing", {"\b\b"}, ""},
      {"a backspace takes a whole multi-byte character", {"Zo\xC3\xAB\b"}, "Zo"},
      {"no more than 16 characters", {std::string(20, 'a')}, std::string(16, 'a')},
      {"the limit counts characters, not bytes",
       {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
        "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x"},
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3"
       "\xA9"
       "\xC3\xA9\xC3\xA9"},
      {"controls are not typing",
       {"A\tB\x1B"
        "C\x7F"},
       "ABC"},
      {"nor direction overrides and invisible marks",
       {"A\xE2\x80\xAE"
        "B\xE2\x80\x8B"
        "C"},
       "ABC"},
      {"text that is not UTF-8 is dropped whole",
       {"Mi",
        "\xFF"
        "a",
        "a"},
       "Mia"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    logins.clear();
    Login();
    Step();
    ASSERT_NE(PanelComponent(), nullptr);
    for (const std::string& typed : c.frames) Type(typed);
    // Read from the panel and not from the file, since OK refuses the empty name that one case
    // expects.
    EXPECT_EQ(PanelComponent()->name, c.name);
    // Cancelling remembers nothing, so the next case's login brings up a new, empty panel.
    PanelComponent()->Cancel();
    Step();
    ASSERT_EQ(logins.size(), 1u);
  }
}

TEST_F(LocalAccountTest, EnterIsOkAndOkWithoutANameOnlySaysSo) {
  Init();
  Login();
  Step();
  // Three spaces count as no name, so Enter leaves the panel open with a message and the login
  // unanswered.
  Type("   \n");
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(world.Find("LoginPanel/Window/Message")->GetComponent<Text>()->text, "Type a name first");
  EXPECT_TRUE(logins.empty());
  // The spaces around the name are gone in the saved account, and the X typed after Enter in the
  // same frame does not get into it.
  Type(" Mia \nX");
  Step();  // OK came in that frame's step; the answer comes in the next
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_FALSE(logins[0].Error);
  std::string why;
  EXPECT_EQ(ReadLocalAccount(File(), why), (LocalAccountData{"Mia", 0}));
}

TEST_F(LocalAccountTest, CancelTheBackKeyAndASceneChangeAnswerCancelled) {
  enum class Way { CancelButton, BackKey, SceneGone };
  // The scene change has to come before the back key. It replaces the probe, and a probe made
  // after the back key's round would make the key count at the end prove nothing.
  for (Way way : {Way::SceneGone, Way::CancelButton, Way::BackKey}) {
    SCOPED_TRACE(static_cast<int>(way));
    logins.clear();
    shownCalls.clear();
    Init();
    Login();
    Step();
    ASSERT_NE(Panel(), nullptr);
    if (way == Way::CancelButton) {
      Click("LoginPanel/Window/Cancel");
    } else if (way == Way::BackKey) {
      world.SetFrameInput(FrameInput::Key("Escape"));
    } else {
      world.Clear();
      // Clear removed the old probe with the rest of the scene, so the pointer must be renewed
      // before it is read again.
      probe = &world.CreateObject("Game").AddComponent<InputProbe>();
    }
    Step(2);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_TRUE(logins[0].Cancelled);
    EXPECT_FALSE(logins[0].Error);
    EXPECT_FALSE(account->IsLoggedIn());
    EXPECT_EQ(shownCalls, (std::vector<bool>{false, true}));
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(File()));
  }
  EXPECT_EQ(probe->keys, 0);  // the back key was the panel's
}

TEST_F(LocalAccountTest, WhileThePanelIsUpTheGameGetsNoTapsAndNoKeys) {
  Init();
  Login();
  Step();
  ASSERT_NE(Panel(), nullptr);
  world.SetFrameInput(FrameInput::Tap());
  world.SetFrameInput(FrameInput::Key("A"));
  Step();
  EXPECT_EQ(probe->taps, 0);
  EXPECT_EQ(probe->keys, 0);
  PanelComponent()->Cancel();
  Step();
  world.SetFrameInput(FrameInput::Tap());
  Step();
  // The same tap now counts, which shows that the zeros above came from the panel and not from a
  // probe that hears nothing.
  EXPECT_EQ(probe->taps, 1);
}

TEST_F(LocalAccountTest, ABadAccountFileIsOneLogLineAndCountsAsNoAccount) {
  const std::vector<std::pair<const char*, std::string>> files = {
      {"not JSON", "{\"version\": 1, \"name\": "},
      {"another version", R"({"version": 2, "name": "Mia", "face": 3})"},
      {"no name", R"({"version": 1, "face": 3})"},
      {"an empty name", R"({"version": 1, "name": "", "face": 3})"},
      {"a name too long", R"({"version": 1, "name": "abcdefghijklmnopq", "face": 3})"},
      {"a control in the name", R"({"version": 1, "name": "Mi\na", "face": 3})"},
      {"a face past the last", R"({"version": 1, "name": "Mia", "face": 20})"},
      {"a negative face", R"({"version": 1, "name": "Mia", "face": -1})"},
      {"a face that is text", R"({"version": 1, "name": "Mia", "face": "3"})"},
  };
  for (const auto& [label, text] : files) {
    SCOPED_TRACE(label);
    logins.clear();
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // account reads it.
    std::ofstream(File()) << text;
    // A new account for each file, as after a restart.
    Install(dir.Path());
    test::LogCapture lines;
    Init();
    EXPECT_FALSE(account->IsLoggedIn());
    Login();
    Step();
    EXPECT_NE(Panel(), nullptr);
    // One line covers both Init and Login: the login does not report the same file again. The
    // capture is made anew in each case, so earlier cases do not add to the count.
    EXPECT_EQ(lines.Matching("does not read").size(), 1u);
    PanelComponent()->Cancel();
    Step();
  }
}

TEST_F(LocalAccountTest, AnAccountThatCannotBeSavedIsALoginErrorWithTheReason) {
  // An ordinary file stands where the data folder should be, so no account file can be created
  // below it.
  std::ofstream(dir.Path() / "not-a-folder") << "x";
  Install(dir.Path() / "not-a-folder");
  Init();
  Login();
  Step();
  Type("Mia\n");
  Step();
  ASSERT_EQ(logins.size(), 1u);
  ASSERT_TRUE(logins[0].Error);
  EXPECT_NE(logins[0].Error->find("cannot write"), std::string::npos) << *logins[0].Error;
  EXPECT_NE(logins[0].Error->find("Not a directory"), std::string::npos) << *logins[0].Error;
  EXPECT_FALSE(account->IsLoggedIn());
  // The panel closes on a failed save too, and the game gets the screen back together with the
  // error.
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_EQ(shownCalls, (std::vector<bool>{false, true}));
}

TEST_F(LocalAccountTest, LogOutForgetsTheRememberedAccount) {
  Remember({"Mia", 3});
  Init();
  ASSERT_TRUE(account->IsLoggedIn());
  account->LogOut();
  EXPECT_FALSE(account->IsLoggedIn());
  // Checked without a Step: the file is gone by the time LogOut returns.
  EXPECT_FALSE(std::filesystem::exists(File()));
  EXPECT_TRUE(Query("/me?fields=first_name").Error);
  Login();
  Step();
  EXPECT_NE(Panel(), nullptr);
}

TEST_F(LocalAccountTest, PostsAndRequestsOpenTheGamesPageAndSendNothing) {
  struct Case {
    const char* label;
    std::string appLink;
    bool opens;  // the browser manages to open it
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {"the page opens", kAppLink, true, {kAppLink, kAppLink}},
      {"the browser fails", kAppLink, false, {kAppLink, kAppLink}},
      {"no app link set", "", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Brings a fresh device, so the list of opened pages starts empty in each case.
    Install(dir.Path(), c.appLink);
    device->SetOpenSucceeds(c.opens);
    std::vector<ShareResult> results;
    account->FeedShare(FeedShareRequest{}, [&results](const ShareResult& r) { results.push_back(r); });
    account->AppRequest(AppRequestArgs{}, [&results](const ShareResult& r) { results.push_back(r); });
    EXPECT_TRUE(device->openedUrls().empty());  // not inside the call
    Step();
    EXPECT_EQ(device->openedUrls(), c.opened);
    ASSERT_EQ(results.size(), 2u);
    for (const ShareResult& r : results) {
      EXPECT_FALSE(r.Cancelled);
      // Neither cancelled nor an error, even if the browser fails or there is no link to open;
      // only the raw text tells that nothing was sent.
      EXPECT_FALSE(r.Error);
      EXPECT_NE(r.RawResult.find("not sent"), std::string::npos) << r.RawResult;
    }
  }
}

TEST(LocalAccountFile, AWriteReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  test::TempDir dir("tp-account-file");
  const std::filesystem::path file = dir.Path() / kAccountFileName;
  // An empty string means success, for writing and removing alike; otherwise the text is the
  // reason.
  ASSERT_EQ(WriteLocalAccount(file, {"Old", 1}), "");
  // A crash during an earlier write left its temporary file behind.
  std::ofstream(file.string() + ".tmp") << "{\"version\": 1, \"na";
  ASSERT_EQ(WriteLocalAccount(file, {"New", 2}), "");
  std::string why;
  EXPECT_EQ(ReadLocalAccount(file, why), (LocalAccountData{"New", 2}));
  EXPECT_EQ(why, "");
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
  EXPECT_EQ(RemoveLocalAccount(file), "");
  EXPECT_EQ(RemoveLocalAccount(file), "");  // gone already is fine
  // A missing file is simply no account: no value, and no reason given either.
  EXPECT_EQ(ReadLocalAccount(file, why), std::nullopt);
  EXPECT_EQ(why, "");
}

}  // namespace
}  // namespace tp::desktop
