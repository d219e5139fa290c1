#pragma once
// The reminder notifications. NotificationConsole registers the two channels
// when it starts and, a second later, schedules the five start reminders
// (12 hours, 1 day, 3 days, 7 days and 14 days ahead) in the player's
// language; the timed coin gift asks it for the daily-cash reminder. Each
// kind keeps one notification id, so a restart replaces the five rather than
// adding five more. LocalNotificationController is the play-reminder button.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "services/device_clock.h"
#include "services/notification_port.h"
#include "services/reminders.h"

namespace pool {

class Button;

namespace Corvello::Notification {

class NotificationConsole : public Component {
 public:
  static constexpr std::string_view ChannelId = "game_channel0";
  static constexpr std::string_view ReminderChannelId = "reminder_channel1";

  /// The test panel's send button (optional).
  Button* sendButton = nullptr;
  /// The local notifications service; the device's when left null.
  NotificationPort* manager = nullptr;
  /// The scene's setting of the service: what becomes of the pending
  /// notifications when the app comes back to the foreground. Every reminder
  /// here carries the reschedule mark, so they stay; an unmarked one was meant
  /// only for a player who is away, and goes.
  NotificationOperatingMode operatingMode = NotificationOperatingMode::ClearAndReschedule;
  /// The texts of the notification being built; they keep the last texts chosen.
  std::string mTitleText, mBodyText;

  /// Schedules one notification; `id` 0 lets the service choose.
  void SendNotification(const std::string& title, const std::string& body, LocalTime deliveryTime,
                        std::optional<int32_t> badgeNumber, bool reschedule, std::string_view channelId,
                        const std::string& smallIcon, const std::string& largeIcon, int32_t id = 0);
  void PushTwoDaysNotification() { Push(ReminderKind::TwelveHours); }
  void PushFourDaysNotification() { Push(ReminderKind::OneDay); }
  void PushSevenDaysNotification() { Push(ReminderKind::ThreeDays); }
  void PushFourteenDaysNotification() { Push(ReminderKind::SevenDays); }
  void PushFourteenDaysNewNotification() { Push(ReminderKind::FourteenDays); }
  void PushEventNotification() { Push(ReminderKind::DailyCash); }
  /// The send button's test notification, 1 s ahead.
  void SendNotificationFromUi();
  /// Cancels a pending notification by its id.
  void CancelPendingNotificationItem(const PendingNotification& item);
  void QueueEvent(const std::string& eventText) { (void)eventText; }

  /// The play reminder: device-local now plus a minute, in whole seconds.
  void SendPlayReminder();

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnFirstFrame() override;
  void OnRemove() override;

 private:
  NotificationPort* Service() const;
  void Push(ReminderKind kind);
  Routine StartUp();
};

class LocalNotificationController : public Component {
 public:
  NotificationConsole* console = nullptr;
  Button* mPlayReminderButton = nullptr;

  void OnPayReminderButtonClicked();
  void OnPlayReminder();

 protected:
  void OnFirstFrame() override;
};

}  // namespace Corvello::Notification

using Corvello::Notification::LocalNotificationController;
using Corvello::Notification::NotificationConsole;

}  // namespace pool
