/*
 * Builds the three ad cards as trees of UI objects from a few small helpers. Each builder starts
 * with Root, which makes an inactive canvas with a HouseAdCard on it, then hangs nodes below it,
 * each placed by a Place and given a picture or a label. Parts that must change later are stored
 * in the HouseAdCard as Refs. Nothing here animates, counts or reacts to a press; the builders
 * only set the starting state.
 */
#include "desktop/services/HouseAdCard.h"

#include <optional>

#include "engine/World.h"

namespace tp::desktop {

namespace {

// Above every canvas of the scenes (theirs go up to a few).
constexpr int32_t kBannerOrder = 50;
// Above the banner's 50, so a full-screen card covers it; the video card adds 1 and lies over an
// interstitial as well.
constexpr int32_t kFullScreenOrder = 60;

// Takes red, green, blue and alpha from the highest byte down: 0xFF7A45FF gives 1, 122/255 =
// 0.478, 69/255 = 0.271 and alpha 1.
constexpr Color Hex(uint32_t rgba) {
  return {((rgba >> 24) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f,
          (rgba & 0xFF) / 255.0f};
}

constexpr Color kCream = Hex(0xFFF6DEFF);
constexpr Color kCreamEdge = Hex(0xF0C96AFF);
constexpr Color kInk = Hex(0x3D4C5CFF);
constexpr Color kGrey = Hex(0x8A7A9AFF);
constexpr Color kOrange = Hex(0xFF7A45FF);
constexpr Color kBadge = Hex(0xFFD36BFF);
constexpr Color kCloseGrey = Hex(0xA9B6C4FF);
constexpr Color kCloseRed = Hex(0xFF6B6BFF);
constexpr Color kSky = Hex(0x6EC6E6FF);
constexpr Color kBarBack = Hex(0xE3EAF1FF);
constexpr Color kBarFill = Hex(0x4CD07AFF);
// Not quite opaque: alpha 0xEB is 235/255, about 0.92, so the game shows faintly through.
constexpr Color kBackdrop = Hex(0x0B1B2BEB);

// Anchors are fractions of the parent's rectangle. Where the two anchors differ on an axis, size
// is added to the stretched length, so 0 means as long as the parent and a negative value means
// shorter.
struct Place {
  Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, position, size{100, 100};
};

// Without a pivot the anchor serves as one, so a node anchored to a corner is measured from its
// own same corner: At({0, 1}, {26, -26}, ...) puts its top left corner 26 right of and 26 below
// the parent's.
Place At(Vector2 anchor, Vector2 position, Vector2 size, std::optional<Vector2> pivot = std::nullopt) {
  return {anchor, anchor, pivot.value_or(anchor), position, size};
}

// Turns four margins into a centre offset and a size change. Fill(74, 0, 118, 0) gives position
// -22 and size -192 across: in a parent 720 wide the node is 528 wide and runs from 74 to 602,
// which leaves 118 on the right.
Place Fill(float left = 0, float bottom = 0, float right = 0, float top = 0) {
  return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {(left - right) / 2, (bottom - top) / 2}, {-(left + right), -(bottom + top)}};
}

GameObject& Node(World& world, const char* name, GameObject& parent, const Place& place) {
  GameObject& o = world.CreateObject(name, &parent.transform());
  RectTransform& r = o.AddComponent<RectTransform>();
  r.anchorMin = place.anchorMin;
  r.anchorMax = place.anchorMax;
  r.pivot = place.pivot;
  r.anchoredPosition = place.position;
  r.sizeDelta = place.size;
  return o;
}

// Pictures let presses through unless blocks is true; panels, covers and close buttons ask for it.
Image& Picture(GameObject& o, const char* sprite, Color color = Color::white(), bool blocks = false) {
  Image& image = o.AddComponent<Image>();
  image.sprite = SpriteRef{sprite};
  image.color = color;
  image.raycastTarget = blocks;
  return image;
}

Text& Label(GameObject& o, std::string words, int32_t size, Color color, TextAnchor align = TextAnchor::MiddleCenter) {
  Text& text = o.AddComponent<Text>();
  text.text = std::move(words);
  text.fontSize = size;
  text.color = color;
  text.alignment = align;
  text.raycastTarget = false;  // presses go to what the label sits on
  return text;
}

// The root: a canvas of its own, inactive until the provider shows it.
GameObject& Root(World& world, const char* name, int32_t order, const char* kind, HouseAdCard*& card) {
  GameObject& root = world.CreateObject(name);
  // Switched off before any component or child is added, so no half-built card is ever active.
  root.SetActive(false);
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = order;
  // Handed back through the reference parameter, so the builder can fill in its Refs while the
  // root is the return value.
  card = &root.AddComponent<HouseAdCard>();
  card->kind = kind;
  return root;
}

// The small "Ad" tag every card wears.
void Badge(World& world, GameObject& parent, const Place& place, int32_t fontSize) {
  GameObject& badge = Node(world, "AdBadge", parent, place);
  Picture(badge, "Panel", kBadge);
  GameObject& word = Node(world, "Label", badge, Fill());
  Label(word, "Ad", fontSize, kInk);
}

Button& CloseButton(World& world, GameObject& parent, const Place& place, Color tint, float iconFraction) {
  GameObject& o = Node(world, "Close", parent, place);
  // Takes presses so that the button can be hit; the icon on top does not, and leaves them to it.
  Picture(o, "ButtonRound", tint, true);
  Button& button = o.AddComponent<Button>();
  // Reckoned from the width alone, as the buttons are square: 84 with a fraction of 0.56 gives a
  // glyph of about 47, raised by about 2.5.
  const float glyph = place.size.x * iconFraction;
  GameObject& icon = Node(world, "Icon", o, At({0.5f, 0.5f}, {0, place.size.x * 0.03f}, {glyph, glyph}));
  Picture(icon, "IconClose");
  return button;
}

// The dark cover of a full-screen card: it takes every press.
void Backdrop(World& world, GameObject& root) {
  GameObject& cover = Node(world, "Backdrop", root, Fill());
  Picture(cover, "White", kBackdrop, true);
}

}  // namespace

void HouseAdCard::Reflect(TypeBuilder<HouseAdCard>& t) {
  t.Field("kind", &HouseAdCard::kind);
  t.Field("close", &HouseAdCard::close);
  t.Field("countdown", &HouseAdCard::countdown);
  t.Field("runner", &HouseAdCard::runner);
  t.Field("track", &HouseAdCard::track);
  t.Field("progress", &HouseAdCard::progress);
  t.Field("progressWidth", &HouseAdCard::progressWidth);
}

GameObject& BuildBannerCard(World& world) {
  HouseAdCard* card = nullptr;
  GameObject& root = Root(world, "HouseAdBanner", kBannerOrder, "banner", card);
  // Anchored along the whole bottom edge: the width follows the screen and the height is a fixed
  // 60.
  GameObject& strip = Node(world, "Strip", root, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 60}});
  Picture(strip, "White", kCream, true);
  GameObject& edge = Node(world, "Edge", strip, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 3}});
  Picture(edge, "White", kCreamEdge);
  GameObject& face = Node(world, "Face", strip, At({0, 0.5f}, {12, 0}, {50, 50}, Vector2{0, 0.5f}));
  Picture(face, "Face3");
  // The margins clear the neighbours: the face ends at 12 + 50 = 62 from the left, and the badge
  // begins at 62 + 46 = 108 from the right. Moving either means changing these too.
  GameObject& line = Node(world, "Text", strip, Fill(74, 0, 118, 0));
  Label(line, "Tumblepaw: 20 animals to unlock!", 26, kInk, TextAnchor::MiddleLeft);
  Badge(world, strip, At({1, 0.5f}, {-62, 0}, {46, 30}, Vector2{1, 0.5f}), 18);
  card->close =
      Ref<Button>(&CloseButton(world, strip, At({1, 0.5f}, {-8, 0}, {44, 44}, Vector2{1, 0.5f}), kCloseGrey, 0.6f));
  return root;
}

