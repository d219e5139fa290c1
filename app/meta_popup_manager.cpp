/*
 * Decides whether an information popup may show, plays it in after a delay and passes control on
 * when it closes. ShowMetaPopup asks CanShowMetaPopup, which compares the wall clock with the time
 * stored in the preferences and records the new one; an accepted request then starts the Showing
 * routine, which waits, plays the sound and reveals the frame. CloseCurrentPopup hides everything
 * and runs the stored callback, which after the crowns also requests the cues. The steps share
 * _currentPopupType and _afterClose, so the order in which these are read and replaced matters.
 * BuildMetaPopups must fill in the manager's objects before its first frame.
 */
#include "app/meta_popup_manager.h"

#include <array>
#include <cstdio>
#include <ctime>

#include "app/audio_souces_manager.h"
#include "app/popup_animator.h"
#include "app/screen_parts.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"

namespace pool {

using Type = MetaPopupManager::MetaPopupType;

// ---- The stored time ----------------------------------------------------------------

std::string_view MetaPopupManager::TypeName(MetaPopupType type) {
  // These spellings are part of the preference keys. Changing one loses the stored time of that
  // kind, which would then count as never shown.
  switch (type) {
    case Type::CROWNS: return "CROWNS";
    case Type::CUES: return "CUES";
    case Type::POOLCUP: return "POOLCUP";
    case Type::WORLDCUP: return "WORLDCUP";
    case Type::NONE: break;
  }
  return "NONE";
}

std::string MetaPopupManager::LastShowKey(MetaPopupType type) { return std::string(TypeName(type)) + "_LastShowDate"; }

std::string MetaPopupManager::FormatShowTime(WallTime t) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  // UTC keeps the stored value independent of the device's time zone, so travelling does not shift
  // the interval.
  gmtime_r(&seconds, &tm);
  char text[80];  // room for any int the fields could hold, so the compiler sees no cut
  // tm_year counts from 1900 and tm_mon from 0, so June 2030 is held as 130 and 5. The zero
  // padding yields the 20 characters that ParseShowTime insists on.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

std::optional<MetaPopupManager::WallTime> MetaPopupManager::ParseShowTime(std::string_view text) {
  // yyyy-MM-ddTHH:mm:ssZ, and nothing else: a locale's form is not guessed at.
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != 'Z')
    return std::nullopt;
  // Any character that is not a digit gives -1, which the range checks below reject for every
  // field, so no separate error path is needed.
  auto digits = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      v = v * 10 + (text[i] - '0');
    }
    return v;
  };
  const int y = digits(0, 4), mo = digits(5, 2), d = digits(8, 2), h = digits(11, 2), mi = digits(14, 2),
            s = digits(17, 2);
  // February is given 29 days here so that a leap day passes; whether the year has one is settled
  // by the round trip further down.
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it indexes kDays, and the short circuit keeps a month of 0 or 13
  // from reading outside the table.
  if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > kDays[static_cast<size_t>(mo - 1)] || h < 0 || h > 23 ||
      mi < 0 || mi > 59 || s < 0 || s > 59)
    return std::nullopt;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // timegm reads the fields as UTC, matching gmtime_r in FormatShowTime. mktime would shift the
  // result by the local offset.
  const std::time_t t = timegm(&tm);
  // timegm moves 29 February of a common year on to 1 March: refused as not a date.
  std::tm back{};
  gmtime_r(&t, &back);
  if (back.tm_mday != d) return std::nullopt;
  return std::chrono::system_clock::from_time_t(t);
}

// ---- Life -----------------------------------------------------------------------------

MetaPopupManager* MetaPopupManager::Instance(Engine& engine) { return engine.Context<Statics>().Instance; }

void MetaPopupManager::OnCreate() {
  Statics& s = engine().Context<Statics>();
  // A newer manager takes over and the older one goes together with its whole object, popups
  // included.
  if (s.Instance != nullptr && s.Instance != this) engine().Remove(s.Instance->object());
  s.Instance = this;
}

