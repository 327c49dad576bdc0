// The advertising component: banner, interstitial and rewarded video. The ad
// provider is not in the game yet; the operations the game flow calls are
// here so the calls land where they will act, and each says once that it is
// not built yet.
#pragma once

#include "core/NotBuiltYet.h"
#include "core/Singleton.h"
#include "platform/Component.h"

namespace tp {

class Demo : public Component {
 public:
  static inline Ref<Demo> _instance;

  void Awake() override { RegisterInstance(_instance, this); }

  // Shows the current banner (a level was chosen, the player restarts).
  void showBanner() { notBuilt_.Say("Demo.showBanner"); }
  // Hides the current banner (back on the map, the game-over panel opens).
  void hideBanner() { notBuilt_.Say("Demo.hideBanner"); }
  // Shows the interstitial when one is loaded; never requests one.
  void showIntertitial() { notBuilt_.Say("Demo.showIntertitial"); }
  // The watch-video control: checks the network, then shows the rewarded
  // video or says why it cannot.
  void InternetStatus() { notBuilt_.Say("Demo.InternetStatus"); }

  static void Reflect(TypeBuilder<Demo>& t) {
    t.Instance(&_instance);
    t.Method("showBanner", &Demo::showBanner);
    t.Method("hideBanner", &Demo::hideBanner);
    t.Method("showIntertitial", &Demo::showIntertitial);
    t.Method("InternetStatus", &Demo::InternetStatus);
  }

 private:
  NotBuiltYet notBuilt_;
};

}  // namespace tp
