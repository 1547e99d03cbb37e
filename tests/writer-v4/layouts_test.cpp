// layouts_test.cpp: records whose packed fields are unpacked as they are converted.
#include <gtest/gtest.h>

#include "writer-v4/files/layouts.h"

namespace quilmora::v4 {
namespace {

Bytes Converted(const Bytes& record, int type, int subtype, int kind) {
  ByteWriter out;
  V4_ConvertBlock(RecordEncoder(Platform::kIeee, record, out), type, subtype, kind);
  return out.Release();
}

// Bits 17 to 32 of the four bytes at 4: 1011 0101 1100 1010.
constexpr std::uint8_t kPackedHigh = 0b1011'0101, kPackedLow = 0b1100'1010;

TEST(Layouts, AnEdgeRecordRebuildsTheLowHalfOfTheWordAtEight) {
  Bytes record(32);
  record[6] = kPackedHigh;
  record[7] = kPackedLow;
  // The word at 8 is 0x1234FFFF: only its bits 6 and 7 and its upper half stay.
  for (const auto& [at, byte] : {std::pair{8, 0xFF}, {9, 0xFF}, {10, 0x34}, {11, 0x12}})
    record[at] = static_cast<std::uint8_t>(byte);
  // Bits 0..4 = 10110, bit 5 = 1, bits 8..9 = 11, bits 10..15 = 001010 read from bit 27 on.
  const Bytes out = Converted(record, 246, 0, 44);
  ASSERT_EQ(out.size(), 32u);
  EXPECT_EQ((Bytes(out.begin() + 8, out.begin() + 12)), (Bytes{0x53, 0xF6, 0x12, 0x34}));
  EXPECT_EQ(out[6], kPackedHigh);
  EXPECT_EQ(out[7], kPackedLow);
}

TEST(Layouts, ADimensionHeadIsUnpackedIntoTheWordAtTwelve) {
  struct Case {
    int subtype;
    Bytes atTwelve, atForty;
  };
  // A (17) with one value: the head's fields go to the low half of the real at 12, and byte 31's
  // halves to the low byte of the real at 40. C (64) has no such head.
  const Case cases[] = {
      {17, {0xAA, 0xBB, 0xAC, 0xBA}, {0x33, 0x22, 0x11, 0xE5}},
      {64, {0xAA, 0xBB, 0xCC, 0xDD}, {0x33, 0x22, 0x11, 0x44}},
  };
  for (const Case& test : cases) {
    Bytes record(64);
    record[5] = 1;  // Values.
    record[6] = kPackedHigh;
    record[7] = kPackedLow;
    for (const auto& [at, byte] : {std::pair{12, 0xDD},
                                   {13, 0xCC},
                                   {14, 0xBB},
                                   {15, 0xAA},
                                   {31, 0x5E},
                                   {40, 0x44},
                                   {41, 0x11},
                                   {42, 0x22},
                                   {43, 0x33}})
      record[at] = static_cast<std::uint8_t>(byte);
    const Bytes out = Converted(record, 91, test.subtype, 2);
    ASSERT_EQ(out.size(), record.size());
    EXPECT_EQ((Bytes(out.begin() + 12, out.begin() + 16)), test.atTwelve) << test.subtype;
    EXPECT_EQ((Bytes(out.begin() + 40, out.begin() + 44)), test.atForty) << test.subtype;
    if (test.subtype == 17) {
      EXPECT_EQ(out[31], 0x5E);  // Left as it is.
    }
  }
}

}  // namespace
}  // namespace quilmora::v4
