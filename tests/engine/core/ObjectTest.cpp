// Scene objects as the game sees them: names, tags, layers, active flags,
// transforms and the ways of finding objects.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/WorldFixture.h"
#include "platform/Layers.h"

namespace tp::coretest {
namespace {

// Exercises objects through a live world: each test spawns a few, changes their flags, parents,
// poses or tags, and compares what the objects and the searches then report. Expected poses follow
// one rule: a local position is scaled by the parent, turned by it, then shifted by it. The
// world-wide searches rest on two more: what is inactive in the hierarchy is skipped, and several
// matches for a tag or a component kind come in creation order, not hierarchy order.
class CoreObjects : public WorldFixture {};
class Transforms : public WorldFixture {};
class CoreFind : public WorldFixture {};

constexpr float kTol = 1e-4f;

// Copies both arguments first, so each is evaluated once. An expected value has to be written as
// Vector3(7, -3), because the preprocessor would split a braced {7, -3} at its comma. The do-while
// makes the three checks one statement.
#define EXPECT_VEC_NEAR(actual, expected)         \
  do {                                            \
    const Vector3 a_ = (actual), e_ = (expected); \
    EXPECT_NEAR(a_.x, e_.x, kTol);                \
    EXPECT_NEAR(a_.y, e_.y, kTol);                \
    EXPECT_NEAR(a_.z, e_.z, kTol);                \
  } while (0)

// Keeps the process-wide layer table as it was found.
class LayerTableGuard {
 public:
  LayerTableGuard() {
    for (int i = 0; i < 32; ++i) saved_[i] = Layers::LayerToName(i);
  }
  // Runs however the test leaves its scope, also on the early return of a failed ASSERT, so later
  // tests in the process find the names unchanged. The guard must therefore be made before the
  // first SetName.
  ~LayerTableGuard() {
    for (int i = 0; i < 32; ++i) Layers::SetName(i, saved_[i]);
  }

