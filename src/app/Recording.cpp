/*
 * Turns a recorded run into JSON and back, and computes the hashes that tell whether two runs
 * agree. Writing goes through RecordingToJson. Reading goes through RecordingFromText, where a
 * Reader keeps the first complaint and the caller's Recording is replaced only if there was none.
 * The stored values are merely carried along by both; RestoreStore checks them one by one when it
 * puts them into a store. Field names and pointer kinds are spelled out separately on the writing
 * and the reading side, so a change to one needs the same change in the other.
 */
#include "app/Recording.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "engine/World.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

namespace tp {

namespace {

using Json = nlohmann::json;

// JSON as text. A stored string need not be UTF-8 (a script may store any
// bytes): such bytes come out as U+FFFD instead of throwing.
std::string Text(const Json& j, int indent = -1) { return j.dump(indent, ' ', false, Json::error_handler_t::replace); }
// A value quoted in a message: cut and escaped like any outside text.
std::string Shown(const Json& j) { return LogQuote(Text(j)); }

// FNV-1a, 64 bits: stable across runs and machines.
struct Hasher {
  uint64_t value = 1469598103934665603ull;
  // Each byte is mixed in before the multiplication, so the order of the bytes matters. The
  // multiplication is meant to overflow: unsigned arithmetic wraps modulo 2^64.
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  void Add(const T& v) {
    // Hashes the value's raw bytes, so T must have no padding and hold no pointers. Changing the
    // type of a hashed value, say from int to int64_t, changes the hash even when the number is
    // the same.
    Bytes(&v, sizeof v);
  }
  // No length or separator goes in: adding "ab" then "c" hashes the same as "a" then "bc".
  void Add(const std::string& s) { Bytes(s.data(), s.size()); }
  std::string Hex() const {
    // Sixteen digits and the terminating zero. The %016 padding keeps leading zeros, without which
    // IsHash would refuse a small value as too short.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
  }
};

// The positions stay in the order in which the world lists the objects. Both hashes depend on that
// order, so two equal runs must list their characters alike.
std::vector<Vector3> CharacterPositions(World& world) {
  std::vector<Vector3> out;
  for (GameObject* o : world.FindGameObjectsWithTag("Player")) out.push_back(o->transform().position());
  return out;
}

const char* PointerKindName(PointerEvent::Kind kind) {
  switch (kind) {
    case PointerEvent::Kind::Down:
      return "down";
    case PointerEvent::Kind::Move:
      return "move";
    case PointerEvent::Kind::Up:
      return "up";
  }
  // Reached only by a value outside the enumeration.
  return "down";
}

// Writes only what differs from an untouched FrameInput; Reader::Input leaves an absent field at
// its default. Focus is tested for presence, not for its value, so a recorded loss of focus is
// written as false and stays distinct from a frame without a focus change.
Json InputToJson(int frame, const FrameInput& in) {
  Json j;
  j["frame"] = frame;
  if (in.tap) j["tap"] = true;
  if (in.pointerPosition) j["position"] = {in.pointerPosition->x, in.pointerPosition->y};
  if (!in.pointer.empty()) {
    Json events = Json::array();
    for (const PointerEvent& e : in.pointer) events.push_back({PointerKindName(e.kind), e.position.x, e.position.y});
    j["pointer"] = events;
  }
  if (!in.clicks.empty()) j["clicks"] = in.clicks;
  if (!in.keys.empty()) j["keys"] = in.keys;
  if (!in.text.empty()) j["text"] = in.text;
  if (in.focus) j["focus"] = *in.focus;
  return j;
}

// Reading with a JSON pointer for every complaint.
struct Reader {
  std::string error;
  bool Fail(const std::string& pointer, const std::string& what) {
    // The first complaint wins. Callers may therefore carry on after a failure without a later,
    // consequent error hiding the cause.
    if (error.empty()) error = (pointer.empty() ? "/" : pointer) + ": " + what;
    return false;
  }
  // The result points into the document being read and lasts only as long as that does. A null for
  // an optional field is no error; a field that is present but holds a JSON null is returned like
  // any other value and fails the type check that follows.
  const Json* Member(const Json& object, const std::string& pointer, const char* name, bool required = true) {
    auto it = object.find(name);
    if (it == object.end()) {
      if (required) Fail(pointer, std::string("the field \"") + name + "\" is missing");
      return nullptr;
    }
    return &*it;
  }
  bool Int(const Json& j, const std::string& pointer, long long min, long long max, long long& out) {
    if (!j.is_number_integer()) return Fail(pointer, "expected a whole number, found " + Shown(j));
    // The output is set before the range test, so callers may use it only when the result is true.
    // An unsigned number too large for long long comes out negative, 18446744073709551615 as -1,
    // and is refused because each caller's minimum is 0 or 1.
    out = j.get<long long>();
    if (out < min || out > max)
      return Fail(pointer, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                               ", found " + Shown(j));
    return true;
  }
  bool String(const Json& j, const std::string& pointer, std::string& out) {
    if (!j.is_string()) return Fail(pointer, "expected a text, found " + Shown(j));
    out = j.get<std::string>();
    return true;
  }
  // Here `first` is the index of x: 0 reads [x, y], 1 reads [kind, x, y]. The list must have
  // exactly first + 2 elements, so surplus values are refused too.
  bool Point(const Json& j, const std::string& pointer, size_t first, Vector2& out) {
    if (!j.is_array() || j.size() != first + 2 || !j[first].is_number() || !j[first + 1].is_number())
      return Fail(pointer, first ? "expected [\"down\"|\"move\"|\"up\", x, y], found " + Shown(j)
                                 : "expected [x, y], found " + Shown(j));
    out = {j[first].get<float>(), j[first + 1].get<float>()};
    return true;
  }
  // Appends to the output; texts ahead of a bad one stay in it after a failure.
  bool Strings(const Json& j, const std::string& pointer, std::vector<std::string>& out) {
    if (!j.is_array()) return Fail(pointer, "expected a list of texts, found " + Shown(j));
    for (size_t i = 0; i < j.size(); ++i) {
      std::string s;
      if (!String(j[i], pointer + "/" + std::to_string(i), s)) return false;
      out.push_back(s);
    }
    return true;
  }
  bool Screen(const Json& j, const std::string& pointer, RecordedScreen& out) {
    long long w = 0, h = 0;
    if (!j.is_array() || j.size() != 2) return Fail(pointer, "expected [width, height] in pixels, found " + Shown(j));
    if (!Int(j[0], pointer + "/0", 1, 16384, w) || !Int(j[1], pointer + "/1", 1, 16384, h)) return false;
    out = {static_cast<int>(w), static_cast<int>(h)};
    return true;
  }
  bool Input(const Json& j, const std::string& pointer, int& frame, FrameInput& in,
             std::optional<RecordedScreen>& screen) {
    if (!j.is_object()) return Fail(pointer, "expected an object, found " + Shown(j));
    // A misspelt field stops the reading. Were it skipped, the run would be replayed without that
    // input and drift from the recorded one with no hint of the reason.
    static const char* known[] = {"frame", "tap", "position", "pointer", "clicks", "keys", "text", "focus", "screen"};
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok) return Fail(pointer + "/" + LogQuote(it.key()), "unknown field of a frame's input");
    }
    long long f = 0;
    const Json* fj = Member(j, pointer, "frame");
    // Frames count from 1, and the upper limit of 1 << 30 fits an int, so the cast below loses
    // nothing.
    if (!fj || !Int(*fj, pointer + "/frame", 1, 1 << 30, f)) return false;
    frame = static_cast<int>(f);
    if (const Json* t = Member(j, pointer, "tap", false)) {
      if (!t->is_boolean()) return Fail(pointer + "/tap", "expected true or false, found " + Shown(*t));
      in.tap = t->get<bool>();
    }
    if (const Json* p = Member(j, pointer, "position", false)) {
      Vector2 at;
      if (!Point(*p, pointer + "/position", 0, at)) return false;
      in.pointerPosition = at;
    }
    if (const Json* p = Member(j, pointer, "pointer", false)) {
      if (!p->is_array()) return Fail(pointer + "/pointer", "expected a list of pointer events, found " + Shown(*p));
      for (size_t i = 0; i < p->size(); ++i) {
        const std::string at = pointer + "/pointer/" + std::to_string(i);
        const Json& e = (*p)[i];
        PointerEvent event;
        // The tests run from left to right: the element is looked at only once the event is known
        // to be a non-empty list. Whatever does not begin with a text ends in the last branch
        // below.
        const std::string kind = e.is_array() && !e.empty() && e[0].is_string() ? e[0].get<std::string>() : "";
        if (kind == "down")
          event.kind = PointerEvent::Kind::Down;
        else if (kind == "move")
          event.kind = PointerEvent::Kind::Move;
        else if (kind == "up")
          event.kind = PointerEvent::Kind::Up;
        else
          return Fail(at, "expected [\"down\"|\"move\"|\"up\", x, y], found " + Shown(e));
        // Also checks the length, which must be three here.
        if (!Point(e, at, 1, event.position)) return false;
        in.pointer.push_back(event);
      }
    }
    if (const Json* c = Member(j, pointer, "clicks", false); c && !Strings(*c, pointer + "/clicks", in.clicks))
      return false;
    if (const Json* k = Member(j, pointer, "keys", false); k && !Strings(*k, pointer + "/keys", in.keys)) return false;
    if (const Json* t = Member(j, pointer, "text", false); t && !String(*t, pointer + "/text", in.text)) return false;
    if (const Json* fo = Member(j, pointer, "focus", false)) {
      if (!fo->is_boolean()) return Fail(pointer + "/focus", "expected true or false, found " + Shown(*fo));
      in.focus = fo->get<bool>();
    }
    // The size is handed back apart from the input, so an entry with nothing but a screen change
    // leaves `in` empty.
    if (const Json* sc = Member(j, pointer, "screen", false)) {
      RecordedScreen size;
      if (!Screen(*sc, pointer + "/screen", size)) return false;
      screen = size;
    }
    return true;
  }
};

