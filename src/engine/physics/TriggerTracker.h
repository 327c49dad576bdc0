// Trigger pairs and their messages.
//
// Box2D tells when two fixtures start and stop touching; this keeps, per pair
// of colliders, whether they touch now and whether the game was told they
// entered. Messages come from the difference of the two, so a pair can never
// get two enters without an exit between, and a contact that Box2D ends and
// begins again between two deliveries (a fixture rebuilt on a trigger switch,
// moved to another body) sends nothing.
//
// Messages run to completion: once an enter or exit has started, it reaches
// every component of both sides (that is still alive) before the next
// message starts. A message caused by a handler (a collider disabled from
// OnTriggerEnter2D) waits in the outbox until the current one is done, so
// every component that heard an enter hears the matching exit after it.
#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "platform/Physics.h"

namespace tp {

class TriggerTracker {
 public:
  // A trigger pair started touching. Called from Box2D callbacks: records only.
  void Touch(SlotId a, SlotId b);
  // A pair stopped touching (ignored for pairs this tracker does not know).
  void Untouch(SlotId a, SlotId b);

  // Sends the enters and exits of the pairs that changed since the last call,
  // in the order Box2D reported them.
  void Deliver();

  // Forgets the pairs of `collider` and returns the exits owed for the
  // entered ones, oldest enter first. Post sends them now, or right after
  // the message being sent when called from a handler.
  struct Message {
    bool enter = false;
    Ref<Collider2D> a, b;
    ObjectRef aTargets[2], bTargets[2];  // each side's object and its body's object
  };
  std::vector<Message> TakeExitsOf(const Collider2D& collider);
  void Post(std::vector<Message> messages);

  // Forgets everything without messages (scene teardown).
  void Clear();
  size_t PairCount() const { return pairs_.size(); }

 private:
  struct PairKey {
    SlotId a, b;  // a sorts before b
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
  };
  struct PairHash {
    size_t operator()(const PairKey& k) const {
      const uint64_t x = (uint64_t(k.a.index) << 32) ^ k.a.generation;
      const uint64_t y = (uint64_t(k.b.index) << 32) ^ k.b.generation;
      return std::hash<uint64_t>()(x * 0x9E3779B97F4A7C15ull ^ y);
    }
  };
  struct PairState {
    bool touching = false;
    bool entered = false;  // the game got an enter and no exit since
    uint64_t enterSerial = 0;
    // Who heard the enter; the exit goes to the same objects even if a body
    // left in between.
    ObjectRef aTargets[2], bTargets[2];
  };

  static PairKey MakeKey(SlotId a, SlotId b);
  static void Targets(const Collider2D& collider, ObjectRef out[2]);
  static void Send(const Message& message);
  // Sends queued messages unless a send is already under way further up.
  void Pump();

  std::unordered_map<PairKey, PairState, PairHash> pairs_;
  std::vector<PairKey> changed_;  // in the order reported
  std::deque<Message> outbox_;
  bool pumping_ = false;
  uint64_t nextEnterSerial_ = 1;
};

}  // namespace tp
