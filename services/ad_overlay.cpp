/*
 * Draws the local ad, the offer wall and notification toasts over the game. Build creates the
 * canvas once, with its panels hidden, and stores pointers to the parts that change. OnFrameEnd
 * then polls the services in AdServices and sets texts, progress bar and visibility from what it
 * finds. Buttons only call a service; they do not hide a panel themselves, which happens when a
 * later poll sees the changed state.
 */
#include "services/ad_overlay.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "services/ad_services.h"

namespace pool {

namespace {

SceneObject& Box(Engine& e, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at, Color color) {
  SceneObject& o = e.CreateObject(name, parent);
  o.rect().sizeAdjust = size;
  o.rect().offset = at;
  o.Add<Image>().color = color;
  return o;
}

SceneObject& Stretched(Engine& e, const std::string& name, SceneObject* parent) {
  SceneObject& o = e.CreateObject(name, parent);
  // Anchors on opposite corners with no size adjustment make the object cover its parent exactly,
  // whatever the parent's size.
  o.rect().anchorFrom = {0, 0};
  o.rect().anchorTo = {1, 1};
  o.rect().sizeAdjust = {0, 0};
  return o;
}

Text& Words(Engine& e, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at, const std::string& text,
            float fontSize) {
  SceneObject& o = e.CreateObject(name, parent);
  o.rect().sizeAdjust = size;
  o.rect().offset = at;
  Text& t = o.Add<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = {1, 1, 1, 1};
  return t;
}

Button& Press(Engine& e, const std::string& name, SceneObject* parent, Vec2 at, const std::string& caption,
              std::function<void()> onClick) {
  SceneObject& o = Box(e, name, parent, {220, 56}, at, {0.96f, 0.72f, 0.2f, 1});
  Button& b = o.Add<Button>();
  b.onClick.Listen(std::move(onClick));
  Text& t = Words(e, "Label", &o, {220, 56}, {0, 0}, caption, 26);
  t.color = {0.1f, 0.1f, 0.1f, 1};
  t.bold = true;
  return b;
}

// OnFrameEnd calls this every frame, so SetActive is reached only when the state really changes; a
// null object is ignored.
void Show(SceneObject* o, bool on) {
  if (o != nullptr && o->activeFlag() != on) o->SetActive(on);
}

}  // namespace

AdOverlay& AdOverlay::Build(Engine& e) {
  SceneObject& root = Stretched(e, "AdOverlayCanvas", nullptr);
  root.Add<Canvas>().drawOrder = kDrawOrder;
  e.KeepAcrossScenes(root);
  AdOverlay& overlay = root.Add<AdOverlay>();
  Engine* engine = &e;
  // The service is looked up at each press, not kept from build time, so one set or cleared later
  // is respected and a null one makes the press do nothing. The handlers copy these lambdas
  // because the locals end with Build.
  auto ads = [engine] { return engine->Context<AdServices>().localAds; };
  auto wall = [engine] { return engine->Context<AdServices>().localOfferWall; };

  SceneObject& ad = Stretched(e, "AdOverlay", &root);
  ad.Add<Image>().color = {0.02f, 0.02f, 0.05f, 0.97f};
  overlay.adPanel = &ad;
  overlay.adTitle = &Words(e, "AdTitle", &ad, {900, 70}, {0, 120}, "Advertisement", 44);
  overlay.adTitle->bold = true;
  overlay.adProgress = &Words(e, "AdProgressText", &ad, {900, 50}, {0, 40}, "", 28);
  SceneObject& track = Box(e, "AdProgressTrack", &ad, {600, 18}, {0, -10}, {0.3f, 0.3f, 0.3f, 1});
  // The fill starts with no width at x = -300, the left edge of the 600-wide track. OnFrameEnd
  // repeats these numbers, so change them together.
  overlay.progressFill = &Box(e, "AdProgressFill", &track, {0, 18}, {-300, 0}, {0.2f, 0.75f, 0.35f, 1});
  Press(e, "AdCloseButton", &ad, {0, -110}, "Close", [ads] {
    if (LocalAds* a = ads()) a->Close();
  });
  ad.SetActive(false);

  SceneObject& w = Stretched(e, "OfferWallPanel", &root);
  w.Add<Image>().color = {0.05f, 0.1f, 0.2f, 0.97f};
  overlay.offerWallPanel = &w;
  overlay.wallTitle = &Words(e, "OfferWallTitle", &w, {900, 70}, {0, 120}, "", 36);
  Words(e, "OfferWallOffer", &w, {900, 50}, {0, 40}, "Try a partner's app to earn a reward", 26);
  Press(e, "CompleteOfferButton", &w, {-130, -90}, "Complete", [wall] {
    if (LocalOfferWall* o = wall()) o->CompleteOffer();
  });
  Press(e, "CloseOfferWallButton", &w, {130, -90}, "Close", [wall] {
    if (LocalOfferWall* o = wall()) o->Dismiss();
  });
  w.SetActive(false);

  SceneObject& t = Box(e, "NotificationToast", &root, {620, 110}, {0, 290}, {0.1f, 0.1f, 0.12f, 0.95f});
  // Keeps the toast's background from taking presses meant for controls beneath it.
  t.Get<Image>()->raycastTarget = false;
  overlay.toast = &t;
  overlay.toastTitle = &Words(e, "ToastTitle", &t, {600, 40}, {0, 25}, "", 26);
  overlay.toastTitle->bold = true;
  overlay.toastBody = &Words(e, "ToastBody", &t, {600, 50}, {0, -20}, "", 20);
  t.SetActive(false);
  return overlay;
}

void AdOverlay::OnFrameEnd() {
  AdServices& s = engine().Context<AdServices>();
  const LocalAds::Showing* playing = s.localAds != nullptr ? s.localAds->showing() : nullptr;
  Show(adPanel, playing != nullptr);
  if (playing != nullptr) {
    if (playing->format == AdFormat::Rewarded) {
      adTitle->text = "Rewarded video";
      // Rounding up keeps the countdown above 0 until the full time has passed: 12.3 s into a 15 s
      // video leaves 2.7 and shows 3.
      const int left = static_cast<int>(std::ceil(playing->duration - playing->seconds));
      adProgress->text = playing->rewarded ? "Reward earned. Close to collect it."
                                           : "The reward comes in " + std::to_string(left) + " s";
      // A duration of 0 would divide by zero, so it counts as a full bar.
      const float share = playing->duration > 0 ? static_cast<float>(playing->seconds / playing->duration) : 1.0f;
      progressFill->rect().sizeAdjust = {600 * share, 18};
      // The offset places the bar's centre, so it moves by half the width to hold the left edge
      // still. A share of 0.25 gives width 150 and centre -225, which spans -300 to -150.
      progressFill->rect().offset = {-300 + 300 * share, 0};
    } else {
      adTitle->text = "Advertisement";
      adProgress->text = "A word from our sponsors";
      progressFill->rect().sizeAdjust = {0, 18};
    }
  }
  // The conditional yields a temporary string that this reference keeps alive to the end of the
  // function. An empty name, also used when there is no service, means the wall is closed.
  const std::string& placement = s.localOfferWall != nullptr ? s.localOfferWall->shownPlacement() : std::string();
  Show(offerWallPanel, !placement.empty());
  if (!placement.empty()) wallTitle->text = "Offer wall: " + placement;

  if (s.localNotifications != nullptr) {
    const auto& delivered = s.localNotifications->delivered();
    // A list shorter than the count seen has been started afresh, so counting restarts too: after
    // 5 seen and 2 now present, the newest of the 2 still gets a toast.
    if (delivered.size() < deliveredSeen_) deliveredSeen_ = 0;
    if (delivered.size() > deliveredSeen_ && !delivered.empty()) {
      // If several notifications arrive between two frames, only the last is shown, and it
      // restarts the timer of a toast already up.
      toastTitle->text = delivered.back().title;
      toastBody->text = delivered.back().body;
      toastLeft_ = kToastSeconds;
    }
    deliveredSeen_ = delivered.size();
  }
  if (toastLeft_ > 0) toastLeft_ -= engine().clock().deltaTime();
  Show(toast, toastLeft_ > 0);
}

}  // namespace pool
