// address_map_test.cpp: the map by address keeps every key's value through its growth.
#include <gtest/gtest.h>

#include <vector>

#include "common/address_map.h"

namespace quilmora {
namespace {

// Only even indices are stored, so each odd one must stay absent among 500 neighbours. The values
// are i + 1, never 0, so a slot that lost its value can't pass for a kept one.
TEST(AddressMap, KeepsEveryValueAsItGrows) {
  std::vector<int> objects(1000);
  AddressMap<const int*, int> map;
  EXPECT_EQ(map.Find(&objects[0]), nullptr);
  for (int i = 0; i < 1000; i += 2) map[&objects[i]] = i + 1;
  for (int i = 0; i < 1000; ++i) {
    const int* value = map.Find(&objects[i]);
    if (i % 2 == 1) {
      EXPECT_EQ(value, nullptr) << i;
    } else {
      ASSERT_NE(value, nullptr) << i;
      EXPECT_EQ(*value, i + 1);
    }
  }
}

TEST(AddressMap, ANewKeyStartsEmptyAndAnOldOneKeepsItsValue) {
  int a = 0, b = 0;
  AddressMap<const int*, const char*> map;
  map.Reserve(2);
  // Indexing inserts the missing key with a null value, whereas Find only looks.
  EXPECT_EQ(map[&a], nullptr);
  map[&a] = "a";
  EXPECT_STREQ(map[&a], "a");
  EXPECT_EQ(map[&b], nullptr);
  EXPECT_STREQ(*map.Find(&a), "a");
}

}  // namespace
}  // namespace quilmora
