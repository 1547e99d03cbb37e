// curve_block.h: curves as chains of polynomial spans, each over a local parameter from 0 to 1.
// Spans and patches are numbered from 1, as the files do. Bad arguments throw nurbs::Error.
#pragma once
#include "common/transform.h"
#include "poly/polynomial.h"

namespace quilmora::poly {

struct Span {
  Polynomial<Vec3> coefficients;
  bool operator==(const Span&) const = default;
};

// A piece of a curve on a surface, in the local parameters of one of its patches.
struct EdgeSpan {
  Polynomial<Vec2> coefficients;
  int patchU = 1, patchV = 1;
  bool operator==(const EdgeSpan&) const = default;
};

// A block is always used whole: where a file names a part of one, trim it.
template <class SpanType>
struct Block {
  std::vector<SpanType> spans;
  std::vector<double> breaks;  // The curve's own parameters at the span ends; may be empty.

  int SpanCount() const { return static_cast<int>(spans.size()); }
  bool operator==(const Block&) const = default;
};

using CurveBlock = Block<Span>;
using EdgeBlock = Block<EdgeSpan>;

// From local parameter `start` of span `first` to local parameter `end` of span `last`.
struct SpanRange {
  int first = 1, last = 1;
  double start = 0, end = 1;

  // What is kept of one span.
  Interval Local(int span) const { return {span == first ? start : 0, span == last ? end : 1}; }
  // Throws unless it lies within `count` spans.
  void Check(int count) const;
  // What is kept of the breaks, if there are any.
  std::vector<double> Cut(const std::vector<double>& breaks) const;
};

struct SpanPosition {
  int span = 1;
  double local = 0;
};

// Span k covers [k - 1, k]. A joint belongs to the span before it; beyond the end is the end.
SpanPosition Locate(double t, int count);

// The range between two of a block's own parameters, given its increasing breaks.
SpanRange RangeBetween(std::span<const double> breaks, Interval parameters);

// These three serve both kinds of block.
template <class SpanType>
[[nodiscard]] Block<SpanType> C5PolyBlockTrim(const Block<SpanType>& block, const SpanRange& range);
// The breaks are mirrored within their interval.
template <class SpanType>
[[nodiscard]] Block<SpanType> C5PolyBlockReverse(Block<SpanType> block);
// The number of coefficients of the longest span.
template <class SpanType>
int HighestOrder(const Block<SpanType>& block);

// t counts spans (see Locate).
Vec3 C5PolyBlockCurveEval(const CurveBlock& block, double t);
std::array<Vec3, 2> C5PolyBlockEndPoints(const CurveBlock& block);
[[nodiscard]] CurveBlock C5PolyBlockTransform(const Transform& map, CurveBlock block);

// x and y become u and v counted in patches; z is 0.
CurveBlock C5EdgeBlockToGlobalUV(const EdgeBlock& block);
// x and y become u and v of patch (1, 1), as on a plane.
EdgeBlock PlanarEdgeBlock(const CurveBlock& block);

// Cuts a curve whose x and y are a surface's u and v where it crosses an interior knot, and then
// applies C5PolyBlockToKnotSpans. The knots are distinct and increase. The result has no breaks.
CurveBlock C5PolyBlockSplitAtKnots(const CurveBlock& block, std::span<const double> knotsU,
                                   std::span<const double> knotsV);
// Makes x and y count knot intervals, for spans that each lie within one.
[[nodiscard]] CurveBlock C5PolyBlockToKnotSpans(CurveBlock block, std::span<const double> knotsU,
                                                std::span<const double> knotsV);

// Which patch takes a span that runs along a boundary; right and left are seen along the span.
enum class BoundaryRule { kLowerPatch = -1, kLeft = 0, kRight = 1 };

// For a curve whose x and y count patches and whose spans each lie within one.
EdgeBlock C5PolyBlockToPatchLocal(const CurveBlock& block, int countU, int countV,
                                  BoundaryRule rule);

}  // namespace quilmora::poly
