// settings_test.cpp: how the host's record of options reads as settings.
#include <gtest/gtest.h>

#include <cmath>

#include "reader-v5/reader_settings.h"

namespace quilmora::reader {
namespace {

TEST(Settings, ASwitchIsOnOnlyAtOne) {
  struct Row {
    int value;
    bool solids, knits;
  };
  // Knitting first is the one switch that any value but 0 turns on.
  for (const Row row : {Row{0, false, false}, Row{1, true, true}, Row{2, false, true},
                        Row{-1, false, true}, Row{0x101, false, true}}) {
    // 0x101 has a low byte of 1: solids compares the whole number with 1 and stays off, while
    // knitting takes anything but 0.
    const ReaderSettings settings =
        SettingsOf({.solids = row.value, .knitBeforeSewing = row.value});
    EXPECT_EQ(settings.solids, row.solids) << row.value;
    EXPECT_EQ(settings.knitBeforeSewing, row.knits) << row.value;
    EXPECT_EQ(settings.choosesEntities, row.solids) << row.value;
  }
  // Here the low byte decides: 0x102 ends in 2 and is on, 0x100 ends in 0 and is off.
  EXPECT_TRUE(SettingsOf({.anyEntities = 0x102}).choosesEntities);
  EXPECT_FALSE(SettingsOf({.anyEntities = 0x100}).choosesEntities);
  EXPECT_TRUE(SettingsOf({.otherEntities = 1}).choosesEntities);
  EXPECT_TRUE(SettingsOf({.kernelSession = ZQM_HOST_HOLDS_SESSION}).hostHoldsSession);
  EXPECT_FALSE(SettingsOf({.kernelSession = 1}).hostHoldsSession);
}

TEST(Settings, AToleranceOutsideItsRangeIsTheSmallest) {
  // Both ends belong to the range. A value above it falls to 1e-5 as well, so 2e-3 is not clamped
  // to 1e-3. NaN fails every ordered comparison, so the check must ask whether a value is inside
  // the range, not whether it is outside.
  for (const auto& [given, used] : {std::pair{1e-4, 1e-4},
                                    {1e-5, 1e-5},
                                    {1e-3, 1e-3},
                                    {0.0, 1e-5},
                                    {2e-3, 1e-5},
                                    {-1e-4, 1e-5},
                                    {std::nan(""), 1e-5}})
    EXPECT_EQ(SettingsOf({.tolerance = given}).tolerance, used) << given;
}

TEST(Settings, LayersAreEveryNoneOrThoseListed) {
  const int listed[] = {3, 7};
  EXPECT_FALSE(SettingsOf({.layerCount = 0, .layers = listed}).layers);
  const auto none = SettingsOf({.layerCount = -1, .layers = listed}).layers;
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  // A count without an array must read as no layers, not as every layer.
  const auto absent = SettingsOf({.layerCount = 2}).layers;
  ASSERT_TRUE(absent);
  EXPECT_TRUE(absent->empty());
  const auto some = SettingsOf({.layerCount = 2, .layers = listed}).layers;
  ASSERT_TRUE(some);
  // The settings point into the host's array and do not copy it, so the array must outlive them.
  EXPECT_EQ(some->data(), listed);
  EXPECT_EQ(some->size(), 2u);
}

}  // namespace
}  // namespace quilmora::reader
