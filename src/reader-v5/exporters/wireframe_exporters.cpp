// wireframe_exporters.cpp: makes wire and minimum bodies, or lists their values for the host.
#include "reader-v5/exporters/wireframe_exporters.h"

#include "model-v5/entities/space_curves.h"
#include "nurbs/error.h"
#include "reader-v5/geometry/curve_splines.h"
#include "reader-v5/kernel/import_tolerances.h"
#include "translation/message_ids.h"

namespace quilmora::reader {
namespace {

using namespace v5::record_type;

// Turns points, axis systems and curves into kernel bodies or, if the translator has a wireframe
// list, writes points and curves to it as plain numbers. This table ties each curve type to the
// switch that admits it, the counter it falls under and its word in the verbose log. A curve on
// its own makes its own wire, while the members of a larger composite are gathered first and
// joined when the composite completes. Export of a composite must therefore come before its
// members and Complete after them.
constexpr CurveKind kCurveKinds[] = {
    {kLine, &Switches::lines, Slot::kLines, "LINE"},
    {kArc, &Switches::conics, Slot::kArcs, "ARC"},
    {kEllipse, &Switches::conics, Slot::kEllipses, "ELLIPSE"},
    {kSpiral, &Switches::freeFormCurves, Slot::kFreeFormCurves, "SPIRAL"},
    {kHelix, &Switches::freeFormCurves, Slot::kFreeFormCurves, "HELIX"},
    {kProcCurve, &Switches::freeFormCurves, Slot::kFreeFormCurves, "PROCCRV"},
    {kPolynomialCurve, &Switches::freeFormCurves, Slot::kFreeFormCurves, "POLYCRV"},
    {kBSplineCurve, &Switches::freeFormCurves, Slot::kFreeFormCurves, "BCURVE"},
    {kEdgeLine, &Switches::lines, Slot::kLines, "LINE"},
    {kEdgeArc, &Switches::conics, Slot::kArcs, "ARC"},
    {kEdgeEllipse, &Switches::conics, Slot::kEllipses, "ELLIPSE"},
    {kEdgeParabola, &Switches::conics, Slot::kParabolas, "PARABOLA"},
    {kEdgeHyperbola, &Switches::conics, Slot::kHyperbolas, "HYPERABOLA"},
    {kEdgeEquCurve, &Switches::freeFormCurves, Slot::kFreeFormCurves, "EQUACRV"},
    {kEdgePolynomialCurve, &Switches::freeFormCurves, Slot::kFreeFormCurves, "POLYCRV"},
    {kEdgeBSplineCurve, &Switches::freeFormCurves, Slot::kFreeFormCurves, "BCURVE"},
};

struct WireValues {
  int kind = 0;
  std::vector<double> values;

