// The desktop account's login panel: a name field the player types into, a
// grid of faces to take one as the picture, OK and Cancel. The provider puts
// it over the game (a canvas of its own, on top of every other) and reads
// its state each frame; the panel decides nothing about the account itself.
//
// Typing: printable characters are added up to kNameLimit, Backspace takes
// the last one away, Enter is OK. OK with nothing but spaces typed only says
// so on the panel. Once OK or Cancel is chosen the panel takes no more input.
#pragma once

#include <string>
#include <vector>

#include "desktop/services/LocalAccountFile.h"
#include "platform/Component.h"
#include "platform/Scene.h"
#include "platform/UI.h"

namespace tp::desktop {

class LoginPanel : public Component {
 public:
  enum class State { Open, Accepted, Cancelled };

  static constexpr const char* kEmptyNameMessage = "Type a name first";

  // The label that shows the typed name and the caret.
  Ref<Text> field;
  // Shown while nothing is typed.
  ObjectRef hint;
  // Says why OK did nothing.
  Ref<Text> message;
  // The face buttons are made under it, one per face, in rows of `columns`.
  ObjectRef faces;
  // One face button: an Image with a Button, and the children "Picture" (an
  // Image, given the face) and "Mark" (shown on the chosen face).
  TemplateRef faceButton;
  int32_t columns = 5;
  Vector2 cellSize{112, 112};

  // What is typed so far, and the face chosen (0 .. kFaceCount - 1).
  std::string name;
  int32_t face = 0;

  void Awake() override;
  void Update() override;

  void Ok();
  void Cancel();
  void PickFace(int index);

  State state() const { return state_; }
  // The account OK asked for: the name without spaces at either end.
  LocalAccountData account() const;

  static void Reflect(TypeBuilder<LoginPanel>& t);

 private:
  void Type(std::string_view typed);
  void ShowName();
  void ShowMarks();

  State state_ = State::Open;
  std::vector<ObjectRef> buttons_;
};

}  // namespace tp::desktop
