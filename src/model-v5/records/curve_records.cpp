// curve_records.cpp: evaluates B-splines, and the map from an edge's parameter to that of one of
// its curves.
#include "model-v5/records/curve_records.h"

namespace quilmora::v5 {
namespace {

using Kind = ReparamRecord::Kind;

// A single unknown piece spoils the whole map, even if it is not the last. The result points into
// `map`.
const ReparamRecord::Piece* FindLastPiece(const ReparamRecord& map) {
  const auto isUnknown = [](const auto& piece) { return piece.kind == Kind::kNone; };
  if (map.pieces.empty() || std::ranges::any_of(map.pieces, isUnknown)) return nullptr;
  return &map.pieces.back();
}

// The index of the table's entry that ends the step in which x lies.
std::size_t FindStep(const ReparamRecord::Piece& table, double x) {
  const auto& breaks = table.breaks;
  return std::find_if(breaks.begin() + 1, breaks.end() - 1, [x](double b) { return x <= b; }) -
         breaks.begin();
}

double MapLinearly(double x, Interval from, Interval to) {
  // A step of no length would divide by zero, so it maps to the start of its image.
  return from.Length() == 0 ? to.low : to.At((x - from.low) / from.Length());
}

}  // namespace

CurvePoint C5GeomBSplineCurveEvaluate(const BSplineCurveRecord& spline, double t, int order) {
  std::array<Vec3, 3> values;
  // `order` must be from 0 to 2; derivatives above it keep the default of Vec3.
  spline.curve.Derivatives(t, std::span(values).first(order + 1));
  return {values[0], values[1], values[2]};
}

std::optional<double> C5GeomReparamMap(const ReparamRecord& map, double x) {
  const ReparamRecord::Piece* piece = FindLastPiece(map);
  if (piece == nullptr) return {};
  switch (piece->kind) {
    case Kind::kLinear:
      return MapLinearly(x, piece->domain, piece->image);
    case Kind::kScaled:
      if (piece->scale == 0) return {};
      // The piece states x as scale * result + offset, which is solved here: scale 2 and offset 1
      // take 7 to 3. Scale 0 has no solution.
      return (x - piece->offset) / piece->scale;
    case Kind::kTable: {
      const std::size_t i = FindStep(*piece, x);
      return MapLinearly(x, {piece->breaks[i - 1], piece->breaks[i]},
                         {piece->values[i - 1], piece->values[i]});
    }
    default:
      return x;
  }
}

std::optional<Interval> C5GeomReparamInterval(const ReparamRecord& map, double x) {
  const ReparamRecord::Piece* piece = FindLastPiece(map);
  if (piece == nullptr) return {};
  // A table narrows the answer to the step around x, with its bounds in table order, unsorted.
  if (piece->kind != Kind::kTable) return piece->image;
  const std::size_t i = FindStep(*piece, x);
  return Interval{piece->values[i - 1], piece->values[i]};
}

}  // namespace quilmora::v5
