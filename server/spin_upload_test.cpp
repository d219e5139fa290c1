#include "server/spin_upload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "server/net_settings.h"
#include "server/net_test_support.h"

namespace pool {
namespace {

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
    log.SetSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
    SpinUpload upload;
    upload.Start(http, settings, 321, true, false, false, true);

    ASSERT_EQ(http.started.size(), 1u);
    const net::HttpRequest& request = http.started[0].request;
    EXPECT_EQ(request.url, url);
    EXPECT_EQ(request.method, net::HttpMethod::PostForm);
    std::vector<std::string> fields;
    for (const net::FormField& f : request.fields) fields.push_back(f.name + "=" + f.value);
    EXPECT_EQ(fields, (std::vector<std::string>{"userId=321", "spin1=1", "spin2=0", "spin3=0", "spin4=1"}));

    EXPECT_FALSE(upload.Poll(log));
    if (o.fail)
      http.Fail(url);
    else
      http.Reply(url, "ignored", o.status);
    EXPECT_TRUE(upload.Poll(log));
    EXPECT_TRUE(upload.Poll(log));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(o.line), std::string::npos) << lines[0];
  }
}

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
  ASSERT_EQ(fields.size(), 6u);
  EXPECT_EQ(fields.back().name, "chksum");
  EXPECT_EQ(fields.back().value, "abc123");
}

}  // namespace
}  // namespace pool
