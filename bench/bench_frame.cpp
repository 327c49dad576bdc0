// The engine's frame against bare Box2D doing the same physics the best way
// Box2D offers, paired in one loop (Paired.h).
//
// Engine side: a world like a level in play: <tiles> static trigger tiles
// along a track (one object with a BoxCollider2D each, children of one level
// object, as a level's template makes them) and the runner (a Rigidbody2D with a box) that line-casts ahead from its
// Update and hears the tiles it crosses. One call is World::Step(0.02):
// exactly one fixed step, then Update.
//
// Baseline: the same shapes as a Box2D program would lay them out: every tile
// box a sensor fixture of ONE static body (Box2D then has one body to walk,
// not <tiles>), the runner a dynamic body, a contact listener that notes each
// tile entered. One call is one b2World::Step(0.02f, 8, 3) and the same line
// cast with the same rules as Physics2D::Linecast: a shape that contains the
// start point is the hit, and then no ray is cast (Box2D's rays do not see a
// shape from inside it); otherwise the nearest hit along the ray.
//
// Targets: the engine frame within 1.5x of the baseline at every size, and
// flat: the 4000-tile frame within 1.3x of the 100-tile frame.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <map>
#include <memory>

#include "Paired.h"
#include "engine/World.h"
#include "platform/Physics.h"

namespace {

using namespace tp;

constexpr float kTileSpacing = 1.0f;
constexpr float kRunnerSpeed = 5.0f;
constexpr float kLookAhead = 1.0f;
constexpr float kCastFrom = 0.3f;  // ahead of the runner's centre, outside its own box
constexpr int kCallsPerRound = 20;
constexpr int kRounds = 300;

float TrackEnd(int tiles) { return static_cast<float>(tiles - 5) * kTileSpacing; }

class BenchRunner : public Component {
 public:
  float trackEnd = 0;
  int hits = 0, enters = 0;
  void Update() override {
    const Vector3 p = transform().position();
    if (Physics2D::Linecast({p.x + kCastFrom, p.y}, {p.x + kCastFrom + kLookAhead, p.y})) ++hits;
    if (p.x > trackEnd) transform().SetPosition({0, p.y, p.z});
  }
  void OnTriggerEnter2D(Collider2D&) override { ++enters; }
};

struct EngineSide {
  explicit EngineSide(int tiles) {
    world.MakeCurrent();
    GameObject& level = world.CreateObject("Level");
    for (int i = 0; i < tiles; ++i) {
      GameObject& tile = world.CreateObject("Tile");
      tile.transform().SetParent(&level.transform());
      tile.transform().SetPosition({static_cast<float>(i) * kTileSpacing, 0});
      tile.AddComponent<BoxCollider2D>().SetIsTrigger(true);
    }
    GameObject& runner = world.CreateObject("Runner");
    runner.AddComponent<BoxCollider2D>().SetSize({0.5f, 0.5f});
    Rigidbody2D& body = runner.AddComponent<Rigidbody2D>();
    body.SetVelocity({kRunnerSpeed, 0});
    brain = &runner.AddComponent<BenchRunner>();
    brain->trackEnd = TrackEnd(tiles);
    for (int i = 0; i < 10; ++i) world.Step(0.02);  // Starts run
  }
  void Frame() {
    world.MakeCurrent();
    world.Step(0.02);
  }
  World world;
  BenchRunner* brain = nullptr;
};

class EnterCounter : public b2ContactListener {
 public:
  void BeginContact(b2Contact* contact) override {
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) ++enters;
  }
  int enters = 0;
};

class StartInside : public b2QueryCallback {
 public:
  explicit StartInside(b2Vec2 point) : point_(point) {}
  bool ReportFixture(b2Fixture* fixture) override {
    if (!fixture->TestPoint(point_)) return true;
    found = fixture;
    return false;
  }
  b2Fixture* found = nullptr;

 private:
  b2Vec2 point_;
};

class ClosestHit : public b2RayCastCallback {
 public:
  float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float fraction) override {
    found = fixture;
    return fraction;
  }
  b2Fixture* found = nullptr;
};

