// decoders.cpp: the decoders of records that hold a few plain values, and the choice of a
// record's decoder by its row.
#include "model-v5/records/decoders.h"

#include "model-v5/records/record_kinds.h"

namespace quilmora::v5 {

PointRecord C5GeomDecodePoint(RecordCursor& in) { return {in.Vector()}; }

PointOnSurfaceRecord C5GeomDecodePointOnSurface(RecordCursor& in) { return {in.Pair()}; }

LineRecord C5GeomDecodeLine(RecordCursor& in) {
  return {in.Vector(), in.Vector(), in.Double(), in.Range()};
}

EdgeParabolaRecord C5GeomDecodeEdgeParabola(RecordCursor& in) {
  return {in.Pair(), in.Pair(), in.Pair(), in.Divisor(), in.Range()};
}

EdgeHyperbolaRecord C5GeomDecodeEdgeHyperbola(RecordCursor& in) {
  return {in.Pair(), in.Pair(), in.Pair(), in.Double(), in.Divisor(), in.Range()};
}

OffsetRecord C5GeomDecodeOffset(RecordCursor& in) { return {in.Double()}; }

FaceRecord C5GeomDecodeFace(RecordCursor& in) { return {in.Short()}; }

// Spirals also use law splines, in a form that newer releases store differently.
std::any C5GeomDecodeReadableLawSpline(RecordCursor& in, const RecordSource& source) {
  const bool isReadable =
      !in.Traits().hasFlagBytes || std::ranges::any_of(source.Users(), [&](int user) {
        return source.context.GetType(user) == record_type::kHelix;
      });
  return isReadable ? C5GeomDecodeLawSpline(in) : std::any();
}

std::any C5DecodeGeometryRecord(RecordCursor& in, const RecordSource& source) {
  const RecordKind* kind = FindRecordKind(source.record.type);
  return kind != nullptr && kind->decode != nullptr ? kind->decode(in, source) : std::any();
}

}  // namespace quilmora::v5
