// Window input into engine input: SDL events read, presses in the bars
// dropped, one pointer driving the UI, keys by name, and a click through the
// letterbox reaching a button of a real menu.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "desktop/InputMapper.h"
#include "engine/ui/UiFixture.h"
#include "platform/Input.h"

namespace tp::desktop {
namespace {

using Kind = RawInput::Kind;
using Act = InputAction::Kind;
using Actions = std::vector<InputAction>;

// Tests InputMapper in two stages: FromSdl turns SDL events into RawInput, and Map turns RawInput
// into InputAction lists, which Apply hands to a World. Map depends on what its mapper saw before,
// namely which press drives the UI and where the pointer last was over the game. RawInput
// positions are output pixels from the top-left, InputAction positions game pixels from the
// bottom-left. The menu tests at the end join Map and Apply, then step a frame to see what the
// game noticed.
RawInput Mouse(Kind kind, float x, float y, int button = SDL_BUTTON_LEFT) {
  RawInput in;
  in.kind = kind;
  in.position = {x, y};
  in.mouseButton = button;
  return in;
}
RawInput Finger(Kind kind, int64_t id, float x, float y) {
  RawInput in;
  in.kind = kind;
  in.finger = id;
  in.position = {x, y};
  return in;
}
RawInput Key(const char* name, bool repeat = false) {
  RawInput in;
  in.kind = Kind::KeyDown;
  in.key = name;
  in.repeat = repeat;
  return in;
}
// For pointer actions; the third member, empty here, holds a key name in KeyAction and typed text
// in Typed.
InputAction At(Act kind, float x, float y) { return {kind, {x, y}, {}}; }
InputAction KeyAction(const char* name) { return {Act::Key, {}, name}; }
RawInput Text(const char* typed) {
  RawInput in;
  in.kind = Kind::Text;
  in.text = typed;
  return in;
}
InputAction Typed(const char* text) { return {Act::Text, {}, text}; }

// Kinds are printed as enum numbers, so a failure message has to be read against
// InputAction::Kind.
std::string Describe(const Actions& actions) {
  std::string s;
  for (const InputAction& a : actions)
    s += std::to_string(static_cast<int>(a.kind)) + "(" + std::to_string(a.position.x) + "," +
         std::to_string(a.position.y) + (a.key.empty() ? "" : " " + a.key) + ") ";
  return s;
}

// A 1000x1280 output: the game area is x 140..860, full height.
const Letterbox kBox = Letterbox::Fit(1000, 1280);

// In kBox the scale is 1, so a point maps by x - 140 and 1280 - y: (500, 840) becomes (360, 440).
// A press must start inside the area to count, but is then followed outside it, which is how x =
// 100 yields -40 in the drag case.
TEST(InputMapper, MapsPointerAndKeyEventsIntoTheFrame) {
  struct Case {
    const char* label;
    std::vector<RawInput> events;
    Actions want;
  };
  // Order within one key matters: the typed character or the tap comes before the Key action. A
  // repeat gives no Key action, though Backspace still types "\b". In the second Space case (950,
  // 10) lies in a bar, so the tap stays at the earlier point, (200, 1180) turned into (60, 100).
  const std::vector<Case> cases = {
      {"a click in the game area, in game pixels from the bottom-left",
       {Mouse(Kind::MouseDown, 500, 840), Mouse(Kind::MouseUp, 500, 840)},
       {At(Act::UiDown, 360, 440), At(Act::UiUp, 360, 440)}},
      {"a press in a bar is ignored, and so is its release",
       {Mouse(Kind::MouseDown, 100, 640), Mouse(Kind::MouseMove, 500, 640), Mouse(Kind::MouseUp, 500, 640)},
       {At(Act::UiMove, 360, 640)}},
      {"other buttons are not the tap",
       {Mouse(Kind::MouseDown, 500, 640, SDL_BUTTON_RIGHT), Mouse(Kind::MouseUp, 500, 640, SDL_BUTTON_RIGHT)},
       {}},
      {"a drag that leaves the area still moves and ends",
       {Mouse(Kind::MouseDown, 150, 640), Mouse(Kind::MouseMove, 100, 640), Mouse(Kind::MouseUp, 50, 600)},
       {At(Act::UiDown, 10, 640), At(Act::UiMove, -40, 640), At(Act::UiUp, -90, 680)}},
      {"hovering moves the pointer over the game only",
       {Mouse(Kind::MouseMove, 500, 1270), Mouse(Kind::MouseMove, 900, 640)},
       {At(Act::UiMove, 360, 10)}},
      {"a second finger is only a tap; the first one keeps the UI",
       {Finger(Kind::FingerDown, 7, 500, 640), Finger(Kind::FingerDown, 8, 600, 640),
        Finger(Kind::FingerMove, 8, 610, 640), Finger(Kind::FingerUp, 8, 610, 640),
        Finger(Kind::FingerMove, 7, 520, 640), Finger(Kind::FingerUp, 7, 520, 640)},
       {At(Act::UiDown, 360, 640), At(Act::Tap, 460, 640), At(Act::UiMove, 380, 640), At(Act::UiUp, 380, 640)}},
      {"the mouse while a finger is down is only a tap",
       {Finger(Kind::FingerDown, 1, 500, 640), Mouse(Kind::MouseDown, 300, 640), Mouse(Kind::MouseUp, 300, 640),
        Finger(Kind::FingerUp, 1, 500, 640)},
       {At(Act::UiDown, 360, 640), At(Act::Tap, 160, 640), At(Act::UiUp, 360, 640)}},
      {"a press again without a release is a fresh press",
       {Mouse(Kind::MouseDown, 500, 640), Mouse(Kind::MouseDown, 600, 640), Mouse(Kind::MouseUp, 600, 640)},
       {At(Act::UiDown, 360, 640), At(Act::UiDown, 460, 640), At(Act::UiUp, 460, 640)}},
      {"keys by name; repeats are not presses",
       {Key("Escape"), Key("A"), Key("A", true), Key("1"), Key("Return")},
       {KeyAction("Escape"), KeyAction("A"), KeyAction("1"), Typed("\n"), KeyAction("Return")}},
      {"text is typed as it comes; Backspace types on every repeat, Return once a press",
       {Text("Zo\xC3\xAB"), Key("Backspace"), Key("Backspace", true), Key("Return", true), Key("Keypad Enter")},
       {Typed("Zo\xC3\xAB"), Typed("\b"), KeyAction("Backspace"), Typed("\b"), Typed("\n"), KeyAction("Keypad Enter")}},
      {"Space taps the middle of the game before the pointer was seen",
       {Key("Space")},
       {At(Act::Tap, 360, 640), KeyAction("Space")}},
      {"Space taps where the pointer was last over the game",
       {Mouse(Kind::MouseMove, 200, 1180), Mouse(Kind::MouseMove, 950, 10), Key("Space"), Key("Space", true)},
       {At(Act::UiMove, 60, 100), At(Act::Tap, 60, 100), KeyAction("Space")}},
      {"F11 switches full screen and is not the game's",
       {Key("F11"), Key("F11", true)},
       {{Act::ToggleFullscreen, {}, {}}}},
  };
  for (const Case& c : cases) {
    // A new mapper per case, since a held press or remembered pointer place would change what the
    // next case yields.
    InputMapper mapper;
    Actions got;
    for (const RawInput& e : c.events) mapper.Map(e, kBox, got);
    EXPECT_EQ(got, c.want) << c.label << "\n got: " << Describe(got) << "\nwant: " << Describe(c.want);
  }
}

// Were the press still held, the finger would count as a second pointer and give a Tap. A second
// UiDown with no UiUp between shows that the mapper let go and that the late release was dropped.
TEST(InputMapper, AForgottenPressIgnoresItsLateRelease) {
  InputMapper mapper;
  Actions got;
  mapper.Map(Mouse(Kind::MouseDown, 500, 640), kBox, got);
  EXPECT_TRUE(mapper.pressHeld());
  mapper.ForgetPress();  // the window lost the focus
  mapper.Map(Mouse(Kind::MouseUp, 500, 640), kBox, got);
  mapper.Map(Finger(Kind::FingerDown, 3, 500, 640), kBox, got);  // the next press drives the UI
  EXPECT_EQ(got, (Actions{At(Act::UiDown, 360, 640), At(Act::UiDown, 360, 640)}));
}

TEST(InputMapper, AMinimisedWindowStillPassesKeys) {
  InputMapper mapper;
  Actions got;
  // A zero-sized output gives an empty box that contains no point, so the click is dropped and
  // Space yields its Key action without a tap.
  const Letterbox none = Letterbox::Fit(0, 0);
  mapper.Map(Mouse(Kind::MouseDown, 0, 0), none, got);
  mapper.Map(Key("Space"), none, got);
  EXPECT_EQ(got, (Actions{KeyAction("Space")}));
}

TEST(InputMapper, ReadsSdlEventsInOutputPixels) {
  // Output pixels per window unit. Mouse positions are scaled by it after half a pixel is added;
  // finger fractions are multiplied by the output size instead.
  const Vector2 hiDpi{2, 2};
  const Vector2 output{900, 1600};
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 10;
  down.button.y = 20;
  std::optional<RawInput> in = InputMapper::FromSdl(down, hiDpi, output);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->kind, Kind::MouseDown);
  EXPECT_EQ(in->mouseButton, SDL_BUTTON_LEFT);
  EXPECT_EQ(in->position, (Vector2{21, 41}));  // the centre of window pixel (10, 20), doubled

