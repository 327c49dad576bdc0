#include "app/Registration.h"

#include "engine/EngineRegistration.h"

#include "flow/LevelManager.h"
#include "level/LevelInfo.h"
#include "level/LevelLoader.h"

namespace tp {

void RegisterEngineComponents() { RegisterEngineComponentKinds(); }

void RegisterGameComponents() {
  RegisterComponent<LevelInfo>();
  RegisterComponent<LevelLoader>();
  RegisterComponent<LevelManager>();
}

void RegisterAllComponents() {
  RegisterEngineComponents();
  RegisterGameComponents();
}

}  // namespace tp
