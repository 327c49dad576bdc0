// A small play scene for the camera components: a main camera object that
// carries FollowCamera, RotationCamera and ChangeColorCamera with the real
// camera animator, two decoration sprites under it, an overlay image, two
// background objects, and a character whose PlayerController is a plain data
// holder (disabled, so it neither casts nor moves): tests put the tile its
// line cast touches into MoveMent themselves. The settings store is a fresh
// in-memory one. Frames default to 1/60 s; FixedFrame() runs exactly one
// fixed step.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/Registration.h"
#include "camera/ChangeColorCamera.h"
#include "camera/FollowCamera.h"
#include "camera/RotationCamera.h"
#include "engine/Assets.h"
#include "engine/World.h"
#include "engine/settings/MemorySettingsStore.h"
#include "platform/Animation.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"
#include "platform/SettingsStore.h"
#include "platform/UI.h"
#include "player/PlayerController.h"
#include "support/GameHarness.h"

namespace tp::cameratest {

inline const std::filesystem::path kCameraFixtures = std::filesystem::path(TP_TEST_FIXTURES) / "camera";

class CameraFixture : public test::GameHarness {
 protected:
  static constexpr double kFrame = kFrameSeconds;
  static constexpr float kFixed = World::kFixedStep;

  CameraFixture() {
    // Only the character's controller comes from the fixtures; the camera's
    // is the game's own (built-in assets).
    Assets::SetOverrideRoot(kCameraFixtures);
    UseStore(store);
    BuildCameraRig();
  }

  // One frame of 0.02 s: exactly one fixed step.
  void FixedFrame(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kFixed);
  }

  // The character "0" tagged "Player" with an animator that has the bool
  // "Change". Its PlayerController registers itself and holds SpeedUp, Anim
  // and MoveMent for the cameras.
  PlayerController& AddCharacter(Vector3 at = {}) {
    GameObject& character = world.CreateObject("0");
    character.tag = "Player";
    character.transform().SetPosition(at);
    characterAnim = &character.AddComponent<Animator>();
    characterAnim->SetController("Runner");
    player = &character.AddComponent<PlayerController>();
    player->SetEnabled(false);
    player->Anim = Ref<Animator>(characterAnim);
    return *player;
  }

  // An arrow tile rotated `degrees` about the depth axis, away from
  // everything else; the character's cast is made to touch it.
  BoxCollider2D& Tile(float degrees) {
    GameObject& tile = world.CreateObject("Tile");
    tile.transform().SetPosition({100, 100, 0});
    tile.transform().SetEulerZ(degrees);
    BoxCollider2D& box = tile.AddComponent<BoxCollider2D>();
    box.SetIsTrigger(true);
    return box;
  }
  void CastTouches(Collider2D* tile) {
    ASSERT_NE(player, nullptr);
    player->MoveMent = RaycastHit2D{};
    if (tile) player->MoveMent.collider = Ref<Collider2D>(tile);
  }

  void SetLevel(int32_t levelIndex) { store.SetInt("ValuePlayLevel", levelIndex); }

  // Theme colours: entry k is (k/10, 0.5, 1 - k/10); ten of them.
  static Color ThemeColour(int k) { return {k / 10.0f, 0.5f, 1 - k / 10.0f, 1}; }

  MemorySettingsStore store;
  GameObject* cameraObject = nullptr;
  Camera* camera = nullptr;
  Animator* cameraAnim = nullptr;
  FollowCamera* follow = nullptr;
  RotationCamera* rotation = nullptr;
  ChangeColorCamera* colours = nullptr;
  SpriteRenderer* decoA = nullptr;
  SpriteRenderer* decoB = nullptr;
  Image* overlay = nullptr;
  GameObject* bgNormal = nullptr;
  GameObject* bgSnail = nullptr;
  PlayerController* player = nullptr;
  Animator* characterAnim = nullptr;

 private:
  void BuildCameraRig() {
    GameObject& overlayObject = world.CreateObject("PanelColorOver");
    overlay = &overlayObject.AddComponent<Image>();
    bgNormal = &world.CreateObject("BG");
    bgSnail = &world.CreateObject("BGSnail");

    cameraObject = &world.CreateObject("Main Camera");
    cameraObject->tag = "MainCamera";
    decoA = &world.CreateObject("DecoA", &cameraObject->transform()).AddComponent<SpriteRenderer>();
    decoB = &world.CreateObject("DecoB", &cameraObject->transform()).AddComponent<SpriteRenderer>();
    camera = &cameraObject->AddComponent<Camera>();
    camera->orthographicSize = 4.32f;
    cameraAnim = &cameraObject->AddComponent<Animator>();
    cameraAnim->SetController("MainCamera");
    follow = &cameraObject->AddComponent<FollowCamera>();
    rotation = &cameraObject->AddComponent<RotationCamera>();
    rotation->mainCamera = Ref<Camera>(camera);
    rotation->_animCam = Ref<Animator>(cameraAnim);
    colours = &cameraObject->AddComponent<ChangeColorCamera>();
    colours->panelColorOver = ObjectRef(overlayObject);
    colours->BG = {ObjectRef(bgNormal), ObjectRef(bgSnail)};
    for (int k = 0; k < 10; ++k) colours->color.push_back(ThemeColour(k));
    for (int k = 0; k < 7; ++k) colours->daGiac.push_back(SpriteRef{"Theme/DaGiac" + std::to_string(k)});
  }
};

}  // namespace tp::cameratest