GameObject& BuildInterstitialCard(World& world) {
  HouseAdCard* card = nullptr;
  GameObject& root = Root(world, "HouseAdInterstitial", kFullScreenOrder, "interstitial", card);
  Backdrop(world, root);
  GameObject& panel = Node(world, "Card", root, At({0.5f, 0.5f}, {0, 0}, {620, 900}));
  Picture(panel, "Panel", Color::white(), true);
  Badge(world, panel, At({0, 1}, {26, -26}, {64, 40}), 24);
  GameObject& title = Node(world, "Title", panel, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -80}, {-60, 90}});
  Label(title, "Tumblepaw", 72, kOrange);
  GameObject& hero = Node(world, "Animal", panel, At({0.5f, 1}, {0, -190}, {300, 300}, Vector2{0.5f, 1}));
  Picture(hero, "Face5");
  GameObject& line = Node(world, "Line", panel, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -500}, {-80, 110}});
  Label(line, "Tap to turn, tap to jump: run through 145 levels!", 36, kInk);
  // The panel's grey foot holds the row of faces.
  GameObject& friends = Node(world, "Friends", panel, At({0.5f, 0}, {0, 100}, {420, 110}, Vector2{0.5f, 0.5f}));
  const char* faces[] = {"Face1", "Face7", "Face12", "Face16"};
  // The centres lie at -157.5, -52.5, 52.5 and 157.5, even about the middle; faces 96 wide at
  // steps of 105 leave gaps of 9, and the row of 411 fits the 420 of its parent.
  for (int i = 0; i < 4; ++i) {
    GameObject& f = Node(world, "Face", friends, At({0.5f, 0.5f}, {-157.5f + 105.0f * i, 0}, {96, 96}));
    Picture(f, faces[i]);
  }
  GameObject& more = Node(world, "More", panel, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 215}, {-60, 50}});
  Label(more, "20 animals to unlock", 30, kGrey);
  // Shares the top right corner with the close button, which is hidden while the wait is counted.
  GameObject& wait = Node(world, "Wait", panel, At({1, 1}, {-26, -30}, {150, 50}, Vector2{1, 1}));
  card->countdown = Ref<Text>(&Label(wait, "", 28, kGrey, TextAnchor::MiddleRight));
  Button& close = CloseButton(world, panel, At({1, 1}, {-20, -20}, {84, 84}, Vector2{1, 1}), kCloseRed, 0.56f);
  // Has its own switch: activating the root does not reveal it, so it must be activated separately
  // when the wait is over.
  close.gameObject().SetActive(false);
  card->close = Ref<Button>(&close);
  return root;
}

