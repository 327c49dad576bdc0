/*
 * Serves a social login interface from one local file and a panel in the game. Most calls only
 * queue a closure in due_, while login callbacks wait in logins_ until something answers them all
 * together. Tick swaps the queue out, settles the open panel, runs the queued closures and finally
 * opens a panel if one is wanted. account_ is the login state they share: closures read it when
 * they run, not when they were queued. LogOut is the exception and takes effect at once.
 */
#include "desktop/services/LocalAccount.h"

#include "engine/World.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Services.h"

namespace tp::desktop {

namespace {

constexpr const char* kBackKey = "Escape";

// "/me/picture?type=square" -> "/me/picture"
std::string PathOf(const std::string& query) { return query.substr(0, query.find('?')); }

}  // namespace

LocalAccount::LocalAccount(std::filesystem::path dataDir) : file_(std::move(dataDir) / kAccountFileName) {}

// Reads the file afresh on each call. A missing file leaves why empty and is silent; a bad one is
// logged once per object, since every login would repeat it.
std::optional<LocalAccountData> LocalAccount::Remembered() {
  std::string why;
  std::optional<LocalAccountData> account = ReadLocalAccount(file_, why);
  if (!why.empty() && !saidBadFile_) {
    Log().warn("account: {} does not read: {}; no account is remembered", file_.string(), why);
    saidBadFile_ = true;
  }
  return account;
}

void LocalAccount::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) {
  onHideGame_ = std::move(onHideGame);
  due_.push_back([this, done = std::move(onInitComplete)] {
    // Both the flag and the account are set before done() runs, so the callback already sees the
    // final state. An account set by an earlier login is kept.
    initialized_ = true;
    // A remembered account is logged in from the start, as a kept login is.
    if (!account_) account_ = Remembered();
    if (done) done();
  });
}

void LocalAccount::LogInWithReadPermissions(const std::vector<std::string>&,
                                            std::function<void(const LoginResult&)> callback) {
  // Stored before the early return, so logins asked while a panel is open or coming share its one
  // answer.
  logins_.push_back(std::move(callback));
  if (panelOpen_ || wantPanel_) return;  // answered with the panel that is coming
  if (std::optional<LocalAccountData> remembered = Remembered()) {
    // Two logins in one frame queue two of these; the first answers both callbacks, which normally
    // leaves the second nobody to answer.
    due_.push_back([this, account = *remembered] {
      account_ = account;
      AnswerLogins(LoginResult{});
    });
    return;
  }
  wantPanel_ = true;
}

// Forgets the player as well as logging out: with the file gone, the next login needs the panel. A
// failed removal is only logged, and account_ is cleared either way.
void LocalAccount::LogOut() {
  account_.reset();
  if (std::string why = RemoveLocalAccount(file_); !why.empty()) Log().warn("account: {}", why);
}

void LocalAccount::Get(const std::string& query, std::function<void(const GraphResult&)> callback) {
  due_.push_back([this, query, callback = std::move(callback)] {
    GraphResult result;
    const std::string path = PathOf(query);
    // Checked at Tick time, so a Get queued right after Init in the same frame finds the account
    // that Init's closure has just restored.
    if (!account_)
      result.Error = "nobody is logged in";
    else if (path == "/me")
      result.ResultDictionary = {{"first_name", account_->name}};
    else if (path == "/me/picture")
      result.Texture = ProfileTexture{SpriteRef{FaceSprite(account_->face)}, kPictureSize, kPictureSize};
    else
      result.Error = "the local account has no answer to \"" + query + "\"";
    if (callback) callback(result);
  });
}

void LocalAccount::GetAppLink(std::function<void(const AppLinkResult&)> callback) {
  due_.push_back([callback = std::move(callback)] {
    if (callback) callback(AppLinkResult{Services().settings.facebookAppLink});
  });
}

void LocalAccount::FeedShare(const FeedShareRequest&, std::function<void(const ShareResult&)> callback) {
  due_.push_back([this, callback = std::move(callback)] {
    const ShareResult result = OpenGamePage("a feed post");
    if (callback) callback(result);
  });
}

void LocalAccount::AppRequest(const AppRequestArgs&, std::function<void(const ShareResult&)> callback) {
  due_.push_back([this, callback = std::move(callback)] {
    const ShareResult result = OpenGamePage("an app request");
    if (callback) callback(result);
  });
}

