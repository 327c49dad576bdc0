// The account menu, its manager and the avatars on the play scene itself,
// with the scripted account service: the popup is opened as its button
// opens it, the service's answers come when a test gives them, and what the
// player sees (which rows show, which picture each image has, the face on
// the map) and the store are checked.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "characters/CharacterManager.h"
#include "core/StoreKeys.h"
#include "engine/Assets.h"
#include "engine/World.h"
#include "engine/settings/MemorySettingsStore.h"
#include "flow/LevelManager.h"
#include "headless/services/ScriptedSocial.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "services/AccountPopup.h"
#include "services/AvataFacebook.h"
#include "services/FBScripts.h"
#include "services/FacebookManager.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"
#include "support/ShippedGame.h"

namespace tp {
namespace {

constexpr const char* kPanel = "Popups/Account/Window/Panel";
constexpr const char* kAppLink = "https://example.com/tumblepaw/app";
constexpr const char* kSharePicture = "https://example.com/tumblepaw/share.png";
constexpr const char* kPlaceholder = "AccountAvatar";

class AccountTest : public test::GameHarness {
 protected:
  AccountTest() {
    test::UseShippedGame();
    UseStore(store);
    world.SetSceneLoader([](std::string_view name) { return Assets::LoadScene(name); });
  }

  void Install(const std::string& appLink = kAppLink) {
    auto services = std::make_shared<OutsideServices>();
    services->settings.facebookAppLink = appLink;
    services->settings.sharePictureUrl = kSharePicture;
    auto fake = std::make_unique<ScriptedSocial>();
    social = fake.get();
    services->social = std::move(fake);
    world.SetServices(services);
  }

  // The play scene on the level map, its first frame run.
  void Load(const std::string& appLink = kAppLink) {
    Install(appLink);
    ASSERT_TRUE(world.LoadSceneNow("LevelGame"));
    Step();
  }

