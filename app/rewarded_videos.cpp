/*
 * Plays rewarded videos for coins, for cash and on the result screen, and builds the buttons that
 * start them. A press checks the connection, shows the stored video if it has loaded, and
 * otherwise starts a routine that loads a fresh one and polls it frame by frame until a time
 * limit. The ad's callbacks then lead to the OnReward of the component that made it, which grants
 * that video's own reward. The coin video also keeps a daily count in the preferences, which the
 * lobby's button and counter read back. The managers register themselves as instances on creation,
 * and buttons look them up at the click.
 */
#include "app/rewarded_videos.h"

#include "app/account_services.h"
#include "app/analytics_events.h"
#include "app/audio_souces_manager.h"
#include "app/default_value_for_game.h"
#include "app/game_manager.h"
#include "app/get_links_from_web.h"
#include "app/main_menu_manager.h"
#include "app/offer_wall_handler.h"
#include "app/screen_parts.h"
#include "engine/engine.h"
#include "engine/text/localization.h"
#include "engine/ui/widgets.h"
#include "match/in_match_screens.h"
#include "match/match_scene_additions.h"
#include "match/match_table.h"
#include "rules/player.h"
#include "server/global_info.h"
#include "server/user_requests.h"
#include "services/ad_port.h"
#include "services/ad_services.h"
#include "services/monitization.h"
#include "services/video_limit.h"
#include "shop/timed_gifts.h"

