// The camera model: its fields from data, draw distances per layer, the
// mapping between world and screen, and which camera is the main one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/DataReader.h"
#include "engine/EngineRegistration.h"
#include "engine/World.h"
#include "platform/Camera.h"
#include "platform/UI.h"

namespace tp {
namespace {

// Checks the camera's data fields, layer draw distances, screen mapping and choice of main camera
// without rendering a frame. The fixture registers the engine's components and fixes the screen at
// 720 x 1280, which the mapping numbers rely on, then restores the default size because the screen
// is shared by all tests. Each test makes its own World and either builds a camera from JSON
// through Build or adds one in code. Camera::main() takes no world, so a World has to exist when
// it is called.
class CameraModel : public ::testing::Test {
 protected:
  CameraModel() {
    RegisterEngineComponentKinds();
    Screen::SetSize(720, 1280);
  }
  ~CameraModel() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

  // Wraps one object's JSON in the versioned document that ReadTemplate expects and instantiates
  // it with no position or rotation override. A read error is reported with EXPECT, since ASSERT
  // cannot be used in a function that returns a value; the caller gets nullptr and has to check
  // it.
  static GameObject* Build(World& world, std::string_view objectJson) {
    std::string error;
    auto def =
        ReadTemplate(std::string(R"({"version": 1, "object": )") + std::string(objectJson) + "}", "cam.json", error);
    EXPECT_TRUE(def) << error;
    return def ? world.Instantiate(*def, std::nullopt, std::nullopt, nullptr) : nullptr;
  }
};

TEST_F(CameraModel, FieldsReadFromDataWithUnsetLayersAtTheFarPlane) {
  World world;
  // The ninth distance belongs to layer 8. The zeros before it and the layers after the end of the
  // list count as unset.
  GameObject* o = Build(world, R"({"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera",
      "orthographicSize": 6.5, "backgroundColor": "#102030", "depth": -1, "farClipPlane": 50,
      "layerCullDistances": [0, 0, 0, 0, 0, 0, 0, 0, 12]}]})");
  ASSERT_NE(o, nullptr);
  const Camera* cam = o->GetComponent<Camera>();
  EXPECT_FLOAT_EQ(cam->orthographicSize, 6.5f);
  // The green byte is hex 20, which is 32 of 255.
  EXPECT_NEAR(cam->backgroundColor.g, 32 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(cam->depth, -1);
  EXPECT_FLOAT_EQ(cam->CullDistance(8), 12);
  EXPECT_FLOAT_EQ(cam->CullDistance(0), 50);   // 0: the far plane
  EXPECT_FLOAT_EQ(cam->CullDistance(31), 50);  // not given: 0
  EXPECT_FLOAT_EQ(cam->CullDistance(40), 50);  // no such layer

  // Planar distance: along the view direction only.
  EXPECT_TRUE(cam->DrawsAt(8, {100, 0, 2}));
  // The camera is at z = -10, so a distance of 12 ends at z = 2. This point is 12.5 away and out,
  // while the one above is exactly on the limit and in, however far to the side it is.
  EXPECT_FALSE(cam->DrawsAt(8, {0, 0, 2.5f}));
  // Layer 0 has no distance of its own, so the far plane at 50 decides.
  EXPECT_TRUE(cam->DrawsAt(0, {0, 0, 2.5f}));

  // Captured for a copy as all 32 entries.
  const Json dumped = cam->type().FindField("layerCullDistances")->get(*cam);
  // Nine distances were given, yet the getter returns one for each layer.
  ASSERT_EQ(dumped.size(), 32u);
  EXPECT_EQ(dumped[8], 12.0);
}

TEST_F(CameraModel, SphericalCullingMeasuresFromTheCamera) {
  World world;
  Camera& cam = world.CreateObject("Cam").AddComponent<Camera>();
  // The camera sits at the origin. The point (3, 4) is exactly 5 away and still drawn; (3, 4.1) is
  // about 5.08 away and is not.
  cam.layerCullDistances[3] = 5;
  cam.layerCullSpherical = true;
  EXPECT_TRUE(cam.DrawsAt(3, {3, 4, 0}));
  EXPECT_FALSE(cam.DrawsAt(3, {3, 4.1f, 0}));
  cam.layerCullSpherical = false;
  // Measured along the view direction alone, the same point is at distance 0, so its sideways
  // offset no longer matters.
  EXPECT_TRUE(cam.DrawsAt(3, {3, 4.1f, 0}));
}

TEST_F(CameraModel, BadLayerDistancesDoNotRead) {
  // Each row pairs a raw JSON value with the error it must produce: wrong type, negative element,
  // wrong element type, and one entry too many.
  const struct {
    const char* value;
    const char* message;
  } cases[] = {
      {"5", "expected an array of up to 32 distances, found the number 5"},
      {"[1, -2]", "element 1: a distance cannot be negative, found -2"},
      {"[1, \"far\"]", "element 1: expected a number, found the string \"far\""},
      {"[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]",
       "expected at most 32 distances (one per layer), found 33"},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::string text = std::string(R"({"version": 1, "object": {"name": "C", "components": [{"type": "Camera",
        "layerCullDistances": )") +
                             c.value + "}]}}";
    EXPECT_FALSE(ReadTemplate(text, "cam.json", error));
    // The message starts with the file name and the path to the field, so an error can be traced
    // to its place in the data.
    EXPECT_EQ(error, std::string("cam.json: /object/components/0/layerCullDistances: ") + c.message);
  }
}

