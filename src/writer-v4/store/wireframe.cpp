// wireframe.cpp: checks the geometry against the model's tolerances and stores it.
#include "writer-v4/store/wireframe.h"

#include <algorithm>

#include "common/overloaded.h"
#include "common/transform.h"
#include "writer-v4/store/image.h"

namespace quilmora::v4 {
namespace {

using enum BlockKind;

// Checks geometry and stores it as points, lines, curves, conics, composites and dittos. The
// creators run their checks before they add anything, so input that is refused leaves no half-made
// element behind. Image packs the numbers into blocks, and lines, curves and conics are stored as
// an element with a companion, both holding the same geometry. That kept geometry is what a
// composite later reads to measure its members, whose companions it then links into a ring.
Element AddCurve(Model& model, std::string_view name, Type type, V4ElementRow companion) {
  V4ElementRow row{type, {model.NameBlock(name, type)}, flags::kDefault, companion.geometry};
  return model.V4_AddElement(std::move(row), std::move(companion));
}

// Returns the joints so that the caller can store them without working them out again. The loop
// stops before the last joint, whose gap is therefore stored but not limited.
std::vector<Joint> V4_CheckCurveData(const V4PolyCurve& curve, double gap) {
  Require(!curve.spans.empty(), Code::kCurveEmpty);
  std::vector<CurveEnds> ends;
  for (const poly::Span& span : curve.spans) {
    // A span has one coefficient more than its degree, so kMaxOrder limits the count of
    // coefficients: order 4 is a cubic.
    Require(!span.coefficients.empty() && span.coefficients.size() <= kMaxOrder, Code::kCurveOrder);
    // A value that is not a number lies in no model.
    Require(std::ranges::all_of(span.coefficients, [](const Vec3& c) { return IsFinite(c); }),
            Code::kOutsideModel);
    ends.push_back(V4_SpanEnds(span));
  }
  const std::vector<Joint> joints = V4_CurveJoins(ends);
  for (std::size_t i = 0; i + 1 < joints.size(); ++i)
    Require(joints[i].gap <= gap, Code::kCurveBroken);
  return joints;
}

// All lengths come before the first joint. A curve of three spans passes four lengths, the total
// and one for each span, while a composite passes its total alone.
Block MeasuresBlock(std::span<const double> lengths, std::span<const Joint> joints) {
  Image image;
  for (const double length : lengths) image.Reals(length);
  for (const Joint& joint : joints) image.Floats(joint.gap, joint.angle);
  return image.As(kMeasures);
}

struct Member {
  CurveEnds ends;
  double length = 0;
};

// A line's range is its length because V4_CreateLine accepts only unit directions. A conic is
// evaluated at both ends of its range, and the results are regrouped so that the two points come
// first. Geometry of any other kind throws.
Member MeasureMember(const Geometry& geometry) {
  return std::visit(
      Overloaded{[](const V4LineData& line) {
                   return Member{V4_CurveEnds(V4_LineToCurve(line)), line.range.Length()};
                 },
                 [](const V4PolyCurve& curve) {
                   return Member{V4_CurveEnds(curve), V4_CurveChordLength(curve)};
                 },
                 [](const V4ConicData& conic) {
                   const auto start = conic.At(conic.range.low), end = conic.At(conic.range.high);
                   return Member{{{start[0], end[0]}, {start[1], end[1]}}, V4_ConicLength(conic)};
                 },
                 [](const auto&) -> Member { throw Error(Code::kMemberNotACurve); }},
      geometry);
}

// Tries all four pairings of ends, so neighbouring members may run in opposite directions.
bool Touch(const CurveEnds& a, const CurveEnds& b, double tolerance) {
  return std::ranges::any_of(a.points, [&](const Vec3& end) {
    return std::min(Distance(end, b.points[0]), Distance(end, b.points[1])) <= tolerance;
  });
}

}  // namespace

// Spans are counted from 1, so a curve of three spans is stored as 1 and 3.
Block WholeRange(int spanCount) {
  return Image().Shorts(1, spanCount, 0, 0).Reals(0, 1).As(kRange);
}

Element V4_CreatePoint(Model& model, std::string_view name, const Vec3& point) {
  Require(model.IsInsideBox(point), Code::kOutsideModel);
  return model.V4_AddElement(
      {.type = Type::kPoint,
       .blocks = {model.NameBlock(name, Type::kPoint), Image().Reals(point).As(kMain)},
       .geometry = Keep(point)});
}

Element V4_CreateLine(Model& model, std::string_view name, const V4LineData& line) {
  const auto [low, high] = line.range;
  Require(model.IsInsideBox(line.At(low)) && model.IsInsideBox(line.At(high)), Code::kOutsideModel);
  // Refuses a reversed range as well as an empty one, and also a bound that is not a number, for
  // which the comparison is false.
  Require(low < high, Code::kLineEmpty);
  // The square is compared, which doubles a small error: a length of 1.001 gives a difference of
  // 0.002001.
  Require(std::abs(SquaredLength(line.direction) - 1) <= kNegligible, Code::kDirectionNotUnit);
  return AddCurve(model, name, Type::kLine,
                  {.type = Type::kLineCompanion,
                   .blocks = {Image().Reals(low, high, 0).As(kRange),
                              Image().Reals(line.direction, line.base).As(kMain)},
                   .geometry = Keep(line)});
}

// The spans are checked before they are sampled, so V4_SampleCurve gets only spans that have
// finite coefficients and whose joints are narrow enough.
Element V4_CreateCurve(Model& model, std::string_view name, const V4PolyCurve& curve) {
  constexpr int kListKind = 111;
  const std::vector<Joint> joints = V4_CheckCurveData(curve, model.header.tolerances.gap);
  const std::vector<SpanMeasures> measures =
      V4_SampleCurve(curve, model.header.tolerances.fineness);

  Image spans;
  spans.Shorts(curve.SpanCount(), kListKind, 0, 0);
  std::vector<double> lengths{0};  // The total comes first.
  for (int i = 0; i < curve.SpanCount(); ++i) {
    const poly::Polynomial<Vec3>& span = curve.spans[i].coefficients;
    // The first number grows by 3 with each coefficient, one for each coordinate. A cubic has 4
    // coefficients and gives 3 * 4 + 4 = 16.
    spans.Shorts(3 * span.size() + 4, span.size(), measures[i].displayPoints, 0);
    spans.ByAxis(span).Box(measures[i].box);
    // Spans of length 2 and 3 end up as 5, 2, 3.
    lengths[0] += measures[i].length;
    lengths.push_back(measures[i].length);
  }
  return AddCurve(
      model, name, Type::kCurve,
      {.type = Type::kCurveCompanion,
       .blocks = {WholeRange(curve.SpanCount()), spans.As(kMain), MeasuresBlock(lengths, joints)},
       .geometry = Keep(curve)});
}

// Nothing is checked here, so the caller must have tested the frame, as V4_CreateConic does.
Element V4_MakePlane(Model& model, const PlaneFrame& frame) {
  Block block = Image().ByAxis<Vec3>({frame.origin, frame.x, frame.y}).As(kMain);
  return model.AddCounted({Type::kPlane, {std::move(block)}, flags::kUnseen, Keep(frame)},
                          model.Workspace(), model.Workspace());
}

Element V4_CreateConic(Model& model, std::string_view name, const V4ConicData& conic) {
  const PlaneFrame& frame = conic.plane;
  Require(IsFinite(frame.origin) && IsFinite(frame.x) && IsFinite(frame.y) &&
              IsFinite(conic.centre) && std::isfinite(conic.eccentricity) &&
              std::isfinite(conic.size) && std::isfinite(conic.rotation) &&
              std::isfinite(conic.range.low) && std::isfinite(conic.range.high),
          Code::kOutsideModel);
  V4_CheckConic(conic);
  V4ElementRow row{
      Type::kConic, {model.NameBlock(name, Type::kConic)}, flags::kDefault, Keep(conic)};
  Image data;
  data.Reals(conic.eccentricity, conic.centre.x, conic.centre.y, conic.size, conic.rotation,
             conic.range.low, conic.range.high);
  // Takes the geometry from the row, so it must be built before the row is moved into the model.
  V4ElementRow companion{Type::kConicCompanion, {data.As(kMain)}, flags::kDefault, row.geometry};

  const Element plane = V4_MakePlane(model, conic.plane);
  const Element element = model.V4_AddElement(std::move(row), std::move(companion));
  // The link starts at the companion, which directly follows its element in the numbering.
  model.V4_AddLinkWord(element + 1, plane, LinkKind::kPlane);
  return element;
}

Element V4_CreateCompositeCurve(Model& model, std::string_view name,
                                std::span<const Element> members) {
  std::unordered_set<Element> seen;
  for (const Element member : members) {
    const V4ElementRow& row = model.At(member, Code::kNoSuchMember);
    // A member given twice gets the same answer as one that is no longer in use.
    Require(row.isUsed && seen.insert(member).second, Code::kMemberAbsorbed);
    Require(IsCurve(row.type), Code::kMemberNotACurve);
  }
  // Comes after the loop, so a single member that is itself unusable is reported for its own fault
  // and not for the count.
  Require(members.size() >= 2, Code::kTooFewMembers);

  std::vector<CurveEnds> ends;
  double length = 0;
  for (const Element element : members) {
    const Member member = MeasureMember(*model[element].geometry);
    Require(Distance(member.ends.points[0], member.ends.points[1]) >= kNegligible,
            Code::kMemberClosed);
    // Each member is compared only with the one before it. The last is not compared with the
    // first, so a composite may be open.
    Require(ends.empty() || Touch(ends.back(), member.ends, model.header.tolerances.memberGap),
            Code::kMembersApart);
    ends.push_back(member.ends);
    length += member.length;
  }
  const Element composite = model.V4_AddElement(
      {Type::kComposite,
       {model.NameBlock(name, Type::kComposite), Image().Shorts(members.size(), 0, 0, 0).As(kMain),
        MeasuresBlock({&length, 1}, V4_CurveJoins(ends))}});

  // The companions form a ring with the composite, which runs backwards.
  for (const Element member : members) {
    // The composite has no family link when the first companion joins, so the ring then starts at
    // the composite itself. The link is read again for each member because every joining can
    // change it.
    const Element companion = model[member].FirstLink(LinkKind::kFamily);
    const Element latest = model[composite].FirstLink(LinkKind::kFamily);
    model.V4_LinkRing(latest ? latest : composite, companion, LinkKind::kFamily);
    model.Absorb(member);
  }
  return composite;
}

Element V4_CreateDitto(Model& model, std::string_view name, Element detail,
                       const Transform& placement) {
  constexpr std::uint8_t kEveryLayer = 255;
  Require(model.Is(detail, Type::kDetail), Code::kNotADetail);
  // Outside a detail model.detail is 0, and this refuses nothing.
  Require(detail != model.detail, Code::kDittoOfItself);
  Require(IsFinite(placement), Code::kOutsideModel);
  const Element ditto =
      model.V4_AddElement({.type = Type::kDitto,
                           .blocks = {model.NameBlock(name, Type::kDitto),
                                      Image().Reals(placement).Fill(32, 0xFF).As(kMain)},
                           .layer = kEveryLayer});
  model.V4_AddLinkWord(ditto, detail, LinkKind::kPlain);
  return ditto;
}

}  // namespace quilmora::v4
