// decode_surfaces.cpp: analytic, swept, offset and transformed surfaces.
#include "model-v5/records/decoders.h"
#include "poly/linear_solve.h"

namespace quilmora::v5 {
namespace {

// The third axis is the cross product as it comes, with no normalisation, so its length depends on
// x and y.
Transform FrameOf(const Vec3& origin, const Vec3& x, const Vec3& y) {
  return {x, y, Cross(x, y), origin};
}

// The origin, a flag byte, and the components of two axes that the flags do not mark as zero.
Transform ReadFlaggedFrame(RecordCursor& in, unsigned& flags) {
  const Vec3 origin = in.Vector();
  flags = in.U8();
  // x needs its own statement: the order in which function arguments are evaluated is unspecified,
  // and as arguments the two reads could swap.
  const Vec3 x = in.VectorUnless(flags, 0);
  return FrameOf(origin, x, in.VectorUnless(flags, 3));
}

// Three bits mark the zero components. The others are 1 in an axis of the model, else stored.
Vec3 ReadDirection(RecordCursor& in, bool isModelAxis, unsigned flags, int bit) {
  if (!isModelAxis) return in.VectorUnless(flags, bit);
  // For a model axis nothing is read. Set bits for the first two components and a clear third give
  // (0, 0, 1).
  const auto component = [&](int i) { return HasBit(flags, bit + i) ? 0.0 : 1.0; };
  return {component(0), component(1), component(2)};
}

Vec2 ReadScales(RecordCursor& in) { return {in.Divisor(), in.Divisor()}; }

// One flag byte, which covers only the origin and the first direction.
void ReadOneFlagPlane(RecordCursor& in, PlaneRecord& plane) {
  unsigned flags = in.U8();
  const bool isShort = HasBit(flags, 1);
  // In the short form a set bit marks a stored value, so the flags are inverted to suit the
  // readers, which skip on a set bit.
  if (isShort) flags = ~flags;
  const Vec3 origin = in.VectorUnless(flags, 2);
  // The bits for x, y and z are 6, 7 and 5, though the values are stored in the usual order.
  const Vec3 x{in.DoubleUnless(flags, 6), in.DoubleUnless(flags, 7), in.DoubleUnless(flags, 5)};
  plane.frame = FrameOf(origin, x, isShort ? Vec3{} : in.Vector());
  if (isShort) return;
  plane.scale = ReadScales(in);
  plane.stored = in.Box();
}

void ReadTwoFlagPlane(RecordCursor& in, PlaneRecord& plane) {
  constexpr std::uint8_t kUnboundedForm = 8;
  const std::uint8_t form = in.U8();
  const unsigned first = in.U8();
  // The unbounded form has a byte for the second direction; any other form carries these flags in
  // its own upper four bits.
  const unsigned second = form == kUnboundedForm ? in.U8() : form >> 4;
  const Vec3 origin = in.VectorUnless(first, 0);
  // In `first`, bits 0 to 2 cover the origin, bit 3 says that x is a model axis and bits 4 to 6
  // mark its zeros. Bit 7 does for y what bit 3 does for x, with the zeros of y in `second`.
  const Vec3 x = ReadDirection(in, HasBit(first, 3), first, 4);
  plane.frame = FrameOf(origin, x, ReadDirection(in, HasBit(first, 7), second, 0));
  if (!HasBit(second, 3)) plane.scale = ReadScales(in);
  // An unbounded plane stores no box and keeps the one that C5GeomDecodePlane set from the limit.
  if (form != kUnboundedForm) plane.stored = in.Box();
}

ProfileUse MakeProfileUse(SpanParameter first, SpanParameter second, double scale, double offset) {
  // A negative scale runs the profile backwards, so its ends change places while scale and offset
  // pass through unchanged.
  return scale < 0 ? ProfileUse{second, first, scale, offset}
                   : ProfileUse{first, second, scale, offset};
}

SpanBox ReadSpanBox(RecordCursor& in) {
  // All four local parameters precede the four span numbers, and both groups run u low, v low, u
  // high, v high.
  const Vec2 low = in.Pair(), high = in.Pair();
  return {{in.Int(), low.x}, {in.Int(), low.y}, {in.Int(), high.x}, {in.Int(), high.y}};
}

}  // namespace

PlaneRecord C5GeomDecodePlane(RecordCursor& in, const RecordSource& source) {
  constexpr std::size_t kPlainSize = 15 * sizeof(double);
  constexpr double kFixedLimit = 1e7;
  const RecordTraits& traits = in.Traits();
  const double limit = traits.omitsDefaults ? source.context.GetModelLimit() : kFixedLimit;
  PlaneRecord plane{.stored = {{-limit, limit}, {-limit, limit}}};
  // Origin and two axes (9), scales (2) and box (4) make 15 doubles. This size is tested before
  // any flag is read, as the plain form has none.
  if (in.Left() == kPlainSize) {
    const Vec3 origin = in.Vector(), x = in.Vector(), y = in.Vector();
    return {FrameOf(origin, x, y), ReadScales(in), in.Box()};
  }
  if (!traits.omitsDefaults) {
    unsigned flags = 0;
    plane.frame = ReadFlaggedFrame(in, flags);
    // Bits 6 and 7 mean an omission only in records with flag bytes; in others the scale and the
    // box are read regardless.
    if (!traits.hasFlagBytes || !HasBit(flags, 6)) plane.scale = ReadScales(in);
    if (!traits.hasFlagBytes || !HasBit(flags, 7)) plane.stored = in.Box();
  } else if (in.Left() % sizeof(double) == 1) {
    ReadOneFlagPlane(in, plane);
  } else {
    ReadTwoFlagPlane(in, plane);
  }
  return plane;
}

CylinderRecord C5GeomDecodeCylinder(RecordCursor& in) {
  if (!in.Traits().hasFlagBytes) {
    const Vec3 origin = in.Vector(), x = in.Vector(), y = in.Vector();
    return {FrameOf(origin, x, y), in.Divisor(), in.Box(), ReadScales(in)};
  }
  unsigned flags = 0;
  CylinderRecord cylinder{ReadFlaggedFrame(in, flags), in.Divisor(), in.Box()};
  // A second flag byte follows the box and replaces the first; its bits 0 and 1 leave out the
  // scales of u and v.
  flags = in.U8();
  for (const int axis : {0, 1})
    if (!HasBit(flags, axis)) cylinder.scale[axis] = in.Divisor();
  return cylinder;
}

// The limits of v become (v - offset) / scale and are then put in order, since a negative scale
// reverses them: 2 to 6 with offset 0 and scale -2 gives -3 to -1. The limits of u stay as stored.
ConeRecord C5GeomDecodeCone(RecordCursor& in) {
  // The stored angle lies between a generator and the base plane.
  ConeRecord cone{in.Frame(), kPi / 2 - in.Double(), in.Double(),
                  in.Box(),   ReadScales(in),        in.Double()};
  // The limits of v are stored with its scale and offset. Of the corpus's cones few have an
  // offset, and none reads otherwise for it.
  cone.limits.v = Ordered({(cone.limits.v.low - cone.vOffset) / cone.scale.y,
                           (cone.limits.v.high - cone.vOffset) / cone.scale.y});
  return cone;
}

TorusRecord C5GeomDecodeSphere(RecordCursor& in) {
  // A sphere is kept as a torus whose first radius is 0.
  TorusRecord sphere{in.Frame(), 0, in.Double(), in.Box()};
  // An axis too short to scale is left as stored.
  for (Vec3* axis : {&sphere.frame.x, &sphere.frame.y, &sphere.frame.z}) poly::C5Normalize(*axis);
  sphere.scale.x = sphere.scale.y = in.Divisor();
  return sphere;
}

TorusRecord C5GeomDecodeTorus(RecordCursor& in) {
  TorusRecord torus{in.Frame(), in.Double(), in.Double()};
  torus.limits.u = in.Range();
  in.SkipDoubles(2);
  // The limits of v wait in a local because the offset comes last in the record. Stored limits 5
  // and 1 with offset 1 become 0 to 4.
  const Interval v = in.Range();
  in.SkipDoubles(2);
  torus.scale = ReadScales(in);
  const double offset = in.Double();
  torus.limits.v = {std::min(v.low, v.high) - offset, std::max(v.low, v.high) - offset};
  return torus;
}

ExtrudeRecord C5GeomDecodeExtrude(RecordCursor& in) {
  ExtrudeRecord extrude{in.Vector(), in.Range()};
  const double scale = in.Divisor(), offset = in.Double();
  const Interval bounds = in.Range();
  const SpanParameter first{in.Int(), bounds.low}, second{in.Int(), bounds.high};
  // The offset changes sign unless the scale is negative: scale 2 with offset 3 passes -3, scale
  // -2 with offset 3 passes 3 and also swaps the ends.
  extrude.profile = MakeProfileUse(first, second, scale, scale < 0 ? offset : -offset);
  return extrude;
}

RevolveRecord C5GeomDecodeRevolve(RecordCursor& in) {
  RevolveRecord revolve{in.Frame(), in.Range()};
  const Interval bounds = in.Range();
  const SpanParameter first{in.Int(), bounds.low}, second{in.Int(), bounds.high};
  revolve.radius = in.Divisor();
  revolve.angleScale = in.Divisor();
  // The scale is read before the call because it precedes the offset, and arguments have no fixed
  // order. Unlike in an extrusion, the offset keeps its sign.
  const double scale = in.Divisor();
  revolve.profile = MakeProfileUse(first, second, scale, in.Double());
  return revolve;
}

ProcOffsetRecord C5GeomDecodeProcOffset(RecordCursor& in) {
  const double distance = in.Double();
  const Vec2 low = in.Pair(), high = in.Pair();
  // The record stores two corners, which are regrouped here into one interval for each direction.
  return {distance, {{low.x, high.x}, {low.y, high.y}}};
}

LinTrfRecord C5GeomDecodeLinTrfSurface(RecordCursor& in) { return {ReadSpanBox(in), in.Matrix()}; }

C5NonLinTrfValue C5GeomDecodeNonLinTrfSurface(RecordCursor& in) {
  C5NonLinTrfValue bend{ReadSpanBox(in)};
  in.SkipDoubles(1);
  in.SkipShorts(1);
  // The whole list is consumed to reach the matrices, but only its first entry is kept, so an
  // empty list is refused.
  const std::vector<double> coefficients = in.Doubles(in.IntCount(sizeof(double)));
  if (coefficients.empty()) in.Fail("a bend has no rate");
  bend.rate = coefficients[0];
  in.SkipShorts(1);
  bend.before = in.Matrix();
  in.SkipShorts(1);
  bend.after = in.Matrix();
  return bend;
}

DraftSurfaceRecord C5GeomDecodeDraftSurface(RecordCursor& in) {
  DraftSurfaceRecord draft;
  draft.first = in.Short();
  draft.second = in.Short();
  return draft;
}

ChamferSurfaceRecord C5GeomDecodeChamferSurface(RecordCursor& in) {
  ChamferSurfaceRecord chamfer;
  chamfer.first = in.Short();
  chamfer.second = in.Short();
  chamfer.flag = in.U8();
  chamfer.last = in.Short();
  return chamfer;
}

SpecSurfaceRecord C5GeomDecodeSpecSurface(RecordCursor& in) {
  SpecSurfaceRecord spec;
  spec.value = in.Short();
  // The number of doubles is not stored; it is the size of `values`.
  for (double& value : spec.values) value = in.Double();
  return spec;
}

}  // namespace quilmora::v5
