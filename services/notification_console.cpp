/*
 * Notifications here take one road: a caller picks text, time and id, and SendNotification fills a
 * blank from the service and schedules it. The callers are the start routine, through Push, and
 * the two buttons. The service is looked up anew at each use, and where there is none the work is
 * skipped. Channels are registered before the start routine can schedule on them.
 */
#include "services/notification_console.h"

#include "core/log.h"
#include "engine/engine.h"
#include "engine/text/localization.h"
#include "engine/ui/widgets.h"
#include "services/ad_services.h"
#include "services/notification_port.h"

namespace pool::Corvello::Notification {

namespace {
constexpr const char* kSmallIcon = "icon_small";
constexpr const char* kLargeIcon = "icon_large";
}  // namespace

// A manager that was set wins over the device's service. The result can be null, so callers test
// it each time.
NotificationPort* NotificationConsole::Service() const {
  return manager != nullptr ? manager : engine().Context<AdServices>().notifications.get();
}

void NotificationConsole::OnCreate() {}

void NotificationConsole::OnRemove() {
  // The click handler captures this, so it must not outlive the component.
  if (sendButton != nullptr) sendButton->onClick.RemoveAllListeners();
}

void NotificationConsole::OnActivate() {
  // Deliveries and expiries are heard and left as they are.
  if (NotificationPort* s = Service()) {
    // The handlers hold the log and not this object. Each is a single slot, so assigning it drops
    // a handler set before.
    Log* log = &engine().log();
    s->onDelivered = [log](const GameNotification& n) { log->Debug("notification delivered: " + n.title); };
    s->onExpired = [log](const GameNotification& n) { log->Debug("notification expired: " + n.title); };
  }
}

void NotificationConsole::OnDeactivate() {
  if (NotificationPort* s = Service()) {
    s->onDelivered = nullptr;
    s->onExpired = nullptr;
  }
}

void NotificationConsole::OnFirstFrame() {
  // Wired at the first frame, when the scene has set the button.
  if (sendButton != nullptr) {
    sendButton->onClick.Listen([this] {
      if (isLive()) SendNotificationFromUi();
    });
  }
  if (NotificationPort* s = Service()) {
    s->SetOperatingMode(operatingMode);
    s->RegisterChannel({std::string(ChannelId), "Default Game Channel", "Generic notifications"});
    s->RegisterChannel({std::string(ReminderChannelId), "Reminder Channel", "Reminder notifications"});
  }
  StartRoutine(StartUp());
}

Routine NotificationConsole::StartUp() {
  co_await Wait(1.0f);
  // The delay comes from the kind and not from the method's name: PushTwoDaysNotification is for
  // 12 hours ahead, PushFourDaysNotification for one day.
  PushTwoDaysNotification();
  PushFourDaysNotification();
  PushSevenDaysNotification();
  PushFourteenDaysNotification();
  PushFourteenDaysNewNotification();
}

void NotificationConsole::Push(ReminderKind kind) {
  const ReminderText t = ReminderTexts(kind, text::CurrentLanguage(engine().prefs()));
  mTitleText = std::string(t.title);
  mBodyText = std::string(t.body);
  const DeviceClock& clock = engine().Context<DeviceClock>();
  // For the 12-hour kind this adds 43,200 s, or 43,200,000,000 microseconds, to the local time and
  // keeps its fraction of a second.
  const LocalTime at{clock.LocalNow().micros + ReminderDelaySeconds(kind) * kMicrosPerSecond};
  SendNotification(mTitleText, mBodyText, at, 1, true, ReminderChannelId, kSmallIcon, kLargeIcon, ReminderId(kind));
}

void NotificationConsole::SendNotification(const std::string& title, const std::string& body, LocalTime deliveryTime,
                                           std::optional<int32_t> badgeNumber, bool reschedule,
                                           std::string_view channelId, const std::string& smallIcon,
                                           const std::string& largeIcon, int32_t id) {
  NotificationPort* s = Service();
  if (s == nullptr) return;
  std::optional<GameNotification> n = s->NewNotification();
  if (!n) return;  // the service is not ready: nothing is scheduled
  n->id = id;
  n->title = title;
  n->body = body;
  n->channelId = channelId.empty() ? std::string(ChannelId) : std::string(channelId);
  n->deliveryTime = deliveryTime;
  n->smallIcon = smallIcon;
  n->largeIcon = largeIcon;
  if (badgeNumber) n->badgeNumber = badgeNumber;
  // The mark goes to the id in the returned entry, since an id of 0 passed in is replaced by one
  // the service chooses. A refused notification comes back as null and gets no mark.
  if (PendingNotification* pending = s->Schedule(*n)) s->SetReschedule(pending->notification.id, reschedule);
}

void NotificationConsole::SendPlayReminder() {
  const DeviceClock& clock = engine().Context<DeviceClock>();
  // The minute is written out here as well as in ReminderDelaySeconds, so a change has to be made
  // in both.
  const LocalTime at = WholeSeconds({clock.LocalNow().micros + 60 * kMicrosPerSecond});
  SendNotification(std::string(kPlayReminderTitle), std::string(kPlayReminderBody), at, 1, true, ReminderChannelId,
                   kSmallIcon, kLargeIcon, ReminderId(ReminderKind::PlayReminder));
}

void NotificationConsole::SendNotificationFromUi() {
  engine().log().Info("set");
  const DeviceClock& clock = engine().Context<DeviceClock>();
  const LocalTime at{clock.LocalNow().micros + kMicrosPerSecond};
  // The test has an id of its own: a second press while the first is pending replaces it, and a
  // pending play reminder is left untouched.
  SendNotification(std::string(kPlayReminderTitle), std::string(kPlayReminderBody), at, 1, true, ReminderChannelId,
                   kSmallIcon, kLargeIcon, ReminderId(ReminderKind::TestSend));
}

void NotificationConsole::CancelPendingNotificationItem(const PendingNotification& item) {
  if (NotificationPort* s = Service()) s->Cancel(item.notification.id);
}

// ---- The play-reminder button ----------------------------------------------------------------

void LocalNotificationController::OnFirstFrame() {
  if (mPlayReminderButton != nullptr) {
    mPlayReminderButton->onClick.Listen([this] {
      if (isLive()) OnPayReminderButtonClicked();
    });
  }
}

void LocalNotificationController::OnPayReminderButtonClicked() {
  engine().log().Info("play reminder pressed");
  OnPlayReminder();
}

void LocalNotificationController::OnPlayReminder() {
  if (console != nullptr) console->SendPlayReminder();
}

}  // namespace pool::Corvello::Notification
