// The playable characters: the character templates and what they promise the
// track, their voices, the unlock swap of Character and the snail's ways of
// CharacterSnail at colour gates and at the finish.
#include <fstream>
#include <iterator>
#include <set>

#include "camera/ChangeColorCamera.h"
#include "camera/FollowCamera.h"
#include "camera/RotationCamera.h"
#include "characters/CharacterManager.h"
#include "core/StoreKeys.h"
#include "desktop/audio/ClipSynth.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "platform/Resources.h"
#include "player/Character.h"
#include "player/CharacterSnail.h"
#include "player/PlayerFixture.h"
#include "support/LogCapture.h"

namespace tp::playertest {
namespace {

// The numbered templates run from 0 to 19, and the voice clips are numbered the same way.
constexpr int kCharacterCount = 20;
// The snail stands outside the numbering, so tests over all the templates add it separately.
const char* const kSnailTemplate = "Prefabs/Character/OcSen";

std::string CharacterTemplate(int i) { return "Prefabs/Character/" + std::to_string(i); }

// Tests that need the camera and the managers call PlayScene first. The others place a character
// in a bare world, which also shows that it copes alone.
class Characters : public PlayerFixture {
 protected:
  Characters() {
    // The game's own character templates and animators, with the test
    // animators (CamTurn) found first.
    UseAssets(TP_BUILTIN_ASSETS);
    Assets::SetOverrideRoot(std::string(TP_TEST_FIXTURES "/../player/fixtures"));
  }

  // The components the characters talk to, as the play scene has them.
  void PlayScene() {
    game = &world.CreateObject("GameManager").AddComponent<GameManager>();
    ui = &world.CreateObject("UIManager").AddComponent<UIManager>();
    characters = &world.CreateObject("CharacterManager").AddComponent<CharacterManager>();

    GameObject& cam = world.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    camera = &cam.AddComponent<Camera>();
    auto& camAnim = cam.AddComponent<Animator>();
    camAnim.SetController("CamTurn");
    colours = &cam.AddComponent<ChangeColorCamera>();
    // Red rises and blue falls with k, so the ten colours all differ; k = 3 gives 0.3, 0.5, 0.7.
    // Theme() needs that to turn a background colour back into one index.
    for (int k = 0; k < 10; ++k) colours->color.push_back({k / 10.0f, 0.5f, 1 - k / 10.0f, 1});
    for (int k = 0; k < 7; ++k) colours->daGiac.push_back({"Deco" + std::to_string(k)});
    world.CreateObject("Decoration", &cam.transform()).AddComponent<SpriteRenderer>();
    rotation = &cam.AddComponent<RotationCamera>();
    rotation->mainCamera = Ref<Camera>(camera);
    rotation->_animCam = Ref<Animator>(&camAnim);
    follow = &cam.AddComponent<FollowCamera>();
  }

  // The theme the camera shows, by its background colour; -1 for none.
  int Theme() const {
    // The first match is returned, which is unambiguous as long as the entries of the list differ.
    for (size_t k = 0; k < colours->color.size(); ++k)
      if (colours->color[k] == camera->backgroundColor) return static_cast<int>(k);
    return -1;
  }

  // Puts a copy of the template into the world at z = 0. A template that cannot be instantiated is
  // reported with its path.
  GameObject& Place(const std::string& templatePath, Vector2 at) {
    GameObject* o = Instantiate(TemplateRef{templatePath}, Vector3(at.x, at.y, 0));
    EXPECT_NE(o, nullptr) << templatePath;
    return *o;
  }

