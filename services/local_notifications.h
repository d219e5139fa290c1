#pragma once
// The stand-in for the platform's local notifications on a device without
// them (desktop, tests). Its pending list is the system's: it is kept in a
// file of its own, so it outlives the game, and a notification that comes due
// while the game runs is delivered (the overlay shows it a few seconds);
// those that came due while the game was away are reported as expired at the
// next start or when the app comes back to the foreground. While the app is
// in the background the system shows what comes due, so those too are
// reported as expired on the return. A notification on a channel that was
// never registered is refused, as the platform does.

#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "services/notification_port.h"

namespace pool {

class Log;

class LocalNotifications : public NotificationPort {
 public:
  /// `file` keeps the pending list (empty: in memory only); `clock` tells the time.
  LocalNotifications(std::filesystem::path file, const DeviceClock& clock, Log& log);

  /// The service refuses new notifications (permission not granted).
  void SetReady(bool ready) { ready_ = ready; }
  /// Notifications delivered while the game ran, oldest first.
  const std::deque<GameNotification>& delivered() const { return delivered_; }
  const std::map<std::string, NotificationChannel>& channels() const { return channels_; }

  void RegisterChannel(const NotificationChannel& channel) override;
  std::optional<GameNotification> NewNotification() override;
  PendingNotification* Schedule(const GameNotification& notification) override;
  void SetReschedule(int32_t id, bool reschedule) override;
  void Cancel(int32_t id) override;
  std::vector<PendingNotification> Pending() const override { return pending_; }
  void Pump() override;
  void SetOperatingMode(NotificationOperatingMode mode) override { mode_ = mode; }
  NotificationOperatingMode OperatingMode() const override { return mode_; }
  void AppPaused(bool paused) override;

  /// The file form of a pending list, and back (a bad entry is skipped and logged).
  static std::string Encode(const std::vector<PendingNotification>& pending);
  static std::vector<PendingNotification> Decode(const std::string& text, Log& log);

 private:
  void Save();
  /// Moves what is due by `now` from the pending list to the expired reports.
  void ExpireDue();

  std::filesystem::path file_;
  const DeviceClock& clock_;
  Log& log_;
  bool ready_ = true;
  std::map<std::string, NotificationChannel> channels_;
  std::vector<PendingNotification> pending_;
  /// Shown by the system while the game was away, not yet reported.
  std::vector<GameNotification> expired_;
  NotificationOperatingMode mode_ = NotificationOperatingMode::Keep;
  bool background_ = false;
  std::deque<GameNotification> delivered_;
  int32_t nextId_ = 1000;
};

}  // namespace pool
