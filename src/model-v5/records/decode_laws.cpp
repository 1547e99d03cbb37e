// decode_laws.cpp: the law records of spirals and helices, and the laws of equation curves.
#include "model-v5/records/decoders.h"

namespace quilmora::v5 {
namespace {

// These are the codes as stored. C5GeomDecodeLaw does not accept kPiecewise, which instead marks
// where the breakpoints of a law spline begin.
enum LawKind {
  kPolynomial = 1,
  kCosine = 2,
  kQuotient = 3,
  kSum = 4,
  kPiecewise = 5,
  kAtanCos = 7,
  kComposed = 11,
};

// Far beyond any real law, and shallow enough for the stack.
constexpr int kMaxLawDepth = 32;

std::vector<double> ReadPolynomial(RecordCursor& in) {
  // The stored number is one less than the number of coefficients: 3 means four doubles, and one
  // more is skipped after them.
  std::vector<double> coefficients = in.Doubles(in.TaggedCount(sizeof(double)) + 1);
  in.SkipDoubles(1);
  return coefficients;
}

C5Law C5GeomDecodeLaw(RecordCursor& in, int depth) {
  if (depth > kMaxLawDepth) in.Fail("laws are nested too deeply");
  const auto readLaws = [&](std::size_t count) {
    std::vector<C5Law> laws;
    // Each level passes depth + 1, so a crafted or damaged record stops at depth 33 instead of
    // exhausting the stack.
    for (std::size_t i = 0; i < count; ++i) laws.push_back(C5GeomDecodeLaw(in, depth + 1));
    return laws;
  };
  if (in.Traits().hasFlagBytes) in.Skip(1);
  switch (in.Short()) {
    case kPolynomial:
      return {PolynomialLaw{ReadPolynomial(in)}};
    case kCosine:
      return {CosineLaw{in.Double(), in.Double(), in.Double(), in.Double()}};
    case kQuotient:
      return {QuotientLaw{readLaws(2)}};
    case kSum: {
      const std::size_t count = in.TaggedCount(sizeof(double));
      // One law belongs to each coefficient, and the laws come after all the doubles. Braces
      // evaluate from left to right, which keeps the reads in that order.
      return {SumLaw{in.Doubles(count), in.Double(), readLaws(count)}};
    }
    case kAtanCos:
      return {AtanCosLaw{in.Double(), in.Double(), in.Double(), in.Double(), in.Double()}};
    case kComposed:
      return {ComposedLaw{readLaws(2)}};
    default:
      in.Fail("unknown kind of law");
  }
}

// Moves past the first code of a law spline, whatever precedes it.
void SkipLawCodes(RecordCursor& in) {
  constexpr std::uint8_t kLawMark = 0x41;
  constexpr int kUnpackedCodes = 8;
  // Without flag bytes the loop consumes shorts up to and including the kPiecewise code.
  if (!in.Traits().hasFlagBytes) {
    while (in.Short() != kPiecewise) continue;
    return;
  }
  // Peek leaves the mark unread, so that the skips below, shared with the unpacked layout, can
  // take it together with the code behind it.
  if (in.Traits().packedIntegers)
    while (in.Peek() != kLawMark) in.Short();
  else
    in.SkipShorts(kUnpackedCodes);
  in.Skip(1);
  in.SkipShorts(1);
}

std::vector<double> ReadLawBreakpoints(RecordCursor& in) {
  // A stored 1 means two breakpoints, the fewest that ReadBreakpoints accepts; a stored 0 fails
  // there.
  std::vector<double> values = ReadBreakpoints(in, in.TaggedCount(sizeof(double)) + 1);
  if (in.Traits().hasFlagBytes) in.Skip(1);
  return values;
}

}  // namespace

C5EquCurveValue C5GeomDecodeEquCurve(RecordCursor& in) {
  return {in.Range(), in.Range(), C5GeomDecodeLaw(in, 0), C5GeomDecodeLaw(in, 0)};
}

EndValueLawRecord C5GeomDecodeEndValueLaw(RecordCursor& in, const RecordSource& source) {
  const std::size_t shortSize = source.record.type == record_type::kLinearLaw ? 40 : 48;
  // The size must be taken before anything is skipped, and it identifies the layout only where
  // integers have a fixed width.
  const bool isShort = !in.Traits().packedIntegers && in.Left() == shortSize;
  in.SkipInts(1);
  in.SkipDoubles(2);
  in.SkipInts(isShort ? 1 : 5);
  return {in.Range()};
}

LawSplineRecord C5GeomDecodeLawSpline(RecordCursor& in) {
  in.SkipDoubles(in.IntCount(sizeof(double)));
  in.SkipInts(1);
  SkipLawCodes(in);
  LawSplineRecord law;
  law.breaks.values = ReadLawBreakpoints(in);
  // A temporary copy of the cursor looks ahead, so `in` stays put if no second list follows. A
  // second list replaces the first.
  if (RecordCursor(in).Short() == kPiecewise) {
    in.SkipShorts(1);
    law.breaks.values = ReadLawBreakpoints(in);
  }
  for (int span = 0; span < law.breaks.GetSpanCount(); ++span) {
    if (span > 0 && in.Traits().hasFlagBytes) in.Skip(1);
    in.SkipShorts(1);
    const std::vector<double> coefficients = ReadPolynomial(in);
    auto& piece = law.pieces.emplace_back();
    // Coefficients beyond the size of a piece are dropped; a shorter list leaves the rest of the
    // piece as it was created.
    std::copy_n(coefficients.begin(), std::min(coefficients.size(), piece.size()), piece.begin());
  }
  return law;
}

}  // namespace quilmora::v5