  // Any object by path, active or not.
  GameObject* At(const std::string& path) {
    const size_t slash = path.find('/');
    for (GameObject* root : world.Roots()) {
      if (root->name != path.substr(0, slash)) continue;
      if (slash == std::string::npos) return root;
      if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
  }
  GameObject* Row(const std::string& name) { return At(std::string(kPanel) + "/" + name); }
  bool Shown(const std::string& name) {
    GameObject* o = Row(name);
    return o && o->activeInHierarchy();
  }
  std::string Sprite(GameObject* o) {
    Image* image = o ? o->GetComponent<Image>() : nullptr;
    return image ? image->sprite.name : "(no image)";
  }
  void Click(const std::string& path) {
    GameObject* o = At(path);
    ASSERT_NE(o, nullptr) << path;
    std::string why;
    ASSERT_TRUE(UiEvents::ClickObject(*o, why)) << path << ": " << why;
  }
  void ClickRow(const std::string& name) { Click(std::string(kPanel) + "/" + name); }

  // Opens the popup: its menu wakes and initialises the service.
  void OpenPopup() {
    GameObject* root = At("Popups/Account");
    ASSERT_NE(root, nullptr);
    root->GetComponent<AccountPopup>()->Show();
    Step();
  }
  // The popup open, the service initialised, nobody logged in yet.
  void Ready(const std::string& appLink = kAppLink) {
    Load(appLink);
    OpenPopup();
    ASSERT_EQ(social->CompleteInit(false), "");
    Step();
  }
  // Log in and hand over the whole profile.
  void LogIn(int face = 7) {
    ClickRow("LogIn");
    ASSERT_EQ(social->LoginOk(), "");
    Step();
    ASSERT_EQ(social->AnswerName("Mia"), "");
    ASSERT_EQ(social->AnswerPicture(SpriteRef{"Face" + std::to_string(face)}), "");
    ASSERT_EQ(social->AnswerAppLink(""), "");
    Step(2);
  }

  bool LoggedInLook() {
    return Shown("Profile") && Shown("Post") && Shown("Invite") && Shown("LogOut") && !Shown("LogIn") &&
           !Shown("Rate") && !Shown("NotLoggedIn") && !Shown("Invitation");
  }
  bool LoggedOutLook() {
    return !Shown("Profile") && !Shown("Post") && !Shown("Invite") && !Shown("LogOut") && Shown("LogIn") &&
           Shown("Rate") && Shown("NotLoggedIn") && Shown("Invitation");
  }
  GameObject* MapAvatar() {
    const int highest = store.GetInt(key::kValueMaxLevel);
    GameObject* button = LevelManager::_instance->Level[highest - 1].get();
    return &button->transform().Find("Avata")->gameObject();
  }
  GameObject* PopupAvatar() { return Row("AvatarFrame/Avatar"); }
  CharacterManager& Roster() { return *CharacterManager::_instance; }
  bool Locked(int character) {
    return At("Canvas1/GameOver/States/Characters/Grid/Character" + std::to_string(character) + "/Lock")->activeSelf();
  }

  MemorySettingsStore store;
  ScriptedSocial* social = nullptr;
  std::optional<test::LogCapture> captured{std::in_place};

  // What was logged since the last ClearLog.
  std::vector<std::string> Logged(const std::string& needle) { return captured->Matching(needle); }
  void ClearLog() {
    captured.reset();
    captured.emplace();
  }
};

TEST_F(AccountTest, OpeningThePopupInitialisesTheServiceAndShowsTheLoggedOutLook) {
  Load();
  EXPECT_EQ(social->loginRequests(), 0);
  OpenPopup();
  EXPECT_TRUE(LoggedOutLook());
  EXPECT_EQ(Sprite(Row("Picture")), kPlaceholder);
  // Initialising is all the first opening does; the menu logs in once asked.
  EXPECT_EQ(social->loginRequests(), 0);
  ASSERT_EQ(social->CompleteInit(false), "");
  Step();
  EXPECT_TRUE(social->IsInitialized());
  ClickRow("LogIn");
  EXPECT_EQ(social->permissionsAsked(), std::vector<std::string>{"public_profile"});
  EXPECT_EQ(Logged("[info] Login").size(), 1u);
}

TEST_F(AccountTest, TheFirstLoginUnlocksTheSocialCharacterOnce) {
  // Whether the roster's lock pass may run decides who hands character 19
  // out: the lock pass (no announcement) or the announcement (the button
  // stays locked until the next lock pass).
  struct Case {
    bool unlock;
    bool announced;
    bool buttonLocked;
  };
  for (const Case& c : {Case{false, true, true}, Case{true, false, false}}) {
    SCOPED_TRACE(c.unlock ? "unlock set" : "unlock clear");
    store.DeleteAll();
    Ready();
    Roster().unlock = c.unlock;
    const int before = store.GetInt(key::kCheck);
    ClickRow("LogIn");
    ASSERT_EQ(social->LoginOk(), "");
    Step();
    EXPECT_EQ(Logged("FB is logged in").size(), 1u);
    EXPECT_EQ(store.GetInt(key::kFBCharacter), 1);
    EXPECT_EQ(store.GetInt(key::Unlocked(18)), 1);
    EXPECT_EQ(At("Popups/FaceUnLockLevel")->activeSelf(), c.announced);
    EXPECT_EQ(store.GetInt(key::Choosed(19)), c.announced ? 1 : 0);
    EXPECT_EQ(store.GetInt(key::kCheck), before + (c.announced ? 1 : 0));
    EXPECT_EQ(Locked(19), c.buttonLocked);
    EXPECT_FALSE(Roster().unlock);
    ClearLog();
  }
}

TEST_F(AccountTest, TheMenuTurnsToTheLoggedInLookOnlyOnceThePictureArrived) {
  Ready();
  ClickRow("LogIn");
  ASSERT_EQ(social->LoginOk(), "");
  Step();
  // The character comes with the login; the look waits for the picture.
  EXPECT_EQ(store.GetInt(key::kFBCharacter), 1);
  EXPECT_TRUE(LoggedOutLook());
  EXPECT_EQ(social->pendingNames(), 1);
  EXPECT_EQ(social->pendingPictures(), 1);
  ASSERT_EQ(social->AnswerName("Mia"), "");
  Step(5);
  EXPECT_EQ(FacebookManager::Instance().ProfileName, "Mia");
  EXPECT_TRUE(LoggedOutLook());
  ASSERT_EQ(social->AnswerPicture(SpriteRef{"Face7"}), "");
  Step();
  EXPECT_TRUE(LoggedInLook());
  EXPECT_EQ(Sprite(Row("Picture")), "Face7");
  EXPECT_EQ(Sprite(Row("Profile/Picture")), "Face7");
  EXPECT_EQ(Sprite(MapAvatar()), "Face7");
  Step();
  EXPECT_EQ(Sprite(PopupAvatar()), "Face7");
  // The name and the picture came in that order here; the other order gives
  // the same look.
  EXPECT_EQ(FacebookManager::Instance().AppLinkUrl, std::nullopt);
  ASSERT_EQ(social->AnswerAppLink(""), "");
  Step();
  EXPECT_EQ(FacebookManager::Instance().AppLinkUrl, kAppLink);
}

TEST_F(AccountTest, ALoginAfterALogOutLeavesTheCharacterAlone) {
  Ready();
  Roster().unlock = true;
  LogIn();
  ASSERT_TRUE(LoggedInLook());
  ASSERT_FALSE(Locked(19));
  const int check = store.GetInt(key::kCheck);
  ClickRow("LogOut");
  Step();
  EXPECT_FALSE(social->IsLoggedIn());
  EXPECT_EQ(store.GetInt(key::kFBCharacter), 1);
  // Set, so that a lock pass run by the login would show by clearing it.
  Roster().unlock = true;
  ClickRow("LogIn");
  ASSERT_EQ(social->LoginOk(), "");
  Step(2);
  EXPECT_TRUE(LoggedInLook());  // the picture is still known
  EXPECT_TRUE(Roster().unlock);
  EXPECT_EQ(store.GetInt(key::kFBCharacter), 1);
  EXPECT_EQ(store.GetInt(key::kCheck), check);
  EXPECT_FALSE(At("Popups/FaceUnLockLevel")->activeSelf());
  EXPECT_FALSE(Locked(19));
}

TEST_F(AccountTest, AfterALogOutTheDialogsAndTheMapShowThePlaceholderWhileTheAvatarKeepsThePicture) {
  Ready();
  LogIn(7);
  ClickRow("LogOut");
  Step();
  EXPECT_TRUE(LoggedOutLook());
  EXPECT_EQ(Sprite(Row("Picture")), kPlaceholder);
  EXPECT_EQ(Sprite(Row("Profile/Picture")), kPlaceholder);
  EXPECT_EQ(Sprite(MapAvatar()), kPlaceholder);
  EXPECT_EQ(FacebookManager::Instance().ProfilePic.name, "Face7");
  AvataFacebook::_instance->checkAvataFacebookl = true;
  Step();
  EXPECT_EQ(Sprite(PopupAvatar()), "Face7");
  // The map takes the cached picture again when it refreshes.
  LevelManager::_instance->GetLevel();
  EXPECT_EQ(Sprite(MapAvatar()), "Face7");
}

TEST_F(AccountTest, TheMapPutsThePictureOnTheNewHighestLevel) {
  Ready();
  LogIn(3);
  store.SetInt(key::kValueMaxLevel, 5);
  LevelManager::_instance->GetLevel();
  EXPECT_EQ(Sprite(MapAvatar()), "Face3");
  EXPECT_TRUE(MapAvatar()->activeSelf());
}

TEST_F(AccountTest, ALoginThatDoesNotSucceedLeavesTheAccountAsItWas) {
  struct Case {
    const char* label;
    bool error;     // else cancelled
    bool loggedIn;  // before the attempt
    const char* line;
  };
  const Case cases[] = {
      {"an error while logged out", true, false, "[warning] the network is down"},
      {"an error while logged in", true, true, "[warning] the network is down"},
      {"a cancel while logged out", false, false, "[info] FB is not logged in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    store.DeleteAll();
    Ready();
    if (c.loggedIn) LogIn();
    const bool hadCharacter = store.HasKey(key::kFBCharacter);
    ClearLog();
    // The logged-in look has no Log in row; a menu created again asks as the row does.
    if (c.loggedIn)
      FBScripts::Instance->FBlogin();
    else
      ClickRow("LogIn");
    ASSERT_EQ(c.error ? social->LoginError("the network is down") : social->LoginCancel(), "");
    Step(3);
    EXPECT_EQ(Logged(c.line).size(), 1u);
    EXPECT_TRUE(Logged("FB is logged in").empty());
    EXPECT_EQ(c.loggedIn ? LoggedInLook() : LoggedOutLook(), true);
    EXPECT_EQ(store.HasKey(key::kFBCharacter), hadCharacter);
    EXPECT_EQ(social->pendingNames(), 0);
  }
}

TEST_F(AccountTest, TheVisibilityCallbackStopsAndRestartsGameTimeEvenAfterASceneChange) {
  Ready();
  ASSERT_EQ(social->SetGameShown(false), "");
  Step();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  ASSERT_EQ(social->SetGameShown(true), "");
  Step();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // The manager that asked is gone with its scene; the game must not stay frozen.
  ASSERT_EQ(social->SetGameShown(false), "");
  Step();
  ASSERT_TRUE(world.LoadSceneNow("LevelGame"));
  ASSERT_EQ(social->SetGameShown(true), "");
  Step();
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(AccountTest, AFeedPostGoesOutOnlyWithALinkToPostAndSaysOnceWhenItCannot) {
  struct Case {
    const char* label;
    const char* setting;                  // the deployment's default link
    std::optional<std::string> answered;  // the service's app link; nullopt: not answered yet
    std::optional<std::string> posted;    // the post's link; nullopt: nothing posted
  };
  const Case cases[] = {
      {"the service's link", kAppLink, "https://example.com/fb/applink", "https://example.com/fb/applink"},
      {"no link from the service: the default", kAppLink, "", kAppLink},
      {"no link at all", "", "", std::nullopt},
      {"the link has not answered yet", kAppLink, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Ready(c.setting);
    ClickRow("LogIn");
    ASSERT_EQ(social->LoginOk(), "");
    Step();
    ASSERT_EQ(social->AnswerPicture(SpriteRef{"Face1"}), "");
    if (c.answered) {
      ASSERT_EQ(social->AnswerAppLink(*c.answered), "");
    }
    Step();
    ClearLog();
    ClickRow("Post");
    ClickRow("Post");
    Step();
    if (c.posted) {
      ASSERT_EQ(social->posts().size(), 2u);
      const FeedShareRequest& post = social->posts().back();
      EXPECT_EQ(post.link, *c.posted);
      EXPECT_EQ(post.toId, "");
      EXPECT_EQ(post.linkName, "Check this out my game");
      EXPECT_EQ(post.linkCaption, "Tumblepaw");
      EXPECT_EQ(post.linkDescription, "Check now on Google Play and App Store");
      EXPECT_EQ(post.picture, kSharePicture);
      EXPECT_EQ(post.mediaSource, "");
      EXPECT_TRUE(Logged("nothing is posted").empty());
    } else {
      EXPECT_TRUE(social->posts().empty());
      EXPECT_EQ(Logged("nothing is posted").size(), 1u);
    }
  }
}

TEST_F(AccountTest, InviteSendsAnAppRequestToFriendsWhoPlay) {
  Ready();
  LogIn();
  ClickRow("Invite");
  ASSERT_EQ(social->requests().size(), 1u);
  const AppRequestArgs& request = social->requests()[0];
  EXPECT_EQ(request.message, "Come and join me, I bet you can't beat my score!");
  EXPECT_EQ(request.filters, std::vector<std::string>{"app_users"});
  EXPECT_TRUE(request.to.empty());
  EXPECT_TRUE(request.excludeIds.empty());
  EXPECT_FALSE(request.maxRecipients);
  EXPECT_EQ(request.data, "");
  EXPECT_EQ(request.title, "");
}

TEST_F(AccountTest, APictureIsTakenOnlyWhenOneOfAtLeast128PixelsCame) {
  struct Case {
    const char* label;
    SpriteRef sprite;
    int size;
    bool taken;
    size_t lines;  // log lines about the picture
  };
  const Case cases[] = {
      {"128 x 128", SpriteRef{"Face2"}, 128, true, 0},
      {"larger", SpriteRef{"Face2"}, 256, true, 0},
      {"smaller: nothing to cut the square from", SpriteRef{"Face2"}, 64, false, 1},
      {"no picture in the answer", SpriteRef{}, 128, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Ready();
    ClickRow("LogIn");
    ASSERT_EQ(social->LoginOk(), "");
    Step();
    ClearLog();
    ASSERT_EQ(social->AnswerPicture(c.sprite, c.size), "");
    Step();
    EXPECT_EQ(FacebookManager::Instance().ProfilePic.name, c.taken ? "Face2" : "");
    EXPECT_EQ(c.taken ? LoggedInLook() : LoggedOutLook(), true);
    EXPECT_EQ(Logged("profile picture").size(), c.lines);
  }
}

TEST_F(AccountTest, ANameQueryErrorIsLoggedAndTheNameStaysUnknown) {
  Ready();
  ClickRow("LogIn");
  ASSERT_EQ(social->LoginOk(), "");
  Step();
  ASSERT_EQ(social->AnswerNameError("the profile cannot be read"), "");
  Step(3);
  EXPECT_EQ(Logged("[warning] the profile cannot be read").size(), 1u);
  EXPECT_EQ(FacebookManager::Instance().ProfileName, std::nullopt);
  // The picture alone is enough for the look.
  ASSERT_EQ(social->AnswerPicture(SpriteRef{"Face5"}), "");
  Step();
  EXPECT_TRUE(LoggedInLook());
}

TEST_F(AccountTest, TheManagerIsMadeOnFirstUseAndAgainAfterItsSceneIsGone) {
  Load();
  // The map asked for the picture on start: the manager exists.
  FacebookManager* first = FacebookManager::_instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name, "FBManager");
  EXPECT_TRUE(first->IsLoggedIn);  // set on creation, whatever the service says
  EXPECT_EQ(&FacebookManager::Instance(), first);
  ASSERT_TRUE(world.LoadSceneNow("LevelGame"));
  Step();
  FacebookManager* second = FacebookManager::_instance.get();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  int managers = 0;
  for (GameObject* root : world.Roots()) managers += root->name == "FBManager" ? 1 : 0;
  EXPECT_EQ(managers, 1);
}

}  // namespace
}  // namespace tp