  // The copy keeps the place, so at scale 1 it reads as (10.5, 20.5). The right button passes
  // through here, and it is Map that ignores it.
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  up.button.button = SDL_BUTTON_RIGHT;
  in = InputMapper::FromSdl(up, {1, 1}, output);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->kind, Kind::MouseUp);
  EXPECT_EQ(in->mouseButton, SDL_BUTTON_RIGHT);
  EXPECT_EQ(in->position, (Vector2{10.5f, 20.5f}));

  // SDL also reports a touch as a mouse click: the finger event carries it.
  SDL_Event fromTouch = down;
  // Only the source id differs from the accepted click, so it alone causes the refusal. Letting it
  // through would report one touch twice.
  fromTouch.button.which = SDL_TOUCH_MOUSEID;
  EXPECT_FALSE(InputMapper::FromSdl(fromTouch, hiDpi, output));
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.which = SDL_TOUCH_MOUSEID;
  EXPECT_FALSE(InputMapper::FromSdl(motion, hiDpi, output));
  motion.motion.which = 0;
  motion.motion.x = 4;
  motion.motion.y = 6;
  in = InputMapper::FromSdl(motion, hiDpi, output);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->kind, Kind::MouseMove);
  EXPECT_EQ(in->position, (Vector2{9, 13}));

  // Fingers are fractions of the window.
  for (auto [type, kind] : {std::pair{SDL_FINGERDOWN, Kind::FingerDown},
                            {SDL_FINGERMOTION, Kind::FingerMove},
                            {SDL_FINGERUP, Kind::FingerUp}}) {
    // Expected for all three types: 0.5 * 900 = 450 and 0.25 * 1600 = 400, with no half pixel
    // added.
    SDL_Event finger{};
    finger.type = type;
    finger.tfinger.fingerId = 42;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    in = InputMapper::FromSdl(finger, hiDpi, output);
    ASSERT_TRUE(in) << type;
    EXPECT_EQ(in->kind, kind);
    EXPECT_EQ(in->finger, 42);
    EXPECT_EQ(in->position, (Vector2{450, 400}));
  }

  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  // The event holds a fixed-size array, so the copy is bounded. Both bytes of the character must
  // come out unchanged.
  SDL_strlcpy(typed.text.text, "\xC3\xA9", sizeof typed.text.text);
  in = InputMapper::FromSdl(typed, hiDpi, output);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->kind, Kind::Text);
  EXPECT_EQ(in->text, "\xC3\xA9");

  SDL_Event window{};
  window.type = SDL_WINDOWEVENT;
  EXPECT_FALSE(InputMapper::FromSdl(window, hiDpi, output));
}

