// compressed_net.cpp: the extended arithmetic and the bit stream of compressed control nets.
#include "model-v5/records/compressed_net.h"

#include <tuple>

namespace quilmora::v5 {
namespace {

// Rebuilds a control net from its first row and column, stored as plain doubles, and a bit stream
// of corrections for the rest. ReadCompressedNet goes row by row, so that the three neighbours
// from which C5PredictParallelogram estimates a point are already decoded. ReadCorrected then
// moves each coordinate's estimate by a stored number of steps between doubles. An error in one
// point would therefore spread to those predicted from it.
constexpr int kFractionBits = 52;
constexpr int kExtraBits = 11;  // Of the mantissa, beyond a double's.
constexpr int kExponentBias = 1023;

// The value is mantissa / 2^63 * 2^exponent, with the top bit of the mantissa set unless the value
// is zero.
struct Extended {
  std::uint64_t mantissa = 0;
  int exponent = -kExponentBias;
  bool isNegative = false;
};

// Subnormal numbers count as zero. The value is finite.
Extended ToExtended(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int biased = static_cast<int>(bits >> kFractionBits & 0x7FF);
  if (biased == 0) return {};
  return {bits << kExtraBits | std::uint64_t{1} << 63, biased - kExponentBias, value < 0};
}

Extended C5ExtendedAdd(Extended a, Extended b) {
  // With the larger magnitude in `a`, the shift is not negative, a difference cannot wrap, and the
  // result takes the sign of `a`.
  if (std::tie(a.exponent, a.mantissa) < std::tie(b.exponent, b.mantissa)) std::swap(a, b);
  // A sum gives up one bit to make room for its carry.
  const int room = a.isNegative == b.isNegative ? 1 : 0;
  const int shift = a.exponent - b.exponent + room;
  // Shifting by 64 or more is undefined in C++, and nothing of `b` would remain anyway.
  const std::uint64_t small = shift < 64 ? b.mantissa >> shift : 0;
  const std::uint64_t mantissa = room == 1 ? (a.mantissa >> 1) + small : a.mantissa - small;
  const int zeros = std::countl_zero(mantissa);
  return {zeros < 64 ? mantissa << zeros : 0, a.exponent - zeros + room, a.isNegative};
}

// Takes bits from the high end of 64-bit words.
class BitReader {
 public:
  explicit BitReader(ByteCursor& in) : in_(in) {}

  std::uint64_t Read(int count) {
    std::uint64_t value = 0;
    while (count > 0) {
      if (left_ == 0) {
        word_ = in_.U64();
        left_ = 64;
      }
      const int taken = std::min(count, left_);
      // A full word is taken only while `value` is still 0, so the shift by 64 can be left out.
      value = (taken < 64 ? value << taken : 0) | word_ >> (64 - taken);
      word_ = taken < 64 ? word_ << taken : 0;
      left_ -= taken;
      count -= taken;
    }
    return value;
  }

 private:
  ByteCursor& in_;
  std::uint64_t word_ = 0;
  int left_ = 0;
};

double ReadCorrected(BitReader& bits, double predicted) {
  constexpr int kLengthBits = 6, kUncompressed = 63;
  const int length =
      std::abs(predicted) < 1 ? kUncompressed : static_cast<int>(bits.Read(kLengthBits));
  if (length == kUncompressed) return std::bit_cast<double>(bits.Read(64));
  if (length == 0) return predicted;
  const bool isBelow = bits.Read(1) != 0;
  // The leading one of the delta is implied: length 3 reads two more bits and gives 4 to 7, and
  // length 1 gives 1.
  const std::uint64_t delta = (std::uint64_t{1} << (length - 1)) + bits.Read(length - 1);
  const auto pattern = std::bit_cast<std::uint64_t>(predicted);
  return std::bit_cast<double>(isBelow ? pattern - delta : pattern + delta);
}

}  // namespace

double C5PredictParallelogram(double left, double corner, double above) {
  // Truncation makes the last bit depend on the order of the sums, so left - corner comes first.
  const Extended sum =
      C5ExtendedAdd(ToExtended(above), C5ExtendedAdd(ToExtended(left), ToExtended(-corner)));
  // Dropping the 11 extra bits first leaves 53, which a double holds exactly, so the conversion
  // truncates and does not round.
  const double size =
      std::ldexp(static_cast<double>(sum.mantissa >> kExtraBits), sum.exponent - kFractionBits);
  return sum.isNegative ? -size : size;
}

std::vector<Vec3> ReadCompressedNet(ByteCursor in, std::size_t rows, std::size_t columns) {
  constexpr std::size_t kMinPointSize = 2;  // Three length codes.
  std::vector<Vec3> net(in.CheckCount(rows * columns, kMinPointSize));
  const auto store = [&](std::size_t index, const Vec3& point) {
    if (!IsFinite(point)) in.Fail("number is not finite");
    net[index] = point;
  };
  for (std::size_t j = 0; j < columns; ++j) store(j, {in.F64(), in.F64(), in.F64()});
  for (std::size_t i = 1; i < rows; ++i) store(i * columns, {in.F64(), in.F64(), in.F64()});

  // The bit stream starts right after the doubles, so the reader must not draw from the cursor
  // before they are read.
  BitReader bits(in);
  for (std::size_t at = columns; at < net.size(); ++at) {
    if (at % columns == 0) continue;
    // With 3 columns, point 4 is predicted from points 3, 0 and 1.
    const Vec3 &left = net[at - 1], &corner = net[at - columns - 1], &above = net[at - columns];
    Vec3 point;
    for (int axis = 0; axis < 3; ++axis)
      point[axis] =
          ReadCorrected(bits, C5PredictParallelogram(left[axis], corner[axis], above[axis]));
    store(at, point);
  }
  return net;
}

}  // namespace quilmora::v5
