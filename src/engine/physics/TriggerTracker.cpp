/*
 * Turns contact reports into enter and exit messages for the components on both sides of a pair.
 * Touch and Untouch only record state; Deliver later compares it with what was announced and sends
 * the difference through the outbox. TakeExitsOf and Post form a second route, for a collider that
 * leaves with exits still owed.
 */
#include "engine/physics/TriggerTracker.h"

#include <algorithm>

namespace tp {

namespace {
// Slot index decides first, then generation, so a reused slot makes a different key. MakeKey uses
// this order to give (a, b) and (b, a) the same entry.
bool Before(SlotId x, SlotId y) { return x.index != y.index ? x.index < y.index : x.generation < y.generation; }
}  // namespace

TriggerTracker::PairKey TriggerTracker::MakeKey(SlotId a, SlotId b) {
  return Before(a, b) ? PairKey{a, b} : PairKey{b, a};
}

void TriggerTracker::Touch(SlotId a, SlotId b) {
  const PairKey key = MakeKey(a, b);
  pairs_[key].touching = true;
  changed_.push_back(key);
}

void TriggerTracker::Untouch(SlotId a, SlotId b) {
  const PairKey key = MakeKey(a, b);
  auto it = pairs_.find(key);
  if (it == pairs_.end()) return;
  it->second.touching = false;
  changed_.push_back(key);
}

void TriggerTracker::Targets(const Collider2D& collider, ObjectRef out[2]) {
  out[0] = ObjectRef(collider.gameObject());
  out[1] = nullptr;
  // A compound collider also tells the object that carries its body.
  if (const Rigidbody2D* body = collider.attachedRigidbody(); body && &body->gameObject() != &collider.gameObject())
    out[1] = ObjectRef(body->gameObject());
}

void TriggerTracker::Send(const Message& m) {
  // Ids are copied before the first call because a handler may add or remove components, which
  // would upset a loop over the live list.
  std::vector<SlotId> ids;
  // Each side's components hear about the other side's collider. Handles are
  // resolved before every call: a handler may destroy or disable anything.
  auto tell = [&](const ObjectRef& target, const Ref<Collider2D>& other) {
    GameObject* object = target.get();
    if (!object) return;
    ids.clear();
    for (const auto& c : object->components()) ids.push_back(detail::IdOf(c.get()));
    for (SlotId id : ids) {
      // Once the other collider is gone there is nothing to pass, so the target's remaining
      // components are skipped.
      Collider2D* otherCollider = other.get();
      if (!otherCollider) return;
      Component* component = detail::ResolveComponent(id);
      if (!component) continue;
      if (m.enter)
        component->OnTriggerEnter2D(*otherCollider);
      else
        component->OnTriggerExit2D(*otherCollider);
    }
  };
  for (const ObjectRef& t : m.aTargets) tell(t, m.b);
  for (const ObjectRef& t : m.bTargets) tell(t, m.a);
}

void TriggerTracker::Pump() {
  if (pumping_) return;
  pumping_ = true;
  while (!outbox_.empty()) {
    // Taken off the queue before sending, since handlers may append to outbox_ through Post.
    const Message m = std::move(outbox_.front());
    outbox_.pop_front();
    Send(m);
  }
  pumping_ = false;
}

void TriggerTracker::Post(std::vector<Message> messages) {
  for (Message& m : messages) outbox_.push_back(std::move(m));
  Pump();
}

void TriggerTracker::Deliver() {
  if (changed_.empty()) return;
  std::vector<PairKey> batch;
  // Handlers can cause new reports while the batch runs; those land in changed_ and wait for the
  // next Deliver.
  batch.swap(changed_);
  for (const PairKey& key : batch) {
    auto it = pairs_.find(key);
    if (it == pairs_.end()) continue;
    PairState& state = it->second;
    // No net change, nothing to send. An entered pair that ended and began again is listed twice
    // with both flags true; a new pair that began and ended has both false and is dropped.
    if (state.touching == state.entered) {
      if (!state.touching) pairs_.erase(it);
      continue;
    }
    Message m;
    m.enter = state.touching;
    m.a = Ref<Collider2D>::FromId(key.a);
    m.b = Ref<Collider2D>::FromId(key.b);
    if (!m.a || !m.b) {
      pairs_.erase(it);
      continue;
    }
    if (m.enter) {
      state.entered = true;
      state.enterSerial = nextEnterSerial_++;
      Targets(*m.a, state.aTargets);
      Targets(*m.b, state.bTargets);
    } else {
      state.entered = false;
    }
    // Copied before the erase below, which destroys the state. Neither it nor state may be used
    // after Pump, as a handler can remove pairs.
    std::copy(std::begin(state.aTargets), std::end(state.aTargets), m.aTargets);
    std::copy(std::begin(state.bTargets), std::end(state.bTargets), m.bTargets);
    if (!state.touching) pairs_.erase(it);
    // One message at a time, so the next pair is looked at in the state the
    // handlers left.
    outbox_.push_back(std::move(m));
    Pump();
  }
}

std::vector<TriggerTracker::Message> TriggerTracker::TakeExitsOf(const Collider2D& collider) {
  const SlotId id = detail::IdOf(&collider);
  std::vector<std::pair<uint64_t, Message>> owed;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (!(it->first.a == id || it->first.b == id)) {
      ++it;
      continue;
    }
    if (it->second.entered) {
      Message m;
      m.a = Ref<Collider2D>::FromId(it->first.a);
      m.b = Ref<Collider2D>::FromId(it->first.b);
      std::copy(std::begin(it->second.aTargets), std::end(it->second.aTargets), m.aTargets);
      std::copy(std::begin(it->second.bTargets), std::end(it->second.bTargets), m.bTargets);
      if (m.a && m.b) owed.emplace_back(it->second.enterSerial, std::move(m));
    }
    // The key may still be listed in changed_; Deliver skips it if the pair has not been touched
    // again.
    it = pairs_.erase(it);
  }
  // The map has no useful order, so the enter serials restore oldest first.
  std::sort(owed.begin(), owed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<Message> exits;
  for (auto& [serial, m] : owed) exits.push_back(std::move(m));
  return exits;
}

void TriggerTracker::Clear() {
  // pumping_ is left alone: a Pump already under way finds the outbox empty after its current
  // message and ends.
  pairs_.clear();
  changed_.clear();
  outbox_.clear();
}

}  // namespace tp
