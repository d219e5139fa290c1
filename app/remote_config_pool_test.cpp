// The first scene on the engine clock: the promotion loader's three requests
// answered (or not) by hand, the version gate's popups and buttons, and the
// 3 s fallback on every road that brings no version data.
#include "app/remote_config_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/get_links_from_web.h"
#include "app/build_settings.h"
#include "app/shell_links.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "server/fake_http_transport.h"
#include "server/net_settings.h"

namespace pool {
namespace {

// These addresses repeat the scheme, host and port that Gate puts into NetSettings. Sent compares
// whole URLs, so a change on one side alone makes the lookups return -1.
constexpr const char* kRoot = "http://127.0.0.1:9/";
constexpr const char* kPromotion = "http://127.0.0.1:9/json/promotion_1.json";
constexpr const char* kCross = "http://127.0.0.1:9/json/promotion_2.json";

// Pastes the values into the JSON unescaped, so a quote inside an argument would break the file.
// File("1.1", "1") gives an android file with version 1.1 and a forced update, while the iOS
// fields stay fixed.
std::string File(const std::string& version, const std::string& force, const std::string& system = "android") {
  return R"({"system": ")" + system + R"(", "versionAndroid": ")" + version + R"(", "forceUpdateAndroid": ")" + force +
         R"(", "versionsIOS": "1.0", "forceUpdateIOS": "0", "promotionLinks": []})";
}

// A device on the first scene, its web answered by the test.
struct Gate {
  // Settings, transport, log sink and the Splash scene have to be in place before LoadScene,
  // because the frame stepped at the end already sends the requests. The lambdas and the transport
  // pointer hold addresses inside this object, so a Gate must not be copied or moved.
  explicit Gate(bool withSettings = true) {
    if (withSettings) {
      NetSettings& s = engine.Context<NetSettings>();
      s.scheme = "http";
      s.host = "127.0.0.1";
      s.port = 9;
    }
    engine.Context<PromotionNet>().transport = &web;
    engine.log().SetSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    // Counting the builds lets a test tell one scene change from two, which the active scene's
    // name alone cannot show.
    engine.RegisterScene("Splash", [this](Engine& e) {
      ++splashBuilds;
      e.CreateObject("SplashRoot");
    });
    RegisterFirstScene(engine);
    engine.LoadScene(RemoteConfigPool::kSceneName);
    Frames(1);  // the loader's first frame sends its requests
  }

  // A frame is 0.02 s, so Frames(30) covers 0.6 s and ends well before the 3 s fallback could
  // change the scene.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(0.02f);
  }
  // Returns the index of the first request with exactly this URL, or -1. The same index addresses
  // the request in Reply and Fail.
  int Sent(const std::string& url) const {
    for (size_t i = 0; i < web.sent.size(); ++i)
      if (web.sent[i].request.url == url) return static_cast<int>(i);
    return -1;
  }
  // The reply is an error page whose useful part is its Date header, so the header is set before
  // Reply delivers the answer. A failed ASSERT leaves this helper but not the calling test.
  void AnswerTime(const std::string& date = "Sat, 01 Jun 2030 12:00:00 GMT") {
    const int i = Sent(kRoot);
    ASSERT_GE(i, 0);
    web.sent[static_cast<size_t>(i)].transfer->headers = {{"Date", date}};
    web.Reply(static_cast<size_t>(i), "not found", 404);
  }
  void AnswerPromotion(const std::string& body, long status = 200) {
    const int i = Sent(kPromotion);
    ASSERT_GE(i, 0);
    web.Reply(static_cast<size_t>(i), body, status);
  }
  RemoteConfigPool* gate() { return engine.FindComponent<RemoteConfigPool>(); }
  bool Shown(const std::string& name) { return engine.Find(name) != nullptr; }
  // Invokes the click handler directly, without pointer input or a frame in between, so two calls
  // in a row act as two presses within one frame.
  void Press(const std::string& name) {
    SceneObject* o = engine.Find(name);
    ASSERT_NE(o, nullptr) << name << " is not shown";
    o->Get<Button>()->onClick.Invoke();
  }
  bool InSplash() const { return engine.activeSceneName() == "Splash"; }
  bool Logged(const std::string& part) const {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  // Declared before the engine and therefore destroyed after it, since the engine's PromotionNet
  // keeps its address.
  FakeHttpTransport web;
  Engine engine;
  int splashBuilds = 0;
  std::vector<std::string> lines;
};

