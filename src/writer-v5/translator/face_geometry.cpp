// face_geometry.cpp: analytic surfaces are written over their whole sweep; the loops trim them.
#include "writer-v5/translator/face_geometry.h"

#include <fmt/format.h>
#include <quilmora/kernel.h>

#include <algorithm>

#include "translation/kernel_calls.h"
#include "translation/message_ids.h"

namespace quilmora::writer {
namespace {

using namespace translation;

struct WrittenSurface {
  int id = 0;  // Or the API's status.
  // From the kernel's parameters to V5's.
  Vec2 scale{1, 1};
  Vec2 shift{};
  int failureMessage = message::kNoSurface;

  Vec2 Map(const Vec3& uv) const { return Vec2{uv.x * scale.x, uv.y * scale.y} + shift; }
};

int NoDataMessage(PK_SURF_t surface) {
  switch (Ask(PK_ENTITY_ask_class, surface)) {
    case PK_CLASS_plane:
      return message::kNoPlaneData;
    case PK_CLASS_cyl:
      return message::kNoCylinderData;
    default:
      return message::kNoSplineSurfaceData;
  }
}

PlaneFrame BaseOf(const Transform& frame) { return {frame.origin, frame.x, frame.y}; }

WrittenSurface Write(const PlaneForm& plane, const UvBox&) {
  return {.id = CQNRPlanarSurface().CreateEntity(BaseOf(plane.frame)),
          .scale = {kMillimetresPerMetre, kMillimetresPerMetre},
          .failureMessage = message::kNoPlane};
}

WrittenSurface Write(const CylinderForm& cylinder, const UvBox& box) {
  const CylinderData data{.base = BaseOf(cylinder.frame),
                          .radius = cylinder.radius,
                          .length = Scaled(box.v, kMillimetresPerMetre)};
  return {.id = CQNRCylindricalSurface().CreateEntity(data),
          .scale = {cylinder.radius, kMillimetresPerMetre},
          .failureMessage = message::kNoCylinder};
}

WrittenSurface Write(const ConeForm& cone, const UvBox& box) {
  const double slantPerHeight = kMillimetresPerMetre / std::cos(cone.halfAngle);
  const ConeData data{.frame = cone.frame,
                      .slantAngle = cone.halfAngle,
                      .radius = cone.radius,
                      .length = Scaled(box.v, slantPerHeight)};
  return {CQNRConicalSurface().CreateEntity(data), {1, slantPerHeight}};
}

WrittenSurface Write(const SphereForm& sphere, const UvBox&) {
  return {CQNRSphericalSurface().CreateEntity({sphere.frame, sphere.radius}),
          {sphere.radius, sphere.radius}};
}

WrittenSurface Write(const TorusForm& torus, const UvBox& box) {
  TorusData data{torus.frame, std::abs(torus.majorRadius), torus.minorRadius};
  WrittenSurface surface{.scale = {data.radius, data.generatorRadius}};
  if (torus.majorRadius < 0) {
    // V5 holds a lemon as the part of an apple's generator that lies across the axis.
    data.corePart = true;
    data.frame = {-torus.frame.x, -torus.frame.y, torus.frame.z, torus.frame.origin};
    surface.scale.y = -data.generatorRadius;
    surface.shift.y = kPi * data.generatorRadius;
  } else if (box.v.low < 0) {
    // A face may lie across the outer equator, where V5's generator usually starts.
    data.generator = {-kPi, kPi};
  }
  surface.id = CQNRToroidalSurface().CreateEntity(data);
  return surface;
}

WrittenSurface Write(const nurbs::Surface& spline, const UvBox&) {
  const KnotArrays u(spline.KnotsU()), v(spline.KnotsV());
  const PoleArrays net(spline.Points(), spline.IsRational());
  return {.id = CQNRBSplineSurface().CreateEntity({u.View(), v.View(), net.poles, net.weights}),
          .failureMessage = message::kNoSplineSurface};
}

// A loop's fins may meet across a gap that the kernel's tolerant vertices bridge, but a V5 face's
// loop is closed: its reader closes a gap up to a millimetre, as the import does for a face that
// came to V5 from a less exact system, and no wider. A wider one would read back as a face that
// cannot be trimmed, and its solid as open.
constexpr double kWidestLoopGap = 1e-3;

// The widest gap, in metres, between the end of a fin and the start of the next in a loop.
double WidestLoopGap(const CPsSurface& face) {
  const auto at = [&face](const Vec3& uv) {
    PK_VECTOR_t point{};
    PK_SURF_eval(face.surface, {uv.x, uv.y}, &point);
    return FromKernel(point);
  };
  double widest = 0;
  for (const CPsContour& contour : face.contours) {
    for (std::size_t i = 0; i < contour.edges.size(); ++i) {
      const CPsEdgeBrep& fin = contour.edges[i];
      const CPsEdgeBrep& next = contour.edges[(i + 1) % contour.edges.size()];
      const Vec3 end = fin.positive ? fin.pcurve.EndPoint() : fin.pcurve.StartPoint();
      const Vec3 start = next.positive ? next.pcurve.StartPoint() : next.pcurve.EndPoint();
      if (end != start) widest = std::max(widest, Distance(at(end), at(start)));
    }
  }
  return widest;
}

// A face that starts a hair before the seam lies a whole turn beyond the written sweep.
double ShiftIntoPeriod(const CPsSurface& face) {
  const bool turns = face.type != TypeCode::kPlane && face.type != TypeCode::kBSurface;
  return turns ? -kTwoPi * std::floor(face.box.u.Middle() / kTwoPi) : 0;
}

PCurveRange MakeNurbsPCurve(const WrittenSurface& surface, const nurbs::Curve& pcurve) {
  const KnotArrays knots(pcurve.Knots());
  const PoleArrays net(pcurve.Points(), pcurve.IsRational());
  std::vector<Vec2> poles;
  for (const Vec3& pole : net.poles) poles.push_back(surface.Map(pole));
  const EdgeNurbsData data{knots.View(), poles, pcurve.Domain(), net.weights};
  return {CQNREdgeNURBS().CreateEntity(surface.id, data), data.limits};
}

}  // namespace

std::optional<WrittenFace> WriteFaceGeometry(ExportContext& context, const CPsSurface& face) {
  if (const double gap = WidestLoopGap(face); gap > kWidestLoopGap) {
    context.messenger.Log(face.tag, message::kOpenLoop,
                          fmt::format("{:.3g}", gap * kMillimetresPerMetre));
    return std::nullopt;
  }
  const std::optional<SurfaceForm> form = GetSurfaceForm(face.surface);
  WrittenSurface surface =
      form ? std::visit([&](const auto& shape) { return Write(shape, face.box); }, *form)
           : WrittenSurface{.failureMessage = NoDataMessage(face.surface)};
  if (surface.id <= 0) {
    context.messenger.Log(face.tag, surface.failureMessage);
    return std::nullopt;
  }

  surface.shift.x = ShiftIntoPeriod(face) * surface.scale.x;
  const bool keepsNormal = surface.scale.x * surface.scale.y > 0;
  WrittenFace written{.sense = face.sense == keepsNormal};
  for (const CPsContour& contour : face.contours) {
    std::vector<PCurveRange>& pcurves = written.contours.emplace_back();
    for (const CPsEdgeBrep& fin : contour.edges) {
      pcurves.push_back(MakeNurbsPCurve(surface, fin.pcurve));
      if (pcurves.back().pcurve > 0) continue;
      context.messenger.Log(face.tag, message::kFaceNotMade);
      return std::nullopt;
    }
  }
  return written;
}

}  // namespace quilmora::writer