// Names are compared with their case: the keycode SDLK_a has to come out as "A".
TEST(InputMapper, NamesKeysAsTheGameAsksForThem) {
  struct Case {
    SDL_Keycode key;
    const char* name;
  } cases[] = {
      {SDLK_ESCAPE, "Escape"}, {SDLK_a, "A"}, {SDLK_z, "Z"},     {SDLK_SPACE, "Space"},
      {SDLK_0, "0"},           {SDLK_9, "9"}, {SDLK_F11, "F11"}, {SDLK_RETURN, "Return"},
  };
  for (const Case& c : cases) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = c.key;
    std::optional<RawInput> in = InputMapper::FromSdl(e, {1, 1}, {450, 800});
    ASSERT_TRUE(in) << c.name;
    EXPECT_EQ(in->kind, Kind::KeyDown);
    EXPECT_EQ(in->key, c.name);
    EXPECT_FALSE(in->repeat);
  }
  // FromSdl still reports a held key as KeyDown and only marks it; Map decides whether a repeat
  // does anything.
  SDL_Event held{};
  held.type = SDL_KEYDOWN;
  held.key.keysym.sym = SDLK_a;
  held.key.repeat = 1;
  std::optional<RawInput> in = InputMapper::FromSdl(held, {1, 1}, {450, 800});
  ASSERT_TRUE(in);
  EXPECT_TRUE(in->repeat);
  SDL_Event released = held;
  released.type = SDL_KEYUP;
  EXPECT_FALSE(InputMapper::FromSdl(released, {1, 1}, {450, 800}));
}

