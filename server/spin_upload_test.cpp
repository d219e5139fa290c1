/*
 * Checks SpinUpload against a fake transport that records each request and answers when told to.
 * The tests compare the posted fields in order, then finish the transfer by hand and look at what
 * Poll logs or what StoredFlags makes of the body. Log lines are caught through a sink.
 */
#include "server/spin_upload.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/log.h"
#include "server/net_settings.h"
#include "server/net_test_support.h"

namespace pool {
namespace {

// One way a post can end: fail breaks the connection and leaves status unused, otherwise status is
// the HTTP code of the reply. The log line only has to contain the text in line.
struct Outcome { const char* what; bool fail; long status; std::string line; };

TEST(SpinUpload, PostsTheFourFlagsAndLogsTheOutcomeOnce) {
  const Outcome outcomes[] = {
      {"stored", false, 200, "Form upload complete!"},
      {"error status", false, 500, "HTTP 500"},
      {"no connection", true, 0, "Couldn't connect to server"},
  };
  NetSettings settings;
  settings.scheme = "http";
  settings.host = "127.0.0.1";
  settings.port = 8080;
  const std::string url = "http://127.0.0.1:8080/Corvello/myapp/PutSpin";
  for (const Outcome& o : outcomes) {
    SCOPED_TRACE(o.what);
    testing::FakeTransport http;
    std::vector<std::string> lines;
    Log log;
    // The sink writes into lines by reference, so lines is declared before the log.
    log.SetSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
    SpinUpload upload;
    upload.Start(http, settings, 321, true, false, false, true);

    ASSERT_EQ(http.started.size(), 1u);
    const net::HttpRequest& request = http.started[0].request;
    EXPECT_EQ(request.url, url);
    EXPECT_EQ(request.method, net::HttpMethod::PostForm);
    std::vector<std::string> fields;
    for (const net::FormField& f : request.fields) fields.push_back(f.name + "=" + f.value);
    // Comparing the whole list also proves that no "chksum", "txn" or "grant" is sent when none is
    // given.
    EXPECT_EQ(fields, (std::vector<std::string>{"userId=321", "spin1=1", "spin2=0", "spin3=0", "spin4=1"}));

    // No reply has been given yet, so the post is still running and nothing may be logged.
    EXPECT_FALSE(upload.Poll(log));
    if (o.fail)
      http.Fail(url);
    else
      http.Reply(url, "ignored", o.status);
    EXPECT_TRUE(upload.Poll(log));
    // The second call still says finished but must not log again, which the count of one line
    // below confirms.
    EXPECT_TRUE(upload.Poll(log));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(o.line), std::string::npos) << lines[0];
  }
}

// Without a Start there is no transfer, and Poll has to cope with the null pointer.
TEST(SpinUpload, NothingStartedIsNotFinished) {
  Log log;
  SpinUpload upload;
  EXPECT_FALSE(upload.Poll(log));
}

TEST(SpinUpload, CarriesTheSignatureOfItsFlagsAfterThem) {
  EXPECT_EQ(SpinUpload::SignedText(true, false, false, true), "spin1=1&spin2=0&spin3=0&spin4=1");
  NetSettings settings;
  testing::FakeTransport http;
  SpinUpload upload;
  upload.Start(http, settings, 5, false, true, false, false, "abc123");
  ASSERT_EQ(http.started.size(), 1u);
  const auto& fields = http.started[0].request.fields;
  // Six is the user id, four flags and the signature; with no transaction given, the grant is left
  // out as well.
  ASSERT_EQ(fields.size(), 6u);
  EXPECT_EQ(fields.back().name, "chksum");
  EXPECT_EQ(fields.back().value, "abc123");
}

TEST(SpinUpload, APurchasesSpinNamesItsGrantAndReadsTheStoredFlagsFromTheAnswer) {
  NetSettings settings;
  const std::string url = settings.root() + std::string(kPutSpinPath);
  struct Answer {
    const char* body;
    long status;
    std::optional<std::array<bool, 4>> flags;
  };
  // Only the first answer is usable. The others fail in turn by length, by a digit that is neither
  // 0 nor 1 though the length is right, by a trailing space that makes 32 characters, and by an
  // error status on a well-formed body.
  const Answer answers[] = {
      {"spin1=0&spin2=1&spin3=0&spin4=1", 200, std::array<bool, 4>{false, true, false, true}},
      {"ok", 200, std::nullopt},
      {"spin1=0&spin2=2&spin3=0&spin4=1", 200, std::nullopt},
      {"spin1=0&spin2=1&spin3=0&spin4=1 ", 200, std::nullopt},
      {"spin1=0&spin2=1&spin3=0&spin4=1", 409, std::nullopt},
  };
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.body);
    testing::FakeTransport http;
    SpinUpload upload;
    // Only spin2 is posted as set, while the good answer also has spin4 set, so the flags expected
    // below can come only from the body.
    upload.Start(http, settings, 5, false, true, false, false, "abc123", "LS.0f", 2);
    ASSERT_EQ(http.started.size(), 1u);
    std::vector<std::string> fields;
    for (const net::FormField& f : http.started[0].request.fields) fields.push_back(f.name + "=" + f.value);
    EXPECT_EQ(fields, (std::vector<std::string>{"userId=5", "spin1=0", "spin2=1", "spin3=0", "spin4=0", "chksum=abc123",
                                                "txn=LS.0f", "grant=2"}));
    http.Reply(url, a.body, a.status);
    // Read without a Poll before it: StoredFlags depends on the transfer alone.
    EXPECT_EQ(upload.StoredFlags(), a.flags);
  }
}

}  // namespace
}  // namespace pool
