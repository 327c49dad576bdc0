/*
 * Runs the name and face form as a small state machine that leaves Open once, for Accepted or
 * Cancelled. Awake clones the face buttons, Update feeds typed text into the name and redraws it,
 * and presses arrive through listeners or the methods registered in Reflect. The panel does not
 * close itself: LocalAccount polls its state each Tick and reads account(). After Open is left,
 * typing and face picks are ignored, so what was accepted stays as it was.
 */
#include "desktop/services/LoginPanel.h"

#include <utf8cpp/utf8.h>

#include <cmath>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace tp::desktop {

namespace {

constexpr float kCaretPeriodSeconds = 1.0f;  // the caret blinks on real time: the game is frozen under the panel

// "  Mia " has its first letter at 2 and its last at 4, giving 3 characters from 2. A string of
// spaces alone gives "".
std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

int CharacterCount(const std::string& s) { return static_cast<int>(utf8::distance(s.begin(), s.end())); }

}  // namespace

void LoginPanel::Awake() {
  GameObject* parent = faces.get();
  if (!parent || !faceButton) {
    Log().warn("account: the login panel has no face buttons (faces or faceButton unset)");
    return;
  }
  // At least 1, since the divisions below would fail on a zero column count.
  const int perRow = std::max(1, static_cast<int>(columns));
  // Rounds up: 20 faces at 6 per row make (20 + 5) / 6 = 4 rows.
  const int rows = (kFaceCount + perRow - 1) / perRow;
  for (int i = 0; i < kFaceCount; ++i) {
    GameObject* button = Instantiate(faceButton, std::nullopt, std::nullopt, &parent->transform());
    // Stops rather than skips, because a button's position in buttons_ must equal its face number
    // for ShowMarks.
    if (!button) return;
    button->name = "Face" + std::to_string(i);
    const int row = i / perRow, column = i % perRow;
    // Centres the grid on the parent. With 5 columns and 4 rows, face 7 is row 1, column 2, so it
    // sits at x = 0 and half a cell above the middle.
    if (auto* place = button->GetComponent<RectTransform>())
      place->anchoredPosition = {(static_cast<float>(column) - (perRow - 1) * 0.5f) * cellSize.x,
                                 ((rows - 1) * 0.5f - static_cast<float>(row)) * cellSize.y};
    if (Transform* picture = button->transform().Find("Picture"))
      if (auto* image = picture->gameObject().GetComponent<Image>()) image->sprite = SpriteRef{FaceSprite(i)};
    if (auto* press = button->GetComponent<Button>())
      press->onClick.AddListener([self = Ref<LoginPanel>(this), i] {
        if (LoginPanel* panel = self.get()) panel->PickFace(i);
      });
    buttons_.emplace_back(button);
  }
  ShowMarks();
  ShowName();
}

void LoginPanel::Update() {
  if (state_ == State::Open) Type(Input::inputString());
  ShowName();
}

void LoginPanel::Type(std::string_view typed) {
  if (typed.empty()) return;
  // Text from the window is UTF-8; anything else is not typing.
  if (!utf8::is_valid(typed.begin(), typed.end())) return;
  // The state is tested again for each character, so whatever follows an accepting Enter in the
  // same input is dropped.
  for (auto it = typed.begin(); it != typed.end() && state_ == State::Open;) {
    const char32_t c = utf8::next(it, typed.end());
    if (c == U'\b') {
      if (!name.empty()) {
        auto end = name.end();
        // Steps back over a whole code point, so a backspace does not leave half of a multi-byte
        // character.
        utf8::prior(end, name.begin());
        name.erase(end, name.end());
      }
    } else if (c == U'\n' || c == U'\r') {
      Ok();
      // Skips the clearing of the message below, which would wipe the note Ok may have just set.
      continue;
    } else {
      // A lone space fails the name rule because it stands at an end, yet it is needed inside
      // names; it is let through here and account() trims the ends.
      std::string one;
      utf8::append(static_cast<uint32_t>(c), std::back_inserter(one));
      // The same rule as a remembered name's, one character at a time.
      if (CharacterCount(name) >= kNameLimit || (!IsValidDisplayName(one) && c != U' ')) continue;
      name += one;
    }
    if (Text* note = message.get()) note->text.clear();
  }
}

void LoginPanel::ShowName() {
  Text* label = field.get();
  if (!label) return;
  const bool caret = state_ == State::Open && std::fmod(Time::unscaledTime(), kCaretPeriodSeconds) < 0.6f;
  // The caret goes into the label alone, so it is not counted or saved with the name.
  label->text = name + (caret ? "|" : "");
  if (GameObject* empty = hint.get()) empty->SetActive(name.empty());
}

void LoginPanel::ShowMarks() {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (GameObject* button = buttons_[i].get())
      if (Transform* mark = button->transform().Find("Mark")) mark->gameObject().SetActive(static_cast<int>(i) == face);
}

void LoginPanel::Ok() {
  if (state_ != State::Open) return;
  // Together with the filter in Type, this keeps a typed name acceptable to ReadLocalAccount when
  // the file is read back.
  if (Trimmed(name).empty()) {
    if (Text* note = message.get()) note->text = kEmptyNameMessage;
    return;
  }
  state_ = State::Accepted;
}

void LoginPanel::Cancel() {
  if (state_ == State::Open) state_ = State::Cancelled;
}

void LoginPanel::PickFace(int index) {
  // The index is checked because the method is also registered by name, where a caller may pass
  // any number.
  if (state_ != State::Open || index < 0 || index >= kFaceCount) return;
  face = index;
  ShowMarks();
}

LocalAccountData LoginPanel::account() const { return {Trimmed(name), face}; }

void LoginPanel::Reflect(TypeBuilder<LoginPanel>& t) {
  t.Field("field", &LoginPanel::field);
  t.Field("hint", &LoginPanel::hint);
  t.Field("message", &LoginPanel::message);
  t.Field("faces", &LoginPanel::faces);
  t.Field("faceButton", &LoginPanel::faceButton);
  t.Field("columns", &LoginPanel::columns);
  t.Field("cellSize", &LoginPanel::cellSize);
  t.Field("name", &LoginPanel::name);
  t.Field("face", &LoginPanel::face);
  t.Method("Ok", &LoginPanel::Ok);
  t.Method("Cancel", &LoginPanel::Cancel);
  t.Method("PickFace", &LoginPanel::PickFace);
}

}  // namespace tp::desktop
