// Cost of one game frame against bare Box2D doing the same physics.
//
// BM_EngineFrame: a world like a level in play: 500 static trigger tiles
// along a track, the runner (a Rigidbody2D with a box) that line-casts ahead
// from its Update and hears the tiles it crosses, 50 components with a
// trivial Update and 10 routines that wait a frame in a loop. One iteration
// is World::Step(0.02): exactly one fixed step per frame.
//
// BM_RawBox2DStep: the same 500 static sensor boxes (one static body each, as
// the engine makes them) and one dynamic body in a bare b2World; one
// iteration is one b2World::Step(0.02f, 8, 3) plus one ray cast.
//
// The engine's own cost per frame is the difference; the target is an
// engine frame of at most twice the raw step.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "engine/World.h"
#include "platform/Physics.h"

namespace {

using namespace tp;

constexpr int kTiles = 500;
constexpr float kTileSpacing = 1.0f;
constexpr float kRunnerSpeed = 5.0f;
constexpr float kTrackEnd = (kTiles - 5) * kTileSpacing;
constexpr float kLookAhead = 1.0f;
constexpr int kIdleComponents = 50;
constexpr int kRoutines = 10;

// The runner's brain: looks ahead every frame and counts the tiles it enters;
// goes back to the start at the end of the track.
class BenchRunner : public Component {
 public:
  int hits = 0, enters = 0;
  void Update() override {
    const Vector3 p = transform().position();
    if (RaycastHit2D hit = Physics2D::Linecast({p.x + 0.3f, p.y}, {p.x + 0.3f + kLookAhead, p.y})) hits += 1;
    if (p.x > kTrackEnd) transform().SetPosition({0, p.y, p.z});
  }
  void OnTriggerEnter2D(Collider2D&) override { ++enters; }
};

class BenchIdle : public Component {
 public:
  int frames = 0;
  void Update() override { ++frames; }
};

Routine WaitFramesForever(int* counter) {
  for (;;) {
    ++*counter;
    co_await NextFrame{};
  }
}

class BenchRoutines : public Component {
 public:
  int resumes = 0;
  void Start() override {
    for (int i = 0; i < kRoutines; ++i) StartCoroutine(WaitFramesForever(&resumes));
  }
};

void BM_EngineFrame(benchmark::State& state) {
  World world;
  for (int i = 0; i < kTiles; ++i) {
    GameObject& tile = world.CreateObject("Tile");
    tile.transform().SetPosition({i * kTileSpacing, 0});
    tile.AddComponent<BoxCollider2D>().SetIsTrigger(true);
  }
  GameObject& runner = world.CreateObject("Runner");
  runner.AddComponent<BoxCollider2D>().SetSize({0.5f, 0.5f});
  runner.AddComponent<Rigidbody2D>().SetVelocity({kRunnerSpeed, 0});
  auto& brain = runner.AddComponent<BenchRunner>();
  for (int i = 0; i < kIdleComponents; ++i) world.CreateObject("Idle").AddComponent<BenchIdle>();
  auto& routines = world.CreateObject("Routines").AddComponent<BenchRoutines>();
  for (int i = 0; i < 10; ++i) world.Step(0.02);  // Starts run, routines begin

  const int hitsBefore = brain.hits, entersBefore = brain.enters;
  for (auto _ : state) world.Step(0.02);
  state.counters["casts_hit"] = benchmark::Counter(brain.hits - hitsBefore, benchmark::Counter::kAvgIterations);
  state.counters["tile_enters"] = benchmark::Counter(brain.enters - entersBefore, benchmark::Counter::kAvgIterations);
  benchmark::DoNotOptimize(routines.resumes);
}
BENCHMARK(BM_EngineFrame);

class ClosestHit : public b2RayCastCallback {
 public:
  float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float fraction) override {
    hit = fixture;
    return fraction;
  }
  b2Fixture* hit = nullptr;
};

void BM_RawBox2DStep(benchmark::State& state) {
  b2World world(b2Vec2(0, -9.81f));
  b2PolygonShape tileShape;
  tileShape.SetAsBox(0.5f, 0.5f);
  for (int i = 0; i < kTiles; ++i) {
    b2BodyDef def;
    def.position.Set(i * kTileSpacing, 0);
    b2Body* body = world.CreateBody(&def);
    b2FixtureDef fixture;
    fixture.shape = &tileShape;
    fixture.isSensor = true;
    body->CreateFixture(&fixture);
  }
  b2BodyDef runnerDef;
  runnerDef.type = b2_dynamicBody;
  runnerDef.allowSleep = false;
  runnerDef.fixedRotation = true;
  runnerDef.gravityScale = 0;
  runnerDef.linearVelocity.Set(kRunnerSpeed, 0);
  b2Body* runner = world.CreateBody(&runnerDef);
  b2PolygonShape runnerShape;
  runnerShape.SetAsBox(0.25f, 0.25f);
  b2FixtureDef runnerFixture;
  runnerFixture.shape = &runnerShape;
  runnerFixture.density = 1;
  runner->CreateFixture(&runnerFixture);
  for (int i = 0; i < 10; ++i) world.Step(0.02f, 8, 3);

  int hits = 0;
  for (auto _ : state) {
    world.Step(0.02f, 8, 3);
    const b2Vec2 p = runner->GetPosition();
    ClosestHit ray;
    world.RayCast(&ray, b2Vec2(p.x + 0.3f, p.y), b2Vec2(p.x + 0.3f + kLookAhead, p.y));
    if (ray.hit) ++hits;
    if (p.x > kTrackEnd) runner->SetTransform(b2Vec2(0, p.y), 0);
  }
  state.counters["casts_hit"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RawBox2DStep);

}  // namespace
