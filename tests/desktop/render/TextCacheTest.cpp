// When a label's texture is rendered again, and when it is freed.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "RenderFixture.h"
#include "desktop/render/TextCache.h"

namespace tp::desktop {
namespace {

// Checks when a label cache renders text into a texture, reuses it or frees it, mostly through its
// counters. A label is looked up by its owner and compared by its key, so asking with a changed
// key replaces that owner's label. Sweep() ages labels that were not asked for since, and the
// tests call Get() and Sweep() in the order a frame would. The renderer is declared before the
// cache and so outlives it.
class TextCacheTest : public ::testing::Test {
 public:
  // A fatal failure here keeps the test body from running, so a missing font is reported once
  // instead of as a series of null labels.
  void SetUp() override { ASSERT_TRUE(TextCache::FontFile()) << "DejaVu Sans is not installed (fonts-dejavu-core)"; }

  rendertest::Offscreen screen{16, 16};
  TextCache cache{screen.renderer};
  const SlotId owner{1, 1, 1};
  const SlotId other{1, 2, 1};
};

TEST_F(TextCacheTest, RendersAgainOnlyWhenTheGlyphsChange) {
  struct Case {
    const char* label;
    std::function<void(TextKey&)> change;
    bool rendersAgain;
  };
  const std::vector<Case> cases = {
      {"the same key", [](TextKey&) {}, false},
      {"another text", [](TextKey& k) { k.text = "Score 11"; }, true},
      {"another pixel size", [](TextKey& k) { k.pixelSize = 30; }, true},
      {"another wrap width (the rectangle's width)", [](TextKey& k) { k.wrapWidth = 90; }, true},
      {"another line alignment", [](TextKey& k) { k.align = LineAlign::Right; }, true},
  };
  for (const Case& c : cases) {
    const TextKey base{"Score 10", 24, 200, LineAlign::Center};
    ASSERT_NE(cache.Get(owner, base), nullptr);
    // Taken after the base key was asked for: the previous case left a changed label with this
    // owner, so getting the base back may itself render.
    const int before = cache.renders();
    TextKey changed = base;
    c.change(changed);
    ASSERT_NE(cache.Get(owner, changed), nullptr) << c.label;
    EXPECT_EQ(cache.renders() - before, c.rendersAgain ? 1 : 0) << c.label;
    // And asking again for the same thing renders nothing.
    cache.Get(owner, changed);
    EXPECT_EQ(cache.renders() - before, c.rendersAgain ? 1 : 0) << c.label << ", asked twice";
  }
}

TEST_F(TextCacheTest, KeepsOneLabelPerOwner) {
  const TextKey key{"Play", 24, 200, LineAlign::Left};
  const TextCache::Label* a = cache.Get(owner, key);
  const TextCache::Label* b = cache.Get(other, key);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // On the one page, in places of their own.
  EXPECT_EQ(a->texture, b->texture);
  EXPECT_TRUE(a->u0 != b->u0 || a->v0 != b->v0);
  EXPECT_EQ(cache.renders(), 2);
  EXPECT_EQ(cache.size(), 2u);
  // The other owner changing its text leaves this one's label alone.
  const TextCache::Label before = *a;
  cache.Get(other, {"Stop", 24, 200, LineAlign::Left});
  const TextCache::Label* again = cache.Get(owner, key);
  EXPECT_EQ(again->texture, before.texture);
  EXPECT_EQ(again->u0, before.u0);
  EXPECT_EQ(again->v0, before.v0);
  EXPECT_EQ(cache.renders(), 3);
}

// Labels placed on the page never share a pixel (padding included).
bool Apart(const TextCache::Label& a, const TextCache::Label& b) {
  const float pad = static_cast<float>(TextCache::kPadding) / TextCache::kPageSize;
  return a.u1 + pad <= b.u0 || b.u1 + pad <= a.u0 || a.v1 + pad <= b.v0 || b.v1 + pad <= a.v0;
}

TEST_F(TextCacheTest, AFullPageIsEmptiedWhenTheLabelsInUseFitAgainAndTheyComeBackOnIt) {
  // Large labels, one frame, until one finds no room on the page.
  std::vector<SlotId> owners;
  std::vector<TextKey> keys;
  SDL_Texture* page = nullptr;
  bool overflowed = false;
  for (uint32_t i = 0; i < 100 && !overflowed; ++i) {
    owners.push_back({1, i + 10, 1});
    keys.push_back({"Wg" + std::to_string(i), 120, 0, LineAlign::Left});
    const TextCache::Label* label = cache.Get(owners.back(), keys.back());
    ASSERT_NE(label, nullptr) << i;
    if (!page) page = label->texture;
    overflowed = label->texture != page;
  }
  ASSERT_TRUE(overflowed) << "the page never filled up";
  ASSERT_GE(owners.size(), 6u);
  cache.Sweep();
  // Every label on the screen at once does not fit: the page is kept, and
  // the next frame showing the same labels renders none of them again.
  EXPECT_EQ(cache.pageResets(), 0) << "the labels on the screen fill the page";
  int renders = cache.renders();
  for (size_t i = 0; i < owners.size(); ++i) ASSERT_NE(cache.Get(owners[i], keys[i]), nullptr) << i;
  EXPECT_EQ(cache.renders(), renders);
  cache.Sweep();
  EXPECT_EQ(cache.pageResets(), 0);
  // A screen of a few of them and a new one, which finds no room: the page
  // is emptied after that frame (never during it)...
  const std::vector<size_t> few{owners.size() - 1, size_t{0}, owners.size() / 2};
  for (size_t i : few) cache.Get(owners[i], keys[i]);
  EXPECT_NE(cache.Get({1, 999, 1}, {"Wg new", 120, 0, LineAlign::Left})->texture, page);
  EXPECT_EQ(cache.pageResets(), 0) << "not while the frame is drawn";
  cache.Sweep();
  EXPECT_EQ(cache.pageResets(), 1);
  // ...and the next frame renders them onto the page again, apart.
  renders = cache.renders();
  std::vector<TextCache::Label> placed;
  for (size_t i : few) {
    const TextCache::Label* label = cache.Get(owners[i], keys[i]);
    ASSERT_NE(label, nullptr) << i;
    EXPECT_EQ(label->texture, page) << i;
    for (const TextCache::Label& earlier : placed) EXPECT_TRUE(Apart(*label, earlier)) << i;
    placed.push_back(*label);
  }
  const TextCache::Label* fresh = cache.Get({1, 999, 1}, {"Wg new", 120, 0, LineAlign::Left});
  EXPECT_EQ(fresh->texture, page);
  for (const TextCache::Label& earlier : placed) EXPECT_TRUE(Apart(*fresh, earlier));
  EXPECT_EQ(cache.renders() - renders, static_cast<int>(placed.size()) + 1);
  cache.Sweep();
  EXPECT_EQ(cache.pageResets(), 1) << "there was room this time";
}

TEST_F(TextCacheTest, FreesLabelsNotAskedForAWhile) {
  const TextKey key{"Level 3", 20, 0, LineAlign::Left};
  cache.Get(owner, key);
  cache.Get(other, key);
  // The second label is last asked for before the loop, so it sits through kIdleSweeps sweeps and
  // is still kept. The one further sweep after the loop frees it, while the first label is renewed
  // before each sweep.
  for (int frame = 0; frame < TextCache::kIdleSweeps; ++frame) {
    cache.Get(owner, key);  // still on screen
    cache.Sweep();
  }
  EXPECT_EQ(cache.size(), 2u) << "a label hidden for less than the idle time stays";
  cache.Get(owner, key);
  cache.Sweep();
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.renders(), 2) << "the label in use was never rendered again";
  // The freed one comes back rendered when it shows again.
  EXPECT_NE(cache.Get(other, key), nullptr);
  EXPECT_EQ(cache.renders(), 3);
}

TEST_F(TextCacheTest, WrapsInsideTheWidthAndBreaksAtNewlines) {
  const std::string text = "a label long enough to need several lines";
  const TextCache::Label* oneLine = cache.Get(owner, {text, 20, 0, LineAlign::Left});
  ASSERT_NE(oneLine, nullptr);
  // Copied out now because this owner asks for another text further down, which replaces the label
  // the pointer refers to.
  const int lineHeight = oneLine->height, lineWidth = oneLine->width;
  // A wrap width of 0 above left the text on one line. The other owner is used here so that the
  // first label stays in place.
  const TextCache::Label* wrapped = cache.Get(other, {text, 20, 120, LineAlign::Left});
  ASSERT_NE(wrapped, nullptr);
  EXPECT_LE(wrapped->width, 120);
  EXPECT_GE(wrapped->height, 3 * lineHeight);
  const TextCache::Label* broken = cache.Get(owner, {"one\ntwo", 20, 0, LineAlign::Left});
  ASSERT_NE(broken, nullptr);
  EXPECT_GE(broken->height, 2 * lineHeight);
  EXPECT_LT(broken->width, lineWidth);
}

TEST_F(TextCacheTest, ALabelGrowingFrameByFrameKeepsFewFontsOpen) {
  int previousHeight = 0;
  // Each of the 50 sizes from 10 to 59 is a new key for the same owner and needs its own font
  // size, which without a limit would leave 50 fonts open.
  for (int size = 10; size < 60; ++size) {
    const TextCache::Label* label = cache.Get(owner, {"Pop!", size, 0, LineAlign::Center});
    ASSERT_NE(label, nullptr) << size;
    EXPECT_GE(label->height, previousHeight) << size;
    previousHeight = label->height;
  }
  EXPECT_LE(cache.openFonts(), TextCache::kMaxOpenFonts);
  // A size whose font was closed opens again.
  EXPECT_NE(cache.Get(other, {"Pop!", 10, 0, LineAlign::Center}), nullptr);
}

TEST_F(TextCacheTest, AnEmptyTextDrawsNothing) {
  // Null here means there is nothing to draw, and it isn't counted as a render. The last line
  // shows that the owner can still get a label afterwards.
  EXPECT_EQ(cache.Get(owner, {"", 20, 100, LineAlign::Left}), nullptr);
  EXPECT_EQ(cache.renders(), 0);
  EXPECT_NE(cache.Get(owner, {"x", 20, 100, LineAlign::Left}), nullptr);
}

}  // namespace
}  // namespace tp::desktop
