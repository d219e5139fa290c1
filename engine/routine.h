#pragma once
// Timed routines: C++20 coroutines started on a component and resumed by the
// engine's frame loop. A routine ends when it returns, when it is stopped, or
// when its object is deactivated or destroyed.
//
//   Routine CountDown() {
//     for (int i = 3; i > 0; --i) co_await Wait(1.0f);
//     co_await Until([this] { return ready; });
//   }
//   StartRoutine(CountDown());
//
// Routines should be member functions of their component (or free functions
// taking what they need by value): a capturing lambda coroutine dies with the
// lambda object, long before the routine does.
//
// A predicate written inside the co_await (`co_await Until([..] {..})`) should
// capture only plain values (this, pointers, numbers): GCC 12 destroys an
// object such a lambda captures by copy once too often (a captured shared_ptr
// loses a reference, and what it owns can go while still in use).
//
// When each wait resumes, in engine frames (see Engine::Step for the order):
// - Wait(s) started during frame N resumes in the routine phase of the first
//   later frame whose clock time reaches the start time + s. At 50 frames a
//   second (steps of 0.02 s) Wait(1.0f) started in frame N resumes in frame
//   N + 50; Wait(0) or a negative wait resumes in frame N + 1.
// - NextFrame() resumes in frame N + 1.
// - EndOfFrame() resumes at the end of frame N, after every OnFrameEnd (at the
//   end of frame N + 1 when yielded at the end of frame N or between frames).
// - Until(pred) tests pred once a frame from frame N + 1 on, resuming when true.
// - co_await another Routine runs it inside this one and resumes when it ends.

#include <coroutine>
#include <cstdint>
#include <functional>

namespace pool {

class Engine;
class Component;

/// Identifies a started routine; 0 is none.
using RoutineId = std::uint64_t;

namespace detail {
enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until };

// What the engine keeps for one started routine.
struct RoutineState {
  Engine* engine = nullptr;
  Component* owner = nullptr;
  RoutineId id = 0;
  std::coroutine_handle<> top;      // the routine started on the component
  std::coroutine_handle<> current;  // the innermost routine it is awaiting
  WaitKind kind = WaitKind::None;
  std::int64_t deadlineMicros = 0;
  std::int64_t yieldFrame = 0;
  std::uint64_t yieldStamp = 0;
  std::function<bool()> until;
  bool running = false;
  bool dead = false;
};
}  // namespace detail

/// The return type of a routine coroutine.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine runs it inside the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  friend class Engine;
  explicit Routine(Handle h) : handle_(h) {}
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }
  Handle handle_;
};

struct Routine::promise_type {
  detail::RoutineState* state = nullptr;
  std::coroutine_handle<> continuation;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();
};

/// Awaitable of Wait(): engine seconds.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

/// Awaitable of NextFrame(), EndOfFrame() and Until().
struct WaitFor {
  detail::WaitKind kind;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

/// Suspends for `seconds` of engine time.
inline WaitSeconds Wait(float seconds) { return {seconds}; }
/// Suspends until the next frame.
inline WaitFor NextFrame() { return {detail::WaitKind::NextFrame, {}}; }
/// Suspends until the end of the frame, after every OnFrameEnd.
inline WaitFor EndOfFrame() { return {detail::WaitKind::EndOfFrame, {}}; }
/// Suspends until `pred` returns true, testing once a frame.
inline WaitFor Until(std::function<bool()> pred) { return {detail::WaitKind::Until, std::move(pred)}; }

}  // namespace pool
