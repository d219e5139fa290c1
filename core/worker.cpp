/*
 * Runs one body at a time on its own thread, with a stop token that the body polls or sleeps on.
 */
#include "core/worker.h"

#include <condition_variable>
#include <mutex>

namespace pool {

Worker::~Worker() { StopAndJoin(); }

void Worker::Start(Body body) {
  StopAndJoin();
  // Set before the thread exists: set after, it could overwrite the false stored by a body that
  // returned at once.
  running_.store(true, std::memory_order_release);
  thread_ = std::jthread([this, body = std::move(body)](std::stop_token token) {
    body(token);
    running_.store(false, std::memory_order_release);
  });
}

void Worker::RequestStop() {
  if (thread_.joinable()) thread_.request_stop();
}

void Worker::Join() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool Worker::SleepFor(std::stop_token token, std::chrono::milliseconds duration) {
  std::mutex m;
  std::condition_variable_any cv;
  std::unique_lock lock(m);
  cv.wait_for(lock, token, duration, [] { return false; });
  return !token.stop_requested();
}

}  // namespace pool