  // The world owns these components. The pointers are null until PlayScene runs, and after
  // world.Clear() they are stale until it runs again, so a loop that clears the world must set
  // them anew before using them.
  GameManager* game = nullptr;
  UIManager* ui = nullptr;
  CharacterManager* characters = nullptr;
  Camera* camera = nullptr;
  ChangeColorCamera* colours = nullptr;
  RotationCamera* rotation = nullptr;
  FollowCamera* follow = nullptr;
};

// ---- the templates ------------------------------------------------------------

TEST_F(Characters, EveryTemplateIsARunnerOfTheTracksGeometryWithItsOwnLook) {
  // The list holds 21 paths, the snail last.
  std::vector<std::string> paths;
  for (int i = 0; i < kCharacterCount; ++i) paths.push_back(CharacterTemplate(i));
  paths.push_back(kSnailTemplate);
  // Collects the sprite names over all rounds of the loop, so it has to live outside it.
  std::set<std::string> bodies;
  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    const bool snail = paths[i] == kSnailTemplate;
    // Each round starts with an empty world, so one character is looked at by itself.
    world.Clear();
    GameObject& o = Place(paths[i], {4, -2});
    EXPECT_EQ(o.name, snail ? "OcSen" : std::to_string(i));
    EXPECT_EQ(o.tag, "Player");
    EXPECT_EQ(o.layer(), Layer("Player"));
    // The tp:: is needed because the fixture has a method called Character, which hides the class
    // of that name inside a test.
    EXPECT_EQ(o.GetComponent<tp::Character>() != nullptr, !snail);
    EXPECT_EQ(o.GetComponent<CharacterSnail>() != nullptr, snail);

    auto* rb = o.GetComponent<Rigidbody2D>();
    auto* circle = o.GetComponent<CircleCollider2D>();
    ASSERT_NE(rb, nullptr);
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(circle->isTrigger());
    EXPECT_FLOAT_EQ(circle->radius(), track::kCharacterRadius);

    auto* pc = o.GetComponent<PlayerController>();
    ASSERT_NE(pc, nullptr);
    // The reference must lead to the body on this same object, not merely to some body.
    EXPECT_EQ(pc->_rb.get(), rb);
    EXPECT_FLOAT_EQ(pc->SpeedUp, track::kRunSpeed);
    // Pairs each probe point with its distance ahead in the track geometry. The ahead value is a
    // local y and the point is a child of the character, so the points turn and move with it.
    const std::pair<const ObjectRef*, float> points[] = {{&pc->startTransform, track::kCastStartAhead},
                                                         {&pc->startTransform1, track::kCoinProbeAhead},
                                                         {&pc->coinProbeStart, track::kCoinProbeStartAhead},
                                                         {&pc->endCast, track::kCastEndAhead}};
    for (const auto& [ref, ahead] : points) {
      GameObject* p = ref->get();
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->transform().parent(), &o.transform());
      EXPECT_EQ(p->transform().localPosition(), Vector3(0, ahead, 0)) << p->name;
    }

    auto* anim = o.GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->isPlaying()) << anim->controllerName();
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Run"));

    Transform* body = o.transform().Find("Body");
    ASSERT_NE(body, nullptr);
    auto* sprite = body->gameObject().GetComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    // The name found here is used three times: compared with the expected name, looked up as a
    // file, and checked for reuse.
    const std::string look = sprite->sprite.name;
    EXPECT_EQ(look, snail ? "Snail" : "Animal" + std::to_string(i));
    EXPECT_TRUE(Assets::Locate("Sprites/" + look + ".svg")) << look;
    const std::string face = snail ? "SnailFace" : "Face" + std::to_string(i);
    EXPECT_TRUE(Assets::Locate("Sprites/" + face + ".svg")) << face;
    // insert() gives false in second when the name is already in the set, meaning an earlier
    // template uses the same sprite.
    EXPECT_TRUE(bodies.insert(look).second) << look << " is used twice";
  }
}

// The snail crawls slower than the others run, but its flights must carry it
// as far as theirs: the track's gaps are laid out for that flight time.
TEST_F(Characters, TheSnailsAnimatorCrawlsSlowerButFliesLikeTheOthers) {
  auto controller = [](const char* name) {
    std::optional<std::string> text = Resources::LoadText(std::string("Animators/") + name);
    EXPECT_TRUE(text) << name;
    return text ? Json::parse(*text) : Json::object();
  };
  const Json runner = controller("Character");
  const Json snail = controller("Snail");
  // The pointer returned leads into the Json passed in, so it is valid only while runner or snail
  // lives. Null means there is no state of that name.
  auto state = [](const Json& c, const std::string& name) -> const Json* {
    for (const Json& s : c["states"])
      if (s["name"] == name) return &s;
    return nullptr;
  };
  // With equal parameters and transitions, the same triggers lead through the same states in both
  // animators, and only the clips may differ.
  EXPECT_EQ(snail["parameters"], runner["parameters"]);
  EXPECT_EQ(snail["transitions"], runner["transitions"]);
  // The runner's states set the list, and the snail must have each of them under the same name.
  for (const Json& s : runner["states"]) {
    const std::string name = s["name"];
    SCOPED_TRACE(name);
    const Json* own = state(snail, name);
    ASSERT_NE(own, nullptr);
    const float length = (*own)["clip"]["length"];
    // rfind with position 0 can match only at the start, so this is a prefix test that takes in
    // every state whose name begins with Fly.
    if (name.rfind("Fly", 0) == 0) {
      EXPECT_FLOAT_EQ(length, track::kFlightSeconds);
    } else if (name.rfind("Run", 0) == 0) {
      // A longer clip for the same state is what makes the crawl slower.
      EXPECT_GT(length, s["clip"]["length"].get<float>());
    } else {
      EXPECT_EQ((*own)["clip"], s["clip"]);  // a tap looks the same
    }
  }
}

