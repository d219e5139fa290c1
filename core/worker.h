#pragma once
// A worker thread with cooperative cancel: the body gets a stop token and
// should return soon after a stop is requested. Joined in the destructor.

#include <atomic>
#include <chrono>
#include <functional>
#include <stop_token>
#include <thread>

namespace pool {

class Worker {
 public:
  using Body = std::function<void(std::stop_token)>;

  Worker() = default;
  /// Requests a stop and joins.
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  /// Runs `body` on a new thread; a run still going is stopped and joined first.
  void Start(Body body);
  /// Asks the body to stop (its token reports it); does not wait.
  void RequestStop();
  /// Waits for the body to return; nothing when no thread runs.
  void Join();
  /// Requests a stop, then joins.
  void StopAndJoin() { RequestStop(); Join(); }
  /// The body has been started and has not returned yet.
  bool Running() const { return running_.load(std::memory_order_acquire); }

  /// Sleeps up to `duration`, waking early on a stop request; false when stopped.
  static bool SleepFor(std::stop_token token, std::chrono::milliseconds duration);

 private:
  std::jthread thread_;
  std::atomic<bool> running_{false};
};

}  // namespace pool