 private:
  std::array<std::string, 32> saved_;
};

TEST_F(CoreObjects, CarryNameTagAndANamedLayer) {
  LayerTableGuard guard;
  Layers::SetName(8, "Ground");
  GameObject& tile = Spawn("Tile");
  EXPECT_EQ(tile.name, "Tile");
  EXPECT_EQ(tile.tag, "Untagged");
  EXPECT_EQ(tile.layer(), 0);
  EXPECT_TRUE(tile.activeSelf());

  tile.tag = "Level";
  EXPECT_TRUE(tile.CompareTag("Level"));
  EXPECT_FALSE(tile.CompareTag("level"));

  tile.SetLayer(Layers::NameToLayer("Ground"));
  EXPECT_EQ(tile.layer(), 8);
  EXPECT_EQ(Layers::LayerToName(tile.layer()), "Ground");
  // Layers outside 0..31 do not exist; the object keeps its layer.
  tile.SetLayer(32);
  tile.SetLayer(-1);
  EXPECT_EQ(tile.layer(), 8);
  // An unknown name gives -1, a value SetLayer ignores, so setting a layer by a misspelt name
  // leaves the object on the layer it had.
  EXPECT_EQ(Layers::NameToLayer("Nowhere"), -1);
}

TEST_F(CoreObjects, ActiveInHierarchyNeedsEveryAncestorActive) {
  struct Case {
    bool root, middle, leaf;
    bool middleInHierarchy, leafInHierarchy;
  };
  // The first three columns are the objects' own flags, the last two what must follow from them.
  // In the second row only the root is off, yet middle and leaf both count as inactive, while
  // their own flags stay on.
  const Case cases[] = {
      {true, true, true, true, true},   {false, true, true, false, false},   {true, false, true, false, false},
      {true, true, false, true, false}, {false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "root " << c.root << " middle " << c.middle << " leaf " << c.leaf);
    GameObject& root = Spawn("Root");
    GameObject& middle = Spawn("Middle", &root);
    GameObject& leaf = Spawn("Leaf", &middle);
    root.SetActive(c.root);
    middle.SetActive(c.middle);
    leaf.SetActive(c.leaf);
    EXPECT_EQ(root.activeInHierarchy(), c.root);
    EXPECT_EQ(middle.activeInHierarchy(), c.middleInHierarchy);
    EXPECT_EQ(leaf.activeInHierarchy(), c.leafInHierarchy);
    EXPECT_EQ(leaf.activeSelf(), c.leaf);
    world.Clear();
  }
}

TEST_F(Transforms, ChildWorldPoseFollowsParentPositionRotationAndScale) {
  struct Case {
    const char* name;
    Vector3 parentPos;
    float parentAngle;
    Vector3 parentScale;
    Vector3 childLocal;
    float childAngle;
    Vector3 childScale;
    Vector3 worldPos;
    float worldAngle;
    Vector3 lossy;
  };
  // Second row: local (1, 0) doubled is (2, 0), turned by 90 degrees (0, 2), and added to (10, 0)
  // gives (10, 2). The angles add up to 390, which reads as 30, and the scales multiply axis by
  // axis to (2, 6, 1). The third row squashes (2, 2) to (2, 1), turns it to (-2, -1) and lands on
  // (-7, 4).
  const Case cases[] = {
      {"identity parent", {0, 0}, 0, {1, 1, 1}, {3, 4}, 45, {1, 1, 1}, {3, 4}, 45, {1, 1, 1}},
      {"turned and doubled", {10, 0}, 90, {2, 2, 1}, {1, 0}, 300, {1, 3, 1}, {10, 2}, 30, {2, 6, 1}},
      {"upside down, squashed", {-5, 5}, 180, {1, 0.5f, 1}, {2, 2}, 270, {1, 1, 1}, {-7, 4}, 90, {1, 0.5f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& parent = Spawn("Parent");
    parent.transform().SetPosition(c.parentPos);
    parent.transform().SetEulerZ(c.parentAngle);
    parent.transform().SetLocalScale(c.parentScale);
    GameObject& child = Spawn("Child", &parent);
    child.transform().SetLocalPosition(c.childLocal);
    child.transform().SetLocalEulerZ(c.childAngle);
    child.transform().SetLocalScale(c.childScale);

    EXPECT_VEC_NEAR(child.transform().position(), c.worldPos);
    EXPECT_NEAR(child.transform().eulerZ(), c.worldAngle, kTol);
    EXPECT_VEC_NEAR(child.transform().lossyScale(), c.lossy);
    EXPECT_VEC_NEAR(child.transform().localPosition(), c.childLocal);

    // Setting a world position lands exactly there, whatever the parent does.
    child.transform().SetPosition({7, -3});
    EXPECT_VEC_NEAR(child.transform().position(), Vector3(7, -3));
    EXPECT_VEC_NEAR(parent.transform().TransformPoint(child.transform().localPosition()), Vector3(7, -3));
    child.transform().SetEulerZ(15);
    EXPECT_NEAR(child.transform().eulerZ(), 15, kTol);

    // Moving the parent moves the child and tells whoever watches the pose.
    const uint32_t stamp = child.transform().poseStamp();
    parent.transform().SetPosition(parent.transform().position() + Vector3(1, 0));
    EXPECT_NE(child.transform().poseStamp(), stamp);
    world.Clear();
  }
}

TEST_F(Transforms, RotationAboutDepthAxisReadsInZeroTo360) {
  struct Case {
    float set;
    float read;
  };
  // Whole turns drop out and negatives wrap upward: 765 - 720 = 45 and -0.5 + 360 = 359.5. An
  // exact 360 must read as 0, since the range leaves 360 out.
  const Case cases[] = {{-90, 270}, {360, 0}, {765, 45}, {-720, 0}, {359.5f, 359.5f}, {-0.5f, 359.5f}, {0, 0}};
  GameObject& parent = Spawn("Parent");
  // A turned parent makes the child's local angle wrap on its own: a world angle of 0 under 200
  // degrees is -200 locally, which has to read as 160.
  parent.transform().SetEulerZ(200);
  GameObject& child = Spawn("Child", &parent);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    GameObject& root = Spawn("Root");
    root.transform().SetEulerZ(c.set);
    EXPECT_NEAR(root.transform().eulerZ(), c.read, kTol);
    EXPECT_GE(root.transform().eulerZ(), 0.0f);
    EXPECT_LT(root.transform().eulerZ(), 360.0f);
    // Through a quaternion the angle may come back as 0 or a hair below 360.
    root.transform().SetRotation(Quaternion::EulerZ(c.set));
    // Measures the difference around the circle: a reading of 359.9999 against 0 gives a gap of
    // 359.9999, and 360 less that is 0.0001, which passes.
    const float gap = std::fmod(std::fabs(root.transform().eulerZ() - c.read), 360.0f);
    EXPECT_NEAR(std::min(gap, 360.0f - gap), 0, 1e-3);
    EXPECT_LT(root.transform().eulerZ(), 360.0f);
    root.transform().SetLocalEulerZ(c.set);
    EXPECT_NEAR(root.transform().localEulerZ(), c.read, kTol);

    child.transform().SetEulerZ(c.set);
    EXPECT_NEAR(child.transform().eulerZ(), c.read, kTol);
    EXPECT_GE(child.transform().localEulerZ(), 0.0f);
    EXPECT_LT(child.transform().localEulerZ(), 360.0f);
  }
}

TEST_F(Transforms, TemplateRotationReadsInZeroTo360) {
  // Data may say -90 or 450; the object still reports its angle in [0, 360).
  struct Case {
    const char* json;
    float read;
  };
  const Case cases[] = {
      {R"({"version": 1, "object": {"name": "T", "rotation": -90}})", 270},
      {R"({"version": 1, "object": {"name": "T", "rotation": 450}})", 90},
      {R"({"version": 1, "object": {"name": "T", "children": [{"name": "C", "rotation": -30}]}})", 330},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const ObjectDef def = Template(c.json);
    GameObject* made = world.Instantiate(def, std::nullopt, std::nullopt, nullptr);
    ASSERT_NE(made, nullptr);
    // The last case puts its rotation on a child, so the child is checked when there is one. Its
    // parent is not turned, which is why local and world angle are the same number.
    Transform& t = made->transform().childCount() ? made->transform().GetChild(0) : made->transform();
    EXPECT_NEAR(t.eulerZ(), c.read, kTol);
    EXPECT_NEAR(t.localEulerZ(), c.read, kTol);
  }
}

TEST_F(Transforms, SetParentKeepsWorldPoseOrLocalPoseAsAsked) {
  GameObject& parent = Spawn("Parent");
  parent.transform().SetPosition({10, 0});
  parent.transform().SetEulerZ(90);
  parent.transform().SetLocalScale({2, 2, 1});

  GameObject& kept = Spawn("Kept");
  kept.transform().SetPosition({12, 3});
  kept.transform().SetEulerZ(100);
  kept.transform().SetLocalScale({4, 4, 1});
  kept.transform().SetParent(&parent.transform(), true);
  EXPECT_VEC_NEAR(kept.transform().position(), Vector3(12, 3));
  EXPECT_NEAR(kept.transform().eulerZ(), 100, kTol);
  EXPECT_VEC_NEAR(kept.transform().lossyScale(), Vector3(4, 4, 1));
  // Undoes the parent step by step: (12, 3) less (10, 0) is (2, 3), turned back by 90 degrees (3,
  // -2), and halved (1.5, -1). Likewise the angle becomes 100 - 90 = 10 and the scale 4 / 2 = 2.
  EXPECT_VEC_NEAR(kept.transform().localPosition(), Vector3(1.5f, -1));
  EXPECT_NEAR(kept.transform().localEulerZ(), 10, kTol);
  EXPECT_VEC_NEAR(kept.transform().localScale(), Vector3(2, 2, 1));

  GameObject& moved = Spawn("Moved");
  moved.transform().SetPosition({1, 1});
  // With false the local numbers stay and the object jumps: (1, 1) doubled is (2, 2), turned (-2,
  // 2), and shifted (8, 2).
  moved.transform().SetParent(&parent.transform(), false);
  EXPECT_VEC_NEAR(moved.transform().localPosition(), Vector3(1, 1));
  EXPECT_VEC_NEAR(moved.transform().position(), Vector3(8, 2));
  EXPECT_NEAR(moved.transform().eulerZ(), 90, kTol);

  // Back to the top, keeping the world pose.
  kept.transform().SetParent(nullptr, true);
  EXPECT_EQ(kept.transform().parent(), nullptr);
  EXPECT_VEC_NEAR(kept.transform().position(), Vector3(12, 3));
  EXPECT_VEC_NEAR(kept.transform().localPosition(), Vector3(12, 3));
  EXPECT_NEAR(kept.transform().eulerZ(), 100, kTol);
  EXPECT_VEC_NEAR(kept.transform().localScale(), Vector3(4, 4, 1));
}

TEST_F(Transforms, ChildrenKeepTheOrderTheyJoinedIn) {
  GameObject& p = Spawn("P");
  GameObject& q = Spawn("Q");
  GameObject& a = Spawn("A", &p);
  GameObject& b = Spawn("B", &p);
  GameObject& c = Spawn("C", &p);
  auto names = [](const Transform& t) {
    std::vector<std::string> out;
    for (int i = 0; i < t.childCount(); ++i) out.push_back(t.GetChild(i).gameObject().name);
    return out;
  };
  EXPECT_EQ(names(p.transform()), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(&a.transform().parent()->gameObject(), &p);

  c.transform().SetParent(&q.transform());
  a.transform().SetParent(&q.transform());
  EXPECT_EQ(names(p.transform()), (std::vector<std::string>{"B"}));
  EXPECT_EQ(names(q.transform()), (std::vector<std::string>{"C", "A"}));

  b.transform().SetParent(nullptr);
  EXPECT_EQ(p.transform().childCount(), 0);
  std::vector<std::string> roots;
  for (GameObject* r : world.Roots()) roots.push_back(r->name);
  EXPECT_EQ(roots, (std::vector<std::string>{"P", "Q", "B"}));

  // An object cannot go below its own descendant.
  q.transform().SetParent(&a.transform());
  // The refusal is silent and leaves both links as they were. Accepting the move would tie Q and A
  // into a ring with no way up to the top level.
  EXPECT_EQ(q.transform().parent(), nullptr);
  EXPECT_EQ(&a.transform().parent()->gameObject(), &q);

  // Destroying a child takes it out of its parent's list.
  Destroy(&c);
  Step();
  EXPECT_EQ(names(q.transform()), (std::vector<std::string>{"A"}));
}

// Root/Arm/Hand, Root/Sleeve(inactive)/Cuff, Loose(inactive)/Inner,
// Dup (no X), Dup/X.
class CoreFindScene : public CoreFind {
 protected:
  // Cuff and Inner keep their own active flag; only their parents are switched off, so a search
  // has to look at the ancestors too. The first Dup has no X, so a path search that gave up at the
  // first matching name would miss Dup/X.
  void SetUp() override {
    GameObject& root = Spawn("Root");
    GameObject& arm = Spawn("Arm", &root);
    Spawn("Hand", &arm);
    GameObject& sleeve = Spawn("Sleeve", &root);
    Spawn("Cuff", &sleeve);
    sleeve.SetActive(false);
    GameObject& loose = Spawn("Loose");
    Spawn("Inner", &loose);
    loose.SetActive(false);
    Spawn("Dup");
    GameObject& dup2 = Spawn("Dup");
    Spawn("X", &dup2);
    dupWithX = &dup2;
  }
  static std::string PathOrNone(const GameObject* o) { return o ? PathOf(*o) : "<none>"; }
  // Both Dup objects have the same path text, so only this pointer can tell which of them a search
  // went through.
  GameObject* dupWithX = nullptr;
};

TEST_F(CoreFindScene, WorldFindSeesActiveObjectsAndWalksPathsFromTheTop) {
  struct Case {
    const char* query;
    const char* found;
  };
  // A bare name matches at any depth, as Hand does, whereas a query with a slash is followed down
  // from a top-level object, with or without a slash in front. One inactive object along the path
  // makes the whole query fail.
  const Case cases[] = {
      {"Root", "Root"},
      {"Hand", "Root/Arm/Hand"},
      {"Root/Arm/Hand", "Root/Arm/Hand"},
      {"/Root/Arm", "Root/Arm"},
      {"Arm/Hand", "<none>"},  // a path starts at a top-level object
      {"Cuff", "<none>"},      // below an inactive object
      {"Sleeve", "<none>"},
      {"Root/Sleeve/Cuff", "<none>"},
      {"Loose", "<none>"},
      {"Loose/Inner", "<none>"},
      {"Inner", "<none>"},
      {"Dup/X", "Dup/X"},
      {"Root/Missing", "<none>"},
      {"Missing", "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(PathOrNone(Find(c.query)), c.found);
  }
  EXPECT_EQ(Find("Dup/X")->transform().parent(), &dupWithX->transform());
}

TEST_F(CoreFindScene, TransformFindSeesInactiveChildrenByNameOrPath) {
  const Transform& root = Find("Root")->transform();
  struct Case {
    const char* query;
    const char* found;
  };
  // The search starts below Root, not at the top of the world. A bare name matches direct children
  // only, so Hand is missed while Arm/Hand is found.
  const Case cases[] = {
      {"Arm", "Root/Arm"},       {"Arm/Hand", "Root/Arm/Hand"},
      {"Sleeve", "Root/Sleeve"}, {"Sleeve/Cuff", "Root/Sleeve/Cuff"},
      {"Hand", "<none>"},        {"Arm/Nope", "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    Transform* t = root.Find(c.query);
    EXPECT_EQ(PathOrNone(t ? &t->gameObject() : nullptr), c.found);
  }
}

TEST_F(CoreFind, ByTagReturnsActiveObjectsInCreationOrder) {
  GameObject& holder = Spawn("Holder");
  GameObject& first = Spawn("First");
  GameObject& sleeping = Spawn("Sleeping");
  GameObject& second = Spawn("Second");
  GameObject& nested = Spawn("Nested", &holder);  // created after Second, placed under an earlier object
  for (GameObject* o : {&first, &sleeping, &second, &nested}) o->tag = "Tile";
  sleeping.SetActive(false);

  auto names = [](const std::vector<GameObject*>& objects) {
    std::vector<std::string> out;
    for (GameObject* o : objects) out.push_back(o->name);
    return out;
  };
  // Walking the hierarchy would give Nested first, since Holder was made before First; creation
  // order puts it last.
  EXPECT_EQ(names(FindGameObjectsWithTag("Tile")), (std::vector<std::string>{"First", "Second", "Nested"}));
  EXPECT_EQ(FindWithTag("Tile"), &first);

  // A destroyed object's slot is reused; the newcomer still comes last.
  Destroy(&first);
  Step();
  GameObject& late = Spawn("Late");
  late.tag = "Tile";
  EXPECT_EQ(names(FindGameObjectsWithTag("Tile")), (std::vector<std::string>{"Second", "Nested", "Late"}));
  EXPECT_EQ(FindWithTag("Tile"), &second);

  holder.SetActive(false);
  second.SetActive(false);
  // Nested is hidden by Holder although its own flag is on, and Second is off itself, which leaves
  // Late.
  EXPECT_EQ(names(FindGameObjectsWithTag("Tile")), (std::vector<std::string>{"Late"}));
  EXPECT_EQ(FindWithTag("Missing"), nullptr);
  EXPECT_TRUE(FindGameObjectsWithTag("Missing").empty());
}

class CoreLoudRecorder : public CoreRecorder {};

TEST_F(CoreFind, FirstComponentOfAKindOnAnActiveObject) {
  EXPECT_EQ(FindObjectOfType<CoreRecorder>(), nullptr);
  // Asleep is the oldest recorder, so a search that overlooked the active flag would return it.
  GameObject& asleep = SpawnRecorded("Asleep");
  asleep.SetActive(false);
  GameObject& plain = Spawn("Plain");
  GameObject& loud = Spawn("Loud");
  CoreLoudRecorder& loudRecorder = loud.AddComponent<CoreLoudRecorder>();
  CoreRecorder& late = Record(Spawn("Late"));
  (void)plain;

  // The base kind finds the derived one, the first in creation order.
  EXPECT_EQ(FindObjectOfType<CoreRecorder>(), &loudRecorder);
  EXPECT_EQ(FindObjectOfType<CoreLoudRecorder>(), &loudRecorder);
  loud.SetActive(false);
  // With Loud off, the base search moves on to the next oldest recorder, while the derived kind
  // has no other bearer.
  EXPECT_EQ(FindObjectOfType<CoreRecorder>(), &late);
  EXPECT_EQ(FindObjectOfType<CoreLoudRecorder>(), nullptr);
  EXPECT_EQ(FindObjectOfType<CoreLinker>(), nullptr);
}

// A kind whose component part is not its first base: finding it moves the pointer.
struct CoreNoise {
  virtual ~CoreNoise() = default;
  int loudness = 3;
};
class CoreMixedRecorder : public CoreNoise, public CoreLoudRecorder {};

TEST_F(CoreFind, ComponentsByKindAnswerAlikeEveryTimeTheyAreAsked) {
  GameObject& o = Spawn("Holder");
  CoreLinker& linker = o.AddComponent<CoreLinker>();
  CoreMixedRecorder& mixed = o.AddComponent<CoreMixedRecorder>();
  GameObject& plain = Spawn("Plain");
  CoreRecorder& recorder = Record(plain);
  // Asked twice in each order: the second answer comes from what the kinds remember.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(o.GetComponent<CoreLinker>(), &linker) << round;
    // The casts turn &mixed into the address of the wanted base part, which need not be that of
    // the whole object. The linker was added first, so the lookup also has to pass over it.
    EXPECT_EQ(o.GetComponent<CoreRecorder>(), static_cast<CoreRecorder*>(&mixed)) << round;
    EXPECT_EQ(o.GetComponent<CoreLoudRecorder>(), static_cast<CoreLoudRecorder*>(&mixed)) << round;
    EXPECT_EQ(o.GetComponent<CoreMixedRecorder>(), &mixed) << round;
    // A plain recorder does not satisfy a request for the derived kind, and the answer must stay
    // null although the same request has just succeeded on Holder.
    EXPECT_EQ(plain.GetComponent<CoreLoudRecorder>(), nullptr) << round;
    EXPECT_EQ(plain.GetComponent<CoreRecorder>(), &recorder) << round;
    EXPECT_EQ(plain.GetComponent<CoreLinker>(), nullptr) << round;
    EXPECT_EQ(o.GetComponents<CoreRecorder>().size(), 1u) << round;
    // Lookup by name accepts derived kinds too: mixed is found under the name of its base.
    EXPECT_EQ(o.GetComponent("CoreRecorder"), static_cast<Component*>(&mixed)) << round;
    // Not a kind: an interface, asked the C++ way.
    EXPECT_EQ(o.GetComponent<CoreNoise>(), static_cast<CoreNoise*>(&mixed)) << round;
    EXPECT_EQ(o.GetComponent<CoreNoise>()->loudness, 3) << round;
  }
}

TEST_F(CoreFind, ComponentInChildrenSkipsInactiveUnlessAsked) {
  GameObject& root = Spawn("Root");
  GameObject& off = Spawn("Off", &root);
  CoreRecorder& hidden = Record(off);
  off.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<CoreRecorder>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<CoreRecorder>(true), &hidden);
  GameObject& on = Spawn("On", &root);
  CoreRecorder& shown = Record(on);
  // Off was added before On, so the search has to pass over it and carry on with the next child.
  EXPECT_EQ(root.GetComponentInChildren<CoreRecorder>(), &shown);
}

}  // namespace
}  // namespace tp::coretest
