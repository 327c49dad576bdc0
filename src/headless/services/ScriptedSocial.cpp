/*
 * Answers account requests only when a script says so: each request parks its callback in a
 * waiting list, a script's answer moves it with its result into `due_`, and Tick runs what is due.
 * Callbacks therefore never run inside the request or the answer that caused them. Posts, app
 * requests and unknown queries skip the waiting and are due at once. The answer methods return an
 * empty string, or the reason when nothing was waiting, and the `account` command puts its verb in
 * front of that reason.
 */
#include "headless/services/ScriptedSocial.h"

#include <charconv>
#include <memory>

#include "headless/ScenarioRunner.h"
#include "platform/Log.h"

namespace tp {

namespace {

// "/me?fields=first_name" gives "/me". Without a '?' find returns npos and substr keeps the whole
// query.
std::string PathOf(const std::string& query) { return query.substr(0, query.find('?')); }

// Gives one result to every waiting callback. Each becomes its own entry in `due` with its own
// copy of the result, since the caller's is gone by the time Tick runs it.
template <class Callback, class Result>
void RaiseAll(std::vector<std::function<void()>>& due, std::vector<Callback>& waiting, const Result& result) {
  for (auto& callback : waiting)
    due.push_back([callback = std::move(callback), result] {
      if (callback) callback(result);
    });
  // The callbacks were moved from, so the hollow entries must go, or a second answer would find
  // something still pending.
  waiting.clear();
}

}  // namespace

void ScriptedSocial::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) {
  // Completion callbacks add up and are all answered together, but only the latest visibility
  // callback is kept.
  inits_.push_back(std::move(onInitComplete));
  onHideGame_ = std::move(onHideGame);
}

void ScriptedSocial::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                              std::function<void(const LoginResult&)> callback) {
  ++loginRequests_;
  permissions_ = permissions;
  // Logins queue in order, while `permissions_` keeps just the latest request's list.
  logins_.push_back(std::move(callback));
}

void ScriptedSocial::Get(const std::string& query, std::function<void(const GraphResult&)> callback) {
  const std::string path = PathOf(query);
  if (path == "/me") {
    names_.push_back(std::move(callback));
  } else if (path == "/me/picture") {
    pictures_.push_back(std::move(callback));
  } else {
    // No script can answer other paths, so the error is made due here and the asker is not left
    // waiting.
    GraphResult result;
    result.Error = "the scripted account has no answer to \"" + query + "\"";
    due_.push_back([callback = std::move(callback), result] {
      if (callback) callback(result);
    });
  }
}

void ScriptedSocial::GetAppLink(std::function<void(const AppLinkResult&)> callback) {
  appLinks_.push_back(std::move(callback));
}

void ScriptedSocial::FeedShare(const FeedShareRequest& request, std::function<void(const ShareResult&)> callback) {
  // Recorded at once, so `account expect post` sees it before the callback has run on the next
  // Tick.
  posts_.push_back(request);
  due_.push_back([callback = std::move(callback)] {
    if (callback) callback(ShareResult{false, std::nullopt, "scripted: posted"});
  });
}

void ScriptedSocial::AppRequest(const AppRequestArgs& request, std::function<void(const ShareResult&)> callback) {
  requests_.push_back(request);
  due_.push_back([callback = std::move(callback)] {
    if (callback) callback(ShareResult{false, std::nullopt, "scripted: sent"});
  });
}

void ScriptedSocial::Tick(float) {
  std::vector<std::function<void()>> due;
  // The list is swapped out before it is run: a callback may make new requests that add to `due_`,
  // which would upset a loop over it. Those additions run on the next Tick.
  due.swap(due_);
  for (auto& call : due)
    if (call) call();
}

std::string ScriptedSocial::CompleteInit(bool loggedIn) {
  if (inits_.empty()) return "no initialisation is pending";
  std::vector<std::function<void()>> done;
  done.swap(inits_);
  // The flags change when Tick runs this, not when the script speaks, and before the callbacks, so
  // that these already see the new state.
  due_.push_back([this, loggedIn, done = std::move(done)] {
    initialized_ = true;
    // An earlier login survives: a plain `account init` after one does not log the player out.
    loggedIn_ = loggedIn_ || loggedIn;
    for (const auto& call : done)
      if (call) call();
  });
  return "";
}

