// geometry_writer.cpp: one case for each kind of curve and surface. Surfaces have sense +.
#include "kernel/transmit/geometry_writer.h"

#include "kernel/geometry/analytic.h"
#include "kernel/geometry/blend.h"
#include "kernel/geometry/bspline.h"
#include "kernel/geometry/intersection.h"
#include "kernel/geometry/spline_form.h"

namespace quilmora::kernel::transmit {
namespace {

using enum NodeType;

// The values of the format's hints that say nothing.
constexpr int kKnotTypeUnset = 1, kCurveFormUnset = 1, kSurfaceFormArbitrary = 2, kUnchecked = 1;

// Writes the origin, the z axis and the x axis under the given names. The y axis is not stored.
// Returning the node lets the caller add radii in the same chain of calls.
Node SetFrame(Node node, const Transform& frame, std::string_view origin, std::string_view axis) {
  return node.Set(origin, frame.origin).Set(axis, frame.z).Set("x_axis", frame.x);
}

// `way` is the prefix of the fields: "u_" or "v_" for a surface.
void SetKnots(NodeTable& nodes, Node spline, const std::string& way, const nurbs::KnotVector& knots,
              bool closed, bool periodic) {
  // A knot repeated four times becomes one value with multiplicity 4, so the knot count written
  // below is that of the distinct values.
  const DistinctKnots distinct(knots);
  // These names are put together at run time, so they must go through the lookup by text. The one
  // for literals remembers addresses, and a temporary string's address is soon reused.
  spline.Set(way + "degree", knots.Degree())
      .Set("n_" + way + "vertices", knots.PointCount())
      .Set("n_" + way + "knots", static_cast<int>(distinct.values.size()))
      .Set(way + "knot_type", kKnotTypeUnset)
      .Set(way + "closed", closed)
      .Set(way + "periodic", periodic)
      .Set(way + "knot_mult", nodes.AddArray(kMultiplicities, distinct.multiplicities))
      .Set(way + "knots", nodes.AddArray(kKnots, distinct.values));
}

// The points go into one flat array node, and vertex_dim tells how many numbers of it make up one
// point.
void SetVertices(NodeTable& nodes, Node spline, VertexLayout layout,
                 std::span<const nurbs::HPoint> points) {
  spline.Set("rational", layout.rational)
      .Set("vertex_dim", layout.Size())
      .Set("bspline_vertices", nodes.AddArray(kVertices, layout.Pack(points)));
}

// A face may cross the seam of a closed surface only if that is periodic, which it may be if
// smooth.
bool CanBePeriodic(const Surface& surface, int axis) {
  // The largest angle between the normals on both sides of the seam that still counts as smooth.
  constexpr double kCrease = 1e-2;
  const Parameter& param = surface.Param(axis);
  // A surface that is open along this axis, or already periodic, keeps its own flag. Sampling is
  // left for those that close without being periodic.
  if (!param.closed || param.periodic) return param.periodic;
  // Normals at the low and high ends are compared at 20%, 50% and 80% of the other parameter, away
  // from its ends. One crease among the three is enough to refuse.
  return std::ranges::all_of(std::array{0.2, 0.5, 0.8}, [&](double share) {
    Vec2 low, high;
    low[1 - axis] = high[1 - axis] = surface.Param(1 - axis).range.At(share);
    low[axis] = param.range.low;
    high[axis] = param.range.high;
    return Angle(surface.Normal(low), surface.Normal(high)) < kCrease;
  });
}

}  // namespace

// Takes the next id from the counter shared with the caller and makes the body the owner. Callers
// that know a closer owner overwrite it afterwards. The node also joins `chain`, which Finish
// links.
Node GeometryWriter::Add(NodeType type, std::vector<Node>& chain) {
  const Node node = nodes_.Add(type).Set("node_id", ++lastId_).Set("owner", body_);
  if (type != kPoint) node.SetSense(true);
  return chain.emplace_back(node);
}

// Sets the link and records the way back: a small owner node is kept under the referent's slot
// until Finish joins all of that slot's into a ring. Setting the field alone would leave the
// referent without its entry.
void GeometryWriter::Refer(Node referrer, std::string_view field, Node referent, int i) {
  referrer.Set(field, referent, i);
  referrers_[referent.Slot()].push_back(
      nodes_.Add(kGeometricOwner).Set("owner", referrer).Set("shared_geometry", referent));
}

Node GeometryWriter::WritePoint(const Vec3& position, Node vertex) {
  return Add(kPoint, points_).Set("owner", vertex).Set("pvec", position);
}

Node GeometryWriter::WritePath(const Path& path, Node owner, bool isRing) {
  const Parameter& param = path.curve->Param();
  // Scaled to the curve, so that a range of length 10 allows 1e-11 and rounding at an end is not
  // taken for crossing it.
  const double rounding = 1e-12 * param.range.Length();
  // True where the path runs past an end of the curve's range, as 0.8 to 1.3 does on a closed
  // curve over 0 to 1.
  const bool leaves = !param.range.Contains(path.range.low, rounding) ||
                      !param.range.Contains(path.range.high, rounding);
  const CurveUse use{path.curve.get(), path.forward, param.closed && (isRing || leaves)};

  // A reader finds the ends of other curves from the vertices, which for a spline is slow and
  // unsure.
  const bool trim = path.curve->As<SpCurve>() || (path.curve->As<BCurve>() && !isRing);
  // NewCurve and not SharedCurve: the node names a single owner, so two edges on one curve must
  // each get a node of their own.
  if (!trim) return NewCurve(use).Set("owner", owner);
  // The trimmed curve is this owner's alone and keeps sense +, while the basis is shared and
  // carries the direction of the path.
  const Node trimmed = Add(kTrimmedCurve, curves_).Set("owner", owner);
  trimmed.Set("point_1", path.Start()).Set("parm_1", path.StartParam());
  trimmed.Set("point_2", path.End()).Set("parm_2", path.EndParam());
  Refer(trimmed, "basis_curve", SharedCurve(use));
  return trimmed;
}

// Faces on one surface get the same node, whose owner is the face written last. The list kept here
// lets Finish ring them together.
Node GeometryWriter::WriteSurface(const Surface& surface, Node face) {
  const Node node = SharedSurface(surface).Set("owner", face);
  faces_[node.Slot()].push_back(face);
  return node;
}

Node GeometryWriter::SharedCurve(const CurveUse& use) {
  // NewCurve can come back here through a surface and add entries. The reference stays good
  // because a map does not move its elements. Sense and wrapping are part of the key, so a curve
  // used both ways gives two nodes.
  Node& node = sharedCurves_[use];
  if (!node) node = NewCurve(use);
  return node;
}

Node GeometryWriter::SharedSurface(const Surface& surface) {
  // The key is the address, so surfaces must stay alive while the writer is in use, and equal
  // surfaces held as separate objects are written separately. This reference too outlasts
  // insertions made by the recursion.
  Node& node = sharedSurfaces_[&surface];
  if (!node) node = NewSurface(surface);
  return node;
}

Node GeometryWriter::NewCurve(const CurveUse& use) {
  const Curve& curve = *use.curve;
  Node node;
  if (const auto* line = curve.As<Line>()) {
    node = Add(kLine, curves_).Set("pvec", line->origin).Set("direction", line->direction);
  } else if (const auto* circle = curve.As<Circle>()) {
    node = SetFrame(Add(kCircle, curves_), circle->frame, "centre", "normal");
    node.Set("radius", circle->radius);
  } else if (const auto* ellipse = curve.As<Ellipse>()) {
    node = SetFrame(Add(kEllipse, curves_), ellipse->frame, "centre", "normal");
    node.Set("major_radius", ellipse->major).Set("minor_radius", ellipse->minor);
  } else if (const auto* spline = curve.As<BCurve>()) {
    // Curves in two dimensions are allowed just as the uv curve of an SP-curve, which does not
    // come through this branch.
    Require(spline->dimension == 3, PK_ERROR_bad_geometry, "a curve in space has two dimensions");
    node = FillBCurve(Add(kBCurve, curves_), *spline, use.wraps || curve.Param().periodic);
  } else if (const auto* drawn = curve.As<SpCurve>()) {
    // The inner curve is added straight to the table, so it gets no node id and enters no chain.
    node = Add(kSpCurve, curves_);
    // This B-curve belongs to nothing but its SP-curve.
    node.Set("b_curve", FillBCurve(nodes_.Add(kBCurve).SetSense(true), *drawn->uv,
                                   drawn->uv->Param().periodic));
    Refer(node, "surface", SharedSurface(*drawn->surface));
  } else {
    // Takes whatever is left to be an intersection curve, so a new kind of curve needs its own
    // branch above.
    node = NewIntersection(*curve.As<IntersectionCurve>());
  }
  // Replaces the + that Add has set, whichever branch made the node.
  return node.SetSense(use.sense);
}

Node GeometryWriter::FillBCurve(Node node, const BCurve& curve, bool periodic) {
  const Node spline = nodes_.Add(kNurbsCurve).Set("curve_form", kCurveFormUnset);
  // Closed comes from the curve but periodic from the caller, since a use that runs across the
  // ends needs it even where the curve itself is not periodic.
  SetKnots(nodes_, spline, "", curve.spline.Knots(), curve.Param().closed, periodic);
  SetVertices(nodes_, spline, {curve.dimension, curve.spline.IsRational()}, curve.spline.Points());
  return node.Set("nurbs", spline).Set("data", nodes_.Add(kCurveData).Set("self_int", kUnchecked));
}

Node GeometryWriter::NewIntersection(const IntersectionCurve& curve) {
  const Chart& chart = curve.chart;
  const Node node = Add(kIntersection, curves_);
  // The points fill the variable part of the node, so their number must be given when it is made.
  const Node stored = nodes_.Add(kChart, chart.points.size());
  stored.Set("base_parameter", chart.baseParameter)
      .Set("base_scale", chart.baseScale)
      .Set("chart_count", static_cast<int>(chart.points.size()))
      .Set("chordal_error", chart.chordalError.value_or(kUnsetReal))
      .Set("angular_error", chart.angularError.value_or(kUnsetReal));
  for (int i = 0; i < std::ssize(chart.points); ++i) stored.Set("hvec", chart.points[i], i);

  // With a terminator the limit holds two points, the terminator first and then the chart's end
  // point. Without one it holds the end point alone.
  const auto limit = [&](const Vec3& last, const std::optional<Vec3>& terminator) {
    if (!terminator)
      return nodes_.Add(kLimit, 1).Set("type", chart.closed ? 'H' : 'L').Set("hvec", last);
    return nodes_.Add(kLimit, 2).Set("type", 'T').Set("hvec", *terminator).Set("hvec", last, 1);
  };
  const Node start = limit(chart.points.front(), chart.startTerminator);
  node.Set("chart", stored).Set("start", start);
  // A closed chart has a single limit node, to which both ends point.
  node.Set("end", chart.closed ? start : limit(chart.points.back(), chart.endTerminator));
  // Where the curve does not follow the normals, surfaces[1] is written first, because swapping
  // two normals reverses their cross product.
  for (const int i : {0, 1})
    Refer(node, "surface", SharedSurface(*curve.surfaces[curve.FollowsNormals() ? i : 1 - i]), i);
  return node;
}

// Surfaces defined by their own numbers return at once. Those that rest on other geometry are
// added first and then refer to it, which may write more curves and surfaces by recursion.
Node GeometryWriter::NewSurface(const Surface& surface) {
  const auto add = [&](NodeType type) { return Add(type, surfaces_); };
  if (const auto* plane = surface.As<Plane>())
    return SetFrame(add(kPlane), plane->frame, "pvec", "normal");
  if (const auto* cylinder = surface.As<Cylinder>())
    return SetFrame(add(kCylinder), cylinder->frame, "pvec", "axis")
        .Set("radius", cylinder->radius);
  if (const auto* cone = surface.As<Cone>())
    return SetFrame(add(kCone), cone->frame, "pvec", "axis")
        .Set("radius", cone->radius)
        .Set("sin_half_angle", std::sin(cone->halfAngle))
        .Set("cos_half_angle", std::cos(cone->halfAngle));
  if (const auto* sphere = surface.As<Sphere>())
    return SetFrame(add(kSphere), sphere->frame, "centre", "axis").Set("radius", sphere->radius);
  if (const auto* torus = surface.As<Torus>())
    return SetFrame(add(kTorus), torus->frame, "centre", "axis")
        .Set("major_radius", torus->major)
        .Set("minor_radius", torus->minor);
  if (const auto* spline = surface.As<BSurface>()) return FillBSurface(add(kBSurface), *spline);
  if (const auto* blend = surface.As<BlendSurface>()) return NewBlend(*blend);

  // A generating curve that closes may be crossed at its ends.
  const auto generator = [&](const CurvePtr& curve) {
    // Wrapping is part of the key of shared curves, so a closed profile may get a second node
    // beside one written for an edge that stays within its range.
    return SharedCurve({.curve = curve.get(), .wraps = curve->Param().closed});
  };
  Node node;
  if (const auto* swept = surface.As<SweptSurface>()) {
    node = add(kSwept).Set("sweep", swept->direction);
    Refer(node, "section", generator(swept->section));
  } else if (const auto* spun = surface.As<SpunSurface>()) {
    // An end without a pole leaves its point and parameter unset.
    const Parameter& u = spun->Param(kU);
    node = add(kSpun).Set("base", spun->base).Set("axis", spun->axis);
    if (u.poleAtLow)
      node.Set("start", spun->profile->Point(u.range.low)).Set("start_param", u.range.low);
    if (u.poleAtHigh)
      node.Set("end", spun->profile->Point(u.range.high)).Set("end_param", u.range.high);
    Refer(node, "profile", generator(spun->profile));
  } else if (const auto* offset = surface.As<OffsetSurface>()) {
    node = add(kOffset).Set("check", 'U').Set("offset", offset->distance);
    Refer(node, "surface", SharedSurface(*offset->base));
  } else {
    // The last kind, reached when all tests above have failed, so new kinds must be tested before
    // it.
    const auto& bound = *surface.As<BlendBound>();
    node = add(kBlendBound).Set("boundary", bound.touched);
    Refer(node, "blend", SharedSurface(*bound.blend));
  }
  return node;
}

Node GeometryWriter::FillBSurface(Node node, const BSurface& surface) {
  const Node spline = nodes_.Add(kNurbsSurface).Set("surface_form", kSurfaceFormArbitrary);
  const Node data = nodes_.Add(kSurfaceData).Set("self_int", kUnchecked);
  for (const int axis : {kU, kV}) {
    const std::string letter = axis == kU ? "u" : "v";
    const Parameter& param = surface.Param(axis);
    const bool periodic = CanBePeriodic(surface, axis);
    SetKnots(nodes_, spline, letter + "_", surface.Knots(axis), param.closed, periodic);
    // Both sets get the same range, as nothing is extended here. For u the names come out as
    // original_uint and original_u_start.
    for (const std::string& prefix : {"original_" + letter, "extended_" + letter}) {
      data.Set(prefix + "int", param.range.low).Set(prefix + "int", param.range.high, 1);
      data.Set(prefix + "_start", periodic ? 'P' : 'B').Set(prefix + "_end", periodic ? 'P' : 'B');
    }
  }
  SetVertices(nodes_, spline, {3, surface.spline.IsRational()}, surface.spline.Points());
  return node.Set("nurbs", spline).Set("data", data);
}

// With a spine of sense +, v = 0 touches the second surface of the node.
Node GeometryWriter::NewBlend(const BlendSurface& blend) {
  const bool cliff = std::ranges::any_of(blend.supports, &BlendSupport::IsCliff);
  const Node node = Add(kBlend, surfaces_).Set("blend_type", cliff ? 'E' : 'R');
  for (const int i : {0, 1}) {
    // Range and surface must come from the same support: field 0 of each takes supports[1] and
    // field 1 takes supports[0].
    const BlendSupport& support = blend.supports[1 - i];
    node.Set("range", support.range, i).Set("thumb_weight", 1, i);
    Refer(node, "surface", SharedSurface(*support.surface), i);
  }
  // The spine is asked for with the default sense +, on which the order of the supports above
  // depends.
  Refer(node, "spine", SharedCurve({.curve = blend.spine.get(), .wraps = blend.Param(kU).closed}));
  return node;
}

// Call it after the last write, since the chains and lists grow until then. A chain without nodes
// gives the body a null link.
void GeometryWriter::Finish() {
  body_.Set("boundary_point", Chain(points_, "next", "previous"))
      .Set("boundary_curve", Chain(curves_, "next", "previous"))
      .Set("boundary_surface", Chain(surfaces_, "next", "previous"));
  // Refer makes an entry as it adds the first link to it, so no list is empty, which Ring could
  // not take. A single link points to itself.
  for (const auto& [slot, links] : referrers_)
    nodes_.At(slot).Set("geometric_owner", Ring(links, "next", "previous"));
  // A face alone on its surface keeps null links instead of a ring of one.
  for (const auto& [slot, faces] : faces_)
    if (faces.size() > 1) Ring(faces, "next_on_surface", "previous_on_surface");
}

}  // namespace quilmora::kernel::transmit
