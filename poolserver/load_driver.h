#pragma once
// Many game clients at once against one server, for the load test and the
// benchmark: each client logs in as a new guest and sends signed credits for a
// fixed time, one at a time on its own keep-alive connection.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "poolserver/test_client.h"

namespace pool::poolserver::testing {

struct LoadResult {
  /// Per client: its user id and the credits the server acknowledged.
  std::vector<std::pair<int, int64_t>> credited;
  int64_t requests = 0;
  int64_t errors = 0;
  double seconds = 0;
  /// Request latencies, in milliseconds, sorted.
  std::vector<double> latencies_ms;

  double RequestsPerSecond() const { return seconds > 0 ? requests / seconds : 0; }
  double PercentileMs(double p) const {
    if (latencies_ms.empty()) return 0;
    size_t i = static_cast<size_t>(p * static_cast<double>(latencies_ms.size() - 1));
    return latencies_ms[i];
  }
};

inline LoadResult RunLoad(int port, int clients, double seconds, const std::string& master_key) {
  LoadResult result;
  result.credited.resize(clients);
  std::mutex mutex;
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  std::chrono::steady_clock::time_point start;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client cli("127.0.0.1", port);
      cli.set_keep_alive(true);
      cli.set_connection_timeout(10, 0);
      cli.set_read_timeout(10, 0);
      Launch launch = GuestLogin(cli);
      std::string address = Address("AddCoin", {{"value", "1"}, {"free", "0"}}, launch.user_id, master_key, launch.guid);
      ++ready;
      while (!go) std::this_thread::yield();
      std::vector<double> latencies;
      int64_t acked = 0, errors = launch.user_id > 0 ? 0 : 1;
      auto deadline = start + std::chrono::duration<double>(seconds);
      while (launch.user_id > 0 && std::chrono::steady_clock::now() < deadline) {
        auto t0 = std::chrono::steady_clock::now();
        auto res = cli.Get(address, launch.Cookies());
        auto t1 = std::chrono::steady_clock::now();
        latencies.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (res && res->status == 200) {
          ++acked;
        } else {
          ++errors;
        }
      }
      std::lock_guard lock(mutex);
      result.credited[c] = {launch.user_id, acked};
      result.requests += static_cast<int64_t>(latencies.size());
      result.errors += errors;
      result.latencies_ms.insert(result.latencies_ms.end(), latencies.begin(), latencies.end());
    });
  }
  while (ready < clients) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  start = std::chrono::steady_clock::now();
  go = true;
  for (auto& t : threads) t.join();
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::sort(result.latencies_ms.begin(), result.latencies_ms.end());
  return result;
}

}  // namespace pool::poolserver::testing