TEST(VersionGate, TheLoaderAsksForBothFilesAndTheTimeAtOnce) {
  Gate g;
  EXPECT_GE(g.Sent(kPromotion), 0);
  EXPECT_GE(g.Sent(kCross), 0);
  EXPECT_GE(g.Sent(kRoot), 0);
  // A request without a time limit could wait forever on a silent server, and the gate would then
  // never reach its fallback.
  for (const auto& s : g.web.sent) EXPECT_GT(s.request.timeoutSeconds, 0) << s.request.url << " has a time limit";
  ASSERT_NE(GetLinksFromWeb::instance(g.engine), nullptr);
  EXPECT_EQ(GetLinksFromWeb::instance(g.engine)->object().name, "GetLinksFromWeb");
}

TEST(VersionGate, TheStoreVersionIsComparedAsText) {
  enum class Ends { Splash, Forced, Optional };
  struct Case {
    const char* what;
    const char* app;
    const char* store;
    const char* force;
    Ends ends;
  };
  const Case cases[] = {
      {"equal versions go on", "1.0", "1.0", "0", Ends::Splash},
      {"equal versions go on even when forced", "1.0", "1.0", "1", Ends::Splash},
      {"1.2 against 1.2.0 differs", "1.2", "1.2.0", "0", Ends::Optional},
      {"an older store version differs too", "1.2", "1.1", "0", Ends::Optional},
      {"a forced update", "1.0", "1.1", "1", Ends::Forced},
      {"a force value other than 1 is optional", "1.0", "1.1", "2", Ends::Optional},
      {"a force value that is no number is optional", "1.0", "1.1", "yes", Ends::Optional},
      {"an empty force value is optional", "1.0", "1.1", "", Ends::Optional},
  };
  // A new Gate per case keeps a popup or a scene change of one case out of the next.
  for (const Case& c : cases) {
    Gate g;
    // Set before the answers arrive, because the comparison uses the app version as it stands when
    // the file is read.
    g.gate()->appVersion = c.app;
    g.AnswerTime();
    g.AnswerPromotion(File(c.store, c.force));
    // These 0.6 s are too short for the fallback, so a Splash reached here comes from the version
    // comparison itself.
    g.Frames(30);
    EXPECT_EQ(g.InSplash(), c.ends == Ends::Splash) << c.what;
    if (c.ends == Ends::Splash) {
      EXPECT_EQ(g.splashBuilds, 1) << c.what;
      continue;
    }
    EXPECT_EQ(g.Shown("ForceUpdatePopup"), c.ends == Ends::Forced) << c.what;
    EXPECT_EQ(g.Shown("OptionalUpdatePopup"), c.ends == Ends::Optional) << c.what;
    EXPECT_FALSE(g.Shown("RefreshPopup")) << c.what;
    EXPECT_EQ(g.gate()->appVersionAndroid, c.store) << c.what;
  }
}

TEST(VersionGate, AForcedUpdateOffersOnlyTheStore) {
  Gate g;
  g.AnswerTime();
  // The app version keeps its default here, so the test relies on that default differing from 2.0.
  g.AnswerPromotion(File("2.0", "1"));
  g.Frames(2);
  ASSERT_TRUE(g.Shown("ForceUpdatePopup"));
  g.Press("ForceUpdate");
  EXPECT_EQ(g.engine.Context<ShellLinks>().openedLinks, (std::vector<std::string>{BuildSettings::Current().StorePage()}));
  // Ten seconds exceed the 3 s fallback several times over, which shows that no wait runs behind a
  // forced update.
  g.engine.Advance(10.0f);
  EXPECT_TRUE(g.Shown("ForceUpdatePopup")) << "the popup stays behind the store";
  EXPECT_EQ(g.engine.activeSceneName(), RemoteConfigPool::kSceneName) << "there is no way on";
  EXPECT_EQ(g.splashBuilds, 0);
}

TEST(VersionGate, TheOptionalUpdateGoesOnOnceHoweverOftenItIsPressed) {
  Gate g;
  g.AnswerTime();
  g.AnswerPromotion(File("2.0", "0"));
  g.Frames(2);
  g.Press("OptionalUpdateYes");
  EXPECT_EQ(g.engine.Context<ShellLinks>().openedLinks.size(), 1u);
  EXPECT_TRUE(g.Shown("OptionalUpdatePopup"));
  g.Press("OptionalUpdateNo");
  // The second press falls in the same frame as the first, before the scene has had a step in
  // which to change.
  g.Press("OptionalUpdateNo");
  g.Frames(1);
  // A third press is possible only while the popup still exists; after the scene change Press
  // would fail its own check.
  if (!g.InSplash()) g.Press("OptionalUpdateNo");
  g.Frames(30);
  EXPECT_TRUE(g.InSplash());
  EXPECT_EQ(g.splashBuilds, 1);
}

