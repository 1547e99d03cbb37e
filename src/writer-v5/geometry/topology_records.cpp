// topology_records.cpp: each encoder writes its values in the order of the record.
#include "writer-v5/geometry/topology_records.h"

namespace quilmora::writer {
namespace {

// How an edge curve maps its parameter onto that of its other curves.
namespace piece {
constexpr int kNone = 0;
// A piece of this kind stores both ranges and then the factor 1.0 and the offset between them, as
// EncodeAxisCurve writes it.
constexpr int kShift = 3;
constexpr int kTable = 5;
// The flag byte that opens an edge curve.
constexpr int kNoMapFlags = 0x0F;
constexpr int kOneMapFlags = 0x0B;
// The one flag byte after which releases without packed defaults still expect an explicit piece
// count; the other two imply a single piece.
constexpr int kCountedFlags = 0x03;
// The low bit of the byte that counts the pieces: the range starts where the curve does.
constexpr int kStartOfCurve = 0x01;

// The count sits above two free low bits, which leaves room for kStartOfCurve. One piece gives
// 0x84, or 0x85 with that flag, and two pieces give 0x88. Counts up to 31 stay clear of the top
// bit.
constexpr int CountByte(int pieces) { return 0x80 | pieces << 2; }
}  // namespace piece

// The kinds of domain: it bounds a volume, or it lies free in space.
constexpr int kBounding = 1;
constexpr int kFree = 3;

constexpr int kUnknown = -1;
constexpr int kBodyBuild = 256;

constexpr int Sign(bool forward) { return forward ? 1 : -1; }

std::vector<int> ToVector(std::span<const int> ids) { return {ids.begin(), ids.end()}; }

// Packs senses into bytes, lowest bit first.
class SenseBits {
 public:
  // A caller can start in a partly filled byte: EncodeShell passes the kind of the shell as the
  // first byte with four bits used, and the senses go in above it.
  explicit SenseBits(RecordWriter& out, int firstByte = 0, int usedBits = 0)
      : out_(out), byte_(firstByte), used_(usedBits) {}

  // The eighth bit writes the byte out at once and starts an empty one.
  void Add(bool forward) {
    byte_ |= forward << used_;
    if (++used_ == 8) Flush();
  }

  // Must be called after the last Add, since no destructor does it. Unused high bits are written
  // as zero, and nothing is written when the last byte has just been filled.
  void Flush() {
    if (used_ > 0) out_.Byte(byte_);
    byte_ = used_ = 0;
  }

