/*
 * Drives the coroutines of one world. Start runs a routine up to its first wait, the wait awaiter
 * records through Suspend what it waits for, and the two resume passes of the world's frame
 * continue it once that is over. A nested routine shares the entry of its root, whose leaf is the
 * coroutine to resume next. Cancelling and finishing only set flags; Reap frees the coroutine
 * frames later, when no routine is executing.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/World.h"
#include "platform/Log.h"

namespace tp {

namespace {
// Frame times are sums of 1/60; allow for rounding when comparing waits.
constexpr double kWaitEpsilon = 1e-6;
}  // namespace

void Routine::WaitAwaiter::await_suspend(Handle h) const noexcept {
  RoutineEntry* entry = h.promise().entry;
  World* world = World::Current();
  if (entry && world) world->scheduler().Suspend(*entry, h, kind, seconds);
}

// Returning the child's handle passes control straight to it. The child takes over the parent's
// entry, so its waits are recorded where the scheduler looks for them.
co::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
  child.promise().entry = parent.promise().entry;
  child.promise().continuation = parent;
  return child;
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log().error("a routine ended with an exception: {}", e.what());
  } catch (...) {
    Log().error("a routine ended with an unknown exception");
  }
}

bool RoutineHandle::IsRunning() const {
  World* world = World::Current();
  return world && serial_ != 0 && world->scheduler().IsRunning(serial_);
}

Scheduler::~Scheduler() { CancelAll(); }

RoutineHandle Scheduler::Start(Routine routine, SlotId owner, SlotId ownerObject) {
  auto entry = std::make_unique<RoutineEntry>();
  entry->serial = nextSerial_++;
  entry->root = routine.Release();
  if (!entry->root) return {};
  // This must be set before Resume: the first wait reads the entry from the promise.
  entry->root.promise().entry = entry.get();
  entry->leaf = entry->root;
  entry->owner = owner;
  entry->ownerObject = ownerObject;
  entry->waitStartFrame = world_.frameCount();
  // Refers to the heap entry, not its place in the vector, because the resumed code may start
  // routines and make entries_ reallocate.
  RoutineEntry& ref = *entry;
  entries_.push_back(std::move(entry));
  Resume(ref);
  // Copy the serial before Reap, which frees the entry if the routine has already ended.
  RoutineHandle handle(ref.serial);
  if (depth_ == 0) Reap();
  return handle;
}

void Scheduler::Suspend(RoutineEntry& entry, co::coroutine_handle<> leaf, WaitKind kind, float seconds) {
  entry.leaf = leaf;
  entry.wait = kind;
  entry.waitSeconds = seconds;
  entry.waitStartTime = world_.time();
  entry.waitStartFrame = world_.frameCount();
}

void Scheduler::Resume(RoutineEntry& entry) {
  if (entry.cancelled || entry.finished) return;
  // Cleared before resuming, since the routine's next wait is written by Suspend during resume().
  entry.wait = WaitKind::None;
  entry.running = true;
  ++depth_;
  entry.leaf.resume();
  --depth_;
  entry.running = false;
  // The root decides, not the leaf: a nested routine that ends does not end the whole.
  if (entry.root.done()) entry.finished = true;
}

bool Scheduler::Due(const RoutineEntry& e) const {
  // A wait that began in this frame never ends in this frame.
  if (e.waitStartFrame >= world_.frameCount()) return false;
  switch (e.wait) {
    case WaitKind::Frame:
      return true;
    case WaitKind::Seconds: {
      const double elapsed = world_.time() - e.waitStartTime;
      // Float 0.1f is slightly above 0.1, so six frames of 1/60 fall just short of it; the epsilon
      // lets the wait end on the sixth. A wait of 0 still needs game time to move, so it holds
      // while the time scale is 0.
      return elapsed > 0 && elapsed + kWaitEpsilon >= e.waitSeconds;
    }
    default:
      return false;
  }
}

void Scheduler::ResumeWaiting() {
  // Routines started during this pass wait for a later frame by construction.
  const size_t count = entries_.size();
  // By index, as a resumed routine may append entries. None are removed during the pass, because
  // Reap does nothing while depth_ is above 0.
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry& e = *entries_[i];
    if (!e.cancelled && !e.finished && Due(e)) Resume(e);
  }
  Reap();
}

// Due is not asked here, so a wait for the end of the frame can end in the frame it began.
void Scheduler::ResumeEndOfFrame() {
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry& e = *entries_[i];
    if (!e.cancelled && !e.finished && e.wait == WaitKind::EndOfFrame) Resume(e);
  }
  Reap();
}

void Scheduler::CancelOwnedBy(SlotId component) {
  for (auto& e : entries_)
    if (e->owner == component) e->cancelled = true;
  if (depth_ == 0) Reap();
}

void Scheduler::CancelOnObject(SlotId object) {
  for (auto& e : entries_)
    if (e->ownerObject == object) e->cancelled = true;
  if (depth_ == 0) Reap();
}

void Scheduler::CancelAll() {
  for (auto& e : entries_) e->cancelled = true;
  if (depth_ == 0) Reap();
}

bool Scheduler::IsRunning(unsigned long long serial) const {
  for (const auto& e : entries_)
    if (e->serial == serial) return !e->cancelled && !e->finished;
  return false;
}

size_t Scheduler::Count() const {
  return std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->cancelled && !e->finished; });
}

void Scheduler::Reap() {
  // A frame is destroyed only while no routine is executing, so a routine that
  // deactivates its own object finishes its current step first.
  if (depth_ != 0) return;
  auto dead = std::stable_partition(entries_.begin(), entries_.end(),
                                    [](const auto& e) { return !(e->cancelled || e->finished) || e->running; });
  // Dead entries leave the list before any frame is destroyed, so a destructor that starts or
  // cancels routines cannot disturb this loop.
  std::vector<std::unique_ptr<RoutineEntry>> doomed;
  for (auto it = dead; it != entries_.end(); ++it) doomed.push_back(std::move(*it));
  entries_.erase(dead, entries_.end());
  // Destroying a frame runs destructors of its locals; they may touch the scheduler.
  for (auto& e : doomed)
    if (e->root) e->root.destroy();
}

}  // namespace tp
