#pragma once
// The platform's local notifications as the game sees them: channels
// registered by id, notifications scheduled for a local date and time on a
// channel, cancelled by id, and the reports of those delivered while the game
// runs and of those delivered while it was away. Scheduling an id that is
// already pending replaces that notification. Reports come from Pump. What
// happens to the pending notifications when the app comes back to the
// foreground is the service's operating mode.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/device_clock.h"

namespace pool {

struct NotificationChannel {
  std::string id, name, description;
};

struct GameNotification {
  /// The notification's id; 0 lets the service choose one.
  int32_t id = 0;
  std::string title, body;
  /// When it is shown, on the device's local clock.
  LocalTime deliveryTime;
  std::optional<int32_t> badgeNumber;
  std::string channelId, smallIcon, largeIcon;
};

struct PendingNotification {
  GameNotification notification;
  /// Kept across a clearing of the pending list when the app comes back.
  bool reschedule = false;
};

/// What the service does with its pending notifications when the app comes
/// back to the foreground.
enum class NotificationOperatingMode {
  /// They stay as they were scheduled.
  Keep,
  /// Every pending notification is cleared.
  Clear,
  /// Every pending notification is cleared, and those with the reschedule mark
  /// are queued again for their time.
  ClearAndReschedule,
};

class NotificationPort {
 public:
  virtual ~NotificationPort() = default;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  /// A blank notification to fill; none while the service is not ready.
  virtual std::optional<GameNotification> NewNotification() = 0;
  /// Schedules it; the pending entry, or null when it was refused (logged).
  virtual PendingNotification* Schedule(const GameNotification& notification) = 0;
  /// Sets the reschedule mark of a pending entry and keeps it.
  virtual void SetReschedule(int32_t id, bool reschedule) = 0;
  virtual void Cancel(int32_t id) = 0;
  virtual std::vector<PendingNotification> Pending() const = 0;
  /// Delivers what is due; once a frame.
  virtual void Pump() = 0;
  virtual void SetOperatingMode(NotificationOperatingMode mode) = 0;
  virtual NotificationOperatingMode OperatingMode() const = 0;
  /// The app went to the background (true) or came back to the foreground (false).
  virtual void AppPaused(bool paused) = 0;

  /// A notification delivered while the game runs.
  std::function<void(const GameNotification&)> onDelivered;
  /// A notification found delivered when the game starts or comes back.
  std::function<void(const GameNotification&)> onExpired;
};

}  // namespace pool
