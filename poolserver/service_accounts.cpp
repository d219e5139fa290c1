// The account scripts: e-mail login, social and guest login, the registration
// form, registration and the password-reset mail. Replies are plain text.

#include "engine/net/digest.h"
#include "poolserver/catalogue.h"
#include "poolserver/mail_outbox.h"
#include "poolserver/password.h"
#include "poolserver/service.h"
#include "poolserver/service_util.h"

namespace pool::poolserver {

namespace {

const std::string kFieldSeparator = "$#@(_fields_separator_*&%^";
const std::string kPartSeparator = "$#@(_field_name_value_separator_*&%^";
constexpr int kInternal = 0;
constexpr int kGuest = 3;
constexpr int kLastCountry = 237;

// What the game sends as a password: SHA-512 in 128 uppercase hexadecimal digits.
bool IsPasswordHash(const std::string& s) {
  if (s.size() != 128) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

bool IsEmail(const std::string& s) {
  if (s.empty() || s.size() > 255) return false;
  size_t at = s.find('@');
  if (at == std::string::npos || at == 0 || at + 1 == s.size()) return false;
  for (unsigned char c : s) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool IsNickname(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool StartsWithGuest(const std::string& s) {
  if (s.size() < 5) return false;
  std::string head = s.substr(0, 5);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head == "guest";
}

std::vector<std::string> SplitOn(const std::string& text, const std::string& sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + sep.size();
  }
}

bool OnlyFields(const Form& form, std::initializer_list<std::string_view> known) {
  for (const auto& [name, value] : form) {
    bool ok = false;
    for (std::string_view k : known) ok = ok || k == name;
    if (!ok) return false;
  }
  return true;
}

const std::string* Field(const Form& form, const char* name) {
  auto it = form.find(name);
  return it == form.end() ? nullptr : &it->second;
}

}  // namespace

Reply GameService::AccountScript(std::string_view script, const Form& form, const Caller& caller) {
  try {
    if (script == "checklogin.php") return LoginScript(form);
    if (script == "checkloginsc.php") return SocialLoginScript(form, caller);
    if (script == "getregistrationform.php") return RegistrationForm();
    if (script == "register.php") return RegisterScript(form);
    if (script == "requestpasswordreset.php") return PasswordResetScript(form);
    return TextReply(404, "no such script");
  } catch (const DbError& error) {
    log_.Error("poolserver: database: " + error.message);
    return TextReply(500, "server error");
  }
}

int64_t GameService::CreateAccount(const std::string& username, const std::optional<std::string>& email,
                                   const std::optional<std::string>& password_record, int type,
                                   const std::string& nickname, int country) {
  // The public player number is random, so that numbers do not tell how many
  // players there are; a clash is simply drawn again.
  for (;;) {
    std::string r = net::RandomBytes(4);
    uint32_t value = 0;
    for (unsigned char c : r) value = (value << 8) | c;
    int64_t extid = 1 + static_cast<int64_t>(value % 268435454u);
    if (db_->QueryOne("SELECT 1 FROM users WHERE extid = ?", {extid})) continue;
    DbValue mail = email ? DbValue(*email) : DbValue();
    DbValue pass = password_record ? DbValue(*password_record) : DbValue();
    db_->Exec(
        "INSERT INTO users (username, email, password, type, extid, nickname, country, coin, cash, "
        "max_point, rank, level, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1, ?)",
        {username, mail, pass, int64_t{type}, extid, nickname, int64_t{country}, kStartCoins, kStartCash,
         MaxPointForLevel(1), clock_()});
    int64_t id = db_->LastInsertId();
    // Colour 1 is the standard cloth every player owns.
    db_->Exec("INSERT INTO owned (user_id, catalogue, num) VALUES (?, 'tablecolor', 1)", {id});
    for (int kind = 0; kind < kBoostKinds; ++kind) {
      db_->Exec("INSERT INTO boosts (user_id, kind, quantity) VALUES (?, ?, ?)", {id, int64_t{kind}, kStartBoosts});
    }
    return id;
  }
}

// Held while one password hash runs; waits while the most allowed already do.
class GameService::HashSlot {
 public:
  explicit HashSlot(GameService& service) : service_(service) {
    std::unique_lock lock(service_.hash_mutex_);
    service_.hash_free_.wait(lock, [this] { return service_.hashes_running_ < service_.max_hashes_; });
    ++service_.hashes_running_;
  }
  ~HashSlot() {
    {
      std::lock_guard lock(service_.hash_mutex_);
      --service_.hashes_running_;
    }
    service_.hash_free_.notify_one();
  }
  HashSlot(const HashSlot&) = delete;
  HashSlot& operator=(const HashSlot&) = delete;

 private:
  GameService& service_;
};

Reply GameService::LoginScript(const Form& form) {
  const std::string* username = Field(form, "username");
  const std::string* password = Field(form, "password");
  if (!OnlyFields(form, {"username", "password"}) || !username || !password || username->size() > 255 ||
      !IsPasswordHash(*password)) {
    return TextReply(400, "bad request");
  }
  auto row = db_->QueryOne(
      "SELECT id, password, active FROM users WHERE (username = ? OR email = ?) AND type = ? AND password IS NOT NULL",
      {*username, *username, int64_t{kInternal}});
  bool matches = false;
  {
    HashSlot slot(*this);
    matches = VerifyPassword(*password, row ? row->Text(1) : dummy_password_record_) && row;
  }
  if (!matches) return TextReply(200, "-2");
  if (row->Int(2) != 1) return TextReply(200, "-1");
  Reply reply = TextReply(200, std::to_string(row->Int(0)));
  reply.cookies.push_back(Grant(static_cast<int32_t>(row->Int(0))));
  return reply;
}

Reply GameService::SocialLoginScript(const Form& form, const Caller& caller) {
  const std::string* type_text = Field(form, "type");
  const std::string* username = Field(form, "username");
  const std::string* nickname = Field(form, "nickname");
  const std::string* country_text = Field(form, "country");
  if (!OnlyFields(form, {"type", "username", "nickname", "country"}) || !type_text || !username || !nickname ||
      !country_text) {
    return TextReply(400, "bad request");
  }
  auto type = ParseDecimal(*type_text);
  auto country = ParseDecimal(*country_text);
  if (!type || *type < 0 || *type > kGuest || !country || *country < -1 || *country > kLastCountry ||
      username->size() > 255 || nickname->size() > 64 || (!nickname->empty() && !IsNickname(*nickname))) {
    return TextReply(400, "bad request");
  }

  int64_t id = 0;
  std::string device_secret;
  // A refusal, or nothing once the account's login is on disk.
  std::optional<Reply> refused = db_->Write([&](Transaction& tx) -> std::optional<Reply> {
    auto row = username->empty() ? std::optional<DbRow>()
                                 : db_->QueryOne("SELECT id, type, password, device_secret FROM users WHERE username = ?",
                                                 {*username});
    if (row) {
      // A social or guest login never opens an account that has a password, nor
      // one of another kind.
      if (!row->IsNull(2) || row->Int(1) != *type) return TextReply(200, "Error: this name belongs to another account");
      // A guest name is no proof: the device that made the account shows the
      // secret it was given then. An account made before secrets has none, and
      // so cannot be opened by its name alone either.
      if (*type == kGuest) {
        bool shown = false;
        const std::string kept = row->IsNull(3) ? std::string() : row->Text(3);
        for (const std::string& secret : caller.guest_secrets) {
          shown = shown || (!kept.empty() && net::ConstantTimeEquals(kept, net::HexLower(net::Sha256(secret))));
        }
        if (!shown) {
          log_.Warning("poolserver: a guest login for " + *username + " without its device secret");
          return TextReply(200, "Error: this guest account belongs to another device");
        }
      }
      id = row->Int(0);
    } else if (*type == kGuest) {
      id = CreateAccount("~" + net::HexLower(net::RandomBytes(8)), std::nullopt, std::nullopt, kGuest, *nickname,
                         static_cast<int>(*country));
      std::string guest = "Guest" + std::to_string(id);
      device_secret = net::HexLower(net::RandomBytes(32));
      db_->Exec(
          "UPDATE users SET username = ?, nickname = CASE WHEN nickname = '' THEN ? ELSE nickname END, "
          "device_secret = ? WHERE id = ?",
          {guest, guest, net::HexLower(net::Sha256(device_secret)), id});
    } else {
      // Guest names are the server's; no other account may take one.
      if (username->empty() || StartsWithGuest(*username)) return TextReply(200, "Error: this name cannot be used");
      id = CreateAccount(*username, std::nullopt, std::nullopt, static_cast<int>(*type),
                         nickname->empty() ? "Player" : *nickname, static_cast<int>(*country));
    }
    tx.Commit();
    return std::nullopt;
  });
  if (refused) return *refused;
  Reply reply = TextReply(200, std::to_string(id));
  reply.cookies.push_back(Grant(static_cast<int32_t>(id)));
  // Kept by the game in its data folder for the later logins of this guest.
  if (!device_secret.empty()) reply.cookies.push_back(CookieHeader(kGuestSecretCookie, device_secret, kGuestSecretMaxAge));
  return reply;
}

Reply GameService::RegistrationForm() {
  struct FieldSpec {
    const char* name;
    const char* type;
    bool unique;
    bool required;
  };
  static const FieldSpec kFields[] = {
      {"username", "varchar(255)", true, true}, {"email", "varchar(255)", true, true},
      {"password", "varchar(255)", false, true}, {"NickName", "varchar(64)", false, true},
      {"Country", "int(11)", false, true},      {"type", "int(11)", false, false},
  };
  std::string text;
  for (const FieldSpec& f : kFields) {
    if (!text.empty()) text += kFieldSeparator;
    text += std::string(f.name) + kPartSeparator + "" + kPartSeparator + f.type + kPartSeparator +
            (f.unique ? "true" : "false") + kPartSeparator + (f.required ? "true" : "false");
  }
  return TextReply(200, text);
}

Reply GameService::RegisterScript(const Form& form) {
  const std::string* info = Field(form, "newAccountInfo");
  const std::string* activation = Field(form, "requireEmailActivation");
  if (!OnlyFields(form, {"newAccountInfo", "requireEmailActivation"}) || !info || info->size() > 8192 ||
      (activation && *activation != "true" && *activation != "false")) {
    return TextReply(400, "bad request");
  }
  // Only the fields of the form this server hands out are taken; any other
  // name is refused rather than stored.
  static const char* const kKnown[] = {"username", "email", "password", "NickName", "Country", "type"};
  std::map<std::string, std::string> fields;
  for (const std::string& record : SplitOn(*info, kFieldSeparator)) {
    if (record.empty()) continue;
    auto parts = SplitOn(record, kPartSeparator);
    if (parts.size() != 2) return TextReply(400, "bad request");
    bool known = false;
    for (const char* k : kKnown) known = known || parts[0] == k;
    if (!known || !fields.emplace(parts[0], parts[1]).second) return TextReply(400, "bad request");
  }
  std::string email = fields["email"];
  std::string username = fields.count("username") && !fields["username"].empty() ? fields["username"] : email;
  std::string password = fields["password"];
  std::string nickname = fields["NickName"];
  auto country = ParseDecimal(fields["Country"]);
  std::string type = fields.count("type") ? fields["type"] : "0";
  if (!IsEmail(email) || username.size() > 255 || !IsPasswordHash(password) || !IsNickname(nickname) || !country ||
      *country < -1 || *country > kLastCountry || type != "0" || StartsWithGuest(username)) {
    return TextReply(200, "Error: the registration form is not filled correctly");
  }

  // The hash costs tens of milliseconds on purpose; it is made before the
  // transaction, so no other request waits on the database meanwhile.
  std::string record;
  {
    HashSlot slot(*this);
    record = HashPassword(password, settings_.pbkdf2_iterations);
  }
  return db_->Write([&](Transaction& tx) -> Reply {
    // The game turns MySQL's duplicate-key text into "There is an existing account
    // with that Email"; the entry itself is not echoed.
    if (db_->QueryOne("SELECT 1 FROM users WHERE email = ? OR username = ?", {email, email})) {
      return TextReply(200, "MySQL error 1062: Duplicate entry for key 'email')");
    }
    if (db_->QueryOne("SELECT 1 FROM users WHERE username = ? OR email = ?", {username, username})) {
      return TextReply(200, "MySQL error 1062: Duplicate entry for key 'username')");
    }
    CreateAccount(username, email, record, kInternal, nickname, static_cast<int>(*country));
    tx.Commit();
    return TextReply(200, "Registration success");
  });
}

Reply GameService::PasswordResetScript(const Form& form) {
  const std::string* field = Field(form, "email");
  if (!OnlyFields(form, {"email"}) || !field || field->size() > 1024) return TextReply(400, "bad request");
  // The game escapes the address before the form encoding escapes it again.
  auto email = PercentDecode(*field);
  if (!email) return TextReply(400, "bad request");
  auto row = db_->QueryOne("SELECT email, nickname FROM users WHERE email = ?", {*email});
  if (!row) return TextReply(200, "MySQL error: could not find the specified email");
  // No mail service stands behind this server: the mail goes into the outbox
  // folder, and only a mail that is there counts as sent.
  OutboxMail mail;
  mail.to = row->Text(0);
  mail.subject = "Reset your Corvello Pool password";
  mail.body = "Hello " + row->Text(1) + ",\n\nsomeone asked to reset the password of the Corvello Pool account " +
              mail.to + ".\nIf that was not you, you can ignore this mail; your password stays as it is.\n";
  std::string why;
  if (!WriteToOutbox(DataPath("outbox"), mail, clock_(), &why)) {
    log_.Error("poolserver: password reset mail: " + why);
    return TextReply(200, "PHP error: could not send the reset mail");
  }
  return TextReply(200, "Password reset mail sent: success");
}

}  // namespace pool::poolserver