// Answers the oldest login alone, unlike the name, picture and app-link queries, which are
// answered all together. Two pending logins need two answers.
std::string ScriptedSocial::AnswerLogin(LoginResult result, bool logsIn) {
  if (logins_.empty()) return "no login is pending";
  auto callback = std::move(logins_.front());
  logins_.erase(logins_.begin());
  due_.push_back([this, callback = std::move(callback), result, logsIn] {
    // Set before the callback so it finds the player logged in. A cancel or an error leaves the
    // flag as it was, so neither logs anyone out.
    if (logsIn) loggedIn_ = true;
    if (callback) callback(result);
  });
  return "";
}

std::string ScriptedSocial::LoginOk() { return AnswerLogin(LoginResult{}, true); }
// The first field is the error text and the second marks a cancel; a success has neither.
std::string ScriptedSocial::LoginCancel() { return AnswerLogin(LoginResult{std::nullopt, true}, false); }
std::string ScriptedSocial::LoginError(const std::string& text) { return AnswerLogin(LoginResult{text, false}, false); }

std::string ScriptedSocial::AnswerName(const std::string& firstName) {
  if (names_.empty()) return "no name query is pending";
  GraphResult result;
  result.ResultDictionary = {{"first_name", firstName}};
  RaiseAll(due_, names_, result);
  return "";
}

std::string ScriptedSocial::AnswerNameError(const std::string& text) {
  if (names_.empty()) return "no name query is pending";
  GraphResult result;
  result.Error = text;
  RaiseAll(due_, names_, result);
  return "";
}

std::string ScriptedSocial::AnswerPicture(const SpriteRef& sprite, int size) {
  if (pictures_.empty()) return "no picture query is pending";
  GraphResult result;
  // An empty sprite leaves both the texture and the error unset, which is how `account picture
  // none` answers. The one size serves as width and height.
  if (sprite) result.Texture = ProfileTexture{sprite, size, size};
  RaiseAll(due_, pictures_, result);
  return "";
}

std::string ScriptedSocial::AnswerAppLink(const std::string& url) {
  if (appLinks_.empty()) return "no app-link query is pending";
  RaiseAll(due_, appLinks_, AppLinkResult{url});
  return "";
}

std::string ScriptedSocial::SetGameShown(bool shown) {
  if (!onHideGame_) return "the game gave no visibility callback (no initialisation asked for)";
  due_.push_back([this, shown] {
    // Looks the callback up again when it runs, because another Init may have replaced or emptied
    // it since the check above.
    if (onHideGame_) onHideGame_(shown);
  });
  return "";
}

// ---- scenario commands ---------------------------------------------------------

namespace {

constexpr const char* kUsage =
    "usage: account init [loggedin] | login ok [NAME FACE] | login cancel | login error \"TEXT\" | "
    "name [NAME] | name error \"TEXT\" | picture [FACE|none] | applink URL|none | hide | show | "
    "expect loggedin true|false | expect post LINK|none | expect requests N | expect logins N";

bool ParseCount(const std::string& s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be used up: "7a" stops at the 'a' and fails. "-1" does parse, so `out` may
  // hold a refused value; use it only when this returns true.
  return ec == std::errc() && end == s.data() + s.size() && out >= 0;
}

// The profile named by `account login ok NAME FACE`, for the answers that
// come later without one.
struct ScriptProfile {
  // Set together by `account login ok NAME FACE` and kept until another such login replaces them.
  std::optional<std::string> name;
  std::optional<int> face;
};

std::string Expect(const ScriptedSocial& social, const std::vector<std::string>& args) {
  if (args.size() != 3) return kUsage;
  const std::string& what = args[1];
  const std::string& value = args[2];
  if (what == "loggedin") {
    if (value != "true" && value != "false") return kUsage;
    const bool found = social.IsLoggedIn();
    if (found != (value == "true"))
      return "expected account loggedin " + value + ", found " + (found ? "true" : "false");
    return "";
  }
  if (what == "post") {
    // Only the last post counts. Real links are quoted and the bare word is not, so a link that
    // reads "none" is not mistaken for no post.
    const std::string found = social.posts().empty() ? "none" : "\"" + social.posts().back().link + "\"";
    const std::string wanted = value == "none" ? "none" : "\"" + value + "\"";
    if (found != wanted) return "expected account post " + LogQuote(wanted) + ", found " + LogQuote(found);
    return "";
  }
  if (what == "requests" || what == "logins") {
    int n = 0;
    if (!ParseCount(value, n)) return kUsage;
    const int found = what == "requests" ? static_cast<int>(social.requests().size()) : social.loginRequests();
    if (found != n) return "expected account " + what + " " + value + ", found " + std::to_string(found);
    return "";
  }
  return kUsage;
}

}  // namespace