TEST_F(CameraModel, WorldAndScreenMapThroughTheCamerasPoseAndSize) {
  World world;
  GameObject& o = world.CreateObject("Cam");
  o.transform().SetPosition({10, 0, -10});
  Camera& cam = o.AddComponent<Camera>();
  EXPECT_FLOAT_EQ(cam.aspect(), 720.0f / 1280.0f);
  // The default orthographic size is half the view's height, so 5 gives 10 units. The width
  // follows from the aspect: 10 * 0.5625 = 5.625.
  EXPECT_FLOAT_EQ(cam.ViewSize().y, 10);
  EXPECT_FLOAT_EQ(cam.ViewSize().x, 5.625f);

  // Screen z is the distance in front of the camera, 10 here, as it stands at z = -10. Half the
  // view's width is 2.8125, which puts the left edge at 10 - 2.8125 = 7.1875.
  const struct {
    float cameraDegrees;
    Vector3 world;
    Vector3 screen;
  } cases[] = {
      {0, {10, 0, 0}, {360, 640, 10}},     // the centre
      {0, {10, 5, 0}, {360, 1280, 10}},    // top edge
      {0, {7.1875f, -5, 0}, {0, 0, 10}},   // bottom-left corner
      {90, {5, 0, 0}, {360, 1280, 10}},    // turned left: what was left is up
      {-90, {15, 0, 0}, {360, 1280, 10}},  // turned right: what was right is up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cameraDegrees);
    o.transform().SetEulerZ(c.cameraDegrees);
    const Vector3 s = cam.WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-2);
    EXPECT_NEAR(s.y, c.screen.y, 1e-2);
    EXPECT_NEAR(s.z, c.screen.z, 1e-4);
    // The way back uses the computed screen point, depth included, and must return the world point
    // for every rotation.
    const Vector3 back = cam.ScreenToWorldPoint(s);
    EXPECT_NEAR(back.x, c.world.x, 1e-3);
    EXPECT_NEAR(back.y, c.world.y, 1e-3);
    EXPECT_NEAR(back.z, c.world.z, 1e-3);
  }
}

TEST_F(CameraModel, MainIsTheFirstEnabledTaggedCameraElseTheFirstEnabledCamera) {
  struct Case {
    const char* what;
    std::function<void(World&)> build;
    const char* main;  // name of the main camera's object, or nullptr
  };
  // Makes an object with a camera and returns the camera, so that a case can disable it or reach
  // its object.
  auto cam = [](World& w, const char* name, const char* tag = nullptr, Transform* parent = nullptr) -> Camera& {
    GameObject& o = w.CreateObject(name, parent);
    if (tag) o.tag = tag;
    return o.AddComponent<Camera>();
  };
  const Case cases[] = {
      {"no camera", [](World& w) { w.CreateObject("Nothing"); }, nullptr},
      {"one untagged camera", [&](World& w) { cam(w, "Only"); }, "Only"},
      {"a tagged camera over an earlier untagged one",
       [&](World& w) {
         // The untagged camera is made first, so creation order alone would choose it.
         cam(w, "Plain");
         cam(w, "Tagged", "MainCamera");
       },
       "Tagged"},
      {"a disabled tagged camera does not count",
       [&](World& w) {
         cam(w, "Tagged", "MainCamera").SetEnabled(false);
         cam(w, "Plain");
       },
       "Plain"},
      {"a tagged camera on an inactive object does not count",
       [&](World& w) {
         cam(w, "Asleep", "MainCamera").gameObject().SetActive(false);
         cam(w, "Awake", "MainCamera");
       },
       "Awake"},
      {"two tagged cameras: the first made",
       [&](World& w) {
         cam(w, "One", "MainCamera");
         cam(w, "Two", "MainCamera");
       },
       "One"},
      {"a tagged object whose camera is disabled but has a second",
       [&](World& w) {
         // The search must not give up on a tagged object at its first, disabled camera. If it
         // did, Plain would win.
         Camera& first = cam(w, "Rig", "MainCamera");
         first.SetEnabled(false);
         first.gameObject().AddComponent<Camera>();
         cam(w, "Plain");
       },
       "Rig"},
      {"only an inactive camera", [&](World& w) { cam(w, "Asleep").gameObject().SetActive(false); }, nullptr},
      {"untagged cameras in scene order",
       [&](World& w) {
         // Nested is made last but sits under Stage, which comes before Late, so scene order goes
         // down into children before moving to the next root.
         GameObject& stage = w.CreateObject("Stage");
         cam(w, "Late");
         cam(w, "Nested", nullptr, &stage.transform());
       },
       "Nested"},
      {"a camera under an inactive parent does not count",
       [&](World& w) {
         // Hidden is tagged and enabled itself; only its parent's state rules it out.
         GameObject& off = w.CreateObject("Off");
         off.SetActive(false);
         cam(w, "Hidden", "MainCamera", &off.transform());
         cam(w, "Shown");
       },
       "Shown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each case keeps the cameras of earlier cases out of the search.
    World world;
    c.build(world);
    Camera* main = Camera::main();
    if (!c.main) {
      EXPECT_EQ(main, nullptr);
    } else {
      ASSERT_NE(main, nullptr);
      EXPECT_EQ(main->gameObject().name, c.main);
      // In the Rig case both cameras share one object name, so only this check shows that the
      // enabled one was chosen.
      EXPECT_TRUE(main->enabled());
    }
  }
}

}  // namespace
}  // namespace tp