  void Add(const Vec3& point) { values.insert(values.end(), {point.x, point.y, point.z}); }
};

// Eight numbers: the two ends of the range, then the direction, then the origin.
WireValues LineValues(const v5::CanonicalLine& line) {
  WireValues wire{ZQM_WIRE_LINE, {line.range.low, line.range.high}};
  wire.Add(line.direction);
  wire.Add(line.origin);
  return wire;
}

}  // namespace

// An arc gives 15 numbers: nine from the frame, three for the origin, the radius and two angles.
// An ellipse gives 17, with its second radius and a zero after the first.
std::pair<int, std::vector<double>> ConicWireValues(const v5::CanonicalConic& conic) {
  constexpr double kDegrees = 180 / kPi, kTurn = 360;
  const Transform& frame = conic.frame;
  // The comparison is exact: radii that differ in the last bit already make an ellipse.
  WireValues wire{conic.a == conic.b ? ZQM_WIRE_ARC : ZQM_WIRE_ELLIPSE};
  for (const int row : {0, 1, 2}) wire.Add(Vec3{frame.origin[row], frame.x[row], frame.y[row]});
  wire.Add(frame.origin);
  wire.values.push_back(conic.a);
  if (wire.kind == ZQM_WIRE_ELLIPSE) wire.values.insert(wire.values.end(), {conic.b, 0});
  // Hosts read the angles from a start in [0, 360).
  const double raise = conic.range.low < 0 ? kTurn : 0;
  // Both ends are raised together, which keeps the sweep. A range from -pi/2 to pi/2 becomes 270
  // to 450, so the end may pass 360.
  wire.values.insert(wire.values.end(),
                     {conic.range.low * kDegrees + raise, conic.range.high * kDegrees + raise});
  return {wire.kind, std::move(wire.values)};
}

namespace {

// The order comes first, then the knot count, the knots, the point count and the points, without
// weights. A cubic with 8 knots and 4 points gives 2 + 8 + 1 + 12 = 23 numbers, starting with 4
// and 8.
WireValues SplineValues(const nurbs::Curve& spline) {
  const std::vector<double>& knots = spline.Knots().Values();
  WireValues wire{ZQM_WIRE_SPLINE, {spline.Degree() + 1.0, static_cast<double>(knots.size())}};
  wire.values.insert(wire.values.end(), knots.begin(), knots.end());
  wire.values.push_back(spline.PointCount());
  for (int i = 0; i < spline.PointCount(); ++i) wire.Add(spline.Point(i));
  return wire;
}

std::optional<WireValues> ValuesOf(v5::CC5CurveSegment& segment) try {
  const v5::CC5Curve* curve = segment.GetBasisCurve();
  const std::optional<Interval> range = segment.GetRange();
  if (!curve || !range) return std::nullopt;
  // Lines and ellipses keep their exact form. Other conics, and curves with no canonical data,
  // fall through to the spline below.
  if (const std::optional<v5::CanonicalCurve> canonical = curve->GetCanonicalData(range)) {
    if (const auto* line = std::get_if<v5::CanonicalLine>(&*canonical)) return LineValues(*line);
    // The canonical data must be a line or a conic: a third alternative would throw here, and the
    // handler below catches only nurbs errors.
    const auto& conic = std::get<v5::CanonicalConic>(*canonical);
    if (conic.kind == v5::CanonicalConic::Kind::kEllipse) {
      auto [kind, values] = ConicWireValues(conic);
      return WireValues{kind, std::move(values)};
    }
  }
  return SplineValues(PolynomialSpaceSpline(*curve, *range));
} catch (const nurbs::Error&) {
  return std::nullopt;
}

}  // namespace

int ExpPsPoint::Export() {
  const std::optional<Vec3> position = Self().GetCoordinates();
  // A point without coordinates does not end here even if there is a list, but goes on to be
  // logged and counted as failed.
  if (WireframeList* list = translator_.GetWireframeList(); list && position) {
    list->Add(ZQM_WIRE_POINT, {position->x, position->y, position->z});
    return v5::kExported;
  }
  translator_.StepWireframeProgress();
  translator_.Announce("POINT", Self().GetRecord());
  bool made = position.has_value();
  // A host that takes reference points gets the position in millimetres and no body, and the point
  // still counts as made.
  if (made && translator_.GetHost().referenceCallbacks.points) {
    translator_.GetReferences().points.Add({*position}, Self().IsShown());
  } else if (made) {
    // The kernel works in metres, so 25 mm goes in as 0.025.
    const PK_POINT_t point = Ask(PK_POINT_create, ToKernel(*position * kMetresPerMillimetre));
    made = translator_.AddWireBody(Ask(PK_POINT_make_minimum_body, point), AppearanceOf(Self()));
  }
  if (!made) translator_.LogEntityMessage(Self(), message::kNoPoint);
  translator_.GetCounters()[Slot::kPoints].Count(made);
  return made ? v5::kExported : v5::kNotExported;
}

int ExpPsAxis::Export() {
  const std::optional<Transform> frame = Self().GetFrame();
  if (!frame) return v5::kNotExported;
  translator_.GetHost().messenger.Status("Processing Axis");
  Transform inMetres = *frame;
  inMetres.origin *= kMetresPerMillimetre;
  const PK_TRANSF_sf_t form = ToKernel(inMetres);
  const PK_TRANSF_t made =
      translator_.GetPartition().InOutput([&] { return Ask(PK_TRANSF_create, &form); });
  // The host is told only of frames that the kernel accepts.
  if (!made) return v5::kNotExported;
  // The host is given the frame as read, in millimetres. The scaled copy serves the kernel alone.
  if (translator_.GetHost().referenceCallbacks.axisSystems)
    translator_.GetReferences().axisSystems.Add({frame->origin, frame->x, frame->y},
                                                Self().IsShown(),
                                                Self().BuildProducerName().value_or(""));
  return v5::kExported;
}

int ExpPsCloud::Export() {
  translator_.LogEntityMessage(Self(), message::kCloudLeftOut);
  return v5::kNotExported;
}

// Segment types are the curve types shifted by a fixed offset, which is taken off before the
// search. A type without a row in the table gives null.
const CurveKind* FindCurveKind(int segmentType) {
  const int curveType = segmentType - v5::entity_type::kBoundedOffset;
  const CurveKind* kind = std::ranges::find(kCurveKinds, curveType, &CurveKind::curveType);
  return kind == std::end(kCurveKinds) ? nullptr : kind;
}

int ExpPsCurve::Export() {
  // A curve owned by a loop bounds a face, so it makes no wire of its own and is no failure.
  if (Self().IsOwnedBy(v5::entity_type::kLoop)) return v5::kExported;
  // This must precede the test for infinite lines, or an axis line that runs that far would never
  // reach the host.
  RecordAxisLine();
  if (IsUnbounded()) return v5::kNotExported;
  WireframeList* list = translator_.GetWireframeList();
  const bool made = list ? AddToWireframe(*list) : ExportWire();
  if (!made) translator_.LogEntityMessage(Self(), list ? message::kNoCurveData : message::kNoCurve);
  return made ? v5::kExported : v5::kNotExported;
}

void ExpPsCurve::RecordAxisLine() {
  using Kind = v5::CC5Line::Kind;
  auto* line = dynamic_cast<v5::CC5Line*>(Self().GetBasisCurve());
  if (!line || !translator_.GetHost().referenceCallbacks.axisLines) return;
  const Kind kind = line->GetLineKind();
  const std::optional<Vec3> start = Self().GetStartPoint(), end = Self().GetEndPoint();
  if ((kind == Kind::kAxisLine || kind == Kind::kExplicitAxis) && start && end)
    translator_.GetReferences().axisLines.Add({*start, *end});
}

// An infinite line is a reference element: V5 ends it a kilometre or more away.
bool ExpPsCurve::IsUnbounded() {
  constexpr double kFar = 1e6;
  const std::optional<Interval> range = Self().GetRange();
  // The limit is in millimetres, so 1e6 is one kilometre. Reaching it at either end is enough, and
  // a line without a range is not held to be infinite.
  return kind_.slot == Slot::kLines && range && (range->low <= -kFar || range->high >= kFar);
}

bool ExpPsCurve::AddToWireframe(WireframeList& list) {
  std::optional<WireValues> wire = ValuesOf(Self());
  if (!wire) return false;
  if (Enclosing<ExpPsCompositeCurve>()) {
    list.AddMember(wire->kind, std::move(wire->values));
  } else {
    list.Add(wire->kind, std::move(wire->values));
  }
  return true;
}

bool ExpPsCurve::ExportWire() {
  const std::optional<KernelCurve> curve = MakeKernelCurve(Self());
  if (auto* composite = Enclosing<ExpPsCompositeCurve>();
      composite && composite->HasSeveralMembers()) {
    // The curve is only stored here. Its composite makes the wire, and does the counting, in
    // Complete.
    if (curve) composite->AppendCurve(*curve);
    return curve.has_value();
  }
  translator_.Announce(kind_.word, Self().GetRecord());
  const bool made = curve && translator_.AddWireBody(MakeWireBody(*curve), AppearanceOf(Self()));
  translator_.GetCounters()[kind_.slot].Count(made);
  return made;
}

int ExpPsCompositeCurve::Export() {
  // Opens the curve switches before the members are visited, so that a composite keeps its lines
  // even if the host wants no separate ones. Complete closes them again.
  translator_.ForceCurves();
  if (WireframeList* list = translator_.GetWireframeList()) {
    list->BeginComposite();
  } else {
    translator_.StepWireframeProgress();
    translator_.Announce("CCV", Self().GetRecord());
  }
  return v5::kExported;
}

int ExpPsCompositeCurve::Complete() {
  translator_.EnableCurves();
  // One member made its own wire; in the wireframe list the members are the composite.
  if (!HasSeveralMembers() || translator_.GetWireframeList()) return v5::kExported;
  // Members that failed were never appended, so the wire is made of those that remain. With none
  // left the composite counts as failed.
  const bool made = !members_.empty() && ExportWires();
  if (!made) translator_.LogEntityMessage(Self(), message::kNoComposite);
  translator_.GetCounters()[Slot::kCompositeCurves].Count(made);
  return v5::kExported;
}

// Tries one wire through all members first, then a single B-curve made of them, and last a wire
// for each member. All of these take the appearance of the composite, not of the members.
bool ExpPsCompositeCurve::ExportWires() {
  std::vector<PK_CURVE_t> tags;
  std::vector<PK_INTERVAL_t> intervals;
  for (const KernelCurve& member : members_) {
    tags.push_back(member.tag);
    intervals.push_back(ToKernel(member.interval));
  }
  const Appearance appearance = AppearanceOf(Self());
  // The gap is what the kernel may bridge between neighbouring members, and its values come from
  // the ladder.
  const PK_BODY_t chain = Climb(kWireLadder, [&](double gap) {
    return Ask(PK_CURVE_make_wire_body_2, CountOf(tags), tags.data(), intervals.data(), gap);
  });
  if (chain) return translator_.AddWireBody(chain, appearance);
  if (const PK_CURVE_t joined = CombineIntoOneBCurve(members_)) {
    const KernelCurve whole{joined, FromKernel(Ask<PK_INTERVAL_t>(PK_CURVE_ask_interval, joined))};
    if (const PK_BODY_t wire = MakeWireBody(whole))
      return translator_.AddWireBody(wire, appearance);
  }

  // Members that do not meet still go out, each as a wire of its own.
  bool allMade = true;
  // The &= does not short-circuit, so one failed member does not keep the later ones from being
  // added. The result is then false, though the other wires stay in the output.
  for (const KernelCurve& member : members_)
    allMade &= translator_.AddWireBody(MakeWireBody(member), appearance);
  return allMade;
}

}  // namespace quilmora::reader
