/*
 * Checks the values compiled into this build: its pages must pass the link check, and its credit
 * list must have been split into separate names.
 */
#include "app/build_settings.h"

#include <gtest/gtest.h>

#include "app/shell_links.h"

namespace pool {
namespace {

TEST(BuildSettings, PagesAreAddressesTheLinkCheckPasses) {
  const BuildSettings& b = BuildSettings::Current();
  EXPECT_FALSE(b.appVersion.empty());
  for (const std::string& page : {b.helpPage, b.privacyPolicyPage, b.termsPage, b.StorePage()})
    EXPECT_EQ(LinkRefusal(page), "") << page;
  EXPECT_EQ(b.StorePage(), "market://details?id=" + b.appId);
}

TEST(BuildSettings, CreditNamesArriveAsTheListTheBuildGave) {
  const BuildSettings& b = BuildSettings::Current();
  // With fewer than two names the split at the separator would go untested.
  ASSERT_GE(b.creditNames.size(), 2u);
  for (const std::string& name : b.creditNames) {
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find('|'), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace pool
