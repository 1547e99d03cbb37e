// common_test.cpp: byte order, read limits, Unicode and frames.
#include <gtest/gtest.h>

#include "common/byte_cursor.h"
#include "common/byte_writer.h"
#include "common/text.h"
#include "common/transform.h"

namespace quilmora {
namespace {

TEST(Bytes, NumbersFollowTheByteOrder) {
  ByteWriter out(ByteOrder::kBig);
  out.U16(0x0102);
  out.SetOrder(ByteOrder::kLittle);
  out.I32(-2);
  out.F32(1);
  const Bytes bytes = out.Release();
  // 0x0102 goes high byte first, then -2 and 1.0f (0x3F800000) go low byte first.
  EXPECT_EQ(bytes, (Bytes{1, 2, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0x80, 0x3F}));

  ByteCursor in(bytes);
  // This read names its order; the two after it rely on the cursor's own, which is little-endian.
  EXPECT_EQ(in.Unsigned(2, ByteOrder::kBig), 0x0102u);
  EXPECT_EQ(in.I32(), -2);
  EXPECT_EQ(in.F32(), 1);
}

TEST(ByteCursor, APartCannotReadIntoItsNeighbour) {
  const Bytes bytes(16, 0xFF);
  ByteCursor in(bytes);
  in.Skip(2);
  ByteCursor part = in.Take(5);
  // The part covers bytes 2 to 6 of the whole. The refused count has still moved it on, so U16
  // finds one byte left and fails, though the whole has more. The error counts from the start of
  // the whole.
  EXPECT_THROW(part.Count(1), FormatError);
  try {
    part.U16();
    FAIL();
  } catch (const FormatError& error) {
    EXPECT_STREQ(error.what(), "byte 6: data ends early");
  }
}

TEST(Text, ConvertsUnicodeAndReplacesWhatIsIllFormed) {
  EXPECT_EQ(ToUtf16("é\U0001F529"), u"é\U0001F529");
  EXPECT_EQ(ToUtf8(u"é\U0001F529"), "é\U0001F529");
  // A three-byte character cut after two bytes becomes a single replacement.
  EXPECT_EQ(ToUtf16("a\xE2\x82"), u"a\uFFFD");
  EXPECT_EQ(ToUtf8(std::u16string{0xD800, u'a'}), "\uFFFDa");
  EXPECT_EQ(EnsureUtf8("Pi\xE8 ce"), "Piè ce");
  // é takes two bytes, so a limit of 2 would split it and it is dropped whole.
  EXPECT_EQ(Utf8Prefix("aé", 2), "a");
  std::string everyByte;
  for (int byte = 1; byte < 256; ++byte) everyByte.push_back(static_cast<char>(byte));
  EXPECT_TRUE(IsUtf8(Latin1ToUtf8(everyByte)));
  EXPECT_EQ(FoldToLatin1(Latin1ToUtf8(everyByte)), everyByte);
}

TEST(Transform, ComposesParentFirstAndInverts) {
  const Transform turn{{0, 2, 0}, {-1, 0, 0}, {0, 0, 1}, {10, 0, 0}};
  const Transform shift{.origin = {1, 0, 0}};
  // The shift acts first: the origin goes to (1, 0, 0), then along the turn's doubled x axis to
  // (0, 2, 0), plus its origin. The other order would give (11, 0, 0).
  EXPECT_EQ((turn * shift).Point({}), (Vec3{10, 2, 0}));
  EXPECT_EQ(turn.Inverse() * turn, Transform{});
}

}  // namespace
}  // namespace quilmora