bool IsHash(const std::string& s) {
  if (s.size() != 16) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

// The hash covers the text of the whole state, which is returned beside it. Json sorts an object's
// keys, so the order of the assignments below does not matter, but adding or renaming a field
// changes the hash of every run.
CheckValue ComputeCheckValue(World& world, SettingsStore& store) {
  CheckValue check;
  Json characters = Json::array();
  for (const Vector3& p : CharacterPositions(world)) characters.push_back({p.x, p.y, p.z});
  check.state["store"] = store.Dump();
  check.state["characters"] = characters;
  check.state["scene"] = world.sceneName();
  check.state["time"] = world.time();
  // The JSON text of floats and doubles reads back to the same bits.
  Hasher h;
  h.Add(Text(check.state));
  check.hash = h.Hex();
  return check;
}

const std::string& StoreText::Of(SettingsStore& store) {
  const uint64_t revision = store.DumpRevision();
  // The text is rebuilt for another store, for a new revision, and each time the revision is 0,
  // which is never taken as unchanged. Two calls on one store at revision 7 dump it once. The
  // returned reference is to the cached member, so a later call can change the text behind it.
  if (revision == 0 || &store != store_ || revision != revision_) {
    text_ = Text(store.Dump());
    store_ = &store;
    revision_ = revision;
  }
  return text_;
}

// The order of the additions is part of the hash and must stay as it is for recorded hashes to
// match. From version 3 on the store enters as its ContentHash, before that as its dumped text.
// The same state thus hashes differently under 2 and 3, and the caller must pass the version
// belonging to the hashes it compares with.
std::string StateHash(World& world, SettingsStore& store, StoreText& storeText, int version) {
  Hasher h;
  h.Add(world.time());
  h.Add(world.ObjectCount());
  for (const Vector3& p : CharacterPositions(world)) h.Add(p);
  if (version >= 3)
    h.Add(store.ContentHash());
  else
    h.Add(storeText.Of(store));
  return h.Hex();
}

Json RecordingToJson(const Recording& r) {
  Json j;
  j["format"] = kRecordingFormat;
  // The current version is written whatever r.version says, so r.hashes must have been computed
  // with kRecordingVersion.
  j["version"] = kRecordingVersion;
  j["game"] = r.game;
  j["seed"] = r.seed;
  Json start;
  start["mode"] = r.mode;
  start["scene"] = r.scene;
  start["level"] = r.level;
  // The fields tied to a mode are written for that mode alone, and RecordingFromText demands them
  // under the same condition.
  if (r.mode == "autoplay") start["lastLevel"] = r.lastLevel;
  start["store"] = r.store;
  start["screen"] = {r.screen.width, r.screen.height};
  if (r.mode == "scenario") {
    start["script"] = r.script;
    start["scriptName"] = r.scriptName;
  }
  j["start"] = start;
  j["frames"] = r.frames;
  j["hashEvery"] = r.hashEvery;
  // One entry a frame, in frame order: its input and, when the screen changed
  // that frame, the new screen.
  std::map<int, Json> entries;
  for (const auto& [frame, in] : r.inputs) entries[frame] = InputToJson(frame, in);
  for (const auto& [frame, screen] : r.screens) {
    // Finds the frame's input entry or creates an empty one. Inputs at frames 3 and 7 with screens
    // at 7 and 9 give three entries, 3, 7 and 9, the middle one holding both. The map keeps the
    // frames rising, as the reader requires.
    Json& e = entries[frame];
    e["frame"] = frame;
    e["screen"] = {screen.width, screen.height};
  }
  Json inputs = Json::array();
  for (auto& [frame, e] : entries) inputs.push_back(std::move(e));
  j["inputs"] = inputs;
  j["hashes"] = r.hashes;
  j["check"] = {{"value", r.check}, {"state", r.checkState}};
  return j;
}

// Reads into a local Recording and moves it to `out` only if no complaint was noted; on failure
// `out` keeps what it had. Most checks do not return at once, since Reader keeps the first error
// anyway.
std::string RecordingFromText(const std::string& text, const std::string& file, Recording& out) {
  Json j;
  try {
    j = Json::parse(text);
  } catch (const Json::parse_error& e) {
    const size_t at = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
    const long line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    std::string why = e.what();
    // Keeps what follows the last ": ", which drops the library's own prefix and position.
    if (const size_t colon = why.rfind(": "); colon != std::string::npos) why = why.substr(colon + 2);
    return file + ": line " + std::to_string(line) + ": not JSON: " + why;
  }
  Reader rd;
  Recording r;
  // Every return after a successful parse goes through here. On success it moves `r` away, so
  // nothing may use `r` afterwards.
  auto done = [&]() -> std::string {
    if (!rd.error.empty()) return file + ": " + rd.error;
    out = std::move(r);
    return "";
  };
  if (!j.is_object()) {
    rd.Fail("", "expected a recording (a JSON object), found " + std::string(j.type_name()));
    return done();
  }
  std::string format;
  // The pattern of the fields below: Member reports a missing field, the typed read reports a
  // wrong type, and the value is tested only when both passed.
  if (const Json* f = rd.Member(j, "", "format"); f && rd.String(*f, "/format", format) && format != kRecordingFormat)
    rd.Fail("/format", std::string("expected \"") + kRecordingFormat + "\", found \"" + format + "\"");
  long long n = 0;
  // The range is wide on purpose of the next test: a version newer than this game gets the message
  // naming the supported versions, not one about a number out of range. `n` is shared by the
  // fields below and is valid only right after its own successful read.
  if (const Json* v = rd.Member(j, "", "version"); v && rd.Int(*v, "/version", 1, 1000000, n)) {
    r.version = static_cast<int>(n);
    if (n < kOldestRecordingVersion || n > kRecordingVersion)
      rd.Fail("/version", "this game reads versions " + std::to_string(kOldestRecordingVersion) + " to " +
                              std::to_string(kRecordingVersion) + ", found " + std::to_string(n));
  }
  if (const Json* g = rd.Member(j, "", "game")) rd.String(*g, "/game", r.game);
  if (const Json* s = rd.Member(j, "", "seed"); s && rd.Int(*s, "/seed", 0, 4294967295ll, n))
    r.seed = static_cast<uint32_t>(n);
  if (const Json* s = rd.Member(j, "", "start")) {
    if (!s->is_object()) {
      rd.Fail("/start", "expected an object, found " + Shown(*s));
    } else {
      if (const Json* m = rd.Member(*s, "/start", "mode");
          m && rd.String(*m, "/start/mode", r.mode) && r.mode != "play" && r.mode != "autoplay" && r.mode != "scenario")
        rd.Fail("/start/mode", "expected \"play\", \"autoplay\" or \"scenario\", found \"" + r.mode + "\"");
      if (r.mode == "scenario") {
        if (const Json* t = rd.Member(*s, "/start", "script")) rd.String(*t, "/start/script", r.script);
        if (const Json* t = rd.Member(*s, "/start", "scriptName")) rd.String(*t, "/start/scriptName", r.scriptName);
      }
      // Optional: without it the recording keeps the default screen.
      if (const Json* sc = rd.Member(*s, "/start", "screen", false)) rd.Screen(*sc, "/start/screen", r.screen);
      if (const Json* sc = rd.Member(*s, "/start", "scene")) rd.String(*sc, "/start/scene", r.scene);
      if (const Json* l = rd.Member(*s, "/start", "level"); l && rd.Int(*l, "/start/level", 0, 145, n))
        r.level = static_cast<int>(n);
      if (r.mode == "autoplay")
        if (const Json* l = rd.Member(*s, "/start", "lastLevel"); l && rd.Int(*l, "/start/lastLevel", 1, 145, n))
          r.lastLevel = static_cast<int>(n);
      // Skipped after an earlier error, when either level may still be a default and not what the
      // file says. Level 5 with lastLevel 3 is refused here, as is level 0, which the range above
      // lets through.
      if (r.mode == "autoplay" && rd.error.empty() && (r.level < 1 || r.lastLevel < r.level))
        rd.Fail("/start", "an autoplay recording needs 1 <= level <= lastLevel");
      if (const Json* st = rd.Member(*s, "/start", "store")) {
        if (!st->is_object())
          rd.Fail("/start/store", "expected an object of stored values, found " + Shown(*st));
        else
          r.store = *st;
      }
    }
  }
  // The frame count and hashEvery have to be read ahead of the inputs and hashes, which are
  // checked against them. The minimum of 1 for hashEvery also keeps the division below from being
  // one by zero.
  if (const Json* f = rd.Member(j, "", "frames"); f && rd.Int(*f, "/frames", 0, 1 << 30, n))
    r.frames = static_cast<int>(n);
  if (const Json* h = rd.Member(j, "", "hashEvery"); h && rd.Int(*h, "/hashEvery", 1, 1 << 30, n))
    r.hashEvery = static_cast<int>(n);
  if (const Json* in = rd.Member(j, "", "inputs")) {
    if (!in->is_array()) rd.Fail("/inputs", "expected a list of frame inputs, found " + Shown(*in));
    int lastFrame = 0;
    // The list test is repeated in the condition because the complaint above does not leave the
    // block. The first bad entry ends the loop.
    for (size_t i = 0; in->is_array() && i < in->size() && rd.error.empty(); ++i) {
      const std::string at = "/inputs/" + std::to_string(i);
      int frame = 0;
      FrameInput input;
      std::optional<RecordedScreen> screen;
      if (!rd.Input((*in)[i], at, frame, input, screen)) break;
      if (frame > r.frames) {
        rd.Fail(at + "/frame",
                "frame " + std::to_string(frame) + " is past the recording's " + std::to_string(r.frames) + " frames");
      } else if (frame <= lastFrame) {
        rd.Fail(at + "/frame",
                "frames must rise: " + std::to_string(frame) + " comes after " + std::to_string(lastFrame));
      } else {
        lastFrame = frame;
        // An entry may carry just a screen change, or nothing but its frame number; neither adds
        // an input.
        if (!input.empty()) r.inputs[frame] = std::move(input);
        if (screen) r.screens[frame] = *screen;
      }
    }
  }
  // Without a check value the file is input only, written by hand or by a
  // tool: it is played, not compared.
  const Json* c = rd.Member(j, "", "check", false);
  if (c) {
    if (!c->is_object()) {
      rd.Fail("/check", "expected an object, found " + Shown(*c));
    } else if (const Json* v = rd.Member(*c, "/check", "value");
               v && rd.String(*v, "/check/value", r.check) && !IsHash(r.check)) {
      rd.Fail("/check/value", "expected 16 hex digits, found \"" + r.check + "\"");
    }
    // Taken as it stands, whatever its type.
    if (c->is_object() && c->contains("state")) r.checkState = (*c)["state"];
  }
  // The hashes are required only along with a check. Without one they may be absent, but those
  // given must still be well formed.
  if (const Json* h = rd.Member(j, "", "hashes", c != nullptr)) {
    if (!h->is_array()) rd.Fail("/hashes", "expected a list of state hashes, found " + Shown(*h));
    for (size_t i = 0; h->is_array() && i < h->size() && rd.error.empty(); ++i) {
      std::string s;
      const std::string at = "/hashes/" + std::to_string(i);
      if (rd.String((*h)[i], at, s) && !IsHash(s)) rd.Fail(at, "expected 16 hex digits, found \"" + s + "\"");
      r.hashes.push_back(s);
    }
    // One hash is due at each full interval: 250 frames with hashEvery 60 need 4, and the last 10
    // frames have none.
    if (rd.error.empty() && c && r.hashes.size() != static_cast<size_t>(r.frames / r.hashEvery))
      rd.Fail("/hashes", "expected " + std::to_string(r.frames / r.hashEvery) + " hashes (one every " +
                             std::to_string(r.hashEvery) + " of " + std::to_string(r.frames) + " frames), found " +
                             std::to_string(r.hashes.size()));
  }
  return done();
}

RecordedScreen Recording::ScreenAt(int frame) const {
  // upper_bound finds the first change after `frame`, so the one before it is in force, and a
  // change counts from its own frame on. With changes at 10 and 50, frame 9 has the starting
  // screen, 10 and 49 the first change, 50 the second.
  auto it = screens.upper_bound(frame);
  return it == screens.begin() ? screen : std::prev(it)->second;
}

std::string WriteRecording(const Recording& recording, const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return file.string() + ": cannot write the recording (" + std::strerror(errno) + ")";
  out << Text(RecordingToJson(recording), 1) << "\n";
  // Closed before the test, because buffered data may reach the disk only now and a full disk
  // would otherwise go unnoticed.
  out.close();
  if (!out) return file.string() + ": cannot write the recording (" + std::strerror(errno) + ")";
  return "";
}

std::string ReadRecording(const std::filesystem::path& file, Recording& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return file.string() + ": cannot open the recording (" + std::strerror(errno) + ")";
  std::stringstream ss;
  // An empty file yields an empty text, which the parser then reports as not JSON.
  ss << in.rdbuf();
  return RecordingFromText(ss.str(), file.string(), out);
}

// Replaces the whole content of the store. `dump` must be a JSON object, as RecordingFromText
// ensures, since a list has no keys. After an error the old values are gone and the entries before
// the bad one are already set, so the store must not be used for a replay.
std::string RestoreStore(const nlohmann::json& dump, SettingsStore& store) {
  store.DeleteAll();
  for (auto it = dump.begin(); it != dump.end(); ++it) {
    const Json& e = it.value();
    const std::string kind =
        e.is_object() && e.contains("kind") && e["kind"].is_string() ? e["kind"].get<std::string>() : "";
    if (!e.is_object() || !e.contains("value"))
      return "/start/store/" + LogQuote(it.key()) + ": expected {\"kind\", \"value\"}";
    // The extra unsigned test below catches numbers that wrap: 18446744073709551615 read as
    // int64_t is -1 and would pass the other two limits.
    const Json& v = e["value"];
    // Values the store cannot hold (past an int, past a float) are refused,
    // not wrapped: a replay must start from exactly the recorded store.
    const bool isInt = v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX &&
                       !(v.is_number_unsigned() && v.get<uint64_t>() > INT32_MAX);
    // Compared as a double, before narrowing: 1e39 is finite there but too large for a float.
    const bool isFloat = v.is_number() && std::isfinite(v.get<double>()) && std::abs(v.get<double>()) <= FLT_MAX;
    // The recorded kind decides, not the look of the number: a 3 of kind "float" is stored as a
    // float, while 3.0 of kind "int" is refused.
    if (kind == "int" && isInt)
      store.SetInt(it.key(), v.get<int32_t>());
    else if (kind == "float" && isFloat)
      store.SetFloat(it.key(), v.get<float>());
    else if (kind == "string" && v.is_string())
      store.SetString(it.key(), v.get<std::string>());
    else
      return "/start/store/" + LogQuote(it.key()) + ": expected an int, float or string value of its kind, found " +
             Shown(e);
  }
  return "";
}

}  // namespace tp
