// The camera rig as a scene author writes it: every editor field of the
// three camera components set from data, references resolved, and the rig
// playing a theme and a turn afterwards.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/Registration.h"
#include "camera/ChangeColorCamera.h"
#include "camera/FollowCamera.h"
#include "camera/RotationCamera.h"
#include "engine/Assets.h"
#include "engine/DataReader.h"
#include "engine/World.h"
#include "platform/Animation.h"
#include "platform/Camera.h"
#include "platform/Scene.h"
#include "platform/UI.h"

namespace tp {
namespace {

// Builds a complete camera rig from a JSON template, checks that the values and references written
// in it reach the live components, then drives that same rig. One frame must play between
// instantiating and checking, since the background state is set up in Start. The theme checks call
// SwitchColor directly, while the turn goes through the animator's bool, so both run on references
// that came from the data alone.
constexpr const char* kRig = R"({"version": 1, "object": {
  "name": "Main Camera", "tag": "MainCamera",
  "components": [
    {"type": "Camera", "orthographicSize": 4.32},
    {"type": "Animator", "controller": "MainCamera"},
    {"type": "FollowCamera", "offset": [0, 0.05, 0], "smoothing": 12},
    {"type": "RotationCamera", "mainCamera": "Main Camera", "_animCam": "Main Camera", "zoomTime": 4},
    {"type": "ChangeColorCamera", "panelColorOver": "Main Camera/Overlay", "Zoom2": 3.6, "duration": 1.5,
     "scaleObj": "Main Camera/Marker", "scaleSnail": "Main Camera/Marker",
     "color": ["#102030", "#112233", "#121212", "#131313", "#141414", "#151515", "#161616", "#000000",
               "#181818", "#191919"],
     "daGiac": ["D0", "D1", "D2", "D3", "D4", "D5", "D6"],
     "BG": ["Main Camera/BG", "Main Camera/BGSnail"]}
  ],
  "children": [
    {"name": "Deco", "components": [{"type": "SpriteRenderer"}]},
    {"name": "Overlay", "components": [{"type": "Image"}]},
    {"name": "Marker"},
    {"name": "BG"},
    {"name": "BGSnail"}
  ]}})";

TEST(CameraRigData, EditorFieldsReadFromDataAndTheRigPlays) {
  // The template names its components by type string, so the types are registered before it is
  // read and instantiated.
  RegisterAllComponents();
  World world;
  std::string error;
  const std::optional<ObjectDef> def = ReadTemplate(kRig, "rig.json", error);
  ASSERT_TRUE(def) << error;
  GameObject* rig = world.Instantiate(*def, std::nullopt, std::nullopt, nullptr);
  ASSERT_NE(rig, nullptr);
  world.Step(1.0 / 60);

  auto* follow = rig->GetComponent<FollowCamera>();
  auto* rotation = rig->GetComponent<RotationCamera>();
  auto* colours = rig->GetComponent<ChangeColorCamera>();
  // A plain assert, because every pointer is dereferenced below.
  ASSERT_TRUE(follow && rotation && colours);
  EXPECT_EQ(follow->offset, Vector3(0, 0.05f, 0));
  EXPECT_EQ(follow->smoothing, 12.0f);
  // The data gives the same string, "Main Camera", for both references; the field's type decides
  // whether it becomes the object's Camera or its Animator.
  EXPECT_EQ(rotation->mainCamera.get(), rig->GetComponent<Camera>());
  EXPECT_EQ(rotation->_animCam.get(), rig->GetComponent<Animator>());
  EXPECT_EQ(rotation->zoomTime, 4.0f);
  EXPECT_EQ(colours->Zoom2, 3.6f);
  EXPECT_EQ(colours->duration, 1.5f);
  // Indices 8 and 9 are used below, so a short list has to stop the test here.
  ASSERT_EQ(colours->color.size(), 10u);
  GameObject& bg = rig->transform().Find("BG")->gameObject();
  GameObject& bgSnail = rig->transform().Find("BGSnail")->gameObject();
  ASSERT_EQ(colours->BG.size(), 2u);
  EXPECT_EQ(colours->BG[1].get(), &bgSnail);

  // Start showed the normal background; the snail theme swaps them.
  EXPECT_TRUE(bg.activeSelf());
  EXPECT_FALSE(bgSnail.activeSelf());
  colours->SwitchColor(8);
  EXPECT_FALSE(bg.activeSelf());
  EXPECT_TRUE(bgSnail.activeSelf());
  // Neighbouring entries differ (#000000, #181818, #191919), so a colour picked one index off
  // would show.
  EXPECT_EQ(rig->transform().Find("Overlay")->gameObject().GetComponent<Image>()->color, colours->color[8]);
  colours->SwitchColor(9);
  // There are ten colours but only seven daGiac sprites, so theme 9 cannot use its own index; the
  // sprite expected for it is entry 1.
  EXPECT_EQ(rig->transform().Find("Deco")->gameObject().GetComponent<SpriteRenderer>()->sprite.name, "D1");

  // The camera animator named in data turns the rig.
  rig->GetComponent<Animator>()->SetBool("Right", true);
  // 40 frames are about 0.67 s, longer than the 0.35 s turn, so the angle is read while the
  // quarter is held.
  for (int i = 0; i < 40; ++i) world.Step(1.0 / 60);
  // eulerZ reports 0 to 360, so the turn to -90 degrees reads as 270.
  EXPECT_NEAR(rig->transform().eulerZ(), 270.0f, 0.01f);
}

}  // namespace
}  // namespace tp
