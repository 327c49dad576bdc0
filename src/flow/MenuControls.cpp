#include "flow/MenuControls.h"

#include "flow/MenuScripts.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"

namespace tp {

namespace {

bool IsShown(const ObjectRef& panel) {
  const GameObject* o = panel.get();
  return o && o->activeInHierarchy();
}

}  // namespace

void MenuControls::Update() {
  if (!Input::GetKeyDown(kBackKey)) return;
  MenuScripts* menus = MenuScripts::_instance.get();
  if (!menus) return;
  if (IsShown(menus->OpitionsMenu))
    menus->BackToMenuFromOptionos();
  else if (IsShown(menus->MenuLevel))
    menus->BackToMenu();
  else if (IsShown(menus->MenuMain))
    Quit();
}

void MenuControls::Play() { SceneManager::LoadScene(kLevelMapScene); }

void MenuControls::Quit() {
  // Saved here rather than left to the exit: whatever ends the process after
  // the request, the progress is on disk by then.
  PlayerPrefs::Save();
  Application::Quit();
}

void MenuControls::Reflect(TypeBuilder<MenuControls>& t) {
  t.Method("Play", &MenuControls::Play);
  t.Method("Quit", &MenuControls::Quit);
}

}  // namespace tp
