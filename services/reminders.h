#pragma once
// The reminder notifications' kinds, delays and texts. Each kind has one
// stable notification id, so scheduling a kind again replaces the pending one
// instead of adding another. The six scheduled kinds carry their title and
// body in 14 languages, chosen by a word of the current language's name; a
// language outside the table reads in English.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pool {

enum class ReminderKind {
  TwelveHours,   ///< PushTwoDaysNotification
  OneDay,        ///< PushFourDaysNotification
  ThreeDays,     ///< PushSevenDaysNotification
  SevenDays,     ///< PushFourteenDaysNotification
  FourteenDays,  ///< PushFourteenDaysNewNotification
  DailyCash,     ///< PushEventNotification
  PlayReminder,  ///< LocalNotificationController.OnPlayReminder
  TestSend,      ///< NotificationConsole.SendNotificationFromUi
};

/// The five reminders scheduled at every start, in their order.
inline constexpr std::array<ReminderKind, 5> kStartReminders = {
    ReminderKind::TwelveHours, ReminderKind::OneDay, ReminderKind::ThreeDays, ReminderKind::SevenDays,
    ReminderKind::FourteenDays};

/// The notification id of a kind: 1..8, the same on every run.
int32_t ReminderId(ReminderKind kind);
/// Seconds from now to the delivery.
int64_t ReminderDelaySeconds(ReminderKind kind);

struct ReminderText {
  std::string_view title, body;
};

/// The texts of a kind for a language name ("English (United States)"): the
/// last row whose language word the name contains; English when none does.
ReminderText ReminderTexts(ReminderKind kind, std::string_view language);

/// The title and body of the play reminder and the test notification.
inline constexpr std::string_view kPlayReminderTitle = "Its been long ";
inline constexpr std::string_view kPlayReminderBody = "I m still waiting for your one click";

/// The 14 language words of the texts' tables, in their order.
extern const std::array<std::string_view, 14> kReminderLanguages;

}  // namespace pool