// ---- the voices ---------------------------------------------------------------

TEST_F(Characters, EveryCharacterHasThreeVoicesOfItsOwnAndTheSnailFive) {
  const std::filesystem::path file = std::filesystem::path(TP_BUILTIN_ASSETS) / desktop::ClipSynth::kRecipeFile;
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const desktop::ClipSet set = desktop::ClipSynth::Read(text, file.string());
  // Comparing with an empty list, rather than asking empty(), makes a failure print the errors
  // themselves.
  EXPECT_EQ(set.errors, std::vector<std::string>{});
  auto clip = [&](const std::string& name) -> const desktop::SynthClip* {
    for (const desktop::SynthClip& c : set.clips)
      if (c.name == name) return &c;
    return nullptr;
  };
  // There are 20 times 3 character voices, Snail0 to Snail4 and the pickup: 66 names in all.
  std::vector<std::string> names;
  for (int i = 0; i < kCharacterCount; ++i)
    for (const char* v : {"a", "b", "c"}) names.push_back("Voice" + std::to_string(i) + v);
  for (int k = 0; k <= 4; ++k) names.push_back("Snail" + std::to_string(k));
  names.push_back("SnailGot");  // the snail pickup, last in the sound manager's list

  // A missing clip ends the test, so each name adds exactly one entry and voices[i] belongs to
  // names[i]. The messages of the pair comparison at the end rely on that.
  std::vector<const desktop::SynthClip*> voices;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const desktop::SynthClip* c = clip(name);
    ASSERT_NE(c, nullptr);
    // The lower bound rules out a clip that is practically silent, the upper one a clip beyond
    // full scale.
    EXPECT_GT(c->peak, 0.1f);
    EXPECT_LE(c->peak, 1.0f);
    EXPECT_GT(c->seconds(), 0.03f);
    EXPECT_LT(c->seconds(), 1.0f);  // a short call, not a tune
    // With the channels interleaved, size minus ch is the first sample of the last frame; 8
    // samples in 2 channels give index 6. A clip that begins and ends at zero does not click.
    const size_t ch = static_cast<size_t>(c->channels);
    EXPECT_EQ(c->samples.front(), 0);
    EXPECT_EQ(c->samples[c->samples.size() - ch], 0);
    voices.push_back(c);
  }
  // A voice copied from another character would sound the same.
  for (size_t a = 0; a < voices.size(); ++a)
    for (size_t b = a + 1; b < voices.size(); ++b)
      EXPECT_NE(voices[a]->samples, voices[b]->samples) << names[a] << " sounds like " << names[b];
}

// ---- Character: the unlock zone -----------------------------------------------

