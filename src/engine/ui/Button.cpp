/*
 * Runs a button's onClick when it is interactable and exposes both fields to reflection.
 */
#include "platform/UI.h"

namespace tp {

bool Button::Click() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Field("interactable", &Button::interactable);
  t.Field("onClick", &Button::onClick);
}

}  // namespace tp