void AddScriptedSocialCommands(ScenarioRunner& runner, ScriptedSocial& social) {
  // Shared because the command must be copyable to fit a std::function; all copies then see the
  // same profile from one call to the next.
  auto profile = std::make_shared<ScriptProfile>();
  runner.AddCommand("account", [&social, profile](const std::vector<std::string>& args) -> std::string {
    if (args.empty()) return kUsage;
    const std::string& verb = args[0];
    auto done = [&](const std::string& why) { return why.empty() ? std::string() : "account " + verb + ": " + why; };
    if (verb == "expect") return Expect(social, args);
    if (verb == "init") {
      if (args.size() > 2 || (args.size() == 2 && args[1] != "loggedin")) return kUsage;
      return done(social.CompleteInit(args.size() == 2));
    }
    if (verb == "login") {
      if (args.size() >= 2 && args[1] == "ok") {
        int face = 0;
        // A FACE that is no count, as in `login ok Ann x`, falls to the next test, where four
        // words are not two, and gets the usage text. The profile is stored before LoginOk runs,
        // so it stays even if no login was pending.
        if (args.size() == 4 && ParseCount(args[3], face)) {
          profile->name = args[2];
          profile->face = face;
        } else if (args.size() != 2) {
          return kUsage;
        }
        return done(social.LoginOk());
      }
      if (args.size() == 2 && args[1] == "cancel") return done(social.LoginCancel());
      if (args.size() == 3 && args[1] == "error") return done(social.LoginError(args[2]));
      return kUsage;
    }
    if (verb == "name") {
      // Three words are needed for an error; `name error` alone is two words and answers with
      // "error" as the first name.
      if (args.size() == 3 && args[1] == "error") return done(social.AnswerNameError(args[2]));
      if (args.size() == 2) return done(social.AnswerName(args[1]));
      if (args.size() == 1 && profile->name) return done(social.AnswerName(*profile->name));
      return args.size() == 1 ? "account name: no NAME given and none came with `account login ok NAME FACE`" : kUsage;
    }
    if (verb == "picture") {
      // Tested before the number, as "none" is no count. A FACE of 3 names the sprite "Face3".
      if (args.size() == 2 && args[1] == "none") return done(social.AnswerPicture(SpriteRef{}));
      int face = 0;
      if (args.size() == 2 && ParseCount(args[1], face))
        return done(social.AnswerPicture(SpriteRef{"Face" + std::to_string(face)}));
      if (args.size() == 1 && profile->face)
        return done(social.AnswerPicture(SpriteRef{"Face" + std::to_string(*profile->face)}));
      return args.size() == 1 ? "account picture: no FACE given and none came with `account login ok NAME FACE`"
                              : kUsage;
    }
    if (verb == "applink") {
      if (args.size() != 2) return kUsage;
      return done(social.AnswerAppLink(args[1] == "none" ? "" : args[1]));
    }
    if (verb == "hide" || verb == "show") {
      if (args.size() != 1) return kUsage;
      // The callback receives true for shown, so `hide` passes false.
      return done(social.SetGameShown(verb == "show"));
    }
    return kUsage;
  });
}

}  // namespace tp
