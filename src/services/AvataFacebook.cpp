/*
 * Copies the manager's picture into this object's Image on start and again whenever the request
 * flag is set.
 */
#include "services/AvataFacebook.h"

#include "services/FacebookManager.h"

namespace tp {

void AvataFacebook::Start() {
  image = Ref<Image>(GetComponent<Image>());
  Refresh();
}

void AvataFacebook::Update() {
  if (!checkAvataFacebookl) return;
  Refresh();
  checkAvataFacebookl = false;
}

void AvataFacebook::Refresh() {
  const FacebookManager& manager = FacebookManager::Instance();
  // Without an Image or a picture nothing changes, yet Update still clears the request.
  if (Image* picture = image.get(); picture && manager.ProfilePic) picture->sprite = manager.ProfilePic;
}

void AvataFacebook::Reflect(TypeBuilder<AvataFacebook>& t) {
  t.Instance(&_instance);
  t.Field("checkAvataFacebookl", &AvataFacebook::checkAvataFacebookl);
  t.Field("image", &AvataFacebook::image);
}

}  // namespace tp
