/*
 * Builds the login parts of one device and joins them with callbacks. The hook builders copy the
 * shell's hooks, fill some empty slots and add calls between glue, login and lobby. Frame then
 * drives the parts, and the script answers it delivers can set off those callbacks. The callbacks
 * hold this object's address, so it must stay in place while they can run.
 */
#include "server/account_roads.h"

#include "core/log.h"
#include "server/global_info.h"
#include "server/net_base.h"

namespace pool {

namespace {

// With an empty path there is no key, installKey() gives null, and logins go on without a stored
// password.
std::optional<InstallKey> LoadKey(const std::string& path, Log& log) {
  if (path.empty()) {
    log.Warning("Accounts: no install key file is set; the password is not remembered");
    return std::nullopt;
  }
  return InstallKey::LoadOrCreate(path, log);
}

}  // namespace

// Members are built in the order the class declares them, not the order written here. Settings and
// hooks are moved from only in the last two initialisers, so the earlier ones can still read the
// parameters.
AccountRoads::AccountRoads(net::HttpTransport& transport, Net& net, RequestContext& ctx, AccountStore& prefs,
                           AccountSettings settings, LobbyLogin::Services services, Hooks hooks)
    : key_(LoadKey(settings.installKeyPath, ctx.log)),
      scripts(transport, [&net] { return net.url(); }, ctx.log, settings.scriptTimeoutSeconds,
              settings.guestSecretPath),
      glue(net, scripts, ctx.info, prefs, ctx.log, GlueHooks(hooks)),
      login(net, ctx, LoginHooks(hooks), net.instanceID(), settings.bundleid, settings.bundlever),
      country(ctx.info.country_List),
      lobby(net, glue, ctx.info, country, prefs, installKey(), ctx.log, std::move(services), LobbyHooks(hooks)),
      transport_(transport),
      net_(net),
      ctx_(ctx),
      prefs_(prefs),
      settings_(std::move(settings)),
      hooks_(std::move(hooks)) {
  // Reads settings_, because the parameter has been moved from by now.
  country.Start(transport_, settings_.geoServiceBase, ctx.log);
}

// The pieces reach each other through these hooks, which run only after
// construction; the shell's own hooks still run.
NetLogin::Hooks AccountRoads::GlueHooks(const Hooks& h) {
  NetLogin::Hooks g;
  g.dialogs = h.dialogs;
  g.sendEmailLoginEvent = h.sendEmailLoginEvent;
  g.sendGuestLoginEvent = h.sendGuestLoginEvent;
  g.releaseLoginControls = [this] { lobby.ReleaseLoginControls(); };
  g.checkOnlineStatus = [this](int32_t id) {
    // CheckOnlineStatus takes no id, so the id has to be stored first.
    login.user_id = id;
    login.CheckOnlineStatus();
  };
  return g;
}

Login::Hooks AccountRoads::LoginHooks(const Hooks& h) {
  Login::Hooks lh = h.login;
  if (!lh.popupMessage) lh.popupMessage = h.dialogs.popupMessage;
  if (!lh.onLogin) lh.onLogin = [this](const std::string& e, const std::string& p) { glue.OnLogin(e, p); };
  // The shell's hook is copied out before its slot is overwritten, so the new hook can still call
  // it after freeing the lobby's controls.
  auto shellRelease = lh.releaseLoginControls;
  lh.releaseLoginControls = [this, shellRelease] {
    lobby.ReleaseLoginControls();
    if (shellRelease) shellRelease();
  };
  return lh;
}

LobbyLogin::Hooks AccountRoads::LobbyHooks(const Hooks& h) {
  LobbyLogin::Hooks l = h.lobby;
  if (!l.popupMessage) l.popupMessage = h.dialogs.popupMessage;
  if (!l.clickSound) l.clickSound = h.clickSound;
  return l;
}

void AccountRoads::Frame(double dt) {
  scripts.Update();
  country.Update(ctx_.log);
  login.Update(dt);
  net_.Update(dt);
}

RememberedLogin AccountRoads::ReadRememberedLogin() { return LoadRememberedLogin(prefs_, installKey(), ctx_.log); }

// The popup's callbacks point back here, so the popup must not be used after this object is gone.
std::unique_ptr<Register> AccountRoads::MakeRegister() {
  Register::Hooks h;
  h.startFormDownload = [this] { glue.Register(); };
  h.getCountry = [this](std::function<void(int32_t)> cb) { country.GetCountry(std::move(cb)); };
  h.popupMessage = hooks_.dialogs.popupMessage;
  h.clickSound = hooks_.clickSound;
  h.onRegisterBtn = [this](const std::string& e, const std::string& p, const std::string& n, const std::string& c) {
    glue.OnRegisterBtn(e, p, n, c);
  };
  return std::make_unique<Register>(ctx_.info.country_List, std::move(h));
}

}  // namespace pool
