#include "desktop/services/DesktopNotice.h"

#include <algorithm>

#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/UI.h"

namespace tp::desktop {

namespace {

// About what fits on one line of the card at the label's size, and the
// card's height for it (reference units): the card grows with its text.
constexpr size_t kLineChars = 36;
constexpr float kLineHeight = 34;
constexpr float kPadding = 40;

// The label wraps at its width: a line of n characters takes about
// n / maxChars lines.
int EstimatedLines(const std::string& text, size_t maxChars) {
  int lines = 0;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    const size_t length = (end == std::string::npos ? text.size() : end) - start;
    lines += static_cast<int>(std::max<size_t>(1, (length + maxChars - 1) / maxChars));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

}  // namespace

void DesktopNotice::Update() {
  if (leaving_) return;
  secondsLeft -= Time::unscaledDeltaTime();
  if (secondsLeft > 0) return;
  leaving_ = true;
  Destroy(&gameObject());
}

GameObject& DesktopNotice::Show(const std::string& text) {
  GameObject& root = CreateGameObject("DesktopNotice");
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = kSortingOrder;

  GameObject& card = CreateGameObject("Card");
  card.transform().SetParent(&root.transform(), false);
  RectTransform& cardRect = card.AddComponent<RectTransform>();
  cardRect.anchorMin = cardRect.anchorMax = Vector2{0.5f, 0};
  cardRect.pivot = Vector2{0.5f, 0};
  cardRect.anchoredPosition = Vector2{0, 190};
  const std::string lines = BreakLongWords(text, kLineChars);
  cardRect.sizeDelta = Vector2{660, kPadding + kLineHeight * static_cast<float>(EstimatedLines(lines, kLineChars))};
  Image& backing = card.AddComponent<Image>();
  backing.sprite = SpriteRef{"Panel"};
  backing.color = Color{0.09f, 0.13f, 0.18f, 0.92f};
  backing.raycastTarget = false;

  GameObject& label = CreateGameObject("Label");
  label.transform().SetParent(&card.transform(), false);
  RectTransform& labelRect = label.AddComponent<RectTransform>();
  labelRect.anchorMin = Vector2{0, 0};
  labelRect.anchorMax = Vector2{1, 1};
  labelRect.sizeDelta = Vector2{-56, -24};
  Text& words = label.AddComponent<Text>();
  words.text = lines;
  words.fontSize = 28;
  words.color = Color::white();
  words.alignment = TextAnchor::MiddleCenter;
  words.raycastTarget = false;

  root.AddComponent<DesktopNotice>();
  return root;
}

std::string BreakLongWords(std::string_view text, size_t maxChars) {
  std::string out;
  size_t run = 0;  // characters since the last space or line break
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\n') {
      out += c;
      run = 0;
      continue;
    }
    if (run >= maxChars) {
      // Prefer to break just after the last '/' of this run.
      const size_t runStart = out.size() - run;
      const size_t slash = out.find_last_of('/');
      if (slash != std::string::npos && slash >= runStart && slash + 1 < out.size()) {
        out.insert(slash + 1, "\n");
        run = out.size() - (slash + 2);
      } else {
        out += '\n';
        run = 0;
      }
    }
    out += c;
    ++run;
  }
  return out;
}

void DesktopNotice::Reflect(TypeBuilder<DesktopNotice>& t) { t.Field("secondsLeft", &DesktopNotice::secondsLeft); }

}  // namespace tp::desktop
