/*
 * Keeps a list of pending notifications, mirrors it to a JSON file, and moves entries out as the
 * clock reaches their delivery time. In the foreground Pump hands due entries to onDelivered;
 * those that fall due in the background, or before the constructor loads the file, go to expired_
 * and reach onExpired at the next foreground Pump. Changes to pending_ are followed by Save, so
 * the file matches the list. Channels are not in the file, so they must be registered in each run
 * before Schedule accepts anything for them.
 */
#include "services/local_notifications.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/log.h"

namespace pool {

namespace {
constexpr size_t kDeliveredKept = 50;
}

LocalNotifications::LocalNotifications(std::filesystem::path file, const DeviceClock& clock, Log& log)
    : file_(std::move(file)), clock_(clock), log_(log) {
  if (file_.empty()) return;
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  pending_ = Decode(text.str(), log_);
  // What came due while the game was away was shown by the system then.
  ExpireDue();
  // New ids start above the highest one still pending: with 1003 in the list the next is 1004.
  // With lower ids or none it stays at 1000.
  for (const PendingNotification& p : pending_) nextId_ = std::max(nextId_, p.notification.id + 1);
}

// An entry due exactly now counts as due. The file is rewritten only if something moved.
void LocalNotifications::ExpireDue() {
  const LocalTime now = clock_.LocalNow();
  const size_t before = expired_.size();
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->notification.deliveryTime <= now) {
      expired_.push_back(it->notification);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  if (expired_.size() != before) Save();
}

void LocalNotifications::AppPaused(bool paused) {
  if (paused == background_) return;
  background_ = paused;
  if (paused) return;
  // Runs before the clearing below, so that what came due in the background is reported rather
  // than cleared.
  ExpireDue();
  if (mode_ == NotificationOperatingMode::Keep || pending_.empty()) return;
  // Back in the foreground: the pending list is cleared, and in the
  // rescheduling mode the marked ones go back in for their own time, under
  // their own ids.
  std::vector<PendingNotification> cleared;
  cleared.swap(pending_);
  if (mode_ == NotificationOperatingMode::ClearAndReschedule)
    for (PendingNotification& p : cleared)
      if (p.reschedule) pending_.push_back(std::move(p));
  // cleared still has its full size after its marked entries are moved out, so three pending with
  // one marked logs 3 cleared and 1 queued again.
  log_.Info("notifications: back in the foreground; " + std::to_string(cleared.size()) + " pending cleared, " +
            std::to_string(pending_.size()) + " queued again");
  Save();
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) { channels_[channel.id] = channel; }

std::optional<GameNotification> LocalNotifications::NewNotification() {
  if (!ready_) return std::nullopt;
  return GameNotification{};
}

// The returned pointer points into pending_, so it holds only until the list next changes. A
// delivery time already past is accepted and falls due at once.
PendingNotification* LocalNotifications::Schedule(const GameNotification& notification) {
  if (!ready_) {
    log_.Warning("notifications: the service is not ready; \"" + notification.title + "\" is not scheduled");
    return nullptr;
  }
  if (channels_.count(notification.channelId) == 0) {
    log_.Warning("notifications: no channel \"" + notification.channelId + "\"; \"" + notification.title +
                 "\" is not scheduled");
    return nullptr;
  }
  GameNotification n = notification;
  // An id of 0 asks for a fresh one; any other is kept as the caller gave it.
  if (n.id == 0) n.id = nextId_++;
  // One pending notification per id: a new one replaces the old.
  std::erase_if(pending_, [&](const PendingNotification& p) { return p.notification.id == n.id; });
  // The reschedule mark starts off, even when this replaces a marked entry.
  pending_.push_back({n, false});
  log_.Info("notifications: \"" + n.title + "\" (id " + std::to_string(n.id) + ") at " + ToText(n.deliveryTime));
  Save();
  return &pending_.back();
}

// Changes the mark and saves it, which writing through the pointer from Schedule would not do by
// itself.
void LocalNotifications::SetReschedule(int32_t id, bool reschedule) {
  for (PendingNotification& p : pending_)
    if (p.notification.id == id && p.reschedule != reschedule) {
      p.reschedule = reschedule;
      Save();
    }
}

// An unknown id changes nothing and writes no file. An entry already moved to expired_ is still
// reported.
void LocalNotifications::Cancel(int32_t id) {
  const size_t before = pending_.size();
  std::erase_if(pending_, [&](const PendingNotification& p) { return p.notification.id == id; });
  if (pending_.size() != before) Save();
}

void LocalNotifications::Pump() {
  // In the background the system shows what comes due; the game hears of it on its return.
  if (background_) {
    ExpireDue();
    return;
  }
  if (!expired_.empty()) {
    std::vector<GameNotification> expired;
    // Swapped out first, so a callback that leads to more expiries does not disturb this loop.
    expired.swap(expired_);
    for (const GameNotification& n : expired)
      if (onExpired) onExpired(n);
  }
  // Read after the expiry callbacks, so something they schedule for this moment can still be
  // delivered in this Pump.
  const LocalTime now = clock_.LocalNow();
  std::vector<GameNotification> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->notification.deliveryTime <= now) {
      due.push_back(it->notification);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  if (due.empty()) return;
  // The due entries leave both the list and the file before any callback runs. A callback may
  // therefore schedule or cancel freely, and a game that stops in one does not get the same
  // entries again at the next start.
  Save();
  for (const GameNotification& n : due) {
    log_.Info("notifications: delivered \"" + n.title + "\"");
    delivered_.push_back(n);
    // The 51st delivery pushes out the oldest.
    if (delivered_.size() > kDeliveredKept) delivered_.pop_front();
    if (onDelivered) onDelivered(n);
  }
}

std::string LocalNotifications::Encode(const std::vector<PendingNotification>& pending) {
  nlohmann::json list = nlohmann::json::array();
  for (const PendingNotification& p : pending) {
    const GameNotification& n = p.notification;
    nlohmann::json j{{"id", n.id},           {"title", n.title},         {"body", n.body},
                     {"delivery", n.deliveryTime.micros}, {"channel", n.channelId}, {"smallIcon", n.smallIcon},
                     {"largeIcon", n.largeIcon}, {"reschedule", p.reschedule}};
    // Left out when unset, so Decode can tell no badge from a badge of 0.
    if (n.badgeNumber) j["badge"] = *n.badgeNumber;
    list.push_back(std::move(j));
  }
  return list.dump(1);
}

std::vector<PendingNotification> LocalNotifications::Decode(const std::string& text, Log& log) {
  std::vector<PendingNotification> out;
  // With exceptions turned off, broken text gives a discarded value, which is not an array and so
  // ends in the warning below.
  const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
  if (!list.is_array()) {
    log.Warning("notifications: the pending list is not readable; starting with none");
    return out;
  }
  for (const nlohmann::json& j : list) {
    // The try sits inside the loop, so a missing field or wrong type costs only that entry. The
    // icons, badge and reschedule mark may be absent.
    try {
      PendingNotification p;
      GameNotification& n = p.notification;
      n.id = j.at("id").get<int32_t>();
      n.title = j.at("title").get<std::string>();
      n.body = j.at("body").get<std::string>();
      n.deliveryTime.micros = j.at("delivery").get<int64_t>();
      n.channelId = j.at("channel").get<std::string>();
      n.smallIcon = j.value("smallIcon", "");
      n.largeIcon = j.value("largeIcon", "");
      if (j.contains("badge")) n.badgeNumber = j.at("badge").get<int32_t>();
      p.reschedule = j.value("reschedule", false);
      // Schedule reads 0 as a request for a new id, so a stored entry must have a positive one.
      if (n.id <= 0) throw std::invalid_argument("id");
      out.push_back(std::move(p));
    } catch (const std::exception&) {
      log.Warning("notifications: a pending entry is not readable; dropped");
    }
  }
  return out;
}

void LocalNotifications::Save() {
  if (file_.empty()) return;
  // Written beside and renamed over, so a cut-off write never leaves half a list.
  const std::filesystem::path tmp = file_.string() + ".tmp";
  {
    // The inner block closes the stream before the rename, so the buffered text has gone out to
    // the file by then.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << Encode(pending_);
    if (!out) {
      log_.Warning("notifications: the pending list could not be written");
      return;
    }
  }
  std::error_code ec;
  // The error code form does not throw; on failure the earlier list stays in place and the game
  // goes on.
  std::filesystem::rename(tmp, file_, ec);
  if (ec) log_.Warning("notifications: the pending list could not be kept: " + ec.message());
}

}  // namespace pool
