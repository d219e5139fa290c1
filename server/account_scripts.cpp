/*
 * Turns each account operation into one HTTP request with a finisher that maps the reply to a
 * text. A TryTo method resolves the base address, fills the request and hands a Transfer to Start,
 * which puts it into running_. Update later collects the finished ones, runs their finishers and
 * passes the text to the caller's answer, so answers come only from inside Update. An operation
 * that stops before Start, for want of an address or a writable form, logs an error and never
 * answers.
 */
#include "server/account_scripts.h"

#include "core/log.h"
#include "server/account_info.h"
#include "server/account_text.h"
#include "server/guest_secret.h"
#include "server/profile.h"

namespace pool {

// One started transfer: its reply finisher runs once, when the transfer is done.
struct KT_Login::Transfer {
  // Set by Start; Update polls it until it is finished.
  std::shared_ptr<const net::HttpTransfer> www;
  // Maps the reply to the answer text; an empty optional means the caller gets no answer. It may
  // also have side effects, such as putting a form's password back.
  std::function<std::optional<std::string>(const net::HttpTransfer&)> finish;
  Answer answer;
  std::string script;  ///< for the log
};

// The base address is kept as a function and asked for at each start, so a change of hub address
// reaches the next request.
KT_Login::KT_Login(net::HttpTransport& transport, std::function<std::string()> baseUrl, Log& log,
                   double timeoutSeconds, std::string guestSecretPath)
    : transport_(transport), baseUrl_(std::move(baseUrl)), log_(log), timeoutSeconds_(timeoutSeconds),
      guestSecretPath_(std::move(guestSecretPath)), random_(std::random_device{}()) {}

// Defined here because Transfer is complete only in this source file, and the vector of unique_ptr
// needs the full type to destroy it. Transfers still running are dropped without an answer.
KT_Login::~KT_Login() = default;

std::string KT_Login::CacheBreaker() {
  // Both bounds are inclusive, so the largest number is 2147483646. The script names already end
  // in "?", which gives addresses such as "/register.php?&requiredForMobile=42".
  std::uniform_int_distribution<int32_t> pick(0, INT32_MAX - 1);
  return "&requiredForMobile=" + std::to_string(pick(random_));
}

std::optional<std::string> KT_Login::Base(const std::optional<std::string>& given) {
  // A given address wins even when it is empty: an empty string does not fall back to baseUrl_ but
  // ends in the error below.
  std::string base = given ? *given : (baseUrl_ ? baseUrl_() : std::string());
  if (base.empty()) {
    log_.Error("Kestrova: The account scripts' address is empty; nothing is sent.");
    return std::nullopt;
  }
  return base;
}

// The one place where a request gets its time limit and goes out. From here on running_ owns the
// transfer.
void KT_Login::Start(std::unique_ptr<Transfer> transfer, net::HttpRequest request) {
  request.timeoutSeconds = timeoutSeconds_;
  transfer->www = transport_.Start(std::move(request));
  running_.push_back(std::move(transfer));
}

void KT_Login::Update() {
  // Answers may start new transfers, so finished ones are taken out first.
  std::vector<std::unique_ptr<Transfer>> done;
  // erase gives the iterator of the next element, so only the other branch steps forward. Order is
  // kept: transfers that finish in the same frame answer in the order they were started.
  for (auto it = running_.begin(); it != running_.end();) {
    if ((*it)->www && (*it)->www->finished()) {
      done.push_back(std::move(*it));
      it = running_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& t : done) {
    if (!t->www->ok()) log_.Warning("Kestrova: " + t->script + " failed: " + t->www->ErrorText());
    // The finisher runs after a failure too. TryToRegister depends on this to get the clear
    // password back into its form.
    std::optional<std::string> text = t->finish(*t->www);
    if (text && t->answer) t->answer(*text);
  }
}

void KT_Login::TryToLogin(const std::string& username, const std::string& password, Answer answer,
                          std::optional<std::string> phpScriptsLocation) {
  std::optional<std::string> base = Base(phpScriptsLocation);
  if (!base) return;
  net::HttpRequest request;
  request.url = *base + std::string(loginPhp) + CacheBreaker();
  request.method = net::HttpMethod::PostForm;
  // The password is hashed before it enters the request, so the clear text is neither sent nor
  // kept in the transfer.
  request.fields = {{"username", username}, {"password", KT_Methods::Hash(password)}};
  auto t = std::make_unique<Transfer>();
  t->script = "login";
  t->answer = std::move(answer);
  t->finish = [](const net::HttpTransfer& www) -> std::optional<std::string> {
    return LoginAnswer(!www.ok(), www.body);
  };
  Start(std::move(t), std::move(request));
}

void KT_Login::TryToLoginSocial(const std::string& username, const std::string& nickname, int32_t country,
                                int32_t type, Answer answer, std::optional<std::string> phpScriptsLocation) {
  std::optional<std::string> base = Base(phpScriptsLocation);
  if (!base) return;
  net::HttpRequest request;
  request.url = *base + std::string(loginSocialPhp);  // the social login has no cache breaker
  request.method = net::HttpMethod::PostForm;
  request.fields = {{"type", std::to_string(type)},
                    {"username", username},
                    {"nickname", nickname},
                    {"country", std::to_string(country)}};
  const bool guest = type == static_cast<int32_t>(Profile::ProfileType::Guest);
  // A guest without a name is asking for a new account, so there is no secret to send yet, but one
  // to keep from the reply. A guest named "Guest57" is known and needs its stored secret as a
  // cookie.
  const bool newGuest = guest && username.empty();
  if (guest && !username.empty()) {
    std::optional<GuestSecret> kept =
        guestSecretPath_.empty() ? std::nullopt : ReadGuestSecret(guestSecretPath_, log_);
    // The name is compared because the stored secret belongs to one guest account. On a mismatch
    // the request still goes out, only without the cookie.
    if (kept && kept->username == username) {
      request.cookies = std::string(kGuestSecretCookie) + "=" + kept->secret;
    } else {
      log_.Warning("Kestrova: no device secret is kept for " + username + "; the server will refuse its login");
    }
  }
  auto t = std::make_unique<Transfer>();
  t->script = "social login";
  t->answer = std::move(answer);
  // Capturing this is sound because running_ owns the transfer and is itself a member. The secret
  // is written before the caller hears the answer, so it is already on file if the caller logs in
  // again at once.
  t->finish = [this, newGuest](const net::HttpTransfer& www) -> std::optional<std::string> {
    std::optional<std::string> text = SocialLoginAnswer(!www.ok(), www.body);
    if (newGuest && www.ok() && text) KeepGuestSecret(www, *text);
    return text;
  };
  Start(std::move(t), std::move(request));
}

void KT_Login::KeepGuestSecret(const net::HttpTransfer& www, const std::string& answer) {
  int id = 0;
  // A new guest's answer is its account number. A text that is no number, or a number such as -1
  // or 0, means no account was made and there is nothing to keep.
  if (!account_text::ParseInt32(answer, id) || id <= 0) return;  // an error text
  for (const auto& [name, value] : www.headers) {
    if (!account_text::EqualsIgnoreCase(name, "Set-Cookie")) continue;
    std::optional<std::string> secret = SetCookieValue(value, kGuestSecretCookie);
    // Another cookie's header is passed over; the first one that carries the guest secret ends the
    // search, whether it is kept or not.
    if (!secret) continue;
    // Registered with the log before anything else is done with it, so that later log lines are
    // covered.
    log_.Protect(*secret);
    if (!IsGuestSecret(*secret)) {
      log_.Warning("Kestrova: the new guest account's device secret is malformed; not kept");
      return;
    }
    if (guestSecretPath_.empty()) {
      log_.Warning("Kestrova: no data folder for the guest's device secret; this guest cannot log in after a restart");
      return;
    }
    // The name is built from the number, so the answer "57" is filed under "Guest57".
    // TryToLoginSocial compares this name with the user name at the next login, so both must keep
    // the same form.
    WriteGuestSecret(guestSecretPath_, GuestSecret{"Guest" + std::to_string(id), *secret}, log_);
    return;
  }
  log_.Warning("Kestrova: the new guest account came without a device secret");
}

void KT_Login::TryToDownloadRegistrationForm(KT_AccountInfo& form, Answer answer,
                                             std::optional<std::string> phpScriptsLocation) {
  std::optional<std::string> base = Base(phpScriptsLocation);
  if (!base) return;
  net::HttpRequest request;
  request.url = *base + std::string(getRegFormPhP) + CacheBreaker();
  request.method = net::HttpMethod::Get;
  auto t = std::make_unique<Transfer>();
  t->script = "registration form";
  t->answer = std::move(answer);
  // The form is held by reference and filled only when the reply is handled inside Update.
  t->finish = [&form, this](const net::HttpTransfer& www) -> std::optional<std::string> {
    return RegistrationFormAnswer(!www.ok(), www.ErrorText(), www.body, form, log_);
  };
  Start(std::move(t), std::move(request));
}

void KT_Login::TryToRegister(KT_AccountInfo& form, Answer answer, std::optional<std::string> phpScriptsLocation) {
  std::optional<std::string> base = Base(phpScriptsLocation);
  if (!base) return;
  // The form carries the hash while it travels and the clear password again
  // once the reply is in, so the caller can log in with what was typed.
  std::string clear = KT_MySQLFieldMethods::GetFieldValue(form.fields, "password");
  // Protected before the form is changed or written, as both steps below can write to the log.
  log_.Protect(clear);
  KT_MySQLFieldMethods::SetFieldValue(form, "password", KT_Methods::Hash(clear));
  KT_MySQLFieldMethods::SetFieldValue(form, "isactive", "1");
  KT_MySQLFieldMethods::SerializeCustomInfo(form, log_);  // a form without the field still registers
  std::optional<std::string> upload = KT_Methods::AccInfoToString(form, false, log_);
  if (!upload) {
    // No transfer starts on this path, so no finisher would put the clear password back; it has to
    // happen here.
    KT_MySQLFieldMethods::SetFieldValue(form, "password", clear);
    log_.Error("Kestrova: The registration form could not be written; nothing is sent.");
    return;
  }
  net::HttpRequest request;
  request.url = *base + std::string(registerPhp) + CacheBreaker();
  request.method = net::HttpMethod::PostForm;
  request.fields = {{"newAccountInfo", *upload}, {"requireEmailActivation", "false"}};
  auto t = std::make_unique<Transfer>();
  t->script = "registration";
  t->answer = std::move(answer);
  // The clear password is captured by value, since the local is gone when the reply comes. It is
  // put back before the reply is read, so success and failure leave the form alike.
  t->finish = [&form, clear](const net::HttpTransfer& www) -> std::optional<std::string> {
    KT_MySQLFieldMethods::SetFieldValue(form, "password", clear);
    return RegisterAnswer(!www.ok(), www.body);
  };
  Start(std::move(t), std::move(request));
}

void KT_Login::TryToRecoverPassword(const std::string& email, Answer answer,
                                    std::optional<std::string> phpScriptsLocation) {
  std::optional<std::string> base = Base(phpScriptsLocation);
  if (!base) return;
  net::HttpRequest request;
  request.url = *base + std::string(passResetPhp) + CacheBreaker();
  request.method = net::HttpMethod::PostForm;
  request.fields = {{"email", EscapeEmail(email)}};
  auto t = std::make_unique<Transfer>();
  t->script = "password reset";
  t->answer = std::move(answer);
  t->finish = [](const net::HttpTransfer& www) -> std::optional<std::string> {
    return PasswordResetAnswer(!www.ok(), www.ErrorText(), www.body);
  };
  Start(std::move(t), std::move(request));
}

void KT_Login::TryToDownloadAccountInfoFromDb(int32_t id, KT_AccountInfo& account, Answer answer,
                                              std::optional<std::string> phpScriptsLocation) {
  std::optional<std::string> base = Base(phpScriptsLocation);
  if (!base) return;
  net::HttpRequest request;
  request.url = *base + std::string(KT_AccountManagement::getAccountInfoPhp) + CacheBreaker();
  request.method = net::HttpMethod::PostForm;
  request.fields = {{"id", EscapeEmail(std::to_string(id))}};
  auto t = std::make_unique<Transfer>();
  t->script = "account info download";
  t->answer = std::move(answer);
  t->finish = [&account, id, this](const net::HttpTransfer& www) -> std::optional<std::string> {
    // The three error exits come before the first write to the account, so a failed download
    // leaves the caller's record as it was.
    if (!www.ok()) return "error: " + www.ErrorText();
    if (account_text::ContainsLower(www.body, "error")) return "error: " + www.body;
    std::optional<KT_AccountInfo> read = KT_Methods::ToAccountInfo(www.body, log_);
    if (!read) return "error: " + www.body;
    account.fields = std::move(read->fields);
    // Works on the account, so the new fields must be in place first. If the custom info cannot be
    // read, the download still counts as done and only a warning is logged.
    if (!KT_MySQLFieldMethods::DeSerializeCustomInfo(account, log_))
      log_.Warning("Kestrova: The custom info of user " + std::to_string(id) + " could not be read.");
    return "Account Info downloaded successfully for user with id " + std::to_string(id);
  };
  Start(std::move(t), std::move(request));
}

void KT_Login::TryToUploadAccountInfoToDb(int32_t id, KT_AccountInfo& account, Answer answer,
                                          std::optional<std::string> phpScriptsLocation) {
  std::optional<std::string> base = Base(phpScriptsLocation);
  if (!base) return;
  // Must come before AccInfoToString, which writes the record out as text; otherwise changes made
  // to customInfo would miss the upload. Unlike in registration, a failure here stops the request.
  if (!KT_MySQLFieldMethods::SerializeCustomInfo(account, log_)) {
    log_.Error("Kestrova: The custom info could not be written; the account info is not uploaded.");
    return;
  }
  std::optional<std::string> info = KT_Methods::AccInfoToString(account, true, log_);
  if (!info) {
    log_.Error("Kestrova: The account info could not be written; nothing is uploaded.");
    return;
  }
  net::HttpRequest request;
  request.url = *base + std::string(KT_AccountManagement::setAccountInfoPhp) + CacheBreaker();
  request.method = net::HttpMethod::PostForm;
  request.fields = {{"id", EscapeEmail(std::to_string(id))}, {"info", *info}};
  auto t = std::make_unique<Transfer>();
  t->script = "account info upload";
  t->answer = std::move(answer);
  t->finish = [id](const net::HttpTransfer& www) -> std::optional<std::string> {
    if (!www.ok()) return "error: " + www.ErrorText();
    // Tested before "success", so a reply that contains both words counts as an error.
    if (account_text::ContainsLower(www.body, "error")) return "error: " + www.body;
    if (account_text::ContainsLower(www.body, "success"))
      return "Account Info uploaded successfully for user with id " + std::to_string(id);
    return std::nullopt;
  };
  Start(std::move(t), std::move(request));
}

}  // namespace pool