TEST_F(Characters, LeavingAnUnlockZoneSwapsInTheCharacterOfThatLevelOnce) {
  // One row is one exit from an unlock zone. Where a swap is expected, flag k goes with character
  // k + 1, so level 5 writes Unlocked1 and brings in "2".
  struct Case {
    int maxLevel;
    int presetFlag;   // flag "Unlocked<k>" stored as 1 before; -1: none
    int writtenFlag;  // -1: no swap
    const char* newcomer;
  };
  // The first eight rows are the levels that unlock something. The levels 4, 1, 26 and 0 lie
  // between or outside them and must change nothing, and the last row repeats level 5 with its
  // flag already stored.
  const std::vector<Case> cases = {
      {2, -1, 0, "1"},       {5, -1, 1, "2"},      {10, -1, 2, "3"},    {15, -1, 3, "4"},     {17, -1, 4, "5"},
      {20, -1, 5, "6"},      {23, -1, 6, "7"},     {25, -1, 7, "8"},    {4, -1, -1, nullptr}, {1, -1, -1, nullptr},
      {26, -1, -1, nullptr}, {0, -1, -1, nullptr}, {5, 1, -1, nullptr},  // already unlocked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("ValueMaxLevel " + std::to_string(c.maxLevel) + (c.presetFlag >= 0 ? " unlocked before" : ""));
    world.Clear();
    // Flags written by the previous row would otherwise count as unlocked before and suppress the
    // swap of this one.
    store().DeleteAll();
    store().SetInt("ValueMaxLevel", c.maxLevel);
    if (c.presetFlag >= 0) store().SetInt(key::Unlocked(c.presetFlag), 1);
    PlayScene();
    GameObject& runner = Place(CharacterTemplate(0), {3, 7});
    Step(3);  // it runs on a little
    // Taken right before the exit, because the character moves on with each frame and the exact
    // place is compared below.
    const Vector3 at = runner.transform().position();
    EXPECT_NE(at, Vector3(3, 7, 0));
    GameObject& zone = Marker("Zone", "UnLock", {3, 8});
    // The handler is called directly instead of waiting for the physics contact, so the exit
    // happens at a known position.
    runner.GetComponent<tp::Character>()->OnTriggerExit2D(*zone.GetComponent<Collider2D>());
    // The place is recorded within the call itself, even in the rows where no swap follows.
    EXPECT_EQ(game->posNew, at);
    // The swap needs one more frame: the newcomer is placed and the old runner is gone only after
    // it.
    Step();

    std::vector<GameObject*> players = world.FindGameObjectsWithTag("Player");
    ASSERT_EQ(players.size(), 1u);
    for (int k = 0; k < 8; ++k) {
      // A value of -1 matches no k, so a row with neither flag expects all eight to stay 0.
      const bool set = k == c.writtenFlag || k == c.presetFlag;
      EXPECT_EQ(store().GetInt(key::Unlocked(k)), set ? 1 : 0) << "Unlocked" << k;
    }
    if (c.newcomer) {
      EXPECT_EQ(players[0]->name, c.newcomer);
      EXPECT_EQ(players[0]->transform().position(), at);  // the run goes on from the same place
      // The shared instance must have moved on to the newcomer, since code that reaches the player
      // through it would otherwise still look for the old one.
      EXPECT_EQ(PlayerController::_instance.get(), players[0]->GetComponent<PlayerController>());
    } else {
      // The same object must still be there, not a fresh copy that looks like it.
      EXPECT_EQ(players[0], &runner);
      EXPECT_FALSE(game->inStanceNew);
      EXPECT_EQ(game->playerSpawn, TemplateRef{});
    }
  }
}

// Level 5 goes with Unlocked1 and character "2". The first exit stores the flag and swaps, so the
// second exit, made by the newcomer, finds the flag set.
TEST_F(Characters, ASecondUnlockZoneAtTheSameLevelOnlyRecordsThePlace) {
  store().SetInt("ValueMaxLevel", 5);
  PlayScene();
  GameObject& first = Place(CharacterTemplate(0), {0, 0});
  Step();
  first.GetComponent<tp::Character>()->OnTriggerExit2D(*Marker("Zone", "UnLock", {0, 1}).GetComponent<Collider2D>());
  Step();
  GameObject* second = world.Find("2");
  ASSERT_NE(second, nullptr);
  // Lets the newcomer run on, so that the second recorded place differs from the first.
  Step(3);
  const Vector3 at = second->transform().position();
  second->GetComponent<tp::Character>()->OnTriggerExit2D(*Marker("Zone", "UnLock", {0, 4}).GetComponent<Collider2D>());
  Step(2);
  EXPECT_EQ(game->posNew, at);
  EXPECT_FALSE(game->inStanceNew);
  // Comparing the whole list shows both that the newcomer survived and that nobody was added.
  EXPECT_EQ(world.FindGameObjectsWithTag("Player"), std::vector<GameObject*>{second});
  EXPECT_EQ(store().GetInt("Unlocked1"), 1);
}

