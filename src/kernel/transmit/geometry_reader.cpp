// geometry_reader.cpp: one case for each kind of curve and surface node.
#include "kernel/transmit/geometry_reader.h"

#include <functional>
#include <unordered_set>
#include <utility>

#include "common/parallel.h"

#include "kernel/geometry/analytic.h"
#include "kernel/geometry/blend.h"
#include "kernel/geometry/bspline.h"
#include "kernel/geometry/intersection.h"
#include "kernel/geometry/spline_form.h"

namespace quilmora::kernel::transmit {
namespace {

using enum NodeType;
using std::make_shared;

// Blends on blends take four levels each. Deeper still, a node is defined through itself.
constexpr int kMostLevels = 64;

// Folds a node's orientation into a signed distance: an offset of 2 from a reversed surface is
// read as -2.
double SignOf(Node node) { return node.Sense() ? 1 : -1; }

// The vector is returned as stored, not rescaled, so a length that is off by up to 1e-6 passes on
// to the geometry.
Vec3 ReadDirection(Node node, std::string_view name) {
  const Vec3 direction = node.Vector(name);
  node.Require(std::abs(Length(direction) - 1) < 1e-6, "a direction is not a unit vector");
  return direction;
}

Transform ReadFrame(Node node, std::string_view origin, std::string_view axis) {
  return MakeFrame(node.Vector(origin), ReadDirection(node, axis), ReadDirection(node, "x_axis"));
}

// `way` is the prefix of the fields: "u_" or "v_" for a surface.
nurbs::KnotVector ReadKnots(Node spline, const std::string& way) {
  // A curve passes an empty `way`, which gives "knots", "n_knots" and "degree"; a surface's "u_"
  // gives "u_knots", "n_u_knots" and "u_degree".
  const Node values = spline.Need(way + "knots", kKnots);
  const Node multiplicities = spline.Need(way + "knot_mult", kMultiplicities);
  std::vector<nurbs::KnotRun> runs;
  for (int i = 0, count = spline.Integer("n_" + way + "knots"); i < count; ++i)
    runs.push_back({values.Real("knots", i), multiplicities.Integer("mult", i)});
  auto knots = nurbs::KnotVector::FromRuns(spline.Integer(way + "degree"), runs);
  // Degree and multiplicities together fix the number of vertices, so a stored count that differs
  // is refused before a spline is built on it.
  spline.Require(knots.PointCount() == spline.Integer("n_" + way + "vertices"),
                 "the knots do not suit the vertices");
  return knots;
}

VertexLayout ReadVertexLayout(Node spline) {
  return VertexLayout::Checked(spline.Integer("vertex_dim"), spline.Integer("rational"));
}

std::vector<nurbs::HPoint> ReadVertices(Node spline) {
  const VertexLayout layout = ReadVertexLayout(spline);
  // Only vertices of dimension 3 are held to the size box. Those of dimension 2 are parameters on
  // a surface, which are not lengths in the model.
  std::vector<nurbs::HPoint> points =
      layout.Unpack(spline.Need("bspline_vertices", kVertices).Numbers("vertices"));
  // A point of space far outside the model makes a shape that nothing can mesh or measure.
  if (layout.dimension == 3)
    for (const nurbs::HPoint& point : points)
      spline.Require(Length(point.Euclidean()) < kUnbounded, "a vertex lies outside the size box");
  return points;
}

std::shared_ptr<const BCurve> ReadBCurve(Node node, int dimension) {
  const Node spline = node.Need("nurbs", kNurbsCurve);
  const VertexLayout layout = ReadVertexLayout(spline);
  // Callers ask for 3 for a curve in space and 2 for one drawn in a surface's parameters.
  spline.Require(layout.dimension == dimension, "the spline has the wrong dimension");
  return make_shared<BCurve>(
      nurbs::Curve(ReadKnots(spline, ""), ReadVertices(spline), layout.rational),
      spline.Integer("periodic"), dimension);
}

SurfacePtr ReadBSurface(Node node) {
  const Node spline = node.Need("nurbs", kNurbsSurface);
  return make_shared<BSurface>(nurbs::Surface(ReadKnots(spline, "u_"), ReadKnots(spline, "v_"),
                                              ReadVertices(spline), spline.Integer("rational")),
                               spline.Integer("u_periodic"), spline.Integer("v_periodic"));
}

// The range from `first` up to `last`, two points of the curve.
Interval RangeBetween(const Curve& curve, const Vec3& first, const Vec3& last, bool isLoop) {
  // Inverts both points, then repairs what inversion leaves ambiguous where a curve meets itself.
  // `isLoop` means that both ends are one vertex, so an open curve gives its whole range and a
  // closed one a full period from that vertex.
  const Parameter& param = curve.Param();
  if (isLoop && !param.closed) return param.range;
  Interval range{curve.Invert(first), curve.Invert(last)};
  if (param.closed) {
    // Either end of a closed range is the same point, so a start found at the high end moves to
    // the low one and an end found at the low end to the high one. Without this a range could be a
    // whole period too long or next to nothing.
    const double rounding = 1e-12 * param.Period();
    if (range.low > param.range.high - rounding) range.low = param.range.low;
    if (isLoop) return {range.low, range.low + param.Period()};
    if (range.high < param.range.low + rounding) range.high = param.range.high;
    // The path runs over the seam. With a range of 0 to 6.283, a start at 5 and an end at 1 give 5
    // to 7.283, so the result may pass the curve's own high end.
    if (range.high <= range.low) range.high += param.Period();
  } else if (range.high <= range.low) {
    // An open curve can still return to where it started, and inversion then picks either end.
    const bool startsAtEnd = Distance(curve.Point(param.range.low), first) <
                             Distance(curve.Point(param.range.high), last);
    // Over a range of 0 to 1, a start wrongly inverted to 1 with an end at 0.5 fits the low end,
    // and gives 0 to 0.5. A start at 0.5 with an end wrongly inverted to 0 gives 0.5 to 1.
    startsAtEnd ? range.low = param.range.low : range.high = param.range.high;
  }
  return range;
}

}  // namespace

// Makes the geometry of a node on first request and shares it afterwards, keyed by slot. Two
// counts bound the nesting: depth_ is the number of makes now running, and height_ gathers the
// levels beneath the node being made. A cylinder has height 0, a blend resting on such simple
// geometry 1, and an intersection on that blend 2.
template <class T, class Make>
std::shared_ptr<const T> GeometryReader::Once(Node node, Make&& make) {
  // The reference is used again after make(), which may add entries for other nodes, so known_
  // must be a container whose references survive insertion.
  Known& known = known_[node.Slot()];
  if (!known.geometry) {
    // A node that refers to itself finds its own entry still empty and is made again, so this
    // limit is what ends the recursion.
    node.Require(depth_ + 1 < kMostLevels, "geometry is defined through itself");
    // Restored also when the node is refused, since a read ahead may go on with other nodes.
    struct Level {
      GeometryReader& reader;
      int outerHeight;
      ~Level() {
        --reader.depth_;
        reader.height_ = outerHeight;
      }
    } level{*this, std::exchange(height_, 0)};
    ++depth_;
    std::shared_ptr<const Geometry> made = make();
    known.height = height_;
    // Set only once make() has returned. A node that was refused or deferred keeps an empty entry
    // and is made afresh when next asked for.
    known.geometry = std::move(made);
  }
  // depth_ misses a tall stack that is read from the bottom up, as each level finds the one below
  // already made. The stored height counts it whatever the order of reading.
  node.Require(known.height < kMostLevels, "geometry is nested too deeply");
  // By now the guard has put back the caller's height_, which is raised to cover this node as
  // well.
  height_ = std::max(height_, known.height + 1);
  // The entry may have been made for another request, such as a curve's slot now asked for as a
  // surface.
  auto geometry = std::dynamic_pointer_cast<const T>(known.geometry);
  node.Require(geometry != nullptr, "the geometry is of the wrong kind");
  return geometry;
}

CurvePtr GeometryReader::ReadCurve(Node node) {
  return Once<Curve>(node, [&] { return MakeCurve(node); });
}

SurfacePtr GeometryReader::ReadSurface(Node node) {
  return Once<Surface>(node, [&] { return MakeSurface(node); });
}

CurvePtr GeometryReader::MakeCurve(Node node) {
  switch (node.Type()) {
    case kLine:
      return make_shared<Line>(node.Vector("pvec"), ReadDirection(node, "direction"));
    case kCircle:
      return make_shared<Circle>(ReadFrame(node, "centre", "normal"), node.Real("radius"));
    case kEllipse:
      return make_shared<Ellipse>(ReadFrame(node, "centre", "normal"), node.Real("major_radius"),
                                  node.Real("minor_radius"));
    case kBCurve:
      return ReadBCurve(node, 3);
    case kSpCurve:
      return make_shared<SpCurve>(ReadSurface(node.Need("surface")),
                                  ReadBCurve(node.Need("b_curve", kBCurve), 2));
    case kIntersection:
      // Reached only for an intersection not yet made, as Once returns a known one first. While
      // MakeAhead is collecting parts, the throw puts off whatever rests on this one.
      if (deferring_) throw Deferred{};
      return MakeIntersection(node);
    case kTrimmedCurve:
      // The basis curve alone; the trimming parameters and points are taken up by ReadTrimmed.
      return ReadCurve(node.Need("basis_curve"));
    default:
      node.Fail("it is no curve, or one of an unknown kind");
  }
}

// Gathers all that an intersection needs from the table, including its two surfaces, without
// building the curve. MakeAhead relies on that split to read on one thread and build on several.
GeometryReader::Meeting GeometryReader::ReadMeeting(Node node) {
  const Node stored = node.Need("chart", kChart);
  const Node start = node.Need("start", kLimit), end = node.Need("end", kLimit);
  Chart chart{.baseParameter = stored.Real("base_parameter"),
              .baseScale = stored.Real("base_scale"),
              .closed = start.Integer("type") == 'H',
              .chordalError = stored.OptionalReal("chordal_error"),
              .angularError = stored.OptionalReal("angular_error")};
  for (int i = 0, count = stored.Integer("chart_count"); i < count; ++i)
    chart.points.push_back(stored.Vector("hvec", i));
  if (start.Integer("type") == 'T') chart.startTerminator = start.Vector("hvec");
  if (end.Integer("type") == 'T') chart.endTerminator = end.Vector("hvec");
  SurfacePtr first = ReadSurface(node.Need("surface", 0));
  return {std::move(chart), {std::move(first), ReadSurface(node.Need("surface", 1))}};
}

CurvePtr GeometryReader::MakeIntersection(Node node) {
  Meeting meeting = ReadMeeting(node);
  return make_shared<IntersectionCurve>(meeting.surfaces[0], meeting.surfaces[1],
                                        std::move(meeting.chart));
}

// An entry alone proves nothing, since Once adds it before the geometry is made.
bool GeometryReader::IsKnown(std::size_t slot) const {
  const auto found = known_.find(slot);
  return found != known_.end() && found->second.geometry;
}

// Makes intersections and blends on several threads and leaves them in known_ for Once to find.
// Each round reads parts on the calling thread, builds from them in parallel, then stores the
// results on the calling thread again, so known_ and the counters are not touched by the workers.
void GeometryReader::MakeAhead(std::span<const Node> nodes) {
  struct Ahead {
    std::size_t slot;
    std::function<std::shared_ptr<const Geometry>()> make;
    int height;
    std::shared_ptr<const Geometry> made;
  };
  std::vector<Node> asked;
  std::unordered_set<std::size_t> seen;
  for (const Node node : nodes)
    if ((node.Type() == kIntersection || node.Type() == kBlend) && !IsKnown(node.Slot()) &&
        seen.insert(node.Slot()).second)
      asked.push_back(node);
  // In rounds: one that rests on another not yet made, as a blend on its spine, waits for a later
  // round.
  while (!asked.empty()) {
    std::vector<Ahead> ahead;
    std::vector<Node> later;
    for (const Node node : asked) {
      if (IsKnown(node.Slot())) continue;
      // The levels as Once counts them.
      const int outerHeight = std::exchange(height_, 0);
      // This and the exchange above stand in for Once's bookkeeping. The node itself cannot go
      // through Once, as MakeCurve or MakeSurface would defer it.
      ++depth_;
      deferring_ = true;
      try {
        std::function<std::shared_ptr<const Geometry>()> make;
        if (node.Type() == kBlend) {
          make = [parts = ReadBlendParts(node)] {
            return make_shared<BlendSurface>(parts.spine, parts.supports);
          };
        } else {
          make = [meeting = ReadMeeting(node)] {
            return make_shared<IntersectionCurve>(meeting.surfaces[0], meeting.surfaces[1],
                                                  meeting.chart);
          };
        }
        // height_ now covers the parts just read, the same figure that Once would have stored.
        ahead.push_back({node.Slot(), std::move(make), height_, nullptr});
      } catch (const Deferred&) {
        // Simpler geometry read before the throw stays in known_, so the next round does not
        // repeat it.
        later.push_back(node);
      } catch (const std::exception&) {  // Left to the walk, which reports it if it reaches it.
      }
      deferring_ = false;
      --depth_;
      height_ = outerHeight;
    }
    // No node could be read, so another round would find the same state. Those left rest on each
    // other or on something that was not made.
    if (ahead.empty()) break;
    ParallelForLong(ahead.size(), [&](std::size_t i) {
      Ahead& one = ahead[i];
      try {
        one.made = one.make();
      } catch (const std::exception&) {  // The walk makes it again, and reports it.
      }
    });
    // Heights are stored unchecked here; Once tests them against the limit when the geometry is
    // asked for.
    for (Ahead& one : ahead)
      if (one.made) known_[one.slot] = {std::move(one.made), one.height};
    asked = std::move(later);
  }
}

SurfacePtr GeometryReader::MakeSurface(Node node) {
  switch (node.Type()) {
    case kPlane:
      return make_shared<Plane>(ReadFrame(node, "pvec", "normal"));
    case kCylinder:
      return make_shared<Cylinder>(ReadFrame(node, "pvec", "axis"), node.Real("radius"));
    case kCone:
      // The angle comes from both stored values: a sine of 0.5 and a cosine of 0.866 give 0.5236,
      // or 30 degrees.
      return make_shared<Cone>(
          ReadFrame(node, "pvec", "axis"), node.Real("radius"),
          std::atan2(node.Real("sin_half_angle"), node.Real("cos_half_angle")));
    case kSphere:
      return make_shared<Sphere>(ReadFrame(node, "centre", "axis"), node.Real("radius"));
    case kTorus:
      return make_shared<Torus>(ReadFrame(node, "centre", "axis"), node.Real("major_radius"),
                                node.Real("minor_radius"));
    case kBSurface:
      return ReadBSurface(node);
    case kSwept:
      return make_shared<SweptSurface>(ReadCurve(node.Need("section")),
                                       ReadDirection(node, "sweep"));
    case kSpun:
      return MakeSpun(node);
    case kOffset: {
      const Node base = node.Need("surface");
      // The distance is stored against the base node's orientation, while the geometry made from
      // that node leaves its sense out, so the sign carries it.
      return make_shared<OffsetSurface>(ReadSurface(base), node.Real("offset") * SignOf(base));
    }
    case kBlend:
      if (deferring_) throw Deferred{};
      return MakeBlend(node);
    case kBlendBound: {
      const Node blend = node.Need("blend", kBlend);
      const bool first = node.Integer("boundary") == 0;
      // Boundary 0 gives 0 on a forward spine and 1 on a reversed one. In the order that
      // ReadBlendParts sets out the supports, both are stored surface 1, so the two places must
      // change together.
      return make_shared<BlendBound>(
          std::static_pointer_cast<const BlendSurface>(ReadSurface(blend)),
          first == blend.Need("spine").Sense() ? 0 : 1);
    }
    default:
      node.Fail("it is no surface, or one of an unknown kind");
  }
}

SurfacePtr GeometryReader::MakeSpun(Node node) {
  // Read first, as its range stands in for a start or end parameter that is unset.
  const CurvePtr profile = ReadCurve(node.Need("profile"));
  const Interval whole = profile->Param().range;
  const double start = node.OptionalReal("start_param").value_or(whole.low);
  const double end = node.OptionalReal("end_param").value_or(whole.high);
  // The parameters may be stored in either order: a start of 3 and an end of 1 give 1 to 3.
  return make_shared<SpunSurface>(profile, node.Vector("base"), ReadDirection(node, "axis"),
                                  Interval{std::min(start, end), std::max(start, end)});
}

GeometryReader::BlendParts GeometryReader::ReadBlendParts(Node node) {
  const Node spine = node.Need("spine");
  std::array<BlendSupport, 2> supports;
  for (const int i : {0, 1}) {
    const Node support = node.Need("surface", i);
    // A forward spine swaps the supports, so stored surface 0 becomes support 1. Each range moves
    // with its surface and takes that surface's sign.
    supports[spine.Sense() ? 1 - i : i] = {ReadSurface(support),
                                           node.Real("range", i) * SignOf(support)};
  }
  return {ReadCurve(spine), supports};
}

SurfacePtr GeometryReader::MakeBlend(Node node) {
  BlendParts parts = ReadBlendParts(node);
  return make_shared<BlendSurface>(std::move(parts.spine), std::move(parts.supports));
}

// The trimmed node's own parameters set the range, put in rising order, and the direction is kept
// apart from it.
Path GeometryReader::ReadTrimmed(Node node) {
  const CurvePtr curve = ReadCurve(node);
  double start = node.Real("parm_1"), end = node.Real("parm_2");
  // Near a terminator the parameter cannot be reproduced as well as the point.
  if (curve->As<IntersectionCurve>()) {
    // The stored parameter serves as the starting guess and the stored point decides.
    start = curve->InvertNear(node.Vector("point_1"), start);
    end = curve->InvertNear(node.Vector("point_2"), end);
  }
  // Falling parameters and a reversed sense cancel out: 5 to 2 with a true sense runs backward
  // over 2 to 5, and with a false sense forward.
  const Path path{
      curve, {std::min(start, end), std::max(start, end)}, (start < end) == node.Sense()};
  const Parameter& param = curve->Param();
  // Half the curve's range is allowed as slack. An open curve over 0 to 10 takes parameters from
  // about -5 to 15; a closed one is judged by the length of the path alone, since it may start
  // anywhere and cross the seam.
  const double slack = param.range.Length() / 2;
  node.Require(param.closed
                   ? path.range.Length() < param.Period() + slack
                   : param.range.Contains(start, slack) && param.range.Contains(end, slack),
               "the parameters lie outside the curve");
  return path;
}

// `start` and `end` are either both given or, for an edge without vertices, `start` is null and
// the whole curve is taken. A trimmed curve carries its own ends and ignores them.
Path GeometryReader::ReadPath(Node node, const Vec3* start, const Vec3* end) {
  if (node.Type() == kTrimmedCurve) return ReadTrimmed(node);
  const CurvePtr curve = ReadCurve(node);
  const bool forward = node.Sense();
  if (start == nullptr) return {curve, curve->Param().range, forward};
  // RangeBetween wants points in the curve's direction, so a reversed path swaps them. A loop is
  // told by the two pointers being the same, not by equal coordinates.
  return {curve,
          RangeBetween(*curve, forward ? *start : *end, forward ? *end : *start, start == end),
          forward};
}

}  // namespace quilmora::kernel::transmit