namespace pool {

namespace {

// Limits how many videos made by WaitForVideo a component keeps alive at once.
constexpr size_t kFreshKept = 8;

// Accepts null, so optional parts of a view need no check by the caller, and leaves an object
// alone that already has the wanted state.
void Show(SceneObject* o, bool on) {
  if (o != nullptr && o->activeFlag() != on) o->SetActive(on);
}

// The lobby load and each coin reward write the count under this key, while the button and the
// counter read it. They must share the key, or the display and the block would drift apart.
const std::string kLimitKey(DefaultValueForGame::prefs_currentLimit);
const std::string kLastShowKey(DefaultValueForGame::prefs_lastVideoShowTime);

}  // namespace

// ---- The shared shape --------------------------------------------------------------------------

bool RewardedVideo::InternetReachable() const { return engine().Context<AdServices>().InternetReachable(); }

// ShowNotAvailable comes from the concrete video, so the notice appears in the lobby's popup or in
// the match's own panel.
void RewardedVideo::NoInternet() {
  ShowNotAvailable();
  engine().log().Debug("Error. Check internet connection!");
}

// The ads service is initialised before the first video is requested. The new video replaces the
// stored one, which is destroyed; without an ads service the stored video becomes null, and a
// press then falls through to WaitForVideo.
void RewardedVideo::StartVideos() {
  AdServices& s = engine().Context<AdServices>();
  appId = s.appId;
  if (s.ads) {
    s.ads->SetAppPauseWhileShowing(true);
    s.ads->Initialize(appId);
  }
  StoredVideo() = CreateAndLoadRewardedAd(UnitId());
}

// Returns as soon as the load has been requested, so the caller has to ask IsLoaded before
// showing. The callbacks hold this component's address, so the ad must not outlive it; both
// callers therefore keep the ad in the component, in StoredVideo() or fresh_. Null means there is
// no ads service.
std::unique_ptr<AdObject> RewardedVideo::CreateAndLoadRewardedAd(const std::string& unitId) {
  AdsPort* ads = engine().Context<AdServices>().ads.get();
  if (ads == nullptr) {
    engine().log().Warning("videos: no ads service; no video for " + unitId);
    return nullptr;
  }
  Log& log = engine().log();
  AdCallbacks cb;
  cb.loaded = [&log] { log.Debug("HandleRewardedAdLoaded event received"); };
  // The reward is this member's own: no flag is shared with another video.
  cb.earnedReward = [this](const std::string& type, double amount) { OnReward(type, amount); };
  cb.closed = [this, &log] {
    log.Debug("HandleRewardedAdClosed event received");
    OnClosed();
  };
  std::unique_ptr<AdObject> ad = ads->Create(AdFormat::Rewarded, unitId, std::move(cb));
  ad->Load();
  return ad;
}

// The unit id is taken by value because the routine goes on over later frames, when a reference to
// the caller's string might no longer be valid.
Routine RewardedVideo::WaitForVideo(std::string unitId) {
  if (!InternetReachable()) {
    NoInternet();
    co_return;
  }
  ShowLoadAd();
  std::unique_ptr<AdObject> made = CreateAndLoadRewardedAd(unitId);
  if (!made) {
    ShowNotAvailable();
    co_return;
  }
  // The plain pointer is kept because the owning one is moved into fresh_ below.
  AdObject* ad = made.get();
  // Makes room first, so the list never exceeds eight; a ninth video destroys the oldest. The ad
  // stays in the list after the routine ends, because its reward and close callbacks arrive later
  // than Show.
  if (fresh_.size() >= kFreshKept) fresh_.erase(fresh_.begin());
  fresh_.push_back(std::move(made));
  // Restarts the count, so time spent on an earlier request does not shorten this one.
  tempTime = 0;
  while (true) {
    // Loading is tested before time is added, so a video that is ready at once is shown in the
    // first pass without waiting a frame.
    if (ad->IsLoaded()) {
      if (tempTime < kWaitSeconds) {
        ad->Show();
        CloseLoadAdPopUp();
      }
      co_return;
    }
    // Adds the engine's frame time, so the limit is measured in engine seconds: 50 frames of 0.02
    // s count as one second.
    tempTime += engine().clock().deltaTime();
    engine().log().Debug("video wait " + std::to_string(tempTime));
    if (tempTime > kWaitSeconds) {
      // Given up: a load that completes later is never shown.
      ShowNotAvailable();
      co_return;
    }
    // Gives control back to the engine until the next frame; without it the loop would block the
    // frame in which the load could finish.
    co_await NextFrame();
  }
}

// False means that no server was there and the coins are lost except for the log line, since
// nothing is stored for a later try.
bool RewardedVideo::SendCoins(int32_t coins) {
  AccountServices* s = engine().Context<AccountHub>().services.get();
  if (s == nullptr) {
    engine().log().Warning("videos: no game server; " + std::to_string(coins) + " coins are not credited");
    return false;
  }
  s->net().SendMsg(std::make_unique<UserManager::AddCoin>(s->context(), coins, 0));
  return true;
}

void RewardedVideo::AdCompleted() {
  if (PromoStandardEvents* a = PromoStandardEvents::pInstance(engine())) a->AdCompleted();
}

// ---- The coin video ----------------------------------------------------------------------------

MultipleAdLoadManager* MultipleAdLoadManager::instance(Engine& engine) { return engine.Context<Statics>().instance; }

// Registers the instance, picks the unit id and settles the day's count before the lobby can use
// them. The count is decided from the stored limit, the stored time of the last view and the
// device clock, which supplies both the current time and the local date.
void MultipleAdLoadManager::OnCreate() {
  engine().Context<Statics>().instance = this;
  coinId = engine().Context<DefaultValueForGame>().android_videoIdForCoins;
  // The day's count starts again when the lobby loads on another local date than the last view's.
  Preferences& prefs = engine().prefs();
  CoinVideoLimitStore stored;
  // Read before the marker is written below, so a first run can still be told apart further down.
  // Only the marker's presence counts, not its text.
  stored.initialised = prefs.HasKey("checklimit");
  stored.limit = prefs.GetInt(kLimitKey, 0);
  stored.lastVideoShowTime = prefs.GetString(kLastShowKey);
  if (!stored.initialised) prefs.SetString("checklimit", "key");
  std::string warning;
  const DeviceClock& clock = engine().Context<DeviceClock>();
  const int32_t limit = CoinVideoLimitAtLobbyLoad(stored, clock.UtcNow(), clock, &warning);
  if (!warning.empty()) engine().log().Warning("coin video: " + warning);
  // On a first run the limit is written even if it equals the 0 that GetInt returns for a missing
  // key. Later it is written only on a change: stored 2 and computed 2 leaves the key alone.
  if (!stored.initialised || limit != stored.limit) prefs.SetInt(kLimitKey, limit);
  prefs.Save();
}

void MultipleAdLoadManager::OnRemove() {
  // Clears the entry only while it still points here. If a newer manager has registered before
  // this one is removed, an unconditional reset would wipe out the newer one.
  if (engine().Context<Statics>().instance == this) engine().Context<Statics>().instance = nullptr;
}

// Reads the preferences on each call, so there is no second copy to keep in step.
int32_t MultipleAdLoadManager::Limit() { return engine().prefs().GetInt(kLimitKey, 0); }

// The popups belong to the lobby's menu manager. Without one, the video still runs but shows no
// waiting or failure notice.
void MultipleAdLoadManager::ShowLoadAd() {
  if (MainMenuManager* m = MainMenuManager::Instance(engine())) m->ShowLoadAd();
}
void MultipleAdLoadManager::ShowNotAvailable() {
  if (MainMenuManager* m = MainMenuManager::Instance(engine())) m->ShowNotAvailable();
}
void MultipleAdLoadManager::CloseLoadAdPopUp() {
  if (MainMenuManager* m = MainMenuManager::Instance(engine())) m->CloseLoadAdPopUp();
}

// A stored video that has loaded starts at once and without the waiting popup. Otherwise the popup
// goes up and a fresh video is requested, while the stored one stays where it is. The daily limit
// is not tested here; the lobby button's Click does that before calling.
void MultipleAdLoadManager::OnButtonClickedShowCoinAds() {
  if (!InternetReachable()) {
    NoInternet();
    return;
  }
  if (rewardedAdCoin && rewardedAdCoin->IsLoaded()) {
    rewardedAdCoin->Show();
    return;
  }
  ShowLoadAd();
  StartRoutine(WaitForVideo(coinId));
  engine().log().Debug("Rewarded ad is not ready yet");
}

// The amount reported by the ad is only logged; the coins credited depend on the player's level.
void MultipleAdLoadManager::OnReward(const std::string& type, double amount) {
  Engine& e = engine();
  CloseLoadAdPopUp();
  e.log().Debug("HandleRewardedAdRewarded event received for " + std::to_string(amount) + " " + type);
  Preferences& prefs = e.prefs();
  // The view is counted and saved before the coins are sent, so it uses up one of the day's views
  // even when SendCoins finds no server.
  prefs.SetInt(kLimitKey, CoinVideoLimitAfterView(prefs.GetInt(kLimitKey, 0)));
  prefs.SetString(kLastShowKey, CoinVideoShowTime(e.Context<DeviceClock>().UtcNow()));
  prefs.Save();
  SendCoins(DefaultValueForGame::GetCoinBasedOnRankLevel(e.Context<GlobalInfo>().myProfile.level));
  MainMenuManager* lobby = MainMenuManager::Instance(e);
  if (lobby != nullptr && lobby->particleEffect != nullptr) lobby->particleEffect->SetActive(true);
  e.log().Info("The ad was successfully shown for coins.");
  if (TimerGiftNew* gift = e.FindComponent<TimerGiftNew>()) gift->CloseCoinPopUp1();
  if (lobby != nullptr) lobby->ChangeCameraForCoinEffect();
  // Must follow the write of the limit, because UpdateData reads the preferences and would
  // otherwise show the count from before this view.
  if (LimitVideoAds* counter = e.FindComponent<LimitVideoAds>()) counter->UpdateData();
  AdCompleted();
}

// Runs when the video closes, whether or not a reward was earned.
void MultipleAdLoadManager::OnClosed() { GameEvents::SkipAdd(engine()); }

// ---- The cash video ----------------------------------------------------------------------------

CashAdSccript* CashAdSccript::instance(Engine& engine) { return engine.Context<Statics>().instance; }

void CashAdSccript::OnCreate() {
  engine().Context<Statics>().instance = this;
  cashID = engine().Context<DefaultValueForGame>().android_videoIdForCash;
}

void CashAdSccript::OnRemove() {
  if (engine().Context<Statics>().instance == this) engine().Context<Statics>().instance = nullptr;
}

void CashAdSccript::ShowLoadAd() {
  if (MainMenuManager* m = MainMenuManager::Instance(engine())) m->ShowLoadAd();
}
void CashAdSccript::ShowNotAvailable() {
  if (MainMenuManager* m = MainMenuManager::Instance(engine())) m->ShowNotAvailable();
}
void CashAdSccript::CloseLoadAdPopUp() {
  if (MainMenuManager* m = MainMenuManager::Instance(engine())) m->CloseLoadAdPopUp();
}

// Unlike the coin video, this one puts the waiting popup up before looking at the stored video, so
// the branch that shows it has to close the popup again.
void CashAdSccript::OnButtonClickedShowCashAds() {
  if (!InternetReachable()) {
    NoInternet();
    return;
  }
  ShowLoadAd();
  if (rewardedAdCash && rewardedAdCash->IsLoaded()) {
    rewardedAdCash->Show();
    CloseLoadAdPopUp();
    return;
  }
  StartRoutine(WaitForVideo(cashID));
  engine().log().Debug("Rewarded ad is not ready yet");
}

void CashAdSccript::OnReward(const std::string& type, double amount) {
  Engine& e = engine();
  CloseLoadAdPopUp();
  e.log().Debug("HandleRewardedAdRewarded event received for " + std::to_string(amount) + " " + type);
  // timeLeft() gives access to the timer's own value, so the assignment sets it to the full cash
  // period. The gift's sprite is changed afterwards, and no daily count is involved.
  if (FreeCashManager* timer = FreeCashManager::instance(e)) timer->timeLeft() = FreeCashManager::maxCashTime;
  e.log().Info("The ad was successfully shown for cash .");
  if (TimerGift* gift = e.FindComponent<TimerGift>()) gift->ChangeTimerCashSprite();
  AdCompleted();
}

void CashAdSccript::OnClosed() {}

// ---- The result screen's video -----------------------------------------------------------------

InGameAds* InGameAds::instance(Engine& engine) { return engine.Context<Statics>().instance; }

// Despite its name, cashID holds the unit id of the result screen's video here.
void InGameAds::OnCreate() {
  engine().Context<Statics>().instance = this;
  cashID = engine().Context<DefaultValueForGame>().android_videoIdForResultScreen;
}

void InGameAds::OnRemove() {
  if (engine().Context<Statics>().instance == this) engine().Context<Statics>().instance = nullptr;
}

// The first video is requested as the match scene starts, which gives it the length of the match
// to load. The button stays hidden until OnGameEnd decides on the offer.
void InGameAds::OnFirstFrame() {
  StartVideos();
  if (showAdButton != nullptr) {
    showAdButton->onClick.Listen([this] {
      // The button is a separate object and may still be pressed when this component is no longer
      // live.
      if (isLive()) OnShowAdButtonClicked();
    });
    showAdButton->object().SetActive(false);
  }
}

// Compares this frame with the last to act on changes alone. With win at 0, 0, 1, 1 OnGameEnd runs
// in the third frame only; when win returns to 0 the button is hidden and the next match can
// trigger it again.
void InGameAds::OnFrame() {
  // The result popup opens when the match is decided; a rematch starts undecided and hides the button.
  const bool decided = engine().Context<Player>().win != 0;
  if (decided && !decided_) OnGameEnd();
  if (!decided && decided_ && showAdButton != nullptr) showAdButton->object().SetActive(false);
  decided_ = decided;
}

// The offer needs a logged-in player and a match outside a tournament. The label is updated in
// either case, and the last line also hides the button when there is no offer.
void InGameAds::OnGameEnd() {
  const bool offer = GameManager::statics(engine()).loggedIn && !engine().Context<GlobalInfo>().IsTournament();
  if (showAdButton == nullptr) return;
  // The offer names the coins the match screen worked out for this tier (its showAdTextCoinCount).
  if (const GameUIHandler* ui = engine().Context<ShotInstances>().gameUI)
    if (SceneObject* label = showAdButton->object().FindChild("Label"); label != nullptr && label->Get<Text>() != nullptr)
      label->Get<Text>()->text = ResultAdOfferText(ui->showAdTextCoinCount);
  showAdButton->object().SetActive(offer);
}

// Used for the first label and for its later update, so both read alike: 50 gives "Watch a video
// for 50 coins".
std::string ResultAdOfferText(int32_t coins) { return "Watch a video for " + std::to_string(coins) + " coins"; }

void InGameAds::OnShowAdButtonClicked() {
  if (InGameAds* ads = instance(engine())) ads->OnButtonClickedShowResultAds();
}

// The loading text and the failure notice share one panel, so showing one has to hide the other.
// Closing hides just the panel, which is why both texts are set again on each opening.
void InGameAds::ShowLoadAd() {
  Show(loadAdObj, true);
  Show(loadingVideoObj, true);
  Show(videoNotAvailable, false);
}
void InGameAds::ShowNotAvailable() {
  Show(loadAdObj, true);
  Show(loadingVideoObj, false);
  Show(videoNotAvailable, true);
}
void InGameAds::CloseLoadAdPopUp() { Show(loadAdObj, false); }

void InGameAds::OnButtonClickedShowResultAds() {
  if (!InternetReachable()) {
    NoInternet();
    return;
  }
  ShowLoadAd();
  if (rewardedAdGameOver && rewardedAdGameOver->IsLoaded()) {
    rewardedAdGameOver->Show();
    // Hidden as soon as the stored video starts, so the offer cannot be pressed again meanwhile.
    // On the waiting path the button stays until the reward arrives.
    if (showAdButton != nullptr) showAdButton->object().SetActive(false);
    CloseLoadAdPopUp();
    return;
  }
  StartRoutine(WaitForVideo(cashID));
  engine().log().Debug("Rewarded ad is not ready yet");
}

void InGameAds::OnReward(const std::string& type, double amount) {
  Engine& e = engine();
  CloseLoadAdPopUp();
  // The bonus is taken once per result screen.
  if (showAdButton != nullptr) showAdButton->object().SetActive(false);
  AudioSoucesManager* audio = AudioSoucesManager::Instance(e);
  if (audio != nullptr) audio->Play(audio->CoinCollectSound);
  // The credit follows the table's bet_index; the ad's own amount goes no further than the log.
  SendCoins(DefaultValueForGame::GetCoinsForResultScreen(e.Context<GlobalInfo>().bet_index));
  e.log().Info("The ad was successfully shown for coins.");
  if (audio != nullptr) audio->Play(audio->CoinCollectSound);
  e.log().Debug("HandleRewardedAdRewarded event received for " + std::to_string(amount) + " " + type);
  AdCompleted();
}

// Closing needs no work: the button was hidden when the stored video started or when the reward
// came.
void InGameAds::OnClosed() {}

// ---- The lobby's button, counter and texts ---------------------------------------------------------

void CallRewardAdOnButtonClick::OnFirstFrame() {
  // The flag prevents a second listener, which would make one press start two videos. A missing
  // button leaves it unset.
  if (wired_ || mAdButton == nullptr) return;
  wired_ = true;
  mAdButton->onClick.Listen([this] {
    if (isLive()) Click();
  });
}

// The managers are looked up at the press, so they may be created after the button. A missing one
// makes the press do nothing. The daily limit applies to the COIN type alone.
void CallRewardAdOnButtonClick::Click() {
  Engine& e = engine();
  switch (mAdType) {
    case AdType::CASH:
      if (CashAdSccript* c = CashAdSccript::instance(e)) c->OnButtonClickedShowCashAds();
      break;
    case AdType::COIN:
      // No view left today: the button does nothing.
      if (e.prefs().GetInt(kLimitKey, 0) > 0)
        if (MultipleAdLoadManager* m = MultipleAdLoadManager::instance(e)) m->OnButtonClickedShowCoinAds();
      break;
    case AdType::GAMEOVER:
      if (InGameAds* g = InGameAds::instance(e)) g->OnButtonClickedShowResultAds();
      break;
  }
}

// Switches the button between two states from the stored count. With 3 left it shows "3/" followed
// by the daily maximum; at 0 it hides the count and the parts in activeUi and shows the notice for
// tomorrow instead. The sprite changes only if this component's own object has an Image.
void LimitVideoAds::UpdateData() {
  const int32_t limit = engine().prefs().GetInt(kLimitKey, 0);
  engine().log().Debug(std::to_string(limit) + "_--------------");
  const bool left = limit > 0;
  if (Image* face = object().Get<Image>()) face->sprite = left ? enableSprite : disableSprite;
  if (remainingAdText != nullptr) {
    if (left)
      remainingAdText->text =
          std::to_string(limit) + "/" + std::to_string(DefaultValueForGame::coinRewardAdVideoLimitPerDay);
    Show(&remainingAdText->object(), left);
  }
  Show(comeBackTomorrow, !left);
  for (SceneObject* o : activeUi) Show(o, left);
}

// The language is read on each call, so a changed setting shows at the next Refresh.
std::string ShowRewardText::mDynamicLanguageText(int32_t value) {
  return CoinRewardText(value, text::CurrentLanguage(engine().prefs()));
}

// The offer wall needs promotion data marked as used and a "1" in either platform's field. The
// coin value comes from the same level rule as the coin video's reward, so the text matches the
// credit as long as the level stays the same.
void ShowRewardText::Refresh() {
  const GetLinksFromWeb* promotions = GetLinksFromWeb::instance(engine());
  const bool wall = promotions != nullptr && promotions->used &&
                    (promotions->_promotions.offerWall == "1" || promotions->_promotions.ios_OfferWall == "1");
  Show(mOfferWallGameObject, wall);
  const int32_t value = DefaultValueForGame::GetCoinBasedOnRankLevel(engine().Context<GlobalInfo>().myProfile.level);
  if (rewardButtonText != nullptr) rewardButtonText->text = std::to_string(value);
  if (rewardButtonTextInside != nullptr) rewardButtonTextInside->text = std::to_string(value);
  if (mWatchVideCoinsButtonText != nullptr) mWatchVideCoinsButtonText->text = mDynamicLanguageText(value);
  if (mWatchVideCoinsPopup2ButtonText != nullptr) mWatchVideCoinsPopup2ButtonText->text = mDynamicLanguageText(value);
}

// ---- In the scenes -----------------------------------------------------------------------------------

void BuildLobbyVideos(Engine& engine, SceneObject& view) {
  using namespace screen;
  SceneObject& holder = engine.CreateObject("Videos", &view);
  holder.rect().sizeAdjust = {220, 300};
  holder.rect().offset = {-540, -130};
  holder.Add<MultipleAdLoadManager>();
  holder.Add<CashAdSccript>();

  // The caption starts empty and is filled by ShowRewardText::Refresh.
  Button& coin = MakeButton(engine, "WatchVideoCoins", &holder, {210, 70}, {0, 90}, "");
  CallRewardAdOnButtonClick& press = holder.Add<CallRewardAdOnButtonClick>();
  press.mAdButton = &coin;
  press.mAdType = CallRewardAdOnButtonClick::AdType::COIN;
  // Relies on MakeButton giving the button a child named Label with a Text on it; renaming that
  // child would leave a null pointer here.
  Text& caption = *coin.object().FindChild("Label")->Get<Text>();
  caption.fontSize = 20;
  // Sits on the button's own object because UpdateData looks there for the Image whose sprite it
  // swaps.
  LimitVideoAds& counter = coin.object().Add<LimitVideoAds>();
  counter.remainingAdText = &Label(engine, "remainingAdText", &holder, {210, 30}, {0, 40}, "", 20);
  // Takes the same place as the remaining count, which works because UpdateData shows one and
  // hides the other.
  Text& tomorrow = Label(engine, "comeBackTomorrow", &holder, {210, 30}, {0, 40}, "Come back tomorrow", 20);
  counter.comeBackTomorrow = &tomorrow.object();
  counter.activeUi = {&caption.object()};

  ShowRewardText& texts = holder.Add<ShowRewardText>();
  texts.mWatchVideCoinsButtonText = &caption;
  SceneObject& walls = engine.CreateObject("OfferWalls", &holder);
  walls.rect().sizeAdjust = {210, 130};
  walls.rect().offset = {0, -60};
  texts.mOfferWallGameObject = &walls;
  OfferWallHandler& handler = walls.Add<OfferWallHandler>();
  handler.mOfferWallCoinsButton = &MakeButton(engine, "OfferWallCoins", &walls, {210, 52}, {0, 30}, "Coin offers");
  handler.mOfferWallCashButton = &MakeButton(engine, "OfferWallCash", &walls, {210, 52}, {0, -30}, "Cash offers");
  // Hidden until Refresh finds the offer wall switched on in the promotion data.
  walls.SetActive(false);
}

namespace {

// The interstitial that follows a match against the computer from the practice picker.
class PracticeInterstitial : public Component {
 protected:
  // Asks for the ad once per match, in the frame where win leaves 0. The last state is stored
  // outside practice mode too, so turning the mode on after a decided match does not bring up an
  // ad for it.
  void OnFrame() override {
    const bool decided = engine().Context<Player>().win != 0;
    if (decided && !decided_ && engine().Context<DefaultValueForGame>().isPRacticeMode)
      MonitizationEvent::ShowAdvertizment(engine(), "InGameInter", AdType::INTERSTITIAL);
    decided_ = decided;
  }