struct RawSide {
  explicit RawSide(int tiles) : world(b2Vec2(0, -9.81f)), trackEnd(TrackEnd(tiles)) {
    world.SetContactListener(&listener);
    b2BodyDef trackDef;
    b2Body* track = world.CreateBody(&trackDef);
    for (int i = 0; i < tiles; ++i) {
      b2PolygonShape box;
      box.SetAsBox(0.5f, 0.5f, b2Vec2(static_cast<float>(i) * kTileSpacing, 0), 0);
      b2FixtureDef fixture;
      fixture.shape = &box;
      fixture.isSensor = true;
      track->CreateFixture(&fixture);
    }
    b2BodyDef runnerDef;
    runnerDef.type = b2_dynamicBody;
    runnerDef.fixedRotation = true;
    runnerDef.gravityScale = 0;
    runnerDef.linearVelocity.Set(kRunnerSpeed, 0);
    runner = world.CreateBody(&runnerDef);
    b2PolygonShape runnerShape;
    runnerShape.SetAsBox(0.25f, 0.25f);
    b2FixtureDef runnerFixture;
    runnerFixture.shape = &runnerShape;
    runnerFixture.density = 1;
    runner->CreateFixture(&runnerFixture);
    for (int i = 0; i < 10; ++i) Frame();
  }
  void Frame() {
    world.Step(0.02f, 8, 3);
    const b2Vec2 p = runner->GetPosition();
    const b2Vec2 p1(p.x + kCastFrom, p.y), p2(p.x + kCastFrom + kLookAhead, p.y);
    StartInside inside(p1);
    b2AABB box;
    box.lowerBound = p1 - b2Vec2(b2_epsilon, b2_epsilon);
    box.upperBound = p1 + b2Vec2(b2_epsilon, b2_epsilon);
    world.QueryAABB(&inside, box);
    if (inside.found) {
      ++hits;
    } else {
      ClosestHit ray;
      world.RayCast(&ray, p1, p2);
      if (ray.found) ++hits;
    }
    if (p.x > trackEnd) runner->SetTransform(b2Vec2(0, p.y), 0);
  }
  b2World world;
  EnterCounter listener;
  b2Body* runner = nullptr;
  float trackEnd;
  int hits = 0;
};

std::map<int, double>& EngineFrameByTiles() {
  static std::map<int, double> times;
  return times;
}

void BM_FrameOverBox2D(benchmark::State& state) {
  const int tiles = static_cast<int>(state.range(0));
  auto engine = std::make_unique<EngineSide>(tiles);
  auto raw = std::make_unique<RawSide>(tiles);
  const int engineHits = engine->brain->hits, rawHits = raw->hits;
  const int engineEnters = engine->brain->enters, rawEnters = raw->listener.enters;
  const bench::PairedTimes t = bench::RunPaired(
      state, bench::Clock::kCpu, kCallsPerRound, [&] { engine->Frame(); }, [&] { raw->Frame(); });
  // Both sides must have done the same work: the same casts hit, about as
  // many tiles entered (the engine's tile may start its contact a step apart).
  const int eh = engine->brain->hits - engineHits, rh = raw->hits - rawHits;
  const int ee = engine->brain->enters - engineEnters, re = raw->listener.enters - rawEnters;
  state.counters["casts_hit"] = eh;
  state.counters["tile_enters"] = ee;
  const std::string sizes = std::to_string(tiles) + " tiles";
  bench::Row row = bench::RatioRow("engine frame / Box2D", sizes, t, 1.5);
  if (eh != rh || std::abs(ee - re) > 2 + re / 50)
    row.note = "the sides differ: " + std::to_string(eh) + "/" + std::to_string(rh) + " casts hit, " +
               std::to_string(ee) + "/" + std::to_string(re) + " tiles entered";
  bench::Report(row);
  EngineFrameByTiles()[tiles] = t.engine;
  const auto& times = EngineFrameByTiles();
  if (tiles == 4000 && times.contains(100) && times.at(100) > 0) {
    bench::Row flat;
    flat.benchmark = "engine frame flatness";
    flat.sizes = "4000 / 100 tiles";
    flat.engine = t.engine;
    flat.baseline = times.at(100);
    flat.ratio = t.engine / times.at(100);
    flat.limit = 1.3;
    flat.target = "<= 1.3x";
    flat.met = flat.ratio <= 1.3;
    bench::Report(flat);
  }
}
BENCHMARK(BM_FrameOverBox2D)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Iterations(kRounds)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
