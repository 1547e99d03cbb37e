// record_cursor.h: reads the numbers of the geometry stream in the encoding of its release.
#pragma once
#include <vector>

#include "common/byte_cursor.h"
#include "common/transform.h"
#include "model-v5/records/geometry_release.h"

namespace quilmora::v5 {

// The tagged value: counts and ids, in one to five bytes of any byte order.
std::uint32_t C5FileDecodeTag(ByteCursor& in);
// The packed forms: small values of either sign take one byte.
std::int32_t C5ReadPackedInt(ByteCursor& in);
std::int16_t C5ReadPackedShort(ByteCursor& in);
// Relative ids and links: real files give them the fewest bytes, a negative one complemented;
// documents written to their template, the four-byte form, whose value carries its own sign.
std::int32_t C5ReadPackedLink(ByteCursor& in);

// Some records end before their last values, which then read as zero.
inline constexpr std::size_t kRecordPadding = 10;

constexpr bool HasBit(unsigned flags, int bit) { return (flags >> bit & 1) != 0; }

// A cursor over one record's data followed by its padding.
class RecordCursor : public ByteCursor {
 public:
  RecordCursor(ByteView paddedData, ByteOrder order, const RecordTraits& traits)
      : ByteCursor(paddedData, order), traits_(traits) {}

  const RecordTraits& Traits() const { return traits_; }
  // Bytes of the record itself that are still unread.
  std::size_t Left() const { return Remaining() - std::min(Remaining(), kRecordPadding); }

  int Int() { return traits_.packedIntegers ? C5ReadPackedInt(*this) : I32(); }
  int Short() { return traits_.packedIntegers ? C5ReadPackedShort(*this) : I16(); }
  // Counts that are safe to allocate for.
  std::size_t IntCount(std::size_t minItemSize) { return CheckCount(Int(), minItemSize); }
  std::size_t TaggedCount(std::size_t minItemSize) {
    return CheckCount(traits_.taggedCounts ? C5FileDecodeTag(*this) : U32(), minItemSize);
  }

  // These refuse values that are not finite.
  double Double();
  double Divisor();  // Nor may this one be 0.
  std::vector<double> Doubles(std::size_t count);
  Interval Range() { return {Double(), Double()}; }
  UvBox Box() { return {Range(), Range()}; }
  Vec2 Pair() { return {Double(), Double()}; }
  Vec3 Vector() { return {Double(), Double(), Double()}; }
  // Three axes, then the origin.
  Transform Matrix() { return {Vector(), Vector(), Vector(), Vector()}; }
  // The origin, then three axes.
  Transform Frame();

  // A double that is stored only when its flag bit is clear.
  double DoubleUnless(unsigned flags, int bit, double otherwise = 0) {
    return HasBit(flags, bit) ? otherwise : Double();
  }
  // Three of them, under consecutive bits.
  Vec3 VectorUnless(unsigned flags, int bit) {
    return {DoubleUnless(flags, bit), DoubleUnless(flags, bit + 1), DoubleUnless(flags, bit + 2)};
  }

  void SkipDoubles(std::size_t count) { Skip(count * sizeof(double)); }
  void SkipInts(int count);
  void SkipShorts(int count);

 private:
  RecordTraits traits_;
};

}  // namespace quilmora::v5