TEST(VersionGate, EveryRoadWithoutVersionDataGoesOnThreeSecondsAfterTheLoaderGaveUp) {
  struct Case {
    const char* what;
    std::function<void(Gate&)> answer;
    float gaveUpAt;  // engine seconds from the first frame
  };
  // The first two cases leave the time request unanswered, so a failed promotion file alone must
  // be enough to start the fallback. Only the last case has to sit out the request's time limit
  // first.
  const Case cases[] = {
      {"no connection", [](Gate& g) { g.web.Fail(static_cast<size_t>(g.Sent(kPromotion)), "couldn't connect"); }, 0},
      {"an error page", [](Gate& g) { g.AnswerPromotion("not found", 404); }, 0},
      {"a reply that is not JSON",
       [](Gate& g) {
         g.AnswerTime();
         g.AnswerPromotion("<html>");
       },
       0},
      {"a file for another platform",
       [](Gate& g) {
         g.AnswerTime();
         g.AnswerPromotion(File("1.0", "0", "ios"));
       },
       0},
      {"a file without the android version",
       [](Gate& g) {
         g.AnswerTime();
         g.AnswerPromotion(R"({"system": "android", "forceUpdateAndroid": "1"})");
       },
       0},
      {"no answer at all", [](Gate&) {}, GetLinksFromWeb::kRequestSeconds},
  };
  for (const Case& c : cases) {
    Gate g;
    c.answer(g);
    const float start = g.engine.clock().time();
    // Brackets the moment of the change: with gaveUpAt 0 the gate must still wait at 2.9 s and
    // must have gone on by 3.4 s. For the silent server both bounds move later by kRequestSeconds.
    g.engine.Advance(c.gaveUpAt + RemoteConfigPool::kFallbackSeconds - 0.1f);
    EXPECT_EQ(g.splashBuilds, 0) << c.what << ": too early at " << g.engine.clock().time() - start;
    EXPECT_FALSE(g.Shown("ForceUpdatePopup")) << c.what;
    EXPECT_FALSE(g.Shown("OptionalUpdatePopup")) << c.what;
    g.engine.Advance(0.5f);
    EXPECT_TRUE(g.InSplash()) << c.what;
    EXPECT_EQ(g.splashBuilds, 1) << c.what;
  }
}

TEST(VersionGate, AFailedFileIsLoggedAsNoResponse) {
  Gate g;
  g.web.Fail(static_cast<size_t>(g.Sent(kPromotion)), "couldn't connect");
  g.Frames(2);
  // The text is matched exactly as the loader spells it, so correcting the spelling there breaks
  // this check.
  EXPECT_TRUE(g.Logged("No Responce"));
  EXPECT_TRUE(GetLinksFromWeb::instance(g.engine)->_promotions.promotionLinks.empty());
}

TEST(VersionGate, WithoutAnySettingsTheFallbackStillGoesOn) {
  Gate g(false);
  // The gate gets no server address here, and 3.5 s leave half a second of slack after the wait.
  g.engine.Advance(RemoteConfigPool::kFallbackSeconds + 0.5f);
  EXPECT_TRUE(g.InSplash());
}

TEST(VersionGate, VersionDataDuringTheGatesOwnWaitDecidesAndTheWaitThenDoesNothing) {
  Gate g;
  // Starts the wait by hand, so it would end about 3 s from here. The data arrives after 1 s and
  // Splash must be up by 1.5 s. The further 3 s pass the end of the old wait, and a second build
  // would show that it still acted.
  g.gate()->MoveToNextScene();
  g.engine.Advance(1.0f);
  g.AnswerTime();
  // Counts as the equal version because the gate's default appVersion is expected to be 1.0.
  g.AnswerPromotion(File("1.0", "0"));
  g.engine.Advance(0.5f);
  EXPECT_TRUE(g.InSplash()) << "the equal version went on at once";
  g.engine.Advance(3.0f);
  EXPECT_EQ(g.splashBuilds, 1);
}

TEST(VersionGate, TheFallbackLeavesAGateThatIsGoneAlone) {
  Gate g;
  g.web.Fail(static_cast<size_t>(g.Sent(kPromotion)), "couldn't connect");
  g.Frames(2);
  // This load makes the one expected Splash build; a count of two would mean the fallback loaded
  // the scene again after its gate had gone.
  g.engine.LoadScene("Splash");  // the scene changed by another road during the wait
  g.engine.Advance(RemoteConfigPool::kFallbackSeconds + 1.0f);
  EXPECT_EQ(g.splashBuilds, 1);
  EXPECT_NE(GetLinksFromWeb::instance(g.engine), nullptr) << "the loader outlives the first scene";
}

}  // namespace
}  // namespace pool
