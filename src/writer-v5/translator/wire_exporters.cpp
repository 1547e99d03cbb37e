// wire_exporters.cpp: one handle and two messages for each kind of wire.
#include "writer-v5/translator/wire_exporters.h"

#include "translation/message_ids.h"

namespace quilmora::writer {
namespace {

using namespace translation;

// Exports a free point or curve: its tag is turned into an optional geometry form, the form picks
// which CQNR entity is created, and the result is recorded under the type code. Both Export
// overloads share ExportWire, which differs only in the form and type it is given. A wire without
// a form, or one the API refuses, is counted as not written and logged with the message that fits
// its type and the stage that failed.
struct WireMessages {
  int noGeometry, notCreated;
};

WireMessages MessagesFor(TypeCode type) {
  switch (type) {
    case TypeCode::kPoint:
      return {message::kNoPointData, message::kNoPoint};
    case TypeCode::kLine:
      return {message::kNoLineData, message::kNoLine};
    case TypeCode::kArc:
      return {message::kNoCircleData, message::kNoCircle};
    case TypeCode::kConic:
      return {message::kNoConicData, message::kNoConic};
    default:
      return {message::kNoCurveData, message::kNoSplineCurve};
  }
}

// Writes any form of wire; false if the API refuses it.
class WireWriter {
 public:
  WireWriter(ExportContext& context, const VisualAttributes& attributes)
      : context_(context), attributes_(attributes) {}

  // The point's form is a plain Vec3, so it comes straight to this overload and never passes
  // through the CurveForm visit.
  bool operator()(const Vec3& point) const { return Create<CQNRPoint3D>(point); }
  bool operator()(const LineForm& line) const { return Create<CQNRLine3D>(line.start, line.end); }
  bool operator()(const ArcForm& arc) const {
    const Transform& frame = arc.frame;
    // The angles go from radians to degrees, so kPi / 2 becomes 90; the radius and frame pass
    // unscaled.
    return Create<CQNRCircle3D>(CircleData{
        frame.origin, {frame.origin, frame.x, frame.y}, arc.radius, Scaled(arc.angles, 180 / kPi)});
  }
  bool operator()(const nurbs::Curve& spline) const {
    // Both arrays are named locals so that they outlive the Create call, which is handed their
    // views and poles.
    const KnotArrays knots(spline.Knots());
    const PoleArrays net(spline.Points(), spline.IsRational());
    return Create<CQNRBSpline3D>(BSplineCurveData{knots.View(), net.poles, net.weights});
  }
  // A new alternative in CurveForm needs an overload of its own above; without one it could
  // convert back to CurveForm and land here again.
  bool operator()(const CurveForm& curve) const { return std::visit(*this, curve); }

 private:
  template <class Handle, class... Geometry>
  bool Create(const Geometry&... geometry) const {
    Handle handle;
    // Zero counts as refusal just as a negative result does, and Complete must only see a handle
    // whose entity exists.
    if (handle.CreateEntity(geometry..., NameOf(attributes_)) <= 0) return false;
    context_.Complete(handle, attributes_);
    return true;
  }

  ExportContext& context_;
  const VisualAttributes& attributes_;
};

template <class Entity, class Form>
void ExportWire(ExportContext& context, const Entity& entity, TypeCode type,
                const std::optional<Form>& form) {
  // An empty form short-circuits, so no writer is built and nothing is created, yet the failure is
  // still recorded below.
  const bool isWritten = form && WireWriter(context, entity.attributes)(*form);
  context.statistics.Record(type, isWritten);
  if (isWritten) return;
  const WireMessages messages = MessagesFor(type);
  context.messenger.Log(entity.tag, form ? messages.notCreated : messages.noGeometry);
}

}  // namespace

void Export(ExportContext& context, const CPsPoint& point) {
  ExportWire(context, point, TypeCode::kPoint, GetPosition(point.tag));
}

void Export(ExportContext& context, const CPsCurve& curve) {
  // The type from the record chooses the statistics row and messages, while the form alone decides
  // which entity is made.
  ExportWire(context, curve, curve.type, GetCurveForm(curve.tag));
}

}  // namespace quilmora::writer
