// Deferred routines: C++20 coroutines run by the engine's scheduler.
//
//   Routine Delay(std::string name) {
//     co_await WaitSeconds{0.1f};   // seconds of game time (halted by a time scale of 0)
//     co_await NextFrame{};         // the next frame's routine pass
//     co_await EndOfFrame{};        // after this frame is drawn
//     co_await Other();             // runs a nested routine to its end
//   }
//   StartCoroutine(Delay("Level1"));
//
// A started routine runs synchronously up to its first wait. It ends when it
// returns, when its component is destroyed or when the component's object is
// deactivated; game logic never cancels it. Parameters are copied into the
// routine; never capture references to locals of the caller.
#pragma once

#include <utility>

#include "platform/Coroutine.h"

namespace tp {

struct WaitSeconds {
  float seconds = 0;
};
struct NextFrame {};
struct EndOfFrame {};

struct RoutineEntry;  // the scheduler's record of a running top-level routine

enum class WaitKind { None, Seconds, Frame, EndOfFrame };

class Routine {
 public:
  struct promise_type;
  using Handle = co::coroutine_handle<promise_type>;

  struct WaitAwaiter {
    WaitKind kind;
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) const noexcept;
    void await_resume() const noexcept {}
  };

  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    co::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
    ~ChildAwaiter() {
      if (child) child.destroy();
    }
  };

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    co::coroutine_handle<> await_suspend(Handle h) noexcept {
      auto next = h.promise().continuation;
      return next ? next : co::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineEntry* entry = nullptr;
    co::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    WaitAwaiter await_transform(WaitSeconds w) { return {WaitKind::Seconds, w.seconds}; }
    WaitAwaiter await_transform(NextFrame) { return {WaitKind::Frame, 0}; }
    WaitAwaiter await_transform(EndOfFrame) { return {WaitKind::EndOfFrame, 0}; }
    ChildAwaiter await_transform(Routine&& child) { return {child.Release()}; }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// What StartCoroutine returns: tells whether the routine is still running.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(unsigned long long serial) : serial_(serial) {}
  bool IsRunning() const;
  unsigned long long serial() const { return serial_; }

 private:
  unsigned long long serial_ = 0;
};

}  // namespace tp