void MetaPopupManager::OnRemove() {
  Statics& s = engine().Context<Statics>();
  // An older manager removed after a newer one has taken the slot must not clear the newer one's
  // entry.
  if (s.Instance == this) s.Instance = nullptr;
}

// Done on the first frame rather than in OnCreate because BuildMetaPopups assigns the frame and
// the logos only after it has added this component.
void MetaPopupManager::OnFirstFrame() {
  if (!_poolCupLogos.empty() && _poolCupLogos.front() != nullptr) _poolCupLogos.front()->SetActive(true);
  if (_metaPopup != nullptr) _popupAnimator = _metaPopup->Get<PopUpAnimator>();
}

// ---- Showing ----------------------------------------------------------------------------

bool MetaPopupManager::CanShowMetaPopup(MetaPopupType pType) {
  // A true answer has a side effect: the time is written, so asking again straight away is refused
  // while the interval is zero or more. Call it once per request.
  Preferences& prefs = engine().prefs();
  const std::string key = LastShowKey(pType);
  const WallTime t = now();
  if (prefs.HasKey(key)) {
    std::optional<WallTime> last = ParseShowTime(prefs.GetString(key));
    if (last) {
      // Fractions count: 24 hours and one minute is about 24.017, which passes an interval of 24,
      // while exactly 24 does not.
      const double hours = std::chrono::duration<double, std::ratio<3600>>(t - *last).count();
      // Strictly more than the interval; a clock moved back gives negative hours.
      if (hours <= engine().Context<GlobalInfo>().metaShowInterval) return false;
    } else {
      engine().log().Warning("timed popup: the last showing of " + std::string(TypeName(pType)) +
                             " does not read; it counts as never shown");
    }
  }
  // The time recorded is that of the request, not of the popup appearing. A request cancelled
  // during its delay therefore still uses up the interval.
  prefs.SetString(key, FormatShowTime(t));
  prefs.Save();
  return true;
}

void MetaPopupManager::ShowMetaPopup(float delay, MetaPopupType pType, std::function<void()> beforeShow,
                                     std::function<void()> afterClose) {
  // Replaces the callback of any earlier request, which then does not run.
  _afterClose = std::move(afterClose);
  if (!CanShowMetaPopup(pType)) {
    // The member is emptied before the call, so the callback may itself request another popup
    // without its new callback being lost. A refused request leaves a popup already shown or
    // waiting as it is.
    if (_afterClose) std::exchange(_afterClose, {})();
    return;
  }
  if (beforeShow) beforeShow();
  // Must come before StartRoutine: it stops all of the manager's routines, which ends an earlier
  // wait but would also end the new one.
  DisableAllPopups();
  StartRoutine(Showing(delay, pType));
}

Routine MetaPopupManager::Showing(float delay, MetaPopupType pType) {
  co_await Wait(delay);
  if (AudioSoucesManager* audio = AudioSoucesManager::Instance(engine())) audio->PlayMetaPopupAudio();
  co_await Wait(kSoundLead);
  // Uses the previous kind, so it has to run before EnablePopup overwrites _currentPopupType.
  DisableCurrentPopup();
  EnablePopup(pType);
  if (_metaPopup != nullptr) _metaPopup->SetActive(true);
  if (_popupAnimator != nullptr) _popupAnimator->AnimateOut();
}

void MetaPopupManager::CloseCurrentPopup(MetaPopupType nextPopupType, float nextPopupDelay) {
  DisableMetaPopup();
  DisableCurrentPopup();
  // Hiding does not reset _currentPopupType, which is why the closed kind can still be read here.
  // A next kind other than NONE skips the cues step.
  if (nextPopupType == Type::NONE && _currentPopupType == Type::CROWNS) {
    std::function<void()> callers = std::move(_afterClose);
    // Wraps the caller's callback instead of replacing it, so it runs first and the cues are
    // requested afterwards. The cues still have to pass their own interval.
    _afterClose = [this, callers = std::move(callers), nextPopupDelay] {
      if (callers) callers();
      ShowMetaPopup(nextPopupDelay, Type::CUES);
    };
  }
  // Taken before it runs: a second close (or the cues step replacing it) runs nothing twice.
  if (_afterClose) std::exchange(_afterClose, {})();
}