// Whatever happens, RawResult says that nothing was sent; the cases differ only in what became of
// the page.
ShareResult LocalAccount::OpenGamePage(const char* what) {
  const std::string& link = Services().settings.facebookAppLink;
  ShareResult result;
  if (link.empty()) {
    result.RawResult = "not sent; no app link to open instead";
  } else if (Services().device->OpenURL(link)) {
    result.RawResult = "not sent; the game's page was opened instead";
  } else {
    result.RawResult = "not sent; the game's page could not be opened";
  }
  Log().info("account: {} is never sent from the desktop: {}", what, result.RawResult);
  return result;
}

void LocalAccount::Tick(float) {
  // What was asked before this frame; what the answers ask in turn waits
  // for the next one.
  std::vector<std::function<void()>> due;
  due.swap(due_);

  // Settled before the queued calls, so a Get waiting in this frame already sees an account
  // accepted on the panel.
  if (panelOpen_) {
    LoginPanel* panel = panel_.get();
    // The panel may still be reachable while its object is marked for destruction; both cases
    // count as gone.
    if (!panel || panel->gameObject().destroyPending()) {
      // Gone with its scene: nobody logged in.
      panel_.reset();
      panelOpen_ = false;
      TellGameShown(true);
      AnswerLogins(LoginResult{std::nullopt, true});
    } else if (panel->state() == LoginPanel::State::Accepted) {
      const LocalAccountData account = panel->account();
      // Saved before account_ is set: if the write fails the login fails too, rather than leaving
      // a player logged in who would not be remembered.
      if (std::string why = WriteLocalAccount(file_, account); !why.empty()) {
        ClosePanel(LoginResult{"the account cannot be saved: " + why, false});
      } else {
        account_ = account;
        ClosePanel(LoginResult{});
      }
    } else if (panel->state() == LoginPanel::State::Cancelled) {
      ClosePanel(LoginResult{std::nullopt, true});
    } else {
      TakeInput(*panel);
    }
  }

  for (auto& call : due)
    if (call) call();

  if (wantPanel_) {
    // Cleared before OpenPanel, which answers the logins when it fails: a callback that asks again
    // sets the flag for the next Tick, and clearing it afterwards would lose that request.
    wantPanel_ = false;
    OpenPanel();
  }
}

void LocalAccount::TakeInput(LoginPanel& panel) {
  World* world = World::Current();
  if (!world) return;
  // Cancel only changes the panel's state, which this Tick has already looked at, so the panel
  // closes at the next one.
  if (Input::GetKeyDown(kBackKey)) panel.Cancel();
  // The panel covers the game, as the service's own screens do on a phone:
  // what the player types and taps is the panel's. Its buttons were pressed
  // already; its field reads the typed text, which stays.
  world->TakeGameInput();
}

void LocalAccount::OpenPanel() {
  GameObject* object = Instantiate(Resources::LoadTemplate(kPanelTemplate));
  LoginPanel* panel = object ? object->GetComponent<LoginPanel>() : nullptr;
  if (!panel) {
    if (object) Destroy(object);
    // The waiting logins must be answered here, as no panel will come to do it.
    AnswerLogins(LoginResult{std::string("the login panel cannot be shown: ") + kPanelTemplate +
                                 " is missing or has no LoginPanel (see the log)",
                             false});
    return;
  }
  panel_ = Ref<LoginPanel>(panel);
  panelOpen_ = true;
  TellGameShown(false);
}

// The panel state is cleared before any callback runs. A callback that logs in again while
// panelOpen_ was still true would be left waiting on a panel already destroyed.
void LocalAccount::ClosePanel(const LoginResult& result) {
  if (LoginPanel* panel = panel_.get()) Destroy(&panel->gameObject());
  panel_.reset();
  panelOpen_ = false;
  TellGameShown(true);
  AnswerLogins(result);
}

void LocalAccount::AnswerLogins(const LoginResult& result) {
  std::vector<std::function<void(const LoginResult&)>> waiting;
  // Swapped out first, so a login asked from inside a callback goes into a fresh list for its own
  // answer and does not disturb this loop.
  waiting.swap(logins_);
  for (auto& callback : waiting)
    if (callback) callback(result);
}

void LocalAccount::TellGameShown(bool shown) {
  if (onHideGame_) onHideGame_(shown);
}

std::unique_ptr<SocialService> MakeLocalAccount(const std::filesystem::path& dataDir) {
  return std::make_unique<LocalAccount>(dataDir);
}

void RegisterLocalAccountComponents() { RegisterComponent<LoginPanel>(); }

}  // namespace tp::desktop
