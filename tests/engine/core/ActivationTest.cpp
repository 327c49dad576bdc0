// OnEnable and OnDisable when callbacks switch things back: an object turned
// on again from inside its own deactivation (or off from inside its
// activation), and objects and components that try to come back while they
// are destroyed. Whatever the callbacks do, each component's last call
// matches its state once the outermost call returns.
#include "engine/core/WorldFixture.h"

namespace tp::coretest {
namespace {

class CoreActivation : public WorldFixture {
 protected:
  // "OnEnable", "OnDisable" or "" (neither yet): the last of the two that `who` heard.
  std::string LastSwitch(const std::string& who) const {
    std::string last;
    for (const std::string& line : log.lines()) {
      if (line == who + ".OnEnable") last = "OnEnable";
      if (line == who + ".OnDisable") last = "OnDisable";
    }
    return last;
  }
  // A recorder that logs under `label` from its Awake on: added while its
  // object is switched off for a moment.
  CoreRecorder& Labelled(GameObject& object, std::string label) {
    const bool was = object.activeSelf();
    object.SetActive(false);
    CoreRecorder& r = Record(object);
    r.label = std::move(label);
    object.SetActive(was);
    return r;
  }
};

using Lines = std::vector<std::string>;

struct ReentryCase {
  const char* what;
  bool startActive;             // the object before the outer SetActive, which flips it
  int flipper;                  // which of the object's components ("A", "B", "C") flips it back
  bool flipperOnChild = false;  // a child's component flips the parent back instead
  bool finalActive;
};

TEST_F(CoreActivation, AnObjectSwitchedBackFromItsOwnSwitchEndsWithEveryComponentMatchingIt) {
  const ReentryCase cases[] = {
      {"the first component's OnDisable turns it back on", true, 0, false, true},
      {"the middle component's OnDisable turns it back on", true, 1, false, true},
      {"the last component's OnDisable turns it back on", true, 2, false, true},
      {"a child's OnDisable turns the parent back on", true, 0, true, true},
      {"the first component's OnEnable turns it off again", false, 0, false, false},
      {"the middle component's OnEnable turns it off again", false, 1, false, false},
      {"a child's OnEnable turns the parent off again", false, 0, true, false},
  };
  int serial = 0;
  for (const ReentryCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string prefix = "R" + std::to_string(++serial);
    GameObject& object = Spawn(prefix);
    GameObject& child = Spawn(prefix + "Child", &object);
    std::vector<CoreRecorder*> recorders;
    for (const char* name : {"A", "B", "C"}) recorders.push_back(&Labelled(object, prefix + name));
    recorders.push_back(&Labelled(child, prefix + "Kid"));
    Step();  // everything awake and started
    if (!c.startActive) object.SetActive(false);

    CoreRecorder& flipper = c.flipperOnChild ? *recorders.back() : *recorders[static_cast<size_t>(c.flipper)];
    bool flipped = false;
    auto flipBack = [&](CoreRecorder&) {
      if (flipped) return;  // once: the flip back must not itself be flipped
      flipped = true;
      object.SetActive(c.startActive);
    };
    (c.startActive ? flipper.onDisable : flipper.onEnable) = flipBack;
    object.SetActive(!c.startActive);
    ASSERT_TRUE(flipped);
    flipper.onDisable = flipper.onEnable = nullptr;

    EXPECT_EQ(object.activeInHierarchy(), c.finalActive);
    const std::string want = c.finalActive ? "OnEnable" : "OnDisable";
    for (CoreRecorder* r : recorders) EXPECT_EQ(LastSwitch(r->Name()), want) << r->Name();
    const int frame = Time::frameCount() + 1;
    Step();
    for (CoreRecorder* r : recorders)
      EXPECT_EQ(log.Has(r->Name() + ".Update@" + std::to_string(frame)), c.finalActive) << r->Name();
    std::vector<std::string> names;
    for (CoreRecorder* r : recorders) names.push_back(r->Name());
    Destroy(&object);
    Step();
    // Destroyed: every one of them heard OnDisable last.
    for (const std::string& name : names) EXPECT_EQ(LastSwitch(name), "OnDisable") << name;
  }
}

// Once an object's teardown has begun nothing of it comes back: not a
// disabled component enabled, an inactive child activated, a component added
// or one that re-enables itself while it is destroyed alone. What heard
// OnEnable hears OnDisable last, before OnDestroy.
TEST_F(CoreActivation, NothingComesBackWhileItIsDestroyed) {
  GameObject& doomed = Spawn("Doomed");
  CoreRecorder& first = Labelled(doomed, "First");
  CoreRecorder& dormant = Labelled(doomed, "Dormant");
  dormant.SetEnabled(false);
  GameObject& sleeper = Spawn("Sleeper", &doomed);
  sleeper.SetActive(false);
  Record(sleeper);
  CoreRecorder& toggler = Labelled(doomed, "Toggler");
  Step();

  // OnDisable of a later component switches an earlier one off and on;
  // OnDestroy tries everything else.
  toggler.onDisable = [&](CoreRecorder&) {
    first.SetEnabled(false);
    first.SetEnabled(true);
  };
  first.onDestroy = [&](CoreRecorder& self) {
    dormant.SetEnabled(true);
    sleeper.SetActive(true);
    self.gameObject().AddComponent<CoreRecorder>();  // would log as "Doomed"
    self.SetEnabled(false);
    self.SetEnabled(true);
  };
  const size_t mark = log.lines().size();
  Destroy(&doomed);
  Step();
  EXPECT_EQ(world.ObjectCount(), 0u);
  const Lines teardown = log.Since(mark);
  auto has = [&](const std::string& line) {
    return std::find(teardown.begin(), teardown.end(), line) != teardown.end();
  };
  EXPECT_FALSE(has("Dormant.OnEnable"));
  EXPECT_FALSE(has("Sleeper.Awake"));
  EXPECT_FALSE(has("Doomed.Awake"));
  EXPECT_EQ(LastSwitch("First"), "OnDisable");
  EXPECT_EQ(LastSwitch("Toggler"), "OnDisable");
  EXPECT_LT(log.IndexOf("First.OnDisable"), log.IndexOf("First.OnDestroy"));

  // A component destroyed on its own that enables itself again from OnDestroy.
  GameObject& holder = Spawn("Holder");
  CoreRecorder& leaving = Labelled(holder, "Leaving");
  Step();
  leaving.onDestroy = [](CoreRecorder& self) {
    self.SetEnabled(false);
    self.SetEnabled(true);
  };
  world.Destroy(leaving);
  Step();
  EXPECT_EQ(log.Count("Leaving.OnEnable"), 1);
  EXPECT_EQ(LastSwitch("Leaving"), "OnDisable");
  EXPECT_TRUE(holder.components().empty());
}

}  // namespace
}  // namespace tp::coretest
