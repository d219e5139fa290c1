/*
 * Drives `Register` with no window: a fixture supplies hooks that count the form download, answer
 * the country lookup at once, and record popups and sent forms. The tests start the fill, step it
 * frame by frame, then press buttons and keys as the window would. They check the screen's public
 * fields and what the hooks recorded. `Open` has to run before `OnCreateBtn` can get through,
 * because `Start` turns the button off until the fill ends.
 */
#include "server/register_form.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

// `Register` keeps a reference to this list, so it must outlive each fixture. `UpdateList` drops
// the last name from the rows, so "Unknown" has to stay last.
const std::vector<std::string> kNames = {"Afghanistan", "Albania", "Germany", "United States", "Unknown"};

// The hooks capture `this`, so a fixture must stay where it was built. `detected` is read when the
// hook runs, so a test sets it before `Open`.
struct Fixture {
  int downloads = 0;
  int detected = -1;
  std::vector<std::string> popups;
  std::vector<std::vector<std::string>> sent;
  Register screen{kNames, Register::Hooks{
                              [this] { ++downloads; },
                              [this](std::function<void(int32_t)> cb) { cb(detected); },
                              [this](const std::string& t) { popups.push_back(t); },
                              [] {},
                              [this](const std::string& e, const std::string& p, const std::string& n,
                                     const std::string& c) { sent.push_back({e, p, n, c}); },
                          }};
  void Open() {
    screen.Start();
    // The fourth `sider` call returns true; the limit of 10 keeps a stuck fill from hanging the
    // test.
    for (int i = 0; i < 10 && !screen.sider(); ++i) {
    }
  }
  // Writes the label directly and leaves `country_id` alone, so label and index can disagree.
  void Fill(const char* email, const char* pass, const char* confirm, const char* nick, const char* country) {
    screen.email = email;
    screen.pass = pass;
    screen.passConfirmation = confirm;
    screen.nickName = nick;
    screen.Country = country;
  }
};

TEST(RegisterForm, CreateButtonStaysOffUntilTheFormDownloadStartedAndTheListIsReady) {
  Fixture f;
  f.screen.Start();
  EXPECT_FALSE(f.screen.createInteractable);
  int frames = 0;
  while (!f.screen.sider()) {
    ++frames;
    if (f.screen.createInteractable) break;
  }
  EXPECT_TRUE(f.screen.createInteractable);
  EXPECT_EQ(f.downloads, 1);
  EXPECT_EQ(f.screen.country_list, kNames);
  EXPECT_EQ(f.screen.rows.size(), kNames.size() - 1) << "Unknown gets no row";
  // `frames` counts the calls that returned false, three with the present steps.
  EXPECT_GE(frames, 2);
  f.screen.Start();
  for (int i = 0; i < 5; ++i) f.screen.sider();
  EXPECT_EQ(f.downloads, 1) << "the fill runs once";
}

TEST(RegisterForm, DetectedCountryIsPreselected) {
  Fixture f;
  f.detected = 2;
  f.Open();
  EXPECT_EQ(f.screen.Country, "Germany");
  EXPECT_EQ(f.screen.countryText, "Germany");
  EXPECT_FALSE(f.screen.countryTextPlaceHolderShown);
  EXPECT_EQ(f.screen.country_id, 2);
  // With index 2 of 5 names this is 10 - 12.175 = -2.175.
  EXPECT_FLOAT_EQ(f.screen.contentPosition.y, 5.0f * 2 - 2.435f * 5);
}

TEST(RegisterForm, NoDetectedCountryLetsThePlayerChoose) {
  Fixture f;
  f.Open();
  EXPECT_EQ(f.screen.country_id, -1);
  EXPECT_TRUE(f.screen.CanShowCountryList);
  f.screen.OnShowCountryList();
  EXPECT_TRUE(f.screen.countryListShown);
  f.screen.OnButton(3);
  EXPECT_FALSE(f.screen.countryListShown);
  EXPECT_EQ(f.screen.Country, "United States");
  EXPECT_EQ(f.screen.country_id, 3);
}

TEST(RegisterForm, ArrowKeysWrapAndReachUnknown) {
  Fixture f;
  f.Open();
  f.screen.OnKeyDown();
  EXPECT_EQ(f.screen.country_id, 0);
  EXPECT_EQ(f.screen.Country, "Afghanistan");
  // Going up from index 0 wraps to 4, the last name; the next key down wraps 4 back to 0.
  f.screen.OnKeyUp();
  EXPECT_EQ(f.screen.country_id, 4);
  EXPECT_EQ(f.screen.Country, "Unknown");
  f.screen.OnKeyDown();
  EXPECT_EQ(f.screen.country_id, 0);
  EXPECT_EQ(f.screen.countryText, "") << "the keys do not change the shown country";
}

TEST(RegisterForm, ChecksInOrderAndTheFirstFailingSpeaks) {
  struct Case { const char* what; const char* email; const char* pass; const char* confirm; const char* nick;
                const char* country; const char* message; };
  const Case cases[] = {
      {"everything empty", "", "", "", "", "", "Please input your email address"},
      {"no password", "a@b.c", "", "", "Nick", "Germany", "Please input your Password"},
      {"confirmation with a trailing space", "a@b.c", "pw", "pw ", "Nick", "Germany",
       "Please make sure your passwords match"},
      {"no nickname", "a@b.c", "pw", "pw", "", "", "Please input your Nickname"},
      {"no country", "a@b.c", "pw", "pw", "Nick", "", "Please select your Country"},
  };
  for (const Case& c : cases) {
    // A fresh fixture per case, so `popups` can hold just this case's message.
    Fixture f;
    f.Open();
    f.Fill(c.email, c.pass, c.confirm, c.nick, c.country);
    f.screen.OnCreateBtn();
    EXPECT_EQ(f.popups, std::vector<std::string>{c.message}) << c.what;
    EXPECT_TRUE(f.sent.empty()) << c.what;
  }
}

TEST(RegisterForm, PassingEntriesAreSentWithTheCountryIndex) {
  Fixture f;
  f.detected = 2;
  f.Open();
  f.Fill("a@b.c", "pw", "pw", "Nick", "Germany");
  f.screen.OnCreateBtn();
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0], (std::vector<std::string>{"a@b.c", "pw", "Nick", "2"}));

  Fixture g;  // a label filled only by the scene, no country chosen
  g.Open();
  // Any non-empty label passes the country check, but `country_id` is still -1 and is sent as an
  // empty string.
  g.Fill("a@b.c", "pw", "pw", "Nick", "Somewhere");
  g.screen.OnCreateBtn();
  ASSERT_EQ(g.sent.size(), 1u);
  EXPECT_EQ(g.sent[0][3], "");
}

}  // namespace
}  // namespace pool