// ---- Hiding and showing the objects --------------------------------------------------------

SceneObject* MetaPopupManager::PopupOf(MetaPopupType type) const {
  const int k = static_cast<int>(type);
  // Kinds count from 1 and entries from 0: CROWNS (1) is entry 0 and WORLDCUP (4) is entry 3. NONE
  // and kinds without an entry give null, which callers skip.
  if (k < 1 || static_cast<size_t>(k) > _metaPopups.size()) return nullptr;
  return _metaPopups[static_cast<size_t>(k - 1)];
}

void MetaPopupManager::DisableAllPopups() {
  for (SceneObject* popup : _metaPopups)
    if (popup != nullptr) popup->SetActive(false);
  StopAllRoutines();
}

void MetaPopupManager::DisableMetaPopup() {
  if (_metaPopup != nullptr) _metaPopup->SetActive(false);
}

void MetaPopupManager::DisableCurrentPopup() {
  if (SceneObject* popup = PopupOf(_currentPopupType)) popup->SetActive(false);
}

void MetaPopupManager::EnablePopup(MetaPopupType pType) {
  if (SceneObject* popup = PopupOf(pType)) popup->SetActive(true);
  // Set even when the kind has no object, so a later close still knows which kind was current.
  _currentPopupType = pType;
}

// ---- The frame and its four kinds ------------------------------------------------------------

MetaPopupManager& BuildMetaPopups(Engine& engine, SceneObject& parent) {
  using namespace screen;
  SceneObject& holder = engine.CreateObject("MetaPopups", &parent);
  // The manager sits on the holder, which stays active. Only the frame below it is hidden and
  // shown, so hiding it leaves the object that runs the waits alone.
  MetaPopupManager& manager = holder.Add<MetaPopupManager>();
  SceneObject& frame = Panel(engine, "MetaPopup", &holder, {660, 420}, {0, 0}, {0.06f, 0.16f, 0.12f, 0.99f});
  frame.Add<PopUpAnimator>();
  manager._metaPopup = &frame;
  struct Kind {
    const char* name;
    const char* title;
    const char* line;
  };
  // The order must match MetaPopupType, because PopupOf finds a popup by its position alone.
  const Kind kinds[] = {
      {"CrownsPopup", "Crowns", "Win matches to earn crowns and climb the ranks."},
      {"CuesPopup", "Cues", "Better cues aim further and strike harder. Find them in the shop."},
      {"PoolCupPopup", "Pool Cup", "Win a tournament final to lift the Pool Cup."},
      {"WorldCupPopup", "World Cup", "The best players of every country meet in the World Cup."},
  };
  for (const Kind& k : kinds) {
    SceneObject& popup = engine.CreateObject(k.name, &frame);
    popup.rect().sizeAdjust = {620, 300};
    popup.rect().offset = {0, 40};
    Label(engine, std::string(k.name) + "Title", &popup, {600, 60}, {0, 90}, k.title, 38).bold = true;
    Label(engine, std::string(k.name) + "Line", &popup, {580, 120}, {0, 0}, k.line, 26);
    // Each kind is hidden on its own as well as by the frame, so showing the frame reveals just
    // the kind that was enabled.
    popup.SetActive(false);
    manager._metaPopups.push_back(&popup);
  }
  SceneObject& logo = Panel(engine, "PoolCupLogo", &frame, {80, 80}, {250, 150}, {0.96f, 0.8f, 0.3f, 1});
  logo.SetActive(false);
  manager._poolCupLogos.push_back(&logo);
  // The reference stays usable because the button lives below the holder that carries the manager.
  MakeButton(engine, "CloseMetaPopup", &frame, {240, 60}, {0, -160}, "OK", [&manager] {
    manager.CloseCurrentPopup(MetaPopupManager::MetaPopupType::NONE, 0);
  });
  frame.SetActive(false);
  return manager;
}

}  // namespace pool
