/*
 * Tests the address check on its own and then through ShellLinks::OpenURL. The first test runs a
 * table of addresses through LinkRefusal; the other two put a small lambda in place of the
 * system's opener, or leave it out, and compare the return values with the openedLinks record. No
 * real browser or mail app is started.
 */
#include "app/shell_links.h"

#include <gtest/gtest.h>

#include <string>

#include "core/log.h"

namespace pool {
namespace {

// One row of the table: a description for the failure message, the address, and whether it should
// be accepted.
struct LinkCase {
  const char* what;
  std::string url;
  bool opens;
};

TEST(LinkRefusal, PassesWebStoreAndMailAddressesOnly) {
  // Most refused rows break a single rule, so a failure points to the check concerned. In the last
  // row a 25-character start and 2048 letters make 2073 characters, over the limit of 2048.
  const LinkCase kCases[] = {
      {"a web page", "https://corvello.example/help", true},
      {"plain http with a port and a query", "http://127.0.0.1:18080/terms?lang=en#top", true},
      {"the scheme in capitals", "HTTPS://corvello.example/", true},
      {"a bracketed IPv6 host", "http://[::1]:8080/privacy", true},
      {"the store page", "market://details?id=com.corvello.pool", true},
      {"a mail link with a subject", "mailto:support@corvello.example?subject=Help%20me", true},
      {"escaped non-ASCII", "https://corvello.example/%C3%A9", true},
      {"empty", "", false},
      {"a local file", "file:///etc/passwd", false},
      {"script", "javascript:alert(1)", false},
      {"an Android intent", "intent://scan/#Intent;scheme=zxing;end", false},
      {"a bare path", "/usr/bin/xterm", false},
      {"an option for the opener", "--help", false},
      {"a shell command after a separator", "https://corvello.example/;rm -rf ~", false},
      {"URL characters a shell would read reach the opener as one argument", "https://corvello.example/$(x)", true},
      {"a back-quoted command", "https://corvello.example/`id`", false},
      {"a quote", "https://corvello.example/\"x", false},
      {"a line break", "https://corvello.example/\nhttps://evil.example", false},
      {"a raw non-ASCII byte", "https://corvello.example/\xC3\xA9", false},
      {"no host", "https:///path", false},
      {"no slashes", "https:corvello.example", false},
      {"a user part hiding the host", "https://corvello.example@evil.example/", false},
      {"an empty port", "https://corvello.example:/", false},
      {"a port with letters", "https://corvello.example:80a/", false},
      {"a host starting with a hyphen", "https://-x.example/", false},
      {"a bad IPv6 host", "http://[zz]/", false},
      {"a store address without a page", "market://", false},
      {"a mail link without an address", "mailto:", false},
      {"a mail link with only a query", "mailto:?subject=x", false},
      {"too long", "https://corvello.example/" + std::string(2048, 'a'), false},
  };
  // An empty refusal means accepted. EXPECT lets the loop go on after a mismatch, and the message
  // adds the reason returned.
  for (const LinkCase& c : kCases) EXPECT_EQ(LinkRefusal(c.url).empty(), c.opens) << c.what << ": " << LinkRefusal(c.url);
}

TEST(ShellLinks, HandsOnlyCheckedAddressesToTheSystem) {
  Log log;
  ShellLinks links;
  std::vector<std::string> system;
  // Notes what reaches the opener and reports success, so that OpenURL returns true for accepted
  // addresses.
  links.openInSystem = [&system](const std::string& url) {
    system.push_back(url);
    return true;
  };
  EXPECT_TRUE(links.OpenURL("https://corvello.example/help", log));
  EXPECT_FALSE(links.OpenURL("file:///etc/passwd", log));
  EXPECT_FALSE(links.OpenURL("https://corvello.example/`id`", log));
  EXPECT_TRUE(links.OpenURL("mailto:support@corvello.example", log));
  // The two refused addresses must be missing from both lists, and the accepted ones must keep
  // their order.
  const std::vector<std::string> opened = {"https://corvello.example/help", "mailto:support@corvello.example"};
  EXPECT_EQ(system, opened);
  EXPECT_EQ(links.openedLinks, opened);
}

TEST(ShellLinks, ReportsAnAddressTheSystemCouldNotOpenOrHasNoOpenerFor) {
  Log log;
  ShellLinks links;
  EXPECT_FALSE(links.OpenURL("https://corvello.example/help", log)) << "no opener: nothing opened";
  // Now there is an opener, but it fails; OpenURL must return false as it did without one.
  links.openInSystem = [](const std::string&) { return false; };
  EXPECT_FALSE(links.OpenURL("https://corvello.example/terms", log));
  EXPECT_EQ(links.openedLinks.size(), 2u) << "both passed the check";
}

}  // namespace
}  // namespace pool
