/*
 * Tests how the remembered e-mail login is saved and read back, over preferences held in two maps.
 * The fixture wraps those maps in a PreferencesStore, so a test can call the save and load
 * functions and then look at, or plant, the raw stored values. Log lines are captured as well,
 * since what gets logged is part of the behaviour checked.
 */
#include "server/account_store.h"

#include <gtest/gtest.h>

#include <map>
#include <variant>

#include "core/log.h"
#include "server/sealed_secret.h"

namespace pool {
namespace {

// Preferences kept in a map, with the engine store's operations.
class MapPrefs {
 public:
  int32_t GetInt(const std::string& k, int32_t f) const {
    auto it = ints.find(k);
    return it == ints.end() ? f : it->second;
  }
  std::string GetString(const std::string& k, const std::string& f) const {
    auto it = strings.find(k);
    return it == strings.end() ? f : it->second;
  }
  void SetInt(const std::string& k, int32_t v) { ints[k] = v; }
  void SetString(const std::string& k, const std::string& v) { strings[k] = v; }
  // A name may sit in either map, so both are asked; DeleteKey clears both for the same reason.
  bool HasKey(const std::string& k) const { return ints.count(k) || strings.count(k); }
  void DeleteKey(const std::string& k) {
    ints.erase(k);
    strings.erase(k);
  }
  std::map<std::string, int32_t> ints;
  std::map<std::string, std::string> strings;
};

class Remembered : public ::testing::Test {
 protected:
  // The sink is set in the constructor's body, when lines already exists to receive what it
  // pushes.
  Remembered() {
    log.SetSink([this](LogLevel, const std::string& l) { lines.push_back(l); });
  }
  Log log;
  std::vector<std::string> lines;
  MapPrefs prefs;
  PreferencesStore<MapPrefs> store{prefs};
  InstallKey key{std::array<unsigned char, 32>{42}};
};

TEST_F(Remembered, PasswordIsStoredSealedAndReadBack) {
  SaveRememberedLogin(store, &key, true, "a@b.c", "hunter2", log);
  EXPECT_EQ(prefs.ints["rememberme"], 1);
  EXPECT_EQ(prefs.strings["username"], "a@b.c");
  // count comes before [] because [] would create a missing entry as an empty string, which would
  // pass the search for "hunter2" below.
  ASSERT_TRUE(prefs.strings.count("pass"));
  EXPECT_EQ(prefs.strings["pass"].find("hunter2"), std::string::npos);
  EXPECT_TRUE(InstallKey::LooksSealed(prefs.strings["pass"]));

  RememberedLogin back = LoadRememberedLogin(store, &key, log);
  EXPECT_EQ(back.remember_me, 1);
  EXPECT_EQ(back.username, "a@b.c");
  EXPECT_EQ(back.pass, "hunter2");
  log.Info("typed hunter2");
  EXPECT_EQ(lines.back(), "typed ***") << "the read password never reaches the log";
}

TEST_F(Remembered, ToggleOffDeletesNameAndPassword) {
  SaveRememberedLogin(store, &key, true, "a@b.c", "hunter2", log);
  // The name and password are passed again here, yet with remember off they must erase the stored
  // ones, not replace them.
  SaveRememberedLogin(store, &key, false, "a@b.c", "hunter2", log);
  EXPECT_EQ(prefs.ints["rememberme"], 0);
  EXPECT_FALSE(prefs.HasKey("username"));
  EXPECT_FALSE(prefs.HasKey("pass"));
  RememberedLogin back = LoadRememberedLogin(store, &key, log);
  EXPECT_EQ(back.remember_me, 0);
  EXPECT_EQ(back.username, "");
  EXPECT_EQ(back.pass, "");
}

TEST_F(Remembered, PasswordThatCannotBeOpenedIsForgotten) {
  struct Case { const char* what; std::string stored; const InstallKey* by; };
  InstallKey other{std::array<unsigned char, 32>{43}};
  const Case cases[] = {
      {"clear text of an older build", "hunter2", &key},
      {"another install's key", other.Seal("hunter2", "pass"), &key},
      {"no key on this install", key.Seal("hunter2", "pass"), nullptr},
  };
  // A load deletes the password it cannot open, so each round plants one again; the name must
  // survive in all three cases.
  for (const Case& c : cases) {
    prefs.strings["pass"] = c.stored;
    prefs.strings["username"] = "a@b.c";
    RememberedLogin back = LoadRememberedLogin(store, c.by, log);
    EXPECT_EQ(back.pass, "") << c.what;
    EXPECT_EQ(back.username, "a@b.c") << c.what;
    EXPECT_FALSE(prefs.HasKey("pass")) << c.what;
  }
}

TEST_F(Remembered, WithoutAKeyNothingIsStoredInClear) {
  SaveRememberedLogin(store, nullptr, true, "a@b.c", "hunter2", log);
  EXPECT_FALSE(prefs.HasKey("pass"));
  EXPECT_EQ(prefs.strings["username"], "a@b.c");
  // The single line is the notice that the password was not stored.
  EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
}  // namespace pool