 private:
  RecordWriter& out_;
  int byte_, used_;
};

// There are three layouts. Releases that omit defaults pack the count and the range flags into one
// byte, releases without flag bytes write the count in full, and the rest write it only after
// kCountedFlags. The range flags reach the stream in the packed form alone.
void WritePieceCount(RecordWriter& out, const StreamProfile& profile, int flags, int pieces,
                     int rangeFlags = 0) {
  if (profile.values.hasFlagBytes) out.Byte(flags);
  if (profile.values.omitsDefaults)
    out.Byte(piece::CountByte(pieces) | rangeFlags);
  else if (!profile.values.hasFlagBytes || flags == piece::kCountedFlags)
    out.Count(pieces);
}

// Only releases without flag bytes end the record with the gap; the others drop the value passed
// here.
void WriteGap(RecordWriter& out, const StreamProfile& profile, double gap) {
  if (!profile.values.hasFlagBytes) out.Doubles(gap).SmallInt(0);
}

// The callers pass a writer that is a temporary of their own expression, so the record has to be
// finished before this returns and the reference must not be kept.
GeometryRecord FinishBody(RecordWriter& out, std::span<const int> members, const QNRBox& box,
                          int build) {
  out.Byte(box.IsSet());
  // An unset box leaves only its zero flag byte in the record. A set one adds six floats, minimum
  // before maximum for each axis.
  for (int axis = 0; box.IsSet() && axis < 3; ++axis) out.Float(box.min[axis]).Float(box.max[axis]);
  return out.SmallShort(build).Finish(record_type::kBody, ToVector(members), record_flags::kResult);
}

}  // namespace

GeometryRecord EncodeWireCurve(const StreamProfile& profile, int curve, Interval range,
                               bool isWire) {
  // The start may be left out only if the count byte says so, so this one condition drives both
  // the kStartOfCurve flag and the missing value. A datum plane's curve always stores both ends.
  const bool omitsStart = isWire && profile.values.omitsDefaults;
  RecordWriter out(profile);
  WritePieceCount(out, profile, piece::kNoMapFlags, 1, omitsStart ? piece::kStartOfCurve : 0);
  if (!profile.values.hasFlagBytes) out.SmallShort(piece::kNone);
  if (!omitsStart) out.Doubles(range.low);
  WriteGap(out.Doubles(range.high), profile, 0);
  return out.Finish(record_type::kReparam, {curve});
}

GeometryRecord EncodeWirePoint(const StreamProfile& profile, int edgeCurve, int curve,
                               SpanParameter at) {
  constexpr int kSameOnBothCurves = 0x80;
  // The first span is stored in the compact form, any later one in the wide form.
  const NumberForm form = at.span == 1 ? NumberForm::kCompact : NumberForm::kWide;
  RecordWriter out(profile);
  if (!profile.values.hasFlagBytes) out.Count(2);
  // Both curves have the same parameter. A release that omits defaults replaces the first copy
  // with one byte, while the others store the offset and the span twice.
  if (profile.values.omitsDefaults)
    out.Byte(kSameOnBothCurves);
  else
    out.Doubles(at.offset).Int(at.span, form);
  out.Doubles(at.offset).Int(at.span, form);
  return out.Finish(record_type::kPointOnCurves, {edgeCurve, curve});
}

GeometryRecord EncodeEdgeCurve(const StreamProfile& profile, std::span<const PCurveRange> sides,
                               double gap) {
  // At least one side is required, as the edge takes its range from the first.
  const Interval range = sides.front().limits;
  RecordWriter out(profile);
  // A lone p-curve shares the parameter of the edge, so its piece needs no map.
  if (sides.size() == 1) {
    WritePieceCount(out, profile, piece::kNoMapFlags, 1);
    if (!profile.values.hasFlagBytes) out.Short(piece::kNone);
  } else {
    WritePieceCount(out, profile, piece::kOneMapFlags, 1);
    out.Short(piece::kTable).Doubles(range, gap, sides[1].limits);
    // The table has two entries, the ends of the edge's range against those of the second p-curve.
    out.Count(2).Doubles(range, sides[1].limits);
  }
  WriteGap(out.Doubles(range), profile, gap);

  std::vector<int> links;
  for (const PCurveRange& side : sides) links.push_back(side.pcurve);
  return out.Finish(record_type::kLastReparam, std::move(links));
}

GeometryRecord EncodeAxisCurve(const StreamProfile& profile, int line, Interval lineRange,
                               const PCurveRange& first, int second) {
  constexpr int kPieces = 2;
  RecordWriter out(profile);
  WritePieceCount(out, profile, piece::kCountedFlags, kPieces);
  // Both p-curves get an identical piece made from the first one, so the second must run over the
  // same limits.
  for (int i = 0; i < kPieces; ++i) {
    out.Short(piece::kShift).Doubles(lineRange, 0.0, first.limits);
    // The offset turns the p-curve's parameter into that of the line: for a line over 10 to 15 and
    // a p-curve over 0 to 5 it is 15 - 5 = 10.
    out.Doubles(1.0, lineRange.high - first.limits.high);
  }
  WriteGap(out.Doubles(lineRange), profile, 0);
  return out.Finish(record_type::kLastReparam, {line, first.pcurve, second});
}

GeometryRecord EncodeEdgePoint(const StreamProfile& profile, int edgeCurve, SpanParameter at,
                               std::span<const PointOnPCurve> sides) {
  // The first flag byte covers three curves; each further curve has one of its own.
  constexpr std::size_t kCurvesOfFirstFlags = 3;
  constexpr int kParametersFollow = 0;
  const bool omitsDefaults = profile.values.omitsDefaults;

  RecordWriter out(profile);
  // The edge curve counts as one of the curves, hence the extra one.
  if (!profile.values.hasFlagBytes) out.Count(sides.size() + 1);
  if (omitsDefaults) out.Byte(kParametersFollow);
  out.Doubles(at.offset).Int(at.span);
  std::vector<int> links{edgeCurve};
  for (const PointOnPCurve& side : sides) {
    // The edge curve is already in the links, so their size is the number of curves written so
    // far. With three sides, the first two share the opening flag byte with the edge curve and the
    // third gets its own.
    if (omitsDefaults && links.size() >= kCurvesOfFirstFlags) out.Byte(kParametersFollow);
    out.Doubles(side.at.offset);
    // Older releases store a span for every curve; those that omit defaults store it for splines
    // only.
    if (side.hasSpans || !omitsDefaults) out.Int(side.at.span);
    links.push_back(side.pcurve);
  }
  return out.Finish(record_type::kPointOnCurves, std::move(links));
}

GeometryRecord EncodeVertexPoint(const StreamProfile& profile, std::vector<int> points) {
  return RecordWriter(profile).Finish(record_type::kMacroPoint, std::move(points));
}

GeometryRecord EncodeVertex(const StreamProfile& profile, int vertexPoint) {
  return RecordWriter(profile).Byte(0).Finish(record_type::kVertex, {vertexPoint});
}

GeometryRecord EncodeEdge(const StreamProfile& profile, const EdgeLinks& edge) {
  constexpr int kEdgeFlags = 0x21;
  return RecordWriter(profile)
      .Byte(kEdgeFlags)
      .Finish(record_type::kEdge,
              {edge.edgeCurve, edge.startVertex, edge.endVertex, edge.startPoint, edge.endPoint});
}

GeometryRecord EncodeLoop(const StreamProfile& profile, int surface,
                          std::span<const LoopElement> elements, bool orientation, bool isOuter) {
  constexpr int kReversed = 0x80, kOuter = 0x41, kInner = 0x50;
  constexpr int kNoBox = 0;
  RecordWriter out(profile);
  out.Tagged(elements.size());
  if (profile.values.hasFlagBytes) {
    // The byte with orientation and loop kind goes out first, for example 0x41 for a forward outer
    // loop and 0xD0 for a reversed inner one. Each element then takes three bits, so three
    // elements fill nine bits and need two bytes.
    SenseBits bits(out.Byte((orientation ? 0 : kReversed) | (isOuter ? kOuter : kInner)));
    for (const LoopElement& element : elements)
      for (const bool sense : {element.firstSense, true, element.secondSense}) bits.Add(sense);
    bits.Flush();
  } else {
    out.SmallShort(Sign(orientation)).SmallShort(Sign(isOuter)).SmallShort(kUnknown);
    for (const LoopElement& element : elements)
      out.Word(Sign(element.firstSense)).Word(1).Word(Sign(element.secondSense));
  }

  std::vector<int> links;
  for (const LoopElement& element : elements)
    links.insert(links.end(), {element.pcurve, element.edge});
  // The surface comes after all pairs of p-curve and edge, whereas a face names its surface first.
  links.push_back(surface);
  return out.SmallShort(kNoBox).Finish(record_type::kLoop, std::move(links));
}

GeometryRecord EncodeFace(const StreamProfile& profile, int surface, std::span<const int> loops,
                          bool orientation) {
  std::vector<int> links = ToVector(loops);
  links.insert(links.begin(), surface);
  return RecordWriter(profile)
      .SmallShort(Sign(orientation))
      .Finish(record_type::kFace, std::move(links));
}

GeometryRecord EncodeShell(const StreamProfile& profile, std::span<const OrientedId> faces,
                           bool isClosed) {
  constexpr int kKindBits = 4;
  const int kind = isClosed ? kBounding : kFree;
  RecordWriter out(profile);
  if (profile.values.hasFlagBytes) {
    // The kind takes the low four bits, so the first four faces share its byte. A closed shell of
    // five forward faces gives 0xF1 and 0x01. This form writes no face count among the values.
    SenseBits bits(out, kind, kKindBits);
    for (const OrientedId& face : faces) bits.Add(face.forward);
    bits.Flush();
  } else {
    out.Tagged(faces.size()).SmallShort(kind);
    for (const OrientedId& face : faces) out.Word(Sign(face.forward));
  }

  std::vector<int> links;
  for (const OrientedId& face : faces) links.push_back(face.id);
  return out.SmallShort(kUnknown).Finish(record_type::kShell, std::move(links));
}

GeometryRecord EncodeVolume(const StreamProfile& profile, std::span<const int> shells) {
  return RecordWriter(profile).Finish(record_type::kVolume, ToVector(shells));
}

GeometryRecord EncodeLump(const StreamProfile& profile, int volume) {
  return RecordWriter(profile).SmallInt(1).SmallShort(kFree).Finish(record_type::kLump, {volume});
}

GeometryRecord EncodeWire(const StreamProfile& profile, std::span<const int> edges) {
  RecordWriter out(profile);
  out.Tagged(edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) out.Word(1).Word(1);
  return out.SmallShort(1).SmallShort(kFree).Finish(record_type::kWire, ToVector(edges));
}

GeometryRecord EncodeVertexDomain(const StreamProfile& profile, int vertex) {
  // From V5R20 the kind of a vertex domain is written as unknown.
  const int kind = profile.extendedRecords ? kUnknown : kFree;
  return RecordWriter(profile).SmallShort(kind).Finish(record_type::kVertexDomain, {vertex});
}

GeometryRecord EncodeBody(const StreamProfile& profile, std::span<const int> members,
                          const QNRBox& box) {
  return FinishBody(RecordWriter(profile).SmallInt(1), members, box, kBodyBuild);
}

GeometryRecord EncodeSolidBody(const StreamProfile& profile, std::span<const int> lumps,
                               const QNRBox& box) {
  return FinishBody(RecordWriter(profile).Int(static_cast<int>(lumps.size())), lumps, box,
                    kBodyBuild);
}

GeometryRecord EncodePointBody(const StreamProfile& profile, int vertexDomain) {
  // The span views the parameter itself, which is enough because FinishBody copies the ids before
  // it returns. The box stays at its default, and from V5R17 the build is written as -1.
  return FinishBody(RecordWriter(profile).Int(1), {&vertexDomain, 1}, {},
                    profile.pointHasBuild ? kBodyBuild : kUnknown);
}

}  // namespace quilmora::writer
