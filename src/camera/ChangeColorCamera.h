// Colour themes and the camera's size effects. Lives on the main camera
// object.
//
// SwitchColor(k) applies theme k (0..9, named in core/ColourThemes.h):
// background colour, overlay colour, the picture of every decoration sprite
// under the camera, which background object shows, and for the colour gates'
// themes the character's running speed and the animation speeds, graded by
// the stored level index "ValuePlayLevel" (the table in core/ColourThemes.h,
// which the level generator plans its jumps with). It takes effect at once.
//
// Once per frame, in this order, each effect whose flag is set writes the
// camera's size (and some marker scales): the end-of-run transition toward
// Zoom2 or the zoom back to 4.32; the map zoom out to 18; the map zoom in
// from 18 to 10 in 0.3 s; the purple speed-up of theme 4; the snail look of
// theme 8; the slow-down of theme 7. Flags stay set until another component
// clears them. The map markers (scaleObj, scaleSnail) show only while a map
// zoom flag is set.
#pragma once

#include <vector>

#include "core/Singleton.h"
#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Rendering.h"

namespace tp {

class ChangeColorCamera : public Component {
 public:
  static inline Ref<ChangeColorCamera> _instance;

  // Full-screen overlay; the colour of its Image follows the theme.
  ObjectRef panelColorOver;
  // Camera size at the start of the current transition frame.
  float Zoom1 = 0;
  // Target size of the end-of-run transition. Scene content.
  float Zoom2 = 3.8f;
  // Markers scaled up by the map zoom out and down by the map zoom in. They
  // mark the start of the whole track for the map view, so they show only
  // while a map zoom (out or back in) is on: hidden from start and whenever
  // both map zoom flags are clear, so none stands beside level 1's start
  // during play.
  ObjectRef scaleObj;
  ObjectRef scaleSnail;
  // Camera size at the start of the current zoom-back frame, and its target.
  float ZoomIn1 = 0;
  float ZoomIn2 = 4.32f;
  // Seconds over which the transition factor runs from 0 to 1.
  float duration = 1;
  // End-of-run transition running (set when the game-over panel opens).
  bool transition = false;
  // Slow-down toward running speed 2.6 (theme 7) running.
  bool GiamToc = false;
  // Zoom back to the play size 4.32 running.
  bool zoomIn = false;
  // Theme colours (0..1 floats); entry k is theme k's.
  std::vector<Color> color;
  // Map zoom out (to 18) and map zoom in (18 to 10) running.
  bool isZoomOut = false;
  bool isZoomIn = false;
  // Theme pictures for the decoration sprites; entry k is theme k's (theme
  // 9 uses entry 1).
  std::vector<SpriteRef> daGiac;
  // Factors of the map zoom out and in; whoever starts a map zoom sets its
  // factor back to 0.
  float timeMapout = 0;
  float timeMapIn = 0;
  // Entry 0 the normal background, entry 1 the snail look's.
  std::vector<ObjectRef> BG;
  // Purple speed-up (theme 4) running.
  bool mauTimSpeed = false;
  // Snail look (theme 8) active; while set themes 0 to 7 do nothing.
  bool SnailColor = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Applies theme `colorStr` (0..9) at once; an index equal to the number of
  // theme colours means theme 0; any other index outside 0..9 is ignored.
  // Needs the decoration sprites collected on start: with none it changes
  // nothing.
  void SwitchColor(int32_t colorStr);

  static void Reflect(TypeBuilder<ChangeColorCamera>& t);

 private:
  // Transition factor; also the factor of the marker scaling during the
  // map zooms.
  float elapsed = 0;
  // Factor of the zoom back.
  float timeZoomIn = 0;
  // The camera on this object, found on start.
  Ref<Camera> _camera;
  // The decoration sprites: renderers on this object and its active
  // children, collected once on start.
  std::vector<Ref<SpriteRenderer>> sprites;
  // The object tagged "Flag", looked up again in every frame of a map zoom.
  ObjectRef Flag;

  void ApplyTheme(int themeIndex, SpriteRenderer& picture);
  void ApplyLevelRules(int themeIndex);
  // Shows the map markers while a map zoom is on and hides them otherwise.
  void ShowMapMarkers();
};

}  // namespace tp