GameObject& BuildVideoCard(World& world) {
  HouseAdCard* card = nullptr;
  GameObject& root = Root(world, "HouseAdVideo", kFullScreenOrder + 1, "video", card);
  Backdrop(world, root);
  GameObject& panel = Node(world, "Card", root, At({0.5f, 0.5f}, {0, 0}, {640, 920}));
  Picture(panel, "Panel", Color::white(), true);
  Badge(world, panel, At({0, 1}, {26, -26}, {64, 40}), 24);
  GameObject& title = Node(world, "Title", panel, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -90}, {-200, 70}});
  Label(title, "Tumblepaw", 56, kOrange);

  // The "video": an animal running on a track that slides under it.
  constexpr float kStageWidth = 560, kStageHeight = 400, kTile = 112;
  GameObject& stage =
      Node(world, "Stage", panel, At({0.5f, 1}, {0, -180}, {kStageWidth, kStageHeight}, Vector2{0.5f, 1}));
  Picture(stage, "White", kSky);
  // Only for its clip: the track slides out of the stage at both ends.
  ScrollRect& clip = stage.AddComponent<ScrollRect>();
  // With both directions and inertia off, a drag cannot scroll the stage.
  clip.horizontal = clip.vertical = clip.inertia = false;
  GameObject& clouds = Node(world, "Clouds", stage, Fill());
  Picture(clouds, "FrameSky");
  GameObject& track = Node(world, "Track", stage, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 24}, {0, kTile}});
  // Five tiles of 112 fill the stage's 560 exactly; the other two start beyond its right edge, so
  // the row can slide left by up to 224 before a gap opens there.
  for (int i = 0; i < 7; ++i) {
    GameObject& tile = Node(world, "Tile", track, At({0, 0.5f}, {kTile * i, 0}, {kTile, kTile}, Vector2{0, 0.5f}));
    // Tiles 1 and 4 get the arrow.
    Picture(tile, i % 3 == 1 ? "TileArrow" : "Tile");
    card->track.emplace_back(tile.GetComponent<RectTransform>());
  }
  // The track spans 24 to 136 above the stage's bottom, so feet at 96 stand on the face of a tile,
  // 40 below its upper edge.
  GameObject& runner =
      Node(world, "Runner", stage, At({0.5f, 0}, {0, HouseAdCard::kRunnerBase}, {170, 170}, Vector2{0.5f, 0}));
  Picture(runner, "Animal0");
  card->runner = Ref<RectTransform>(runner.GetComponent<RectTransform>());

  constexpr float kBarWidth = 520;
  GameObject& bar = Node(world, "Bar", panel, At({0.5f, 0}, {0, 300}, {kBarWidth, 30}));
  Picture(bar, "Panel", kBarBack);
  // Both anchors and the pivot sit on the bar's left edge and the width starts at 0, so raising
  // sizeDelta.x alone makes it grow to the right; 260 is half full.
  GameObject& fill = Node(world, "Fill", bar, {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}});
  Picture(fill, "Panel", kBarFill);
  card->progress = Ref<RectTransform>(fill.GetComponent<RectTransform>());
  // The full width for the fill; it comes from the same constant as the bar, so the two cannot
  // drift apart.
  card->progressWidth = kBarWidth;
  GameObject& countdown = Node(world, "Countdown", panel, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 205}, {-60, 70}});
  card->countdown = Ref<Text>(&Label(countdown, "", 40, kInk));
  GameObject& hint = Node(world, "Hint", panel, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 70}, {-60, 50}});
  Label(hint, "Watch to the end for your reward", 28, kGrey);
  card->close =
      Ref<Button>(&CloseButton(world, panel, At({1, 1}, {-20, -20}, {84, 84}, Vector2{1, 1}), kCloseRed, 0.56f));
  return root;
}

}  // namespace tp::desktop
