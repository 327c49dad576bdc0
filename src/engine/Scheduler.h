// Runs deferred routines (see platform/Routine.h) for one world.
#pragma once

#include <memory>
#include <vector>

#include "platform/Handle.h"
#include "platform/Routine.h"

namespace tp {

class World;

struct RoutineEntry {
  unsigned long long serial = 0;
  Routine::Handle root;
  co::coroutine_handle<> leaf;  // the innermost routine, suspended on a wait
  SlotId owner;                 // the component that started it
  SlotId ownerObject;
  WaitKind wait = WaitKind::None;
  float waitSeconds = 0;
  double waitStartTime = 0;
  int waitStartFrame = 0;
  bool running = false;
  bool cancelled = false;
  bool finished = false;
};

class Scheduler {
 public:
  explicit Scheduler(World& world) : world_(world) {}
  ~Scheduler();

  // Starts `routine` on `owner`, resuming it at once up to its first wait.
  RoutineHandle Start(Routine routine, SlotId owner, SlotId ownerObject);
  // Resumes routines whose frame or seconds wait is over (frame step 4).
  void ResumeWaiting();
  // Resumes routines waiting for the end of the frame (frame step 6).
  void ResumeEndOfFrame();
  // Ends every routine of the component / of components on the object.
  void CancelOwnedBy(SlotId component);
  void CancelOnObject(SlotId object);
  void CancelAll();
  bool IsRunning(unsigned long long serial) const;
  size_t Count() const;

  // Called by a routine's wait awaiter.
  void Suspend(RoutineEntry& entry, co::coroutine_handle<> leaf, WaitKind kind, float seconds);

 private:
  void Resume(RoutineEntry& entry);
  void Reap();
  bool Due(const RoutineEntry& e) const;

  World& world_;
  std::vector<std::unique_ptr<RoutineEntry>> entries_;
  unsigned long long nextSerial_ = 1;
  int depth_ = 0;  // nesting of resumes; frames are freed only at depth 0
};

}  // namespace tp
