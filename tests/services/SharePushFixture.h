// One world with the scripted outside services, a fresh store and data
// folder, and a scene made from JSON text, for the push, share and rate
// components. The once-per-process flags start over with each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/Registration.h"
#include "engine/DataReader.h"
#include "engine/World.h"
#include "engine/settings/MemorySettingsStore.h"
#include "headless/services/ScriptedDevice.h"
#include "headless/services/ScriptedPush.h"
#include "headless/services/ScriptedServices.h"
#include "platform/SettingsStore.h"
#include "services/Fierbasee.h"
#include "services/OneSignalManeger.h"
#include "support/GameHarness.h"
#include "support/TempDir.h"

namespace tp::servicetest {

class SharePushFixture : public test::GameHarness {
 protected:
  SharePushFixture() {
    UseStore(store);
    OneSignalManeger::ResetOncePerProcess();
    Fierbasee::ResetOncePerProcess();
    settings.oneSignalAppId = "11111111-2222-3333-4444-555555555555";
    settings.androidStorePage = "https://example.invalid/store/android";
    settings.iosDeveloperPage = "https://example.invalid/store/ios";
  }

  // Installs the fakes with `settings`; call before loading a scene.
  void UseServices() { world.SetServices(MakeScriptedServices(settings, data.Path(), &fakes)); }

  // Loads `json` (a scene file's text) as the scene "Test"; its components
  // have woken, no frame has run. Loading again makes the scene afresh.
  void LoadScene(const std::string& json) {
    std::string error;
    auto def = ReadScene(json, "test.json", error);
    ASSERT_TRUE(def) << error;
    scene_ = std::move(*def);
    world.SetSceneLoader([this](std::string_view) { return &scene_; });
    ASSERT_TRUE(world.LoadSceneNow("Test"));
  }
  void WaitSeconds(double seconds) { Seconds(seconds); }
  template <class T>
  T* FindComponent() {
    return static_cast<T*>(world.FindObjectOfType(TypeOf<T>()));
  }

  DeploymentSettings settings;
  MemorySettingsStore store;
  test::TempDir data{"tp-share"};
  ScriptedHandles fakes;

 private:
  SceneDef scene_;
};

}  // namespace tp::servicetest
