#include "app/lobby_scene.h"

#include "app/account_services.h"
#include "app/ai_level_manager.h"
#include "app/audio_souces_manager.h"
#include "app/dialog_ui.h"
#include "app/game_manager.h"
#include "app/load_single_ball_game.h"
#include "app/settings_screen.h"
#include "engine/engine.h"
#include "engine/text/localize.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "server/game_type.h"
#include "server/global_info.h"
#include "server/register_form.h"

namespace pool {

namespace {

constexpr Color kPanel{0.08f, 0.22f, 0.16f, 0.96f};
constexpr Color kField{0.95f, 0.95f, 0.95f, 1};
constexpr Color kButton{0.96f, 0.72f, 0.2f, 1};
constexpr Color kDark{0.1f, 0.1f, 0.1f, 1};
constexpr Color kLight{1, 1, 1, 1};

SceneObject& FullScreen(Engine& engine, const char* name, SceneObject* parent) {
  SceneObject& o = engine.CreateObject(name, parent);
  o.rect().anchorFrom = {0, 0};
  o.rect().anchorTo = {1, 1};
  o.rect().sizeAdjust = {0, 0};
  return o;
}

SceneObject& Panel(Engine& engine, const char* name, SceneObject* parent, Vec2 size, Vec2 at, Color color) {
  SceneObject& o = engine.CreateObject(name, parent);
  o.rect().sizeAdjust = size;
  o.rect().offset = at;
  o.Add<Image>().color = color;
  return o;
}

Text& Label(Engine& engine, const char* name, SceneObject* parent, Vec2 size, Vec2 at, const std::string& text,
            float fontSize = 26, Color color = kLight) {
  SceneObject& o = engine.CreateObject(name, parent);
  o.rect().sizeAdjust = size;
  o.rect().offset = at;
  Text& t = o.Add<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = color;
  return t;
}

Button& MakeButton(Engine& engine, const char* name, SceneObject* parent, Vec2 size, Vec2 at, const std::string& text,
                   std::function<void()> onClick) {
  SceneObject& o = Panel(engine, name, parent, size, at, kButton);
  Button& b = o.Add<Button>();
  b.onClick.Listen(std::move(onClick));
  Text& t = Label(engine, "Label", &o, size, {0, 0}, text, 26, kDark);
  t.bold = true;
  return b;
}

InputField& Field(Engine& engine, const char* name, SceneObject* parent, Vec2 at, const std::string& hint,
                  InputField::ContentType type) {
  constexpr Vec2 kSize{420, 52};
  SceneObject& o = Panel(engine, name, parent, kSize, at, kField);
  InputField& f = o.Add<InputField>();
  f.contentType = type;
  Text& text = Label(engine, "Text", &o, {kSize.x - 24, kSize.y}, {0, 0}, "", 24, kDark);
  text.alignment = Text::Alignment::MiddleLeft;
  text.wrap = false;
  f.textComponent = &text;
  Text& ph = Label(engine, "Placeholder", &o, {kSize.x - 24, kSize.y}, {0, 0}, hint, 24, {0.5f, 0.5f, 0.5f, 1});
  ph.alignment = Text::Alignment::MiddleLeft;
  f.placeholder = &ph;
  return f;
}

// One of the game choice's pair: light grey, yellow while chosen.
Toggle& GameToggle(Engine& engine, const char* name, SceneObject* parent, Vec2 at, const std::string& text,
                   ToggleGroup& group) {
  constexpr Vec2 kSize{200, 64};
  SceneObject& o = Panel(engine, name, parent, kSize, at, {0.7f, 0.7f, 0.7f, 1});
  Toggle& t = o.Add<Toggle>();
  t.group = &group;
  t.graphic = Panel(engine, "Chosen", &o, kSize, {0, 0}, kButton).Get<Image>();
  t.graphic->raycastTarget = false;
  t.SetIsOnWithoutNotify(false);
  Label(engine, "Label", &o, kSize, {0, 0}, text, 26, kDark).bold = true;
  return t;
}

void Set(InputField* f, const std::string& text) {
  if (f != nullptr) f->SetTextWithoutNotify(text);
}
std::string Read(const InputField* f) { return f != nullptr ? f->text() : std::string(); }

void BuildLobby(Engine& engine) {
  SceneObject& root = FullScreen(engine, "MainLobby", nullptr);
  root.Add<Canvas>();
  root.Add<FadeGroup>();
  Panel(engine, "Background", &root, {1280, 720}, {0, 0}, {0.04f, 0.3f, 0.18f, 1}).Get<Image>()->raycastTarget =
      false;
  Label(engine, "Title", &root, {900, 80}, {0, 300}, "Corvello Pool", 56).bold = true;
  LobbyScene& lobby = root.Add<LobbyScene>();
  // The one-ball tutorial starts from here (the settings screen's replay).
  root.Add<LoadSingleBallGame>();

  // The login view.
  SceneObject& login = Panel(engine, "MMLogin", &root, {560, 520}, {0, -40}, kPanel);
  lobby.loginView = &login;
  Label(engine, "LoginTitle", &login, {500, 50}, {0, 220}, "Log in", 34).bold = true;
  lobby.email = &Field(engine, "LoginEmail", &login, {0, 150}, "E-mail", InputField::ContentType::EmailAddress);
  lobby.password = &Field(engine, "LoginPassword", &login, {0, 85}, "Password", InputField::ContentType::Password);
  SceneObject& rememberBox = Panel(engine, "RememberMe", &login, {36, 36}, {-192, 30}, kField);
  lobby.remember = &rememberBox.Add<Toggle>();
  lobby.remember->graphic = Panel(engine, "Check", &rememberBox, {22, 22}, {0, 0}, kDark).Get<Image>();
  lobby.remember->graphic->raycastTarget = false;
  Label(engine, "RememberLabel", &login, {300, 40}, {-20, 30}, "Remember me", 22).alignment =
      Text::Alignment::MiddleLeft;
  lobby.login = &MakeButton(engine, "Login", &login, {420, 60}, {0, -40}, "Login", [&lobby] { lobby.OnLogin(); });
  MakeButton(engine, "Guest", &login, {420, 60}, {0, -115}, "Play as Guest", [&lobby] { lobby.OnGuest(); });
  MakeButton(engine, "Register", &login, {420, 60}, {0, -190}, "Create Account", [&lobby] { lobby.OnRegister(); });
  lobby.grayOut = &Panel(engine, "loginGrayOut", &login, {560, 520}, {0, 0}, {0, 0, 0, 0.5f});
  Label(engine, "Wait", lobby.grayOut, {500, 60}, {0, 0}, "Logging in...", 30);
  lobby.grayOut->SetActive(false);

  // The logged-in view.
  SceneObject& in = Panel(engine, "MMLoggedIN", &root, {560, 420}, {0, -40}, kPanel);
  lobby.loggedInView = &in;
  lobby.nickname = &Label(engine, "Nickname", &in, {500, 60}, {0, 140}, "", 36);
  lobby.nickname->bold = true;
  lobby.coins = &Label(engine, "Coins", &in, {500, 50}, {0, 80}, "", 28, {1, 0.85f, 0.3f, 1});
  lobby.practice = &MakeButton(engine, "Practice", &in, {420, 64}, {0, -10}, "Practice",
                               [&lobby] { lobby.OnPractice(); });
  MakeButton(engine, "Logout", &in, {420, 64}, {0, -100}, "Logout", [&lobby] { lobby.OnLogout(); });
  MakeButton(engine, "Settings", &in, {420, 56}, {0, -172}, "Settings", [&lobby] { lobby.OnSettings(); });
  in.SetActive(false);

  // The practice picker, over the logged-in view.
  SceneObject& pick = Panel(engine, "PracticePicker", &root, {620, 480}, {0, -40}, kPanel);
  AILevelManager& picker = pick.Add<AILevelManager>();
  lobby.picker = &picker;
  picker.hideObjects = {&in};
  Label(engine, "PracticeTitle", &pick, {560, 50}, {0, 185}, "Practice", 34).bold = true;
  Label(engine, "GameTitle", &pick, {560, 40}, {0, 142}, "Game", 26);
  SceneObject& games = engine.CreateObject("GameChoice", &pick);
  ToggleGroup& group = games.Add<ToggleGroup>();
  picker.eightBall = &GameToggle(engine, "EightBall", &pick, {-110, 85}, "8-Ball", group);
  picker.eightBall->onValueChanged.Listen([&picker](bool on) {
    if (on) picker.ChooseGame(GameManager::GameMode::EIGHTBALLPOOL);
  });
  picker.nineBall = &GameToggle(engine, "NineBall", &pick, {110, 85}, "9-Ball", group);
  picker.nineBall->onValueChanged.Listen([&picker](bool on) {
    if (on) picker.ChooseGame(GameManager::GameMode::NINEBALLPOOL);
  });
  Label(engine, "LevelTitle", &pick, {560, 40}, {0, 15}, "Computer level", 26);
  const char* levels[] = {"Low", "Medium", "High"};
  for (int id = 0; id < 3; ++id)
    MakeButton(engine, levels[id], &pick, {170, 64}, {-190.0f + 190.0f * id, -50}, levels[id],
               [&picker, id] { picker.ButtonClicked(id); });
  MakeButton(engine, "ClosePractice", &pick, {420, 60}, {0, -165}, "Back", [&picker] { picker.Close(); });
  pick.SetActive(false);

  // The create-account popup.
  SceneObject& reg = Panel(engine, "CreateAccount", &root, {620, 620}, {0, -20}, {0.06f, 0.16f, 0.12f, 0.99f});
  lobby.registerPopup = &reg;
  Label(engine, "CreateTitle", &reg, {560, 50}, {0, 270}, "Create Account", 34).bold = true;
  lobby.regNick = &Field(engine, "RegisterNickname", &reg, {0, 205}, "Nickname", InputField::ContentType::Standard);
  lobby.regEmail = &Field(engine, "RegisterEmail", &reg, {0, 145}, "E-mail", InputField::ContentType::EmailAddress);
  lobby.regPass = &Field(engine, "RegisterPassword", &reg, {0, 85}, "Password", InputField::ContentType::Password);
  lobby.regConfirm =
      &Field(engine, "RegisterConfirm", &reg, {0, 25}, "Confirm password", InputField::ContentType::Password);
  MakeButton(engine, "CountryPrev", &reg, {56, 52}, {-182, -35}, "<", [&lobby] { lobby.OnCountryStep(-1); });
  MakeButton(engine, "CountryNext", &reg, {56, 52}, {182, -35}, ">", [&lobby] { lobby.OnCountryStep(1); });
  Panel(engine, "CountryBox", &reg, {296, 52}, {0, -35}, kField);
  lobby.country = &Label(engine, "Country", &reg, {290, 52}, {0, -35}, "", 22, kDark);
  lobby.create = &MakeButton(engine, "Create", &reg, {420, 60}, {0, -120}, "Create", [&lobby] { lobby.OnCreatePressed(); });
  MakeButton(engine, "CloseRegister", &reg, {420, 60}, {0, -200}, "Back", [&lobby] { lobby.OnCloseRegister(); });
  reg.SetActive(false);

  lobby.updating = &Panel(engine, "Updating", &root, {1280, 720}, {0, 0}, {0, 0, 0, 0.55f});
  Label(engine, "UpdatingLabel", lobby.updating, {600, 60}, {0, 0}, "Updating...", 34);
  lobby.updating->SetActive(false);

  // The settings screen, over everything else of the lobby.
  lobby.settings = BuildSettingsScreen(engine, root);
}

AccountServices* Services(Engine& engine) { return engine.Context<AccountHub>().services.get(); }

}  // namespace

void RegisterLobbyScene(Engine& engine) { engine.RegisterScene("MainLobby0", BuildLobby); }

void BuildAppObject(Engine& engine) {
  SceneObject& app = engine.CreateObject("GameManager");
  SceneObject& canvas = FullScreen(engine, "DialogCanvas", &app);
  canvas.Add<Canvas>().drawOrder = 10;
  SceneObject& box = Panel(engine, "Dialog", &canvas, {640, 280}, {0, 0}, {0.12f, 0.12f, 0.16f, 0.98f});
  DialogUI& dialog = box.Add<DialogUI>();
  SceneObject& line = engine.CreateObject("Message", &box);
  line.rect().sizeAdjust = {580, 140};
  line.rect().offset = {0, 40};
  Text& text = line.Add<Text>();
  text.fontSize = 28;
  dialog.message = &line.Add<Localize>();
  MakeButton(engine, "OK", &box, {180, 60}, {0, -85}, "OK", [&dialog] { dialog.OnOk(); });
  box.SetActive(false);
  GameManager& manager = app.Add<GameManager>();
  manager.dialog = &dialog;
  // The interface sounds (the buttons' click) of every screen.
  app.Add<AudioSoucesManager>();
}

// ---- The view ----------------------------------------------------------------------------

LobbyScene::~LobbyScene() = default;

void LobbyScene::OnCreate() { engine().Context<ShellLinks>().lobby = this; }

void LobbyScene::OnRemove() {
  ShellLinks& links = engine().Context<ShellLinks>();
  if (links.lobby == this) links.lobby = nullptr;
}

void LobbyScene::OnFirstFrame() {
  GlobalInfo& info = engine().Context<GlobalInfo>();
  info.game_type = static_cast<int32_t>(GameType::None);
  if (practice != nullptr) practice->interactable = engine().HasScene("Game0");
  AccountServices* s = Services(engine());
  if (s == nullptr) {
    engine().log().Error("lobby: no account services; logins are off");
    return;
  }
  // The remembered login fills the e-mail inputs as the scene opens.
  LobbyLogin& l = s->roads().lobby;
  l.handleMainMenuLoginClicked();
  Set(email, l.LoginEmail);
  Set(password, l.LoginPassword);
  if (remember != nullptr) remember->SetIsOnWithoutNotify(l.RememberMe);
  Show();
}

void LobbyScene::OnFrame() { Show(); }

void LobbyScene::Show() {
  AccountServices* s = Services(engine());
  if (s == nullptr) return;
  LobbyLogin& l = s->roads().lobby;
  const bool in = GameManager::statics(engine()).loggedIn;
  if (in) l.createAccountPopUpShown = false;
  // A logout (here or from elsewhere) closes the picker with the logged-in view.
  if (!in && picker != nullptr && picker->isOpen()) picker->Close();
  const bool picking = in && picker != nullptr && picker->isOpen();
  const bool formShown = l.createAccountPopUpShown && !in;
  const bool loginShown = !in && !formShown;
  if (loginView != nullptr && loginView->activeFlag() != loginShown) loginView->SetActive(loginShown);
  if (loggedInView != nullptr && loggedInView->activeFlag() != (in && !picking))
    loggedInView->SetActive(in && !picking);
  if (grayOut != nullptr && grayOut->activeFlag() != l.loginGrayOut) grayOut->SetActive(l.loginGrayOut);
  if (updating != nullptr && updating->activeFlag() != (l.Updating && !in)) updating->SetActive(l.Updating && !in);
  if (in) l.Updating = false;
  if (login != nullptr) login->interactable = l.loginInteractable;
  if (in) {
    const GlobalInfo& info = engine().Context<GlobalInfo>();
    if (nickname != nullptr) nickname->text = info.myProfile.Nickname;
    if (coins != nullptr) coins->text = "Coins: " + GameManager::CoinsConverter(info.coin);
  }

  if (registerPopup != nullptr && registerPopup->activeFlag() != formShown) registerPopup->SetActive(formShown);
  if (!formShown) return;
  if (!form_) form_ = s->roads().MakeRegister();
  if (!formStarted_) {
    formStarted_ = true;
    form_->Start();
  }
  if (!form_->ready()) form_->Update();
  if (create != nullptr) create->interactable = form_->createInteractable;
  if (country != nullptr) {
    if (!form_->ready()) country->text = "Loading...";
    else country->text = form_->countryTextPlaceHolderShown ? "Country" : form_->countryText;
  }
}

void LobbyScene::OnLogin() {
  AccountServices* s = Services(engine());
  if (s == nullptr) return;
  LobbyLogin& l = s->roads().lobby;
  l.LoginEmail = Read(email);
  l.LoginPassword = Read(password);
  l.RememberMe = remember != nullptr && remember->isOn();
  l.handleLoginClicked();
}

void LobbyScene::OnGuest() {
  if (AccountServices* s = Services(engine())) s->roads().lobby.handlePlayAsGuestClicked();
}

void LobbyScene::OnRegister() {
  if (AccountServices* s = Services(engine())) s->roads().lobby.handleCreateButtonClicked();
}

void LobbyScene::OnCloseRegister() {
  AccountServices* s = Services(engine());
  if (s == nullptr) return;
  LobbyLogin& l = s->roads().lobby;
  l.createAccountPopUpShown = false;
  l.currentPopUp = LobbyLogin::popUp::idle;
}

void LobbyScene::OnCreatePressed() {
  if (!form_) return;
  form_->nickName = Read(regNick);
  form_->email = Read(regEmail);
  form_->pass = Read(regPass);
  form_->passConfirmation = Read(regConfirm);
  form_->OnCreateBtn();
}

void LobbyScene::OnCountryStep(int by) {
  if (!form_ || !form_->ready() || form_->rows.empty()) return;
  const int n = static_cast<int>(form_->rows.size());
  int id = form_->country_id < 0 ? (by > 0 ? 0 : n - 1) : ((form_->country_id + by) % n + n) % n;
  form_->OnButton(id);
}

void LobbyScene::OnLogout() {
  if (AccountServices* s = Services(engine())) s->roads().lobby.handleLogoutClicked();
}

void LobbyScene::OnSettings() { settings.Open(); }

void LobbyScene::OnPractice() {
  if (picker != nullptr && engine().HasScene("Game0")) picker->Open();
}

}  // namespace pool
