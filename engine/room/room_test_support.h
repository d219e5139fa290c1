#pragma once
// Test helpers for room clients: a device (a client and the events it was
// handed) and a loop that polls devices until something holds.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/room/room_client.h"

namespace pool::room::testing {

struct Device {
  std::unique_ptr<RoomClient> client;
  std::vector<RoomEvent> events;

  RoomClient* operator->() { return client.get(); }
  void Poll() {
    client->Poll([this](const RoomEvent& e) { events.push_back(e); });
  }
  /// The events of one kind, in order.
  std::vector<RoomEvent> Of(RoomEventKind kind) const {
    std::vector<RoomEvent> out;
    for (const auto& e : events)
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  bool Saw(RoomEventKind kind) const { return !Of(kind).empty(); }
  /// The kinds in order, for comparing a sequence.
  std::vector<RoomEventKind> Kinds() const {
    std::vector<RoomEventKind> out;
    for (const auto& e : events) out.push_back(e.kind);
    return out;
  }
  /// The calls received, in order.
  std::vector<RemoteCall> Calls() const {
    std::vector<RemoteCall> out;
    for (const auto& e : events)
      if (e.kind == RoomEventKind::CallReceived) out.push_back(e.call);
    return out;
  }
};

/// Polls every device until `done` holds or `seconds` of real time have passed.
inline bool PollUntil(const std::vector<Device*>& devices, const std::function<bool()>& done, double seconds = 10) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (true) {
    for (Device* d : devices) d->Poll();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

/// Polls for a while, for checking that something does not happen.
inline void PollFor(const std::vector<Device*>& devices, double seconds) {
  PollUntil(devices, [] { return false; }, seconds);
}

}  // namespace pool::room::testing
