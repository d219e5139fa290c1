/*
 * Checks that asking for a pair of keys adds nothing, while operator[] on a first key creates an
 * inner map and keeps it.
 */
#include "app/multi_key_dictionary.h"

#include <gtest/gtest.h>

#include <string>

namespace pool {
namespace {

TEST(MultiKeyDictionary, ReadingAFirstKeyMakesItsInnerMapAndBothLevelsMustHoldTheKeys) {
  MultiKeyDictionary<std::string, int, std::string> d;
  EXPECT_FALSE(d.ContainsKey("room", 1));
  EXPECT_EQ(d.size(), 0u) << "asking does not make anything";
  d["room"][1] = "first";
  EXPECT_TRUE(d.ContainsKey("room", 1));
  EXPECT_FALSE(d.ContainsKey("room", 2));
  EXPECT_FALSE(d.ContainsKey("hall", 1));
  // Even this read adds a first key, so size grows from 1 to 2.
  EXPECT_TRUE(d["hall"].empty());
  EXPECT_EQ(d.size(), 2u) << "reading \"hall\" made its inner map";
  EXPECT_FALSE(d.ContainsKey("hall", 1));
}

}  // namespace
}  // namespace pool
