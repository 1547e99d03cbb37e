// decode_curves.cpp: points on curves, analytic curves and reparametrisations.
#include "model-v5/records/decoders.h"

namespace quilmora::v5 {
namespace {

// The two ends of a curve, as points and reparametrisations refer to them.
struct CurveEnds {
  SpanParameter start, end;
};

// One-span curves count as span 1 from end to end, so only the limits of their range differ. A
// chain ends in its last span, at a parameter measured from where that span begins. An index that
// gives none of these records yields zeros for both ends, not a failure.
CurveEnds C5GeomCurveEndParams(const C5GeomContext& context, int curve) {
  const auto whole = [](Interval range) { return CurveEnds{{1, range.low}, {1, range.high}}; };
  if (const auto* line = context.Get<EdgeLineRecord>(curve)) return whole(line->range);
  if (const auto* map = context.Get<ReparamRecord>(curve)) return whole(map->range);
  if (const auto* arc = context.Get<EdgeEllipseRecord>(curve)) return whole(arc->stored);
  if (const auto* line = context.Get<LineRecord>(curve)) return whole(line->range);
  if (const auto* chain = context.Get<V5PolyCurve>(curve)) {
    const int last = chain->breaks.GetSpanCount();
    // The 0LL makes the subtraction 64 bits wide, so an extreme offset from the file cannot
    // overflow an int. With 5 spans, an offset of 0 gives 5 and an offset of 1 gives 4.
    const auto stored = static_cast<int>(0LL + last - chain->breaks.spanOffset);
    // Breakpoints 0, 2 and 5 give a last span of length 3, so the end is 3 into that span rather
    // than 5.
    return {{1, 0}, {stored, chain->breaks.GetSpan(last).Length()}};
  }
  return {{0, 0}, {0, 0}};
}

// The record holds the local parameter before the span number, the reverse of SpanParameter's
// order, so it has to be read into a variable first.
SpanParameter ReadPlace(RecordCursor& in) {
  const double local = in.Double();
  return {in.Int(), local};
}

// Two bits for each place say whether it is stored or is an end of its curve.
void ReadFlaggedPlaces(RecordCursor& in, const RecordSource& source,
                       std::vector<SpanParameter>& places) {
  constexpr int kFirstIsSecondBit = 7;
  constexpr std::size_t kPlacesInFirstByte = 3;
  const unsigned flags = in.U8();
  const bool firstIsSecond = HasBit(flags, kFirstIsSecondBit);
  // When the first place repeats the second, its own field is ignored and nothing is read for it;
  // the copy after the loop fills it.
  for (std::size_t i = firstIsSecond ? 1 : 0; i < places.size(); ++i) {
    const bool inFirstByte = i < kPlacesInFirstByte;
    // Places 0, 1 and 2 use bits 4-5, 2-3 and 0-1 of the first byte; each later place reads a byte
    // of its own and uses its low two bits. The shift is evaluated only for i up to 2, so 4 - 2 *
    // i cannot wrap around.
    const unsigned field = (inFirstByte ? flags >> (4 - 2 * i) : in.U8()) & 3;
    // The codes for start and end swap between the two layouts: 1 is the end in the first byte but
    // the start in a later one. A first byte of 0x10 thus puts place 0 at the end of its curve.
    const unsigned atEnd = inFirstByte ? 1 : 2;
    // Code 0 means a stored place. Lines and arcs on a surface have a single span, so their record
    // holds just the local parameter. Code 3 reads nothing and leaves the place as it was.
    if (field == 0) {
      const int type = source.LinkType(i);
      const bool hasOneSpan = type == record_type::kEdgeLine || type == record_type::kEdgeArc;
      places[i] = hasOneSpan ? SpanParameter{1, in.Double()} : ReadPlace(in);
    } else if (field != 3) {
      const CurveEnds ends = C5GeomCurveEndParams(source.context, source.Link(i));
      places[i] = field == atEnd ? ends.end : ends.start;
    }
  }
  if (firstIsSecond && places.size() > 1) places[0] = places[1];
}

enum EdgeLineKind { kFreeLine = 0, kConstantU = 1, kConstantV = 2 };

// Each set bit of `flags` leaves out a value that the sides of an unbounded plane have.
EdgeLineRecord ReadFlaggedFreeLine(RecordCursor& in, unsigned flags, double limit) {
  // These values remain only where a bit is clear and the record has already run out of bytes;
  // `read` then leaves its target alone.
  EdgeLineRecord line{.direction = {-1, -1}, .range = {-limit, limit}};
  // Exactly six doubles mean that nothing is left out, whatever the flags say. The range comes
  // first here, unlike in the records without flags.
  if (in.Left() == 6 * sizeof(double)) {
    line.range = in.Range();
    line.origin = in.Pair();
    line.direction = in.Pair();
    return line;
  }
  const auto read = [&](int bit, double& value, double omitted) {
    if (HasBit(flags, bit))
      value = omitted;
    else if (in.Left() >= sizeof(double))
      value = in.Double();
  };
  // A set bit 2 leaves out the whole range, and bit 3 is then not looked at.
  if (!HasBit(flags, 2)) {
    read(2, line.range.low, -limit);
    // An omitted upper limit mirrors the lower one just read, so the order of these two calls
    // matters: a low of -50 gives a high of 50.
    read(3, line.range.high, -line.range.low);
  }
  read(4, line.origin.x, -limit);
  read(5, line.origin.y, limit);
  read(6, line.direction.x, 0);
  read(7, line.direction.y, 0);
  return line;
}

// A line of constant u or v; what `flags` leaves out is a side of the surface's box.
EdgeLineRecord ReadIsoLine(RecordCursor& in, const RecordSource& source, int fixed,
                           unsigned flags) {
  UvBox box;
  // The caller has cleared the two bits of the kind, so a nonzero value means that something may
  // be left out, and only then is the surface looked up.
  if (flags != 0) {
    if (const auto* plane = source.context.Get<PlaneRecord>(source.Link(0))) box = plane->stored;
    if (const auto* tube = source.context.Get<CylinderRecord>(source.Link(0))) box = tube->stored;
  }
  const int along = 1 - fixed;
  EdgeLineRecord line;
  line.direction[along] = 1;
  // The fixed coordinate is stored before the range. For constant u = 3 over 0 to 10, origin.x is
  // 3, direction.y is 1 and the range is 0 to 10.
  line.origin[fixed] = in.DoubleUnless(flags, 4, box[fixed].low);
  line.range = {in.DoubleUnless(flags, 2, box[along].low),
                in.DoubleUnless(flags, 3, box[along].high)};
  return line;
}

// A kind outside the four gives a default piece, and nothing past its code is read.
ReparamRecord::Piece ReadPiece(RecordCursor& in) {
  using Kind = ReparamRecord::Kind;
  ReparamRecord::Piece piece{.kind = static_cast<Kind>(in.Short())};
  if (piece.kind != Kind::kIdentity && piece.kind != Kind::kLinear && piece.kind != Kind::kScaled &&
      piece.kind != Kind::kTable)
    return {};
  piece.domain = in.Range();
  in.SkipDoubles(1);
  // An identity stores no image, as it equals the domain; reading one would take bytes of the next
  // field.
  piece.image = piece.kind == Kind::kIdentity ? piece.domain : in.Range();
  if (piece.kind == Kind::kScaled) {
    piece.scale = in.Double();
    piece.offset = in.Double();
  } else if (piece.kind == Kind::kTable) {
    const std::size_t count = in.TaggedCount(2 * sizeof(double));
    if (count < 2) in.Fail("a table needs two entries");
    // All breaks come before all values; they are not stored as pairs.
    piece.breaks = in.Doubles(count);
    piece.values = in.Doubles(count);
  }
  return piece;
}

}  // namespace

PointOnCurveRecord C5GeomDecodePointOnCurve(RecordCursor& in) { return {{ReadPlace(in)}}; }

PointOnCurveRecord C5GeomDecodePointOnCurves(RecordCursor& in, const RecordSource& source) {
  PointOnCurveRecord point;
  // With flag bytes the number of places is not stored: there is one for each link, and place i
  // refers to link i.
  point.places.resize(in.Traits().hasFlagBytes ? source.Links().size()
                                               : in.TaggedCount(sizeof(double)));
  if (in.Traits().omitsDefaults)
    ReadFlaggedPlaces(in, source, point.places);
  else
    for (SpanParameter& place : point.places) place = ReadPlace(in);
  return point;
}

EllipseRecord C5GeomDecodeEllipse(RecordCursor& in, const RecordSource& source) {
  const bool isArc = source.record.type == record_type::kArc;
  EllipseRecord conic{in.Vector(), in.Vector(), in.Vector(), in.Divisor()};
  // An arc stores one radius, so the y radius is copied and not read.
  conic.yRadius = isArc ? conic.xRadius : in.Double();
  conic.stored = in.Range();
  // The divisor comes last in both layouts. An arc of radius 3 with divisor 1.5 gets 2; an ellipse
  // with radii 3 and 4 and divisor 1 gets hypot(3, 4) = 5.
  conic.lengthPerRadian =
      (isArc ? conic.xRadius : std::hypot(conic.xRadius, conic.yRadius)) / in.Divisor();
  return conic;
}

SpiralRecord C5GeomDecodeSpiral(RecordCursor& in, const RecordSource& source) {
  // Links decide the layout. With them the range follows the sense; without them it stands between
  // pitch and radial growth.
  const bool hasLaws = !source.Links().empty();
  in.SkipInts(1);
  SpiralRecord spiral{in.Vector(), in.Vector(), in.Vector()};
  if (hasLaws) {
    spiral.scales = in.Vector();
    in.SkipDoubles(1);
  } else {
    spiral.pitch = in.Double();
    spiral.stored = in.Range();
    spiral.radialGrowth = in.Double();
  }
  spiral.sense = in.Int();
  if (hasLaws) spiral.stored = in.Range();
  return spiral;
}

C5ProcCurveValue C5GeomDecodeProcCurve(RecordCursor& in) {
  C5ProcCurveValue curve{in.Range(), in.Int()};
  if (curve.kind == C5ProcCurveValue::kTransformed) {
    curve.transform = in.Matrix();
    return curve;
  }
  curve.distance = in.Double();
  curve.offsetVector = in.Vector();
  // The frame ends the record and is present for this kind alone; other kinds stop after the
  // vector.
  if (curve.kind == C5ProcCurveValue::kTurningOffset) curve.transform = in.Frame();
  return curve;
}

EdgeLineRecord C5GeomDecodeEdgeLine(RecordCursor& in, const RecordSource& source) {
  const RecordTraits& traits = in.Traits();
  if (!traits.edgeLineHasKind) {
    // The long layout has eight doubles: origin, one skipped, direction, range and a factor. The
    // factor scales the direction, so (1, 0) with a factor of 2 becomes (2, 0).
    if (in.Left() == 6 * sizeof(double)) return {in.Pair(), in.Pair(), in.Range()};
    EdgeLineRecord line{in.Pair()};
    in.SkipDoubles(1);
    line.direction = in.Pair();
    line.range = in.Range();
    line.direction *= in.Double();
    return line;
  }
  unsigned flags = 0;
  int kind = 0;
  if (traits.omitsDefaults) {
    flags = in.U8();
    kind = flags & 3;
  } else {
    // A byte holds the kind above its two low bits, so 4 means constant u.
    kind = traits.edgeLineKindIsByte ? in.U8() >> 2 : in.I16();
  }
  if (kind == kConstantU || kind == kConstantV)
    return ReadIsoLine(in, source, kind == kConstantU ? 0 : 1, flags & ~3u);
  if (kind != kFreeLine) in.Fail("unknown kind of edge line");
  if (!traits.omitsDefaults) return {in.Pair(), in.Pair(), in.Range()};
  return ReadFlaggedFreeLine(in, flags, source.context.GetModelLimit());
}

EdgeEllipseRecord C5GeomDecodeEdgeArc(RecordCursor& in, const RecordSource& source) {
  using namespace record_type;
  const bool hasFlags = in.Traits().hasFlagBytes;
  const int surface = source.LinkType(0);
  EdgeEllipseRecord arc{{1, in.Double()}, {1, in.Double()}};
  // The span numbers keep their initial 1 on a plane, extrusion or revolution in records with flag
  // bytes; there they are not stored.
  if (!hasFlags || (surface != kPlane && surface != kExtrude && surface != kRevolve)) {
    arc.centreU.span = in.Int();
    arc.centreV.span = in.Int();
  }
  arc.xRadius = arc.yRadius = in.Divisor();
  arc.stored = in.Range();
  // A nonzero byte says that no divisor follows. A radius of 5 then gives 5, while a zero byte and
  // a divisor of 2 give 2.5.
  const bool isUnscaled = hasFlags && in.U8() != 0;
  arc.lengthPerRadian = arc.xRadius / (isUnscaled ? 1 : in.Divisor());
  return arc;
}

EdgeEllipseRecord C5GeomDecodeEdgeEllipse(RecordCursor& in) {
  // Both centre coordinates precede both span numbers, hence the separate variable.
  const Vec2 centre = in.Pair();
  EdgeEllipseRecord ellipse{{in.Int(), centre.x}, {in.Int(), centre.y}, in.Divisor(),
                            in.Double(),          in.Double(),          in.Range()};
  ellipse.lengthPerRadian = std::hypot(ellipse.xRadius, ellipse.yRadius) / in.Divisor();
  return ellipse;
}

ReparamRecord C5GeomDecodeReparam(RecordCursor& in, const RecordSource& source) {
  const RecordTraits& traits = in.Traits();
  const unsigned form = traits.hasFlagBytes ? in.U8() : 0;
  // Forms 4 to 7, 14 and 15 store no map, 8 to 13 store one piece, and 0 to 3 store a count.
  const bool hasNoMap = form == 14 || form == 15 || (HasBit(form, 2) && !HasBit(form, 3));
  const bool hasOnePiece = hasNoMap || HasBit(form, 3);

  // Bit 0 takes the start of the range from the linked curve, bit 1 the end.
  unsigned inherited = 0;
  std::size_t count = 1;
  if (!hasOnePiece && traits.omitsDefaults) {
    inherited = in.U8();
    // One byte holds both: 0x0D inherits the start (bit 0) and announces 13 >> 2 = 3 pieces.
    count = inherited >> 2 & 15;
  } else if (!hasOnePiece) {
    count = in.TaggedCount(1);
  }
  // A single piece has a separate byte for the inherited ends, which replaces the bits taken from
  // the count byte.
  if (traits.omitsDefaults && count == 1) inherited = in.U8();

  ReparamRecord map;
  for (std::size_t i = 0; i < count; ++i)
    map.pieces.push_back(hasNoMap ? ReparamRecord::Piece{} : ReadPiece(in));
  // The linked curve is looked up only if an end is inherited, so other records need no link here.
  const CurveEnds ends =
      (inherited & 3) != 0 ? C5GeomCurveEndParams(source.context, source.Link(0)) : CurveEnds{};
  map.range = {in.DoubleUnless(inherited, 0, ends.start.local),
               in.DoubleUnless(inherited, 1, ends.end.local)};
  if (in.Left() >= sizeof(double)) map.tolerance = in.Double();
  return map;
}

}  // namespace quilmora::v5
