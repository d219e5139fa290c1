/*
 * Exercises the ad, reward-video, offer-wall, bundle and notification services against simulated
 * time, so no test waits in real time. The tests of single services set a clock variable or pass
 * seconds to `Pump`. The tests of whole components run an `Engine` inside `Device`, whose wall
 * clock follows the engine clock, and move it with `Step` or `Advance`. `ConsoleDevice` and
 * `SlotDevice` build on `Device` for the reminder scheduler and the ad slots. Callbacks and log
 * lines are gathered in vectors, and each check comes after the pump or step that should have
 * produced them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "core/log.h"
#include "engine/engine.h"
#include "engine/text/localization.h"
#include "engine/ui/widgets.h"
#include "services/ad_backoff.h"
#include "services/ad_services.h"
#include "services/bbundle.h"
#include "services/bbundle_manager.h"
#include "services/device_clock.h"
#include "services/local_ads.h"
#include "services/local_notifications.h"
#include "services/local_offer_wall.h"
#include "services/monitization.h"
#include "services/notification_console.h"
#include "services/reminders.h"
#include "services/video_limit.h"

namespace pool {
namespace {

constexpr int64_t kSec = kMicrosPerSecond;
// Kept in 64 bits because the products are large: thirteen hours is 46,800,000,000 microseconds,
// beyond a 32-bit integer.
constexpr int64_t kHour = 3600 * kSec;

// 2026-12-28 as a UTC moment at the given time of day.
int64_t Utc(int hour, int minute = 0, int second = 0, int day = 28, int month = 12) {
  // `FromCivil` knows no time zone, so its microseconds serve as UTC here. The day and month come
  // after the second in the arguments: `Utc(9, 0, 0, 5, 11)` is 5 November at 09:00:00.
  return FromCivil({2026, month, day, hour, minute, second}).micros;
}

// A device whose wall clock runs with the engine clock from `startUtc`, in a zone `offsetHours` east of UTC.
struct Device {
  // The sink is installed before the services start, so lines logged during their start are kept
  // too. The log sink and the clock both capture `this`, so a `Device` must stay at the address
  // where it was built.
  explicit Device(int64_t startUtc, int offsetHours = 0, std::filesystem::path notifications = {}) {
    engine.log().SetSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    DeviceClock& c = engine.Context<DeviceClock>();
    start = startUtc;
    // Wall time is the sum of three parts. Engine time moves it during `Advance`, while a change
    // to `start` or `jump` moves it at once without running a frame. With a start of 10:00, a jump
    // of 13 hours and 1.1 s of engine time it reads 23:00:01.1.
    c.nowUtcMicros = [this] { return start + jump + engine.clock().micros(); };
    // The offset is the same for whatever moment is asked about, so no daylight-saving change can
    // occur in these tests.
    c.utcOffsetSeconds = [offsetHours](int64_t) { return offsetHours * 3600; };
    AdServiceOptions o;
    o.notificationsFile = std::move(notifications);
    services = &StartAdServices(engine, std::move(o));
  }
  // Searches for a substring in everything logged since construction. The lines are not cleared
  // between steps, so a negative check covers the whole run and not just the last action.
  bool Logged(const std::string& text) const {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  Engine engine;
  std::vector<std::string> lines;
  int64_t start = 0, jump = 0;
  AdServices* services = nullptr;
};

// ---- Local time ------------------------------------------------------------------------------

TEST(DeviceClock, LocalTimesReadAsTheirCalendarDateAndTime) {
  DeviceClock clock;
  clock.nowUtcMicros = [] { return Utc(23, 0); };
  // Two hours east, 23:00 UTC on the 28th falls on the 29th at 01:00, so the date has to turn
  // along with the hour. `ToUtc` must then take the same two hours off again.
  clock.utcOffsetSeconds = [](int64_t) { return 2 * 3600; };
  EXPECT_EQ(ToText(clock.LocalNow()), "2026-12-29 01:00:00");
  EXPECT_EQ(clock.ToUtc(clock.LocalNow()), Utc(23, 0));
  EXPECT_EQ(ToCivil(FromCivil({2028, 2, 29, 13, 14, 15})), (CivilTime{2028, 2, 29, 13, 14, 15}));
  // The extra 800000 microseconds must be cut off, not rounded up: 09:15:42.8 reads as 09:15:42.
  EXPECT_EQ(ToText(WholeSeconds({FromCivil({2026, 1, 1, 9, 15, 42}).micros + 800000})), "2026-01-01 09:15:42");
  EXPECT_EQ(LocalDay(FromCivil({1970, 1, 2, 0, 0, 0})), 1);
  // Day 0 starts at the 1970 epoch, so one microsecond before it belongs to day -1. A plain
  // integer division would round toward zero and give day 0, making the days on both sides of the
  // epoch look the same.
  EXPECT_EQ(LocalDay({-1}), -1);
}

// ---- Reminder texts --------------------------------------------------------------------------

TEST(Reminders, EachKindHasItsDelayAndOneStableId) {
  struct Case {
    ReminderKind kind;
    int64_t delay;
  } const cases[] = {
      {ReminderKind::TwelveHours, 12 * 3600}, {ReminderKind::OneDay, 86400},     {ReminderKind::ThreeDays, 3 * 86400},
      {ReminderKind::SevenDays, 7 * 86400},   {ReminderKind::FourteenDays, 14 * 86400},
      {ReminderKind::DailyCash, 86400},       {ReminderKind::PlayReminder, 60},  {ReminderKind::TestSend, 1},
  };
  // Equal ids collapse in the set, so eight entries at the end prove that no two kinds share an
  // id. A shared id would let one kind's reminder replace another's.
  std::set<int32_t> ids;
  for (const Case& c : cases) {
    EXPECT_EQ(ReminderDelaySeconds(c.kind), c.delay);
    EXPECT_EQ(ReminderId(c.kind), ReminderId(c.kind));
    ids.insert(ReminderId(c.kind));
  }
  EXPECT_EQ(ids.size(), 8u);
}

// Rows are matched by a word inside the name. Both Chinese names therefore give the same title,
// and the region in "Portuguese (Brazil)" does not matter. "Klingon" and the empty name contain
// none of the words and fall back to English.
TEST(Reminders, TheLanguageNamePicksTheRowAndAnyOtherReadsInEnglish) {
  struct Case {
    ReminderKind kind;
    const char* language;
    const char* title;
  } const cases[] = {
      {ReminderKind::TwelveHours, "English (United States)", "Play Now"},
      {ReminderKind::OneDay, "English (United States)", "Lets play again"},
      {ReminderKind::ThreeDays, "English", "We miss you"},
      {ReminderKind::ThreeDays, "Portuguese (Brazil)", "Sentimos sua falta."},
      {ReminderKind::TwelveHours, "Chinese (Traditional)", "现在播放"},
      {ReminderKind::TwelveHours, "Chinese (Simplified)", "现在播放"},
      {ReminderKind::DailyCash, "Spanish", "¡Consigue 5 de dinero Pool GRATIS!"},
      {ReminderKind::DailyCash, "English (United States)", "Get 1 Pool Cash for FREE!"},
      {ReminderKind::SevenDays, "Klingon", "Play Now"},
      {ReminderKind::FourteenDays, "", "Lets play again"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReminderTexts(c.kind, c.language).title, c.title) << c.language;
  // The French bodies keep the no-break space before "!", the Korean one its two spaces.
  EXPECT_NE(ReminderTexts(ReminderKind::OneDay, "French").body.find("jouer\u00a0!"), std::string_view::npos);
  // Searches the body for the two spaces, so tidying up the whitespace in the table would break
  // this check.
  EXPECT_NE(ReminderTexts(ReminderKind::SevenDays, "Korean").body.find("큐  당신"), std::string_view::npos);
  // The play reminder has a single text for all languages, so asking in German still returns the
  // English title, including its trailing space.
  EXPECT_EQ(ReminderTexts(ReminderKind::PlayReminder, "German").title, "Its been long ");
}

// ---- The notifications stand-in ----------------------------------------------------------------

TEST(LocalNotifications, ReplacesAnIdRefusesUnknownChannelsAndDeliversWhenDue) {
  Log log;
  DeviceClock clock;
  // The clock reads this variable by reference, so assigning to it is all it takes to move time.
  // Nothing comes due until the next `Pump`.
  int64_t now = Utc(10);
  clock.nowUtcMicros = [&] { return now; };
  clock.utcOffsetSeconds = [](int64_t) { return 0; };
  LocalNotifications n({}, clock, log);
  GameNotification a;
  a.id = 3;
  a.title = "first";
  a.channelId = "reminder_channel1";
  a.deliveryTime = {Utc(11)};
  // `Schedule` answers null for a channel that has not been registered. The same notification is
  // accepted right after the registration below, so channels have to come first.
  EXPECT_EQ(n.Schedule(a), nullptr) << "no channel registered yet";
  n.RegisterChannel({"reminder_channel1", "Reminder Channel", "Reminder notifications"});
  ASSERT_NE(n.Schedule(a), nullptr);
  // The id stays 3 while the title and time change, so the second `Schedule` must overwrite the
  // pending entry. The list keeps one entry, now titled "second" and due at 12:00.
  a.title = "second";
  a.deliveryTime = {Utc(12)};
  n.Schedule(a);
  ASSERT_EQ(n.Pending().size(), 1u);
  EXPECT_EQ(n.Pending()[0].notification.title, "second");
  std::vector<std::string> delivered;
  n.onDelivered = [&](const GameNotification& g) { delivered.push_back(g.title); };
  // One minute before the delivery time nothing may be handed over. At exactly 12:00 it must be,
  // so the due check includes the moment itself.
  now = Utc(11, 59);
  n.Pump();
  EXPECT_TRUE(delivered.empty());
  now = Utc(12);
  n.Pump();
  EXPECT_EQ(delivered, std::vector<std::string>{"second"});
  EXPECT_TRUE(n.Pending().empty());
  // A service that is not ready gives out no new notification, so callers have to check the
  // optional before they fill it in.
  n.SetReady(false);
  EXPECT_FALSE(n.NewNotification().has_value());
}

TEST(LocalNotifications, ThePendingListOutlivesTheGameAndWhatCameDueMeanwhileIsExpired) {
  // The process id keeps runs at the same time from sharing a file, and the `remove` below clears
  // what an earlier run with the same id may have left behind.
  const auto file = std::filesystem::temp_directory_path() / ("pool_notifications_" + std::to_string(::getpid()));
  std::filesystem::remove(file);
  Log log;
  DeviceClock clock;
  int64_t now = Utc(10);
  clock.nowUtcMicros = [&] { return now; };
  clock.utcOffsetSeconds = [](int64_t) { return 0; };
  {
    // The inner scope ends this instance before the next one opens the file, as when the game is
    // closed and started again.
    LocalNotifications n(file, clock, log);
    n.RegisterChannel({"c", "C", "c"});
    GameNotification g;
    g.channelId = "c";
    g.badgeNumber = 1;
    g.id = 1, g.title = "soon", g.deliveryTime = {Utc(11)};
    n.Schedule(g);
    g.id = 2, g.title = "later", g.deliveryTime = {Utc(20)};
    n.Schedule(g);
    // The mark is set after `Schedule`, so it has to reach the file as well. The second instance
    // must read it back together with the badge number.
    n.SetReschedule(2, true);
  }
  now = Utc(12);
  LocalNotifications again(file, clock, log);
  std::vector<std::string> expired;
  // The handler is attached after construction and still hears about "soon". Expired entries are
  // therefore reported by `Pump` and not while the file is being loaded.
  again.onExpired = [&](const GameNotification& g) { expired.push_back(g.title); };
  again.Pump();
  EXPECT_EQ(expired, std::vector<std::string>{"soon"});
  ASSERT_EQ(again.Pending().size(), 1u);
  EXPECT_EQ(again.Pending()[0].notification.title, "later");
  EXPECT_TRUE(again.Pending()[0].reschedule);
  EXPECT_EQ(again.Pending()[0].notification.badgeNumber, 1);
  std::filesystem::remove(file);
}

// Three notifications are scheduled at 10:00 and the game is away until 13:00. The one due at
// 12:00 is reported as expired in every mode. Of the two still to come, `Keep` leaves both,
// `Clear` none, and `ClearAndReschedule` only the one marked for rescheduling.
TEST(LocalNotifications, ComingBackToTheForegroundClearsOrReschedulesAsItsModeSays) {
  struct Case {
    NotificationOperatingMode mode;
    std::vector<std::string> left;
  } const cases[] = {
      {NotificationOperatingMode::Keep, {"marked", "unmarked"}},
      {NotificationOperatingMode::Clear, {}},
      {NotificationOperatingMode::ClearAndReschedule, {"marked"}},
  };
  const auto file = std::filesystem::temp_directory_path() / ("pool_notification_mode_" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    // Each mode begins with no file, otherwise the entries left by the mode before it would be
    // loaded and counted.
    std::filesystem::remove(file);
    Log log;
    DeviceClock clock;
    int64_t now = Utc(10);
    clock.nowUtcMicros = [&] { return now; };
    clock.utcOffsetSeconds = [](int64_t) { return 0; };
    LocalNotifications n(file, clock, log);
    n.SetOperatingMode(c.mode);
    n.RegisterChannel({"c", "C", "c"});
    // An `ASSERT` inside this lambda returns from the lambda only. A failed schedule is reported,
    // but the test goes on to the next lines.
    auto schedule = [&](int32_t id, const char* title, int64_t at, bool mark) {
      GameNotification g;
      g.id = id, g.title = title, g.channelId = "c", g.deliveryTime = {at};
      ASSERT_NE(n.Schedule(g), nullptr);
      n.SetReschedule(id, mark);
    };
    schedule(1, "marked", Utc(20), true);
    schedule(2, "unmarked", Utc(21), false);
    schedule(3, "due while away", Utc(12), true);
    std::vector<std::string> delivered, expired;
    n.onDelivered = [&](const GameNotification& g) { delivered.push_back(g.title); };
    n.onExpired = [&](const GameNotification& g) { expired.push_back(g.title); };
    n.AppPaused(true);
    // At 13:00 the entry for 12:00 is overdue, yet this pump must report nothing because the game
    // is still paused. The report comes with the pump after `AppPaused(false)`.
    now = Utc(13);
    n.Pump();
    EXPECT_TRUE(delivered.empty()) << "the system showed it, not the game";
    EXPECT_TRUE(expired.empty()) << "heard of on the return";
    n.AppPaused(false);
    n.Pump();
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(expired, std::vector<std::string>{"due while away"});
    std::vector<std::string> left;
    for (const PendingNotification& p : n.Pending()) left.push_back(p.notification.title);
    EXPECT_EQ(left, c.left) << static_cast<int>(c.mode);
    // The cleared list is the system's: a restart finds it so.
    LocalNotifications again(file, clock, log);
    // `n` is still alive while the file is read here, so the changed list must already have been
    // written on the return to the foreground and not only on destruction.
    EXPECT_EQ(again.Pending().size(), c.left.size());
    // What stayed is still delivered at its time while the game runs.
    now = Utc(21);
    // 21:00 is late enough for both "marked" at 20:00 and "unmarked" at 21:00, so whatever the
    // mode left must now arrive, in list order.
    n.Pump();
    EXPECT_EQ(delivered, c.left);
  }
  std::filesystem::remove(file);
}

TEST(LocalNotifications, AnUnreadableListIsDroppedWithAWarning) {
  Log log;
  std::vector<std::string> lines;
  log.SetSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
  // Text that is not JSON at all loses the whole list and logs one line. In the array below each
  // bad entry is dropped by itself: the one with a text id and the one with id -4 log a line each,
  // which makes three lines in total, and the valid entry stays.
  EXPECT_TRUE(LocalNotifications::Decode("{not json", log).empty());
  const auto kept = LocalNotifications::Decode(
      R"([{"id":1,"title":"t","body":"b","delivery":5,"channel":"c"},{"id":"x"},{"id":-4,"title":"t","body":"b","delivery":5,"channel":"c"}])",
      log);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].notification.deliveryTime.micros, 5);
  EXPECT_EQ(lines.size(), 3u);
}

// ---- The reminder scheduler ------------------------------------------------------------------

struct ConsoleDevice : Device {
  using Device::Device;
  // The language is set before the console is created, so the titles compared in the tests are the
  // English ones whatever the preferences held before.
  NotificationConsole& Start() {
    text::SetCurrentLanguage(engine.prefs(), "English (United States)");
    return engine.CreateObject("NotificationConsole").Add<NotificationConsole>();
  }
  // Returns a copy, so a list taken earlier stays as it was when the engine moves on and more is
  // scheduled or delivered.
  std::vector<PendingNotification> Pending() const { return services->notifications->Pending(); }
};

// The reminders are queued just after one second of engine time, at 10:00:01 and a fraction. The
// fraction is dropped, so twelve hours later reads 22:00:01 and seven days later reads 4 January
// at 10:00:01.
TEST(NotificationConsole, AStartAtTenSchedulesTheFiveRemindersAndARestartLeavesFive) {
  const auto file = std::filesystem::temp_directory_path() / ("pool_reminders_" + std::to_string(::getpid()));
  std::filesystem::remove(file);
  {
    ConsoleDevice d(Utc(10), 0, file);
    d.Start();
    d.engine.Advance(0.5f);
    EXPECT_TRUE(d.Pending().empty()) << "the reminders wait a second";
    d.engine.Advance(0.6f);
    const auto pending = d.Pending();
    ASSERT_EQ(pending.size(), 5u);
    struct Want {
      const char* at;
      const char* title;
    } const want[] = {{"2026-12-28 22:00:01", "Play Now"},
                      {"2026-12-29 10:00:01", "Lets play again"},
                      {"2026-12-31 10:00:01", "We miss you"},
                      {"2027-01-04 10:00:01", "Play Now"},
                      {"2027-01-11 10:00:01", "Lets play again"}};
    // Comparing by index also fixes the order: the pending list must follow the order of
    // `kStartReminders`.
    for (size_t i = 0; i < 5; ++i) {
      const GameNotification& n = pending[i].notification;
      EXPECT_EQ(ToText(n.deliveryTime), want[i].at);
      EXPECT_EQ(n.title, want[i].title);
      EXPECT_EQ(n.channelId, "reminder_channel1");
      EXPECT_EQ(n.badgeNumber, 1);
      EXPECT_EQ(n.smallIcon, "icon_small");
      EXPECT_EQ(n.largeIcon, "icon_large");
      EXPECT_TRUE(pending[i].reschedule);
    }
    ASSERT_TRUE(d.services->localNotifications != nullptr);
    EXPECT_EQ(d.services->localNotifications->channels().size(), 2u);
    EXPECT_EQ(d.services->localNotifications->channels().at("game_channel0").name, "Default Game Channel");
  }
  {
    // A new engine counts from zero again, so its reminders are queued at 11:00:01. The five
    // entries read from the file have the same ids and must be overwritten; with fresh ids the
    // list would hold ten.
    ConsoleDevice d(Utc(11), 0, file);
    d.Start();
    d.engine.Advance(1.1f);
    const auto pending = d.Pending();
    ASSERT_EQ(pending.size(), 5u) << "the restart replaced the five";
    EXPECT_EQ(ToText(pending[0].notification.deliveryTime), "2026-12-28 23:00:01");
  }
  std::filesystem::remove(file);
}

TEST(NotificationConsole, TheDailyCashAndThePlayReminderAndTheTestSend) {
  ConsoleDevice d(Utc(18, 30));
  NotificationConsole& console = d.Start();
  // One short step is enough to start the console and stays well below the second after which the
  // five start reminders are queued, so the list is still empty here.
  d.engine.Step(0.02f);  // the channels are registered as it starts
  // Takes the elapsed engine time back out, so that the wall clock reads exactly 18:30:00 and the
  // expected delivery has no stray fraction.
  d.start -= d.engine.clock().micros();
  console.PushEventNotification();
  auto pending = d.Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].notification.title, "Get 1 Pool Cash for FREE!");
  EXPECT_EQ(ToText(pending[0].notification.deliveryTime), "2026-12-29 18:30:00");
  console.PushEventNotification();
  EXPECT_EQ(d.Pending().size(), 1u) << "collected twice, one reminder";

  SceneObject& o = d.engine.CreateObject("PlayReminder");
  Button& button = o.Add<Button>();
  LocalNotificationController& controller = o.Add<LocalNotificationController>();
  // Both links are in place before the step, and the click is raised only after it, once the
  // controller has had a frame to start.
  controller.console = &console;
  controller.mPlayReminderButton = &button;
  d.engine.Step(0.02f);
  // Sets the wall clock back to 09:15:42.8. Sixty seconds later is 09:16:42.8, which must be
  // stored as 09:16:42 once the fraction is cut.
  d.start = Utc(9, 15, 42) + 800000 - d.engine.clock().micros();
  button.onClick.Invoke();
  pending = d.Pending();
  ASSERT_EQ(pending.size(), 2u);
  // The play reminder is due almost a day and a half before the daily cash one but stands second:
  // the list keeps the order of scheduling, not of delivery.
  EXPECT_EQ(pending[1].notification.title, "Its been long ");
  EXPECT_EQ(pending[1].notification.body, "I m still waiting for your one click");
  EXPECT_EQ(pending[1].notification.deliveryTime, FromCivil({2026, 12, 28, 9, 16, 42}));

  console.SendNotificationFromUi();
  EXPECT_EQ(d.Pending().size(), 3u);
  EXPECT_TRUE(d.Logged("set"));
  // Due while the game runs: delivered and shown for a few seconds.
  d.engine.Advance(1.2f);
  for (const PendingNotification& p : d.Pending())
    EXPECT_NE(p.notification.id, ReminderId(ReminderKind::TestSend));
  SceneObject* toast = d.engine.Find("NotificationToast");
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->FindChild("ToastTitle")->Get<Text>()->text, "Its been long ");
}

TEST(NotificationConsole, BackInTheForegroundTheMarkedRemindersStayAndAnUnmarkedOneGoes) {
  ConsoleDevice d(Utc(10));
  // Lets debug lines through as well, so the later check that no delivery was logged cannot pass
  // merely because the level held the line back.
  d.engine.log().SetLevel(LogLevel::Debug);
  NotificationConsole& console = d.Start();
  d.engine.Advance(1.1f);
  ASSERT_EQ(d.Pending().size(), 5u);
  EXPECT_EQ(d.services->notifications->OperatingMode(), NotificationOperatingMode::ClearAndReschedule)
      << "the scene's setting reached the service";
  // Id 77 lies outside the reminders' 1 to 8 and so replaces none of them. Its time, 08:00 the
  // next day, is still ahead when the game returns at about 23:00, so it can disappear only
  // because it was not marked for rescheduling.
  console.SendNotification("once", "only while away", {FromCivil({2026, 12, 29, 8, 0, 0}).micros}, 1, false,
                           NotificationConsole::ReminderChannelId, "icon_small", "icon_large", 77);
  ASSERT_EQ(d.Pending().size(), 6u);
  // Away for thirteen hours: the 12-hour reminder is shown by the system meanwhile.
  d.engine.Pause(true);
  // Moves the wall clock from about 10:00:01 to 23:00:01 while the engine is paused. That passes
  // the 12-hour reminder at 22:00:01 and none of the others.
  d.jump = 13 * kHour;
  d.engine.Advance(0.1f);
  d.engine.Pause(false);
  d.engine.Advance(0.1f);
  EXPECT_TRUE(d.Logged("notification expired: Play Now"));
  EXPECT_FALSE(d.Logged("notification delivered: Play Now")) << "not shown again by the game";
  EXPECT_TRUE(d.services->localNotifications->delivered().empty());
  const auto pending = d.Pending();
  // Six were pending: one expired while away and the unmarked one was cleared.
  ASSERT_EQ(pending.size(), 4u) << "the four later reminders, without the unmarked one";
  for (const PendingNotification& p : pending) {
    EXPECT_NE(p.notification.id, 77);
    EXPECT_TRUE(p.reschedule);
  }
  EXPECT_EQ(ToText(pending[0].notification.deliveryTime), "2026-12-29 10:00:01") << "queued again for its own time";
  EXPECT_EQ(d.engine.Find("NotificationToast"), nullptr) << "no toast for what was shown while away";
}

TEST(NotificationConsole, NothingIsScheduledWhileTheServiceIsNotReady) {
  ConsoleDevice d(Utc(10));
  // Readiness is taken away before the console exists, so neither its start nor the scheduling
  // after one second finds a ready service. Advancing 1.5 s makes sure that second has passed.
  d.services->localNotifications->SetReady(false);
  d.Start();
  d.engine.Advance(1.5f);
  EXPECT_TRUE(d.Pending().empty());
}

// ---- The ads stand-in --------------------------------------------------------------------------

TEST(LocalAds, LoadsTakeTheirTimeFillByChanceOrScriptAndServeOneShow) {
  Log log;
  LocalAds::Options o;
  o.loadSeconds = 0.5;
  // With a rate of 0 each load fails by chance alone. The fill scripted for "unit" further down
  // must take precedence over the rate for the next load to succeed.
  o.fillRate = 0;
  LocalAds ads(o, log);
  ads.Initialize("app");
  std::vector<std::string> events;
  AdCallbacks cb;
  cb.loaded = [&] { events.push_back("loaded"); };
  cb.failedToLoad = [&](const std::string& m) { events.push_back("failed " + m); };
  cb.failedToShow = [&](const std::string&) { events.push_back("failedToShow"); };
  cb.opened = [&] { events.push_back("opened"); };
  cb.closed = [&] { events.push_back("closed"); };
  auto ad = ads.Create(AdFormat::Interstitial, "unit", cb);
  ad->Load();
  // 0.4 s is short of the 0.5 s load time, and the next 0.1 s completes it exactly, so a load is
  // done as soon as the full time has been pumped.
  ads.Pump(0.4);
  EXPECT_TRUE(events.empty());
  ads.Pump(0.1);
  EXPECT_EQ(events, std::vector<std::string>{"failed No fill"});
  ads.ScriptFill("unit", true);
  ad->Load();
  ads.Pump(0.5);
  EXPECT_TRUE(ad->IsLoaded());
  ad->Show();
  ads.Pump(0.02);
  ASSERT_NE(ads.showing(), nullptr);
  ads.Close();
  ads.Pump(0.02);
  EXPECT_EQ(ads.showing(), nullptr);
  EXPECT_FALSE(ad->IsLoaded()) << "one show per load";
  // The load was used up by the first show, so this one must end in `failedToShow` instead of
  // opening the ad a second time.
  ad->Show();
  ads.Pump(0.02);
  EXPECT_EQ(events, (std::vector<std::string>{"failed No fill", "loaded", "opened", "closed", "failedToShow"}));
  // Counts loads begun, including the one that found no fill.
  EXPECT_EQ(ads.loadsStarted("unit"), 2);
}

TEST(LocalAds, ARewardedVideoPaysOnlyWhenWatchedToItsEnd) {
  Log log;
  LocalAds::Options o;
  // Even a load time of zero needs one `Pump` before the ad can be shown, hence the short pumps
  // after each `Load`.
  o.loadSeconds = 0;
  o.videoSeconds = 3;
  LocalAds ads(o, log);
  ads.Initialize("app");
  int rewards = 0, closes = 0;
  AdCallbacks cb;
  cb.earnedReward = [&](const std::string& type, double amount) {
    EXPECT_EQ(type, "coins");
    EXPECT_EQ(amount, 1);
    ++rewards;
  };
  cb.closed = [&] { ++closes; };
  auto early = ads.Create(AdFormat::Rewarded, "v", cb);
  early->Load();
  ads.Pump(0.02);
  early->Show();
  // Two of the three seconds are watched before the close. The two seconds pumped afterwards must
  // not count toward the video, although the sum would exceed its length.
  ads.Pump(2.0);
  ads.Close();
  ads.Pump(2.0);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(closes, 1);
  auto full = ads.Create(AdFormat::Rewarded, "v", cb);
  full->Load();
  ads.Pump(0.02);
  full->Show();
  ads.Pump(3.0);
  ads.Pump(0.02);
  EXPECT_EQ(rewards, 1);
  // The reward is paid while the video is still on screen; reaching the end does not close it.
  EXPECT_TRUE(ads.showing()->rewarded);
  // A handle dropped while its video plays hears nothing more.
  full.reset();
  ads.Close();
  ads.Pump(0.02);
  EXPECT_EQ(closes, 1);
}

// ---- Ad slots ------------------------------------------------------------------------------------

struct SlotDevice : Device {
  // The defaults give a fill on each load after 0.2 s. The app id and the slot table are set
  // before the first `Advance`, because the handler builds its slots from them once the engine
  // runs. That advance covers 0.1 s, so no slot has finished loading when a test begins.
  explicit SlotDevice(double fill = 1.0) : Device(Utc(10)) {
    services->localAds->SetFillRate(fill);
    services->localAds->SetLoadSeconds(0.2);
    SceneObject& o = engine.CreateObject("Monitization");
    handler = &o.Add<MonitizationHandler>();
    handler->appIdSetting = "ads-app";
    handler->m_MonitizationIDClass = {{"InGameInter", AdType::INTERSTITIAL, "inter-unit", "ios-inter"},
                                      {"Lobby", AdType::REWARD, "video-unit", "ios-video"},
                                      {"Bar", AdType::BANNER, "banner-unit", ""}};
    engine.Advance(0.1f);
  }
  LocalAds& ads() { return *services->localAds; }
  // Slots keep the order of the table: 0 is the interstitial, 1 the rewarded video and 2 the
  // banner. `at` throws for a wrong index instead of reading past the end.
  AdvertizementInstance& slot(size_t i) { return *handler->slots().at(i); }
  MonitizationHandler* handler = nullptr;
};

TEST(AdSlots, AnInterstitialIsShownOnlyWhenLoadedAndReloadsAfterItCloses) {
  SlotDevice d;
  EXPECT_EQ(d.handler->m_AppID, "ads-app");
  ASSERT_EQ(d.handler->slots().size(), 3u);
  // Only 0.1 s has passed and the load takes 0.2 s, so this request comes too early. It is
  // answered with a log line and is not kept for later, as nothing is showing once the load is
  // done.
  MonitizationEvent::ShowAdvertizment(d.engine, "InGameInter", AdType::INTERSTITIAL);
  EXPECT_TRUE(d.Logged("Interstitial is not ready yet"));
  EXPECT_EQ(d.ads().showing(), nullptr);
  d.engine.Advance(0.3f);
  MonitizationEvent::ShowAdvertizment(d.engine, "InGameInter", AdType::REWARD);
  d.engine.Advance(0.05f);
  EXPECT_EQ(d.ads().showing(), nullptr) << "the right call id with another type is ignored";
  // The second round can succeed only if the slot began a new load by itself when the first ad
  // closed. The 0.3 s after the close leaves room for that load's 0.2 s.
  for (int match = 0; match < 2; ++match) {
    MonitizationEvent::ShowAdvertizment(d.engine, "InGameInter", AdType::INTERSTITIAL);
    d.engine.Advance(0.05f);
    ASSERT_NE(d.ads().showing(), nullptr) << "match " << match;
    EXPECT_EQ(d.ads().showing()->format, AdFormat::Interstitial);
    d.engine.Find("AdCloseButton")->Get<Button>()->onClick.Invoke();
    d.engine.Advance(0.3f);
  }
  EXPECT_EQ(d.ads().loadsStarted("banner-unit"), 0) << "banner slots load nothing";
}

TEST(AdSlots, FailedLoadsWaitOneSecondDoublingToAMinute) {
  LoadBackoff b;
  std::vector<float> waits;
  for (int i = 0; i < 9; ++i) waits.push_back(b.NextDelay());
  // The wait doubles until the seventh failure, where 64 is cut to 60 and stays there. `Reset`
  // brings it back to 1.
  EXPECT_EQ(waits, (std::vector<float>{1, 2, 4, 8, 16, 32, 60, 60, 60}));
  b.Reset();
  EXPECT_EQ(b.NextDelay(), 1);

  SlotDevice d(0.0);
  d.engine.Advance(0.2f);  // the first loads fail
  EXPECT_EQ(d.slot(0).lastRetryDelay(), 1);
  const int first = d.ads().loadsStarted("inter-unit");
  // No second load has begun after 1.2 s of engine time in all. It has by 1.4 s, and by 1.7 s it
  // has failed too and the wait is 2 s. The last advance of 2.5 s covers that wait and the 0.2 s
  // load, which now fills.
  d.engine.Advance(0.9f);
  EXPECT_EQ(d.ads().loadsStarted("inter-unit"), first) << "no load again at once";
  d.engine.Advance(0.2f);
  EXPECT_EQ(d.ads().loadsStarted("inter-unit"), first + 1);
  d.engine.Advance(0.3f);
  EXPECT_EQ(d.slot(0).lastRetryDelay(), 2);
  d.ads().SetFillRate(1.0);
  d.engine.Advance(2.5f);
  EXPECT_TRUE(d.slot(0).mInterstitialAd->IsLoaded());
}

TEST(AdSlots, ARewardedSlotPassesItsOwnRewardOnceAndItsWatchEndsOnClose) {
  SlotDevice d;
  std::vector<std::string> rewards;
  // The listener gets the slot's call id, so whoever raised "Lobby" can tell its own reward from
  // that of another slot.
  d.engine.Context<MonitizationEvent>().OnRewardReceived.Add([&](const std::string& id) { rewards.push_back(id); });
  d.engine.Advance(0.3f);
  AdvertizementInstance& video = d.slot(1);
  // Closed without a reward: no reward, the watch stops, the next video loads.
  MonitizationEvent::ShowAdvertizment(d.engine, "Lobby", AdType::REWARD);
  d.engine.Advance(0.1f);
  EXPECT_TRUE(video.watching());
  d.ads().Close();
  d.engine.Advance(0.1f);
  EXPECT_FALSE(video.watching());
  EXPECT_TRUE(rewards.empty());
  d.engine.Advance(0.3f);
  ASSERT_TRUE(video.mRewardedAd->IsLoaded());
  // Watched to the end: passed on once under the slot's own call id.
  MonitizationEvent::ShowAdvertizment(d.engine, "Lobby", AdType::REWARD);
  // The length is taken from the options, with 0.6 s to spare, so the video surely reaches its end
  // whatever its default length is.
  d.engine.Advance(static_cast<float>(d.ads().options().videoSeconds) + 0.6f);
  d.ads().Close();
  // A further second after the close gives a repeated reward time to show up; the list must still
  // hold a single "Lobby".
  d.engine.Advance(1.0f);
  EXPECT_EQ(rewards, std::vector<std::string>{"Lobby"});
  EXPECT_FALSE(video.watching());
  EXPECT_FALSE(video.eligibleForReward);
  EXPECT_FALSE(d.slot(0).eligibleForReward) << "the interstitial slot has a flag of its own";
}

TEST(AdSlots, ASecondBootstrapRemovesItselfAndTheHubsRaiseNothingAlone) {
  SlotDevice d;
  // The second handler must give way to the first: `instance` still answers the first one, the
  // newcomer's object is gone from the scene, and the slots stay at three.
  d.engine.CreateObject("Monitization2").Add<MonitizationHandler>();
  d.engine.Advance(0.1f);
  EXPECT_EQ(MonitizationHandler::instance(d.engine), d.handler);
  EXPECT_EQ(d.engine.Find("Monitization2"), nullptr);
  EXPECT_EQ(d.handler->slots().size(), 3u);
  Engine alone;
  // Raised three times in all: before anyone listens, with one listener, and after that listener
  // is removed by its id. Only the middle one is counted, and the other two must pass without
  // effect.
  GameEvents::SkipAdd(alone);
  MonitizationEvent::ShowAdvertizment(alone, "x", AdType::INTERSTITIAL);
  int skipped = 0;
  const int64_t id = alone.Context<GameEvents>().OnAddSkipped.Add([&] { ++skipped; });
  GameEvents::SkipAdd(alone);
  alone.Context<GameEvents>().OnAddSkipped.Remove(id);
  GameEvents::SkipAdd(alone);
  EXPECT_EQ(skipped, 1);
}

// ---- The coin video's daily limit --------------------------------------------------------------

TEST(CoinVideoLimit, CountsLocalCalendarDaysAndNeverGoesBelowZero) {
  struct Case {
    const char* what;
    CoinVideoLimitStore stored;
    int64_t now;
    int offsetHours;
    int32_t want;
  } const cases[] = {
      {"first run", {false, 0, ""}, Utc(10), 0, 5},
      {"views left stay", {true, 3, ""}, Utc(10), 0, 3},
      {"used up today", {true, 0, CoinVideoShowTime(Utc(9))}, Utc(23), 0, 0},
      {"used up yesterday", {true, 0, CoinVideoShowTime(Utc(9, 0, 0, 27))}, Utc(0, 1), 0, 5},
      {"the same day of the next month", {true, 0, CoinVideoShowTime(Utc(9, 0, 0, 5, 11))}, Utc(9, 0, 0, 5, 12), 0, 5},
      {"23:00 UTC is 01:00 next day two hours east", {true, 0, CoinVideoShowTime(Utc(23, 0, 0, 27))}, Utc(23, 30, 0, 27), 2, 0},
      {"two hours east, the local day has turned", {true, 0, CoinVideoShowTime(Utc(21, 0, 0, 27))}, Utc(23, 30, 0, 27), 2, 5},
      {"a negative count from an older version", {true, -3, CoinVideoShowTime(Utc(9))}, Utc(10), 0, 0},
      {"an unreadable time", {true, 0, "yesterday"}, Utc(10), 0, 5},
      {"a time without the UTC mark", {true, 0, "638000000000000000"}, Utc(10), 0, 5},
      {"a count above the day's", {true, 40, ""}, Utc(10), 0, 5},
  };
  for (const Case& c : cases) {
    DeviceClock clock;
    // The zone decides the date. Two hours east, 21:00 UTC on the 27th is 23:00 that day and 23:30
    // UTC is already 01:30 on the 28th, so the views return. A video at 23:00 UTC falls on the
    // 28th as well, so they stay used up.
    clock.utcOffsetSeconds = [h = c.offsetHours](int64_t) { return h * 3600; };
    std::string warning;
    EXPECT_EQ(CoinVideoLimitAtLobbyLoad(c.stored, c.now, clock, &warning), c.want) << c.what;
  }
  EXPECT_EQ(CoinVideoLimitAfterView(5), 4);
  EXPECT_EQ(CoinVideoLimitAfterView(1), 0);
  // A view at zero or below must not count further down, or a stored negative number would keep
  // growing.
  EXPECT_EQ(CoinVideoLimitAfterView(0), 0);
  EXPECT_EQ(CoinVideoLimitAfterView(-2), 0);
}

TEST(CoinVideoLimit, TheCoinTextFollowsTheLanguage) {
  EXPECT_EQ(CoinRewardText(150, "English (United States)"), "150 Coins!");
  EXPECT_EQ(CoinRewardText(15, "German"), "15 Münzen!");
  EXPECT_EQ(CoinRewardText(15, "Chinese (Simplified)"), "15 硬币");
  // Unlike the reminder texts, an unknown language does not fall back to English here but gives a
  // single space.
  EXPECT_EQ(CoinRewardText(15, "Klingon"), " ");
}

// ---- The offer-wall stand-in -------------------------------------------------------------------

TEST(LocalOfferWall, RequestsTakeTheirTimeFailOffLineAndShowOnce) {
  // Writes each callback into one list, so the test can compare the order of events as well as
  // their content. Purchase requests are ignored because the test raises none.
  struct Heard : OfferWallListener {
    std::vector<std::string> e;
    void OnRequestSucceeded(const std::string& p) override { e.push_back("ok " + p); }
    void OnRequestFailed(const std::string& p, const std::string&) override { e.push_back("fail " + p); }
    void OnContentReady(const std::string& p) override { e.push_back("ready " + p); }
    void OnContentShown(const std::string& p) override { e.push_back("shown " + p); }
    void OnContentDismissed(const std::string& p) override { e.push_back("dismissed " + p); }
    void OnClicked(const std::string& p) override { e.push_back("clicked " + p); }
    void OnPurchaseRequest(const std::string&, OfferWallActionRequest, const std::string&) override {}
    void OnRewardRequest(const std::string& p, OfferWallActionRequest r, const std::string& item, int32_t q) override {
      e.push_back("reward " + p + " " + item + " " + std::to_string(q) + " #" + std::to_string(r.id));
    }
  } heard;
  Log log;
  LocalOfferWall wall({}, log);
  wall.SetListener(&heard);
  EXPECT_FALSE(wall.CreatePlacement(""));
  ASSERT_TRUE(wall.CreatePlacement("Coins"));
  wall.SetOffline(true);
  // This request is pumped to its end while off line and must fail. The second one, made on line,
  // needs 0.4 s and 0.1 s together to reach the same 0.5 s.
  wall.RequestContent("Coins");
  wall.Pump(0.5);
  wall.SetOffline(false);
  wall.RequestContent("Coins");
  wall.Pump(0.4);
  wall.Pump(0.1);
  ASSERT_TRUE(wall.IsContentAvailable("Coins"));
  wall.ShowContent("Coins");
  wall.CompleteOffer();
  wall.Dismiss();
  wall.Pump(0.02);
  EXPECT_EQ(heard.e, (std::vector<std::string>{"fail Coins", "ok Coins", "ready Coins", "shown Coins",
                                               "reward Coins coins 100 #1", "dismissed Coins"}));
  EXPECT_FALSE(wall.IsContentAvailable("Coins"));
  // Dismissing the wall does not settle the reward. Its request stays open under id 1 until
  // `CompleteActionRequest` is called with that id.
  EXPECT_EQ(wall.openActionRequests().size(), 1u);
  wall.CompleteActionRequest({1});
  EXPECT_TRUE(wall.openActionRequests().empty());
}

// ---- Asset bundles -------------------------------------------------------------------------

TEST(Bundles, AddressesEncodeTheNameAndPlatformItemsChooseThisPlatform) {
  EXPECT_EQ(BundleAddress("https://pool.example/", "table one"), "https://pool.example/Asset/Android/table%20one.bundle");
  // Slashes and the question mark are percent-encoded, so the whole name stays a single path
  // segment and can neither climb out of the platform folder nor start a query.
  EXPECT_EQ(BundleAddress("https://pool.example/", "a/../b?c"), "https://pool.example/Asset/Android/a%2F..%2Fb%3Fc.bundle");
  EXPECT_EQ(BundleManifestAddress("http://127.0.0.1:8/"), "http://127.0.0.1:8/Asset/Android/manifest.json");
  BBundleObject r;
  r._url = "plain";
  EXPECT_EQ(r.Url(), "plain");
  r.PlatformIndependant = true;
  // With the platform flag set, `_url` is no longer used. Two items match this platform and the
  // later one wins, so the result is "last" and not "first".
  r.PlatformItems = {{kBundlePlatform, "first"}, {1, "other"}, {kBundlePlatform, "last"}};
  EXPECT_EQ(r.Url(), "last");
  // `rfind` with position 0 can match only at the very start, so this checks the beginning of the
  // text.
  EXPECT_EQ(r.ToString("Loader").rfind("Bundle Object { ", 0), 0u);
  for (const char* ok : {"table", "cloth_2", "a.b-c"}) EXPECT_TRUE(IsBundleName(ok)) << ok;
  for (const char* bad : {"", ".hidden", "a/b", "a b", "..", "x%2F"}) EXPECT_FALSE(IsBundleName(bad)) << bad;
  EXPECT_EQ(GetTypeOfAsset(BBundleAssetType::PictureTexture), "Texture2D");
}

TEST(Bundles, FilesAndManifestsReadBackAndBadOnesAreRefused) {
  Log log;
  log.SetSink([](LogLevel, const std::string&) {});
  // The second asset holds the byte 0x89, which is not valid UTF-8 by itself, so the data has to
  // be encoded before it goes into the JSON text.
  const std::vector<BundleAsset> assets = {{"rules", "TextAsset", "Call the pocket"}, {"cloth", "Texture2D", "\x89PNG"}};
  auto back = ReadBundle(WriteBundle(assets), log);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ((*back)[0].data, "Call the pocket");
  EXPECT_FALSE(ReadBundle("[1,2]", log));
  // A file of the wrong shape is refused as a whole, but a bad asset in a well-formed one is only
  // left out. Data that cannot be decoded and a name that is a number both go, leaving an empty
  // list instead of no result.
  EXPECT_EQ(ReadBundle(R"({"assets":[{"name":"x","type":"TextAsset","data":"%%%"},{"name":1}]})", log)->size(), 0u);
  auto manifest = ReadManifest(WriteManifest({{"table", 1, 3, "ab"}}), log);
  ASSERT_TRUE(manifest);
  EXPECT_EQ((*manifest)[0].name, "table");
  // The manifest does the same: the entry whose name holds a slash is skipped and the rest is
  // still read.
  EXPECT_EQ(ReadManifest(R"({"bundles":[{"name":"../x","version":1,"size":1,"sha256":""}]})", log)->size(), 0u);
}

TEST(Bundles, ARequestForAnUnlistedBundleChangesNothingAndTheProgressReadsZero) {
  Engine engine;
  engine.log().SetSink([](LogLevel, const std::string&) {});
  // The first call creates the manager for this engine, and later calls must return that same
  // object.
  BBundleManager* m = BBundleManager::Instance(engine);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(BBundleManager::Instance(engine), m);
  int events = 0;
  // One counter serves both events, so a final zero shows that the refused request neither started
  // nor completed a download.
  m->DownloadCompleted.Add([&] { ++events; });
  m->DownloadStarted.Add([&] { ++events; });
  SceneObject& o = engine.CreateObject("Loader");
  // The loader removes itself during the next `Advance`, so this reference must not be used after
  // that.
  BBundleLoader& empty = o.Add<BBundleLoader>();
  (void)empty;
  SceneObject& bar = engine.CreateObject("Progress");
  ProgressUI& progress = bar.Add<ProgressUI>();
  progress.percent = &engine.CreateObject("Percent", &bar).Add<Text>();
  engine.Advance(0.1f);
  EXPECT_EQ(o.Get<BBundleLoader>(), nullptr) << "a loader without an address removes itself";
  BBundleObject bad;
  bad._url = "../secret";
  // The name is not a valid bundle name and no manifest lists it, so the call must leave no trace:
  // no event, no bundle, and the progress text still at 0%.
  m->LoadBundle(bad);
  engine.Advance(0.1f);
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(m->Bundles().empty());
  EXPECT_EQ(m->GetAssetOfType("rules", kTextAssetType), nullptr);
  EXPECT_EQ(progress.percent->text, "Loading 0% ...");
}

}  // namespace
}  // namespace pool
