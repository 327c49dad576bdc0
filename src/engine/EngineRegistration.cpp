// Registers the engine's own component kinds (physics, animation, UI, audio,
// camera, rendering) by name. Each subsystem adds its line here.
#include "engine/EngineRegistration.h"

#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"
#include "platform/UI.h"

namespace tp {

void RegisterEngineComponentKinds() {
  RegisterComponent<Collider2D>();
  RegisterComponent<BoxCollider2D>();
  RegisterComponent<CircleCollider2D>();
  RegisterComponent<PolygonCollider2D>();
  RegisterComponent<Rigidbody2D>();
  RegisterComponent<Canvas>();
  RegisterComponent<RectTransform>();
  RegisterComponent<Image>();
  RegisterComponent<Text>();
  RegisterComponent<Button>();
  RegisterComponent<ScrollRect>();
  RegisterComponent<AudioSource>();
  RegisterComponent<AudioListener>();
  RegisterComponent<SpriteRenderer>();
  RegisterComponent<Camera>();
  RegisterComponent<Animator>();
}

}  // namespace tp
