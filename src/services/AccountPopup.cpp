/*
 * Show sets both objects active because the root may still be asleep at the first opening and the
 * content is off after a Hide.
 */
#include "services/AccountPopup.h"

#include "core/ActiveIfSet.h"

namespace tp {

void AccountPopup::Show() {
  gameObject().SetActive(true);
  SetActiveIfSet(content, true);
}

void AccountPopup::Hide() { SetActiveIfSet(content, false); }

void AccountPopup::Reflect(TypeBuilder<AccountPopup>& t) {
  t.Field("content", &AccountPopup::content);
  t.Method("Show", &AccountPopup::Show);
  t.Method("Hide", &AccountPopup::Hide);
}

}  // namespace tp