// Each row changes one condition of a valid unlock at level 2, which would otherwise write
// Unlocked0.
TEST_F(Characters, OnlyLeavingAnUnlockZoneWithAGameManagerThereUnlocks) {
  struct Case {
    const char* label;
    const char* tag;
    bool enter;
    bool withGameManager;
  };
  const std::vector<Case> cases = {{"entering is not leaving", "UnLock", true, true},
                                   {"another tag", "LevelUp", false, true},
                                   {"no game manager to place the new one", "UnLock", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    world.Clear();
    store().DeleteAll();
    store().SetInt("ValueMaxLevel", 2);
    // The member may still point into the scene just cleared. Null also tells the last check of
    // the loop that this row has no game manager.
    game = nullptr;
    if (c.withGameManager) PlayScene();
    GameObject& runner = Place(CharacterTemplate(0), {0, 0});
    Step();
    GameObject& zone = Marker("Zone", c.tag, {0, 1});
    tp::Character& character = *runner.GetComponent<tp::Character>();
    if (c.enter)
      character.OnTriggerEnter2D(*zone.GetComponent<Collider2D>());
    else
      character.OnTriggerExit2D(*zone.GetComponent<Collider2D>());
    Step(2);
    EXPECT_EQ(world.FindGameObjectsWithTag("Player"), std::vector<GameObject*>{&runner});
    // HasKey is stricter than reading the value, because it also rules out a stored 0.
    EXPECT_FALSE(store().HasKey("Unlocked0"));
    if (game) {
      // Unlike a refused unlock on a real exit, these rows must not even record the place.
      EXPECT_EQ(game->posNew, Vector3());
    }
  }
}

// ---- CharacterSnail -------------------------------------------------------------

TEST_F(Characters, TheSnailTurnsTheCameraToItselfWhenItIsCreated) {
  PlayScene();
  // Switched off beforehand, so that finding it on after Place() can only be the snail's doing.
  follow->isFollow = false;
  GameObject& snail = Place(kSnailTemplate, {2, 2});
  EXPECT_TRUE(follow->isFollow);
  EXPECT_EQ(follow->target.get(), nullptr);  // looked up a moment later
  Step(2);
  EXPECT_EQ(follow->target.get(), &snail);

  // Without a camera the snail is placed all the same.
  world.Clear();
  Place(kSnailTemplate, {2, 2});
  Step();
  EXPECT_TRUE(CharacterSnail::_instance);
}

// The track's colour gate is a trigger the character runs into; the physics
// world reports the contact to every component of the character.
TEST_F(Characters, AtAColourGateTheSnailTakesTheSnailsWayAndTheOthersTheirs) {
  // Both characters run into the same green gate, and the expected values show how the outcome
  // differs.
  struct Case {
    const char* path;
    int theme;    // after the gate
    float speed;  // after the gate
    bool checkColorAfter;
  };
  const std::vector<Case> cases = {{kSnailTemplate, 8, 2.6f, false}, {"Prefabs/Character/0", 0, 3.3f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    world.Clear();
    PlayScene();
    GameObject& runner = Place(c.path, {0, 0});
    PlayerController& pc = *runner.GetComponent<PlayerController>();
    Step();
    // Set by hand to give both characters the same known start. From 3.3 the snail must drop to
    // 2.6, while the other character keeps its speed.
    pc.CheckColor = true;
    pc.SpeedUp = 3.3f;
    // The gate lies ahead of the start on the y axis, so the character has to run into it and the
    // contact comes from the physics world.
    Marker("Gate", "Green", {0, 1.2f});
    if (c.checkColorAfter) {
      Seconds(0.5);
    } else {
      // The snail clears CheckColor in the frame of the contact; the
      // controller acts on the gate 0.001 s later, in the next frame.
      int frames = 0;
      while (pc.CheckColor && frames++ < 60) Step();
      // The wait above gives up after 60 frames, so a gate that is never touched fails here
      // instead of looping forever.
      ASSERT_FALSE(pc.CheckColor) << "the snail never reached the gate";
      // At this point the flag is cleared but the camera and the speed are untouched, which proves
      // the order: the snail's handler comes first, the controller's reaction after it.
      EXPECT_EQ(rotation->state, 0);
      EXPECT_EQ(pc.SpeedUp, 3.3f);
      Step();
    }
    EXPECT_EQ(rotation->state, 3);
    EXPECT_EQ(Theme(), c.theme);
    // The snail's colour choice is on exactly in the row where CheckColor ends up false.
    EXPECT_EQ(colours->SnailColor, !c.checkColorAfter);
    EXPECT_EQ(pc.SpeedUp, c.speed);
    EXPECT_EQ(pc.CheckColor, c.checkColorAfter);
  }
}

TEST_F(Characters, EveryGateAndTheLevelUpMarkerButNoOtherObjectClearsCheckColor) {
  PlayScene();
  GameObject& snail = Place(kSnailTemplate, {0, 0});
  Step();
  CharacterSnail& own = *snail.GetComponent<CharacterSnail>();
  PlayerController& pc = *snail.GetComponent<PlayerController>();
  // The last entry, "green" in lower case, shows that the tag comparison respects case.
  const std::vector<std::pair<const char*, bool>> cases = {
      {"LevelUp", true},  {"Green", true},  {"Orange", true},    {"Pink", true},     {"Violet", true},
      {"BlueBlur", true}, {"CamSam", true}, {"Blue", true},      {"PinkBlur", true}, {"UnLock", false},
      {"Right", false},   {"Hard", false},  {"Untagged", false}, {"green", false}};
  for (const auto& [tag, clears] : cases) {
    SCOPED_TRACE(tag);
    // Set again for each tag, because a tag that clears the flag would leave it false for the next
    // one and hide its effect.
    pc.CheckColor = true;
    // No frame is stepped inside the loop, so this direct call is the only thing that can change
    // the flag.
    own.OnTriggerEnter2D(*Marker("Thing", tag, {5, 5}).GetComponent<Collider2D>());
    EXPECT_EQ(pc.CheckColor, !clears);
  }
}

// With one character selected the snail marks the UIManager, with several it marks the
// CharacterManager, and in both cases it leaves its position and asks the GameManager to go on.
TEST_F(Characters, AtTheFinishTheSnailHandsBackToTheChosenCharacterAndGoes) {
  struct Case {
    int check;  // characters selected
    bool checked, checkRandom;
  };
  // With nothing selected the roster's start selects character 0 ("Check" 1).
  const std::vector<Case> cases = {{0, true, false}, {1, true, false}, {2, false, true}, {7, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("Check " + std::to_string(c.check));
    world.Clear();
    store().DeleteAll();
    // Stored before PlayScene because the roster looks at the selection when it starts.
    store().SetInt("Check", c.check);
    store().SetInt("ValuePlayLevel", 4);
    PlayScene();
    GameObject& snail = Place(kSnailTemplate, {2, 3});
    // Lets the starts run, including the one that fills in an empty selection, and moves the snail
    // off its starting point.
    Step(2);
    const Vector3 at = snail.transform().position();
    // The finish is known by its object name; the tag is deliberately a neutral one.
    GameObject& finish = Marker("VeDich", "Untagged", {2, 4});
    snail.GetComponent<CharacterSnail>()->OnTriggerEnter2D(*finish.GetComponent<Collider2D>());
    EXPECT_EQ(ui->Checked, c.checked);
    EXPECT_EQ(characters->CheckRandom, c.checkRandom);
    EXPECT_EQ(ui->pos, at);
    // The request stands right after the contact and is used up in the next frame, which is why
    // the same flag is expected to be false after the Step().
    EXPECT_TRUE(game->isInstance);
    Step();
    EXPECT_EQ(world.Find("OcSen"), nullptr);
    EXPECT_FALSE(CharacterSnail::_instance);
    EXPECT_FALSE(game->isInstance);
    // The stored level goes down by one, from 4 to 3.
    EXPECT_EQ(store().GetInt("ValuePlayLevel"), 3);  // the level is played again by the chosen character
  }
}

// There is no PlayScene here, so the camera, the UIManager, the GameManager and the
// CharacterManager are all absent while the snail meets a gate, a level marker and the finish.
TEST_F(Characters, TheSnailWorksWithoutTheOtherComponents) {
  GameObject& snail = Place(kSnailTemplate, {0, 0});
  Step();
  CharacterSnail& own = *snail.GetComponent<CharacterSnail>();
  // Two selected characters choose the branch that would mark the CharacterManager if there were
  // one.
  store().SetInt("Check", 2);
  for (const char* tag : {"Green", "LevelUp"}) own.OnTriggerEnter2D(*Marker("Gate", tag).GetComponent<Collider2D>());
  own.OnTriggerEnter2D(*Marker("VeDich", "Untagged").GetComponent<Collider2D>());
  Step();
  // The snail still leaves at the finish, although nobody is there to take over.
  EXPECT_EQ(world.Find("OcSen"), nullptr);
}

}  // namespace
}  // namespace tp::playertest