 private:
  bool decided_ = false;
};

}  // namespace

// The practice interstitial and the video offer share one root but watch the result independently,
// each with its own memory of the last frame.
void AddMatchAds(Engine& engine) {
  using namespace screen;
  SceneObject& root = CanvasRoot(engine, "ResultScreenVideo", 5);
  root.Add<PracticeInterstitial>();
  InGameAds& ads = root.Add<InGameAds>();
  // A first amount for the label, taken from the bet; OnGameEnd replaces it with the match
  // screen's figure if that screen exists.
  const int32_t coins = DefaultValueForGame::GetCoinsForResultScreen(engine.Context<GlobalInfo>().bet_index);
  ads.showAdButton = &MakeButton(engine, "ShowAdButton", &root, {380, 60}, {0, -300},
                                 ResultAdOfferText(coins));
  // Both texts and the close button are children of this panel, so hiding it hides them as well.
  SceneObject& wait = FullScreen(engine, "LoadAdObj", &root);
  wait.Add<Image>().color = {0, 0, 0, 0.8f};
  ads.loadAdObj = &wait;
  ads.loadingVideoObj = &Label(engine, "loadingVideoObj", &wait, {600, 60}, {0, 0}, "Loading the video...", 30).object();
  ads.videoNotAvailable =
      &Label(engine, "videoNotAvailable", &wait, {600, 60}, {0, 0}, "No video is available now", 30).object();
  InGameAds* a = &ads;
  // Close hides the panel but does not stop the waiting routine, so a video that loads within the
  // limit still starts.
  MakeButton(engine, "CloseVideo", &wait, {200, 52}, {0, -100}, "Close", [a] { a->CloseLoadAdPopUp(); });
  wait.SetActive(false);
}

}  // namespace pool
