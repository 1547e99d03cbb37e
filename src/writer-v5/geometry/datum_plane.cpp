// datum_plane.cpp: the 33 records of a datum plane. The default planes number them otherwise, and
// are written in the shortest form of each release, as saved parts have them.
#include "writer-v5/geometry/datum_plane.h"

#include "writer-v5/geometry/shape_records.h"
#include "writer-v5/geometry/topology_records.h"

namespace quilmora::writer {
namespace {

// Writes a plane of the feature tree as a body with one square face, bounded by four lines in that
// plane. A block of ids is taken first and shared out among the parts of the square, then
// SetSquare fills it in and NameSquare enters the face and the edges in the naming. A default
// plane has its own numbering and also goes through Shorten, which must follow SetSquare because
// it rewrites the values of records already set.
constexpr int kSides = 4;

// The sides run anticlockwise from the bottom, and each passes through `middle` times the limit.
struct SideLine {
  // With a limit L, side 0 runs from (-L, -L) to (L, -L), which is where side 1 starts. The
  // corners meet like this only if the range is symmetric about zero, since the high limit places
  // the lines and the range gives their ends.
  Vec2 middle, direction;
};
constexpr std::array<SideLine, kSides> kSideLines{
    {{{0, -1}, {1, 0}}, {{1, 0}, {0, 1}}, {{0, 1}, {-1, 0}}, {{-1, 0}, {0, -1}}}};

// `vertex` is the corner where the side starts. The corner where it ends belongs to the next side.
struct SideIds {
  int line, curve, start, end, vertexPoint, vertex, edge;
};

struct SquareIds {
  int plane, loop, face, shell, body;
  std::array<SideIds, kSides> sides{};
};

SquareIds TakeDatumIds(GeometryStream& geometry) {
  // The first of the 34 ids gets no record. The rest go by kind: the plane, the four lines, the
  // curves with their points, the vertices, the edges, and then loop, face, shell and body, the
  // last at plane + 32.
  const int plane = geometry.TakeIds(34) + 1;
  SquareIds ids{plane, plane + 29, plane + 30, plane + 31, plane + 32};
  for (int k = 0; k < kSides; ++k) {
    const int curve = plane + 5 + 3 * k, vertexPoint = plane + 17 + 2 * k;
    ids.sides[k] = {plane + 1 + k, curve,           curve + 1,     curve + 2,
                    vertexPoint,   vertexPoint + 1, plane + 25 + k};
  }
  return ids;
}

SquareIds TakeDefaultIds(GeometryStream& geometry) {
  // Five of the 38 ids get no record: plane + 1 and plane + 3 to plane + 6. The body ids in
  // kDefaultPlanes depend on this layout: the blocks start at 1, 39 and 77, which puts the bodies
  // at 3, 41 and 79. Change one and the other must follow.
  const int plane = geometry.TakeIds(38);
  SquareIds ids{plane, plane + 13, plane + 12, plane + 11, plane + 2};
  for (int k = 0; k < kSides; ++k) {
    const int vertex = plane + 14 + 6 * k;
    ids.sides[k] = {plane + 7 + k, vertex + 3, vertex + 4, vertex + 5,
                    vertex + 1,    vertex,     vertex + 2};
  }
  return ids;
}

void SetSquare(GeometryStream& geometry, const SquareIds& ids, const PlaneFrame& frame,
               Interval range) {
  const StreamProfile& profile = geometry.Profile();
  geometry.Set(ids.plane, EncodePlane(profile, frame, range));
  std::array<LoopElement, kSides> elements;
  for (int k = 0; k < kSides; ++k) {
    const SideIds& side = ids.sides[k];
    // The neighbours wrap round: side 0 starts where side 3 ends, and side 3 runs to the vertex of
    // side 0. This is why the ids of all four sides must be known before the first is set.
    const int previousEnd = ids.sides[(k + kSides - 1) % kSides].end;
    const int nextVertex = ids.sides[(k + 1) % kSides].vertex;
    const EdgeLineData line{kSideLines[k].middle * range.high, kSideLines[k].direction, range};
    geometry.Set(side.line, EncodeEdgeLine(profile, ids.plane, line));
    geometry.Set(side.curve, EncodeWireCurve(profile, side.line, range, false));
    geometry.Set(side.start, EncodeWirePoint(profile, side.curve, side.line, {1, range.low}));
    geometry.Set(side.end, EncodeWirePoint(profile, side.curve, side.line, {1, range.high}));
    geometry.Set(side.vertexPoint,
                 EncodeVertexPoint(profile, k == 0 ? std::vector{side.start, previousEnd}
                                                   : std::vector{previousEnd, side.start}));
    geometry.Set(side.vertex, EncodeVertex(profile, side.vertexPoint));
    geometry.Set(side.edge,
                 EncodeEdge(profile, {side.curve, side.vertex, nextVertex, side.start, side.end}));
    elements[k] = {side.line, side.edge};
  }
  geometry.Set(ids.loop, EncodeLoop(profile, ids.plane, elements, true, true));
  GeometryRecord face = EncodeFace(profile, ids.plane, {&ids.loop, 1}, true);
  face.flags = record_flags::kUnbounded;
  geometry.Set(ids.face, std::move(face));
  geometry.Set(ids.shell, EncodeShell(profile, std::array{OrientedId{ids.face}}, false));
  geometry.Set(ids.body, EncodeBody(profile, {&ids.shell, 1}));
}

void NameSquare(NamingStreams& naming, const SquareIds& ids, int feature, int firstEdgeNumber) {
  std::array<BrepNamingNode, 1 + kSides> nodes{{{ids.face}}};
  for (int k = 0; k < kSides; ++k) nodes[1 + k] = {ids.sides[k].edge, firstEdgeNumber + k};
  naming.AddScope({scope_class::kFaces, feature, ids.body, nodes});
}

// One bit for each component that is zero.
int ZeroMask(const Vec3& v) { return (v.x == 0) | (v.y == 0) << 1 | (v.z == 0) << 2; }

// A plane through the origin along two coordinate axes; nothing if it has no shorter form.
Bytes ShortPlane(const StreamProfile& profile, const PlaneFrame& frame) {
  // For the XY plane the masks are 6, as y and z of u are zero, and 5, as x and z of v are. A mask
  // holds no sign, so the form that omits defaults suits only axes that point the positive way.
  const int u = ZeroMask(frame.uVector), v = ZeroMask(frame.vVector);
  const Interval range{-kModelLimit, kModelLimit};
  RecordWriter out(profile);
  if (profile.values.omitsDefaults) {
    constexpr int kFlagsOnly = 0x08, kZeroOriginAndUnitAxes = 0x8F, kDefaultScalesAndRange = 0x18;
    out.Byte(kFlagsOnly).Byte(kZeroOriginAndUnitAxes | u << 4).Byte(kDefaultScalesAndRange | v);
  } else if (profile.values.hasFlagBytes) {
    constexpr int kDefaultScalesAndRange = 0xC0;
    out.Doubles(frame.origin).Byte(kDefaultScalesAndRange | u | v << 3).Doubles(1.0, 1.0);
  } else if (profile.planeHasFlagByte) {
    out.Doubles(frame.origin).Byte(u | v << 3).Doubles(1.0, 1.0, 1.0, 1.0, range, range);
  }
  return out.Release();
}

// The first two sides are lines of constant v and u.
Bytes ShortSide(const StreamProfile& profile, int side) {
  constexpr int kConstantU = 1, kConstantV = 2;
  constexpr std::array kFlagsOnly{0x1E, 0x0D, 0xA4, 0x54};
  RecordWriter out(profile);
  if (profile.values.omitsDefaults) {
    out.Byte(kFlagsOnly[side]);
    if (side == 1) out.Doubles(kModelLimit);
  } else if (profile.values.edgeLineHasKind && side < 2) {
    // Only sides 0 and 1 come here, as v = -1e7 and u = 1e7. Sides 2 and 3 run against their axes
    // and keep the values from SetSquare.
    out.SmallShort(side == 0 ? kConstantV : kConstantU);
    out.Doubles(side == 0 ? -kModelLimit : kModelLimit, -kModelLimit, kModelLimit);
  }
  return out.Release();
}

void Shorten(GeometryStream& geometry, const SquareIds& ids, const PlaneFrame& frame) {
  const StreamProfile& profile = geometry.Profile();
  // Empty `values` mean that there is no shorter form for this profile, and the record keeps the
  // values it has. Its links and flags are carried over in both cases.
  const auto shorten = [&geometry](int id, Bytes values = {}) {
    GeometryRecord record = geometry.Get(id);
    if (!values.empty()) record.values = std::move(values);
    geometry.Set(id, std::move(record));
  };
  // Flag bytes that say: the whole of the linked line, its start, its end.
  const auto flagsOnly = [&profile](Bytes flags) {
    return profile.values.omitsDefaults ? flags : Bytes();
  };

  shorten(ids.plane, ShortPlane(profile, frame));
  for (const int id : {ids.loop, ids.face, ids.shell, ids.body}) shorten(id);
  for (int k = 0; k < kSides; ++k) {
    const SideIds& side = ids.sides[k];
    shorten(side.line, ShortSide(profile, k));
    shorten(side.curve, flagsOnly({0x0F, 0x87}));
    shorten(side.start, flagsOnly({0x88}));
    shorten(side.end, flagsOnly({0x84}));
    for (const int id : {side.vertexPoint, side.vertex, side.edge}) shorten(id);
  }
}

}  // namespace

void AddDefaultPlanes(GeometryStream& geometry, NamingStreams& naming) {
  for (const DefaultPlane& plane : kDefaultPlanes) {
    const SquareIds ids = TakeDefaultIds(geometry);
    SetSquare(geometry, ids, plane.frame, {-kModelLimit, kModelLimit});
    Shorten(geometry, ids, plane.frame);
    NameSquare(naming, ids, plane.feature, 2);
  }
}

int AddDatumPlane(GeometryStream& geometry, NamingStreams& naming, const PlaneFrame& frame,
                  int feature) {
  const SquareIds ids = TakeDatumIds(geometry);
  SetSquare(geometry, ids, frame, kSurfaceRange);
  NameSquare(naming, ids, feature, 1);
  return ids.body;
}

}  // namespace quilmora::writer
