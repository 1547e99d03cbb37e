// surface_records.h: the decoded values of surface records. Lengths are millimetres.
//
// Edge curves and "stored" boxes use the record's own parameters, mostly lengths on the surface.
// The surface entities turn them into natural ones, such as the angle round a cylinder.
#pragma once
#include <array>
#include <cstdint>
#include "model-v5/records/curve_records.h"

namespace quilmora::v5 {

struct PlaneRecord {
  Transform frame;   // x and y are the directions of u and v, as stored; z is their cross product.
  Vec2 scale{1, 1};  // From stored parameters to natural ones.
  UvBox stored;
};
PlaneRecord C5GeomDecodePlane(RecordCursor& in, const RecordSource& source);

struct CylinderRecord {
  Transform frame;  // z is the cross product of x and y.
  double radius = 0;
  UvBox stored;
  Vec2 scale{1, 1};
};
CylinderRecord C5GeomDecodeCylinder(RecordCursor& in);

// The frames of cones, spheres, tori and revolutions may be left-handed.

struct ConeRecord {
  Transform frame;
  double halfAngle = 0;  // Between the axis and a generator, along which v is measured.
  double radius = 0;     // At v = 0.
  UvBox limits;
  Vec2 scale{1, 1};    // From natural parameters to stored ones.
  double vOffset = 0;  // Stored v at the origin.
};
ConeRecord C5GeomDecodeCone(RecordCursor& in);

// A torus, or a sphere when the major radius is 0.
struct TorusRecord {
  Transform frame;
  double majorRadius = 0, minorRadius = 0;
  UvBox limits;
  Vec2 scale{1, 1};  // From natural parameters to stored ones.
};
TorusRecord C5GeomDecodeSphere(RecordCursor& in);
TorusRecord C5GeomDecodeTorus(RecordCursor& in);

// How a swept surface runs along the curve that it links.
struct ProfileUse {
  SpanParameter start, end;  // On the profile, in the direction of its own parameter.
  double scale = 1;          // Negative when the stored u runs against the profile.
  double offset = 0;         // stored u = profile's stored parameter / scale + offset

  bool IsReversed() const { return scale < 0; }
};

struct ExtrudeRecord {
  Vec3 direction;
  Interval v;
  ProfileUse profile;
};
ExtrudeRecord C5GeomDecodeExtrude(RecordCursor& in);

struct RevolveRecord {
  Transform frame;  // z is the axis.
  Interval storedV;
  ProfileUse profile;
  double radius = 1;  // angle = stored v * angleScale / radius
  double angleScale = 1;
};
RevolveRecord C5GeomDecodeRevolve(RecordCursor& in);

// Its first link is its shape; its second the surface that it was offset from.
struct OffsetRecord {
  double distance = 0;
};
OffsetRecord C5GeomDecodeOffset(RecordCursor& in);

struct ProcOffsetRecord {
  double distance = 0;
  UvBox stored;
};
ProcOffsetRecord C5GeomDecodeProcOffset(RecordCursor& in);

// A section that turns about the spine from the first contact curve (v = 0) to the second.
struct FilletRecord {
  Breakpoints breaks;
  HermiteCurve firstContact, secondContact, spine;
  HermiteCurve openingAngle;  // In x.
  Interval v;
  double sectionLength = 1;  // The v of the second contact curve.
};
FilletRecord C5GeomDecodeFilletCR(RecordCursor& in);

struct RuleRecord {
  Breakpoints breaks;
  HermiteCurve firstRail, secondRail;
  Interval v;
  Interval railV;  // The v of the first and of the second rail.
};
RuleRecord C5GeomDecodeRuleSurface(RecordCursor& in);

struct BSplineSurfaceRecord {
  nurbs::Surface surface;        // Not rational when all its weights are 1.
  Breakpoints breaksU, breaksV;  // The distinct knots.
};
BSplineSurfaceRecord C5GeomDecodeBSplineSurface(RecordCursor& in);

// The part of the linked surface that a transformed surface uses.
struct SpanBox {
  SpanParameter uMin, vMin, uMax, vMax;
};

struct LinTrfRecord {
  SpanBox bounds;
  Transform transform;
};
LinTrfRecord C5GeomDecodeLinTrfSurface(RecordCursor& in);

// Bends its linked surface: between the two maps, x becomes a radius and y an angle about z.
struct C5NonLinTrfValue {
  SpanBox bounds;
  double rate = 0;  // Radians for each unit of y.
  Transform before, after;
};
C5NonLinTrfValue C5GeomDecodeNonLinTrfSurface(RecordCursor& in);

// Surfaces that are evaluated through the surface that they link to; what they store beside it
// is kept for the writers of geometry.
struct DraftSurfaceRecord {
  int first = 0, second = 0;
};
DraftSurfaceRecord C5GeomDecodeDraftSurface(RecordCursor& in);

struct ChamferSurfaceRecord {
  int first = 0, second = 0;
  std::uint8_t flag = 0;
  int last = 0;
};
ChamferSurfaceRecord C5GeomDecodeChamferSurface(RecordCursor& in);

struct SpecSurfaceRecord {
  int value = 0;
  std::array<double, 4> values{};
};
SpecSurfaceRecord C5GeomDecodeSpecSurface(RecordCursor& in);

SurfacePoint C5GeomFilletEvaluate(const FilletRecord& fillet, Vec2 uv, int order);
SurfacePoint C5GeomRuleEvaluate(const RuleRecord& rule, Vec2 uv, int order);
SurfacePoint C5GeomNonLinTrfEvaluate(const C5NonLinTrfValue& bend, const SurfacePoint& flat);

}  // namespace quilmora::v5