// The fixture menu in a window wider than 9:16: the Play button's centre is
// (360, 440) in game pixels, (500, 840) in the output.
class InputMapperMenuTest : public uitest::UiFixture {
 public:
  void SetUp() override {
    LoadMenu();
    Step();
  }
  // Applies the actions of all events in one go without stepping, so they belong to the same
  // frame. A test can check Input before Step and the frame's effects after it.
  void Feed(const std::vector<RawInput>& events, const Letterbox& box) {
    Actions actions;
    for (const RawInput& e : events) mapper.Map(e, box, actions);
    InputMapper::Apply(actions, world);
  }
  // Keeps its state from one Feed to the next within a test; each test gets a new fixture and so a
  // new mapper.
  InputMapper mapper;
};

// Button calls happen while Feed applies the actions, so they are checked before Step, whereas
// pressedFrames is checked after the frame has run. The press at x = 60 is left of the area's edge
// at 140, so neither count changes.
TEST_F(InputMapperMenuTest, AClickThroughTheLetterboxPressesTheButtonAndIsTheGamesTap) {
  Feed({Mouse(Kind::MouseDown, 500, 840), Mouse(Kind::MouseUp, 500, 840)}, kBox);
  EXPECT_EQ(Probe().calls, (std::vector<std::string>{"Ping", "AddScore 5"}));
  EXPECT_EQ(Input::mousePosition(), (Vector2{360, 440}));
  Step();
  EXPECT_EQ(Probe().pressedFrames, 1);
  // The same spot in the bar beside it does nothing at all.
  Feed({Mouse(Kind::MouseDown, 60, 840), Mouse(Kind::MouseUp, 60, 840)}, kBox);
  Step();
  EXPECT_EQ(Probe().calls.size(), 2u);
  EXPECT_EQ(Probe().pressedFrames, 1);
}

// Backspace arrives as the character "\b" and removes nothing from the string.
TEST_F(InputMapperMenuTest, TypedTextIsTheFramesInputStringInOrderAndGoneTheNext) {
  Feed({Text("ab"), Key("Backspace"), Text("c"), Key("Return")}, kBox);
  EXPECT_EQ(Input::inputString(), "ab\bc\n");
  Step();
  EXPECT_EQ(Input::inputString(), "");
}

// No pointer has been seen yet, so Space taps the middle, (360, 640). What it sets in Input has to
// be read before Step ends the press.
TEST_F(InputMapperMenuTest, SpaceAndAFingerAreTapsAndKeysReachTheGame) {
  Feed({Key("Space"), Key("Escape")}, kBox);
  EXPECT_TRUE(Input::GetMouseButtonDown());
  EXPECT_TRUE(Input::GetKeyDown("Escape"));
  EXPECT_TRUE(Input::GetKeyDown("Space"));
  Step();
  EXPECT_EQ(Probe().pressedFrames, 1);
  EXPECT_TRUE(Probe().calls.empty());         // Space is no click
  EXPECT_FALSE(Input::GetKeyDown("Escape"));  // a press lasts one frame
  // A finger on Play in a half-size window: the screen follows the game area.
  const Letterbox half = Letterbox::Fit(360, 640);
  // Comes before Feed, because clicks are resolved while the actions are applied. The finger at
  // (180, 420) is 640 - 420 = 220 above the bottom, half of Play's centre (360, 440) in both
  // directions.
  Screen::SetSize(half.width(), half.height());
  Feed({Finger(Kind::FingerDown, 5, 180, 420), Finger(Kind::FingerUp, 5, 180, 420)}, half);
  Step();
  EXPECT_EQ(Probe().calls, (std::vector<std::string>{"Ping", "AddScore 5"}));
  EXPECT_EQ(Probe().pressedFrames, 2);
}

}  // namespace
}  // namespace tp::desktop
