/*
 * Checks the worker's thread handling: running, stopping a sleeper, ending through the destructor,
 * starting again and joining with no thread. Where timing matters, a test spins on an atomic until
 * the body has begun, and hour-long sleeps make a lost stop request show up as a hang.
 */
#include "core/worker.h"

#include <gtest/gtest.h>

#include <atomic>

namespace pool {
namespace {

TEST(Worker, RunsTheBodyAndJoins) {
  Worker w;
  int value = 0;
  w.Start([&](std::stop_token) { value = 42; });
  w.Join();
  EXPECT_EQ(value, 42);  // the join orders the write before this read
  EXPECT_FALSE(w.Running());
}

TEST(Worker, StopWakesASleepingBody) {
  Worker w;
  std::atomic<bool> asleep{false}, stopped{false};
  w.Start([&](std::stop_token token) {
    // Set before the sleep begins, so the stop may arrive first; the wait then ends at once
    // because the token already reports it.
    asleep = true;
    // Far longer than any test runs: only the stop request can end it.
    stopped = !Worker::SleepFor(token, std::chrono::hours(1));
  });
  while (!asleep) std::this_thread::yield();
  w.StopAndJoin();
  EXPECT_TRUE(stopped);
}

TEST(Worker, TheDestructorStopsAndJoins) {
  std::atomic<int> rounds{0};
  std::atomic<bool> finished{false};
  {
    Worker w;
    w.Start([&](std::stop_token token) {
      while (!token.stop_requested()) {
        ++rounds;
        Worker::SleepFor(token, std::chrono::milliseconds(1));
      }
      finished = true;
    });
    while (rounds == 0) std::this_thread::yield();
  }
  EXPECT_TRUE(finished);
}

TEST(Worker, StartingAgainEndsTheRunBefore) {
  Worker w;
  std::atomic<bool> firstEnded{false};
  std::atomic<bool> firstStarted{false};
  w.Start([&](std::stop_token token) {
    firstStarted = true;
    Worker::SleepFor(token, std::chrono::hours(1));
    firstEnded = true;
  });
  while (!firstStarted) std::this_thread::yield();
  // A plain bool will do: the second thread writes it and Join orders that before the read.
  bool endedBeforeSecond = false;
  w.Start([&](std::stop_token) { endedBeforeSecond = firstEnded; });
  w.Join();
  EXPECT_TRUE(endedBeforeSecond);
}

TEST(Worker, JoinWithoutAThreadDoesNothing) {
  Worker w;
  w.Join();
  w.StopAndJoin();
  EXPECT_FALSE(w.Running());
}

}  // namespace
}  // namespace pool
