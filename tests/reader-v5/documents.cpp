// documents.cpp: makes the test documents with the V5 writer.
#include "documents.h"

#include <gtest/gtest.h>

#include "../writer-v5/entities/test_part.h"
#include "model-v5/container/file.h"
#include "support/raised_corners.h"
#include "writer-v5/api/session.h"

namespace quilmora::test {
namespace {

using namespace writer;

constexpr int kRelease19 = 9;
constexpr PlaneFrame kXy{{}, {1, 0, 0}, {0, 1, 0}};
constexpr Box3 kBlock{{0, 0, 0}, {40, 30, 10}};
// Bit 0 of an index selects x = 40, bit 1 y = 30 and bit 2 z = 10, so corner 5 is (40, 0, 10). The
// face loops below name their vertices by these indices, which makes the order matter.
constexpr Vec3 kCorners[] = {{0, 0, 0},  {40, 0, 0},  {0, 30, 0},  {40, 30, 0},
                             {0, 0, 10}, {40, 0, 10}, {0, 30, 10}, {40, 30, 10}};

// Puts all the shells in one lump: the outer one first, then any that bound a cavity. A failed
// creation is only recorded, and the solid is returned all the same.
CQNRSolidBody MakeSolid(std::vector<int> shells) {
  CQNRSolidBody solid;
  EXPECT_GT(solid.CreateEntity(std::array{MakeLump(std::move(shells))}), 0);
  return solid;
}

}  // namespace

// The write API works on one current session and file, so `fill` has to run between creating the
// file and terminating the session. The checks don't stop the function: the path comes back even
// when a step failed.
os::Path WritePart(const os::Path& path, const std::function<void()>& fill) {
  CCatiaV5Session::InitializeV5Session();
  CCatV5Module::InitializeCATPart({}, kRelease19);
  EXPECT_GT(CCatV5Module::CreateV5File(path.native()), 0);
  fill();
  EXPECT_EQ(CCatiaV5Session::TerminateV5Session(), 0);
  return path;
}

// As in V5's own parts, the hole is two half cylinders.
void MakeDrilledPlate() {
  // The cylinder's u is a length along the circle, not an angle: `kHalf`, about 15.7, is half way
  // round.
  constexpr double kRadius = 5, kHalf = kPi * kRadius;
  const auto arc = [](int plane, Vec2 centre, Interval angles) {
    const EdgeArcData data{centre, kRadius, angles};
    return PCurveRange{CQNREdgeArc().CreateEntity(plane, data), data.Range()};
  };
  FaceBuilder builder;
  const int bottom = builder.AddPolygon(kCorners, {0, 2, 3, 1});
  // The bottom's loop starts along y, so its u is y and its v is x: the axis at x = 20, y = 15 is
  // {15, 20} here but {20, 15} on the top. Angle pi / 2 is thus vertex 8 at (25, 15, 0), and -pi /
  // 2 is vertex 9 at (15, 15, 0). Two arcs join these vertices, so a last number tells the edges
  // apart: 0 for the half with y above 15, 1 for the other.
  builder.AddHole({{8, 9, arc(bottom, {15, 20}, {kPi / 2, -kPi / 2})},
                   {9, 8, arc(bottom, {15, 20}, {kPi / 2, 3 * kPi / 2}), 1}});
  const int top = builder.AddPolygon(kCorners, {4, 5, 7, 6}, {QNRColor{255, 0, 0}, 40});
  builder.AddHole(
      {{10, 11, arc(top, {20, 15}, {0, -kPi}), 1}, {11, 10, arc(top, {20, 15}, {0, kPi})}});
  // The bottom and top, with their holes, are already in the builder, so only the four walls are
  // wanted from the box.
  builder.AddBox(kBlock, 2);
  for (const int half : {0, 1}) {
    const int hole = CQNRCylindricalSurface().CreateEntity(
        {{{20, 15, 0}, kXy.uVector, kXy.vVector}, kRadius, {0, kTwoPi}, {0, 10}});
    const auto side = [&](int from, int to, Vec2 start, Vec2 end, int branch = 0) {
      return FaceBuilder::Side{from, to, Segment(hole, start, end), branch};
    };
    const double seam = 2 * kHalf * half;
    // An edge's curve runs the same way here as on the plate's face, whatever `from` and `to` say:
    // 8 to 9 and 10 to 11. Half 0 spans u from 0 to 15.7, and half 1 spans 31.4 back to 15.7, both
    // starting from the line between 8 and 10.
    FaceBuilder::Loop loop{
        side(8, 10, {seam, 0}, {seam, 10}), side(10, 11, {seam, 10}, {kHalf, 10}, half),
        side(11, 9, {kHalf, 0}, {kHalf, 10}), side(9, 8, {seam, 0}, {kHalf, 0}, half)};
    // As u falls from the seam in half 1, its loop turns the opposite way in (u, v). Reversing the
    // order of the sides and swapping their ends makes both halves turn alike; the curves
    // themselves stay as they are.
    if (half == 1) {
      std::ranges::reverse(loop);
      for (FaceBuilder::Side& reversed : loop) std::swap(reversed.from, reversed.to);
    }
    builder.AddFace(loop, false);
  }
  CQNRSolidBody plate = MakeSolid({CQNRShell().CreateEntity(builder.Make(), true)});
  EXPECT_EQ(plate.SetColor({0, 0, 255}) + plate.SetLayer(7), 0);
}

void MakeHiddenHollowCube() {
  MakeSolid({MakeBoxShell({{0, 0, 0}, {10, 10, 10}}), MakeBoxShell({{1, 1, 1}, {3, 3, 3}})})
      .SetVisibility(kHidden);
}

// The second lump's two shells are the same box, so its cavity takes away all of its 1000 cubic
// millimetres and only the first cube has volume.
void MakeCubeBesideOneHollowedByItself() {
  CQNRSolidBody solid;
  EXPECT_GT(solid.CreateEntity(std::array{MakeLump({MakeBoxShell({{20, 0, 0}, {30, 10, 10}})}),
                                          MakeLump({MakeBoxShell({{0, 0, 0}, {10, 10, 10}}),
                                                    MakeBoxShell({{0, 0, 0}, {10, 10, 10}})})}),
            0);
}

void MakeWireframe() {
  constexpr Vec3 kPoles[] = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 1}};
  constexpr double kKnots[] = {0, 1};
  // Degree 3 with four poles needs 4 + 3 + 1 = 8 knots: each end counted four times, which makes a
  // single span that starts and ends on the outer poles.
  constexpr int kMultiplicities[] = {4, 4};
  EXPECT_GT(CQNRLine3D().CreateEntity({1, 0, 0}, {1, 0, 8}), 0);
  EXPECT_GT(CQNRCircle3D().CreateEntity({{0, 0, 5}, kXy, 3, {0, 90}}), 0);
  EXPECT_GT(CQNRBSpline3D().CreateEntity({{3, kKnots, kMultiplicities}, kPoles}), 0);
  EXPECT_GT(CQNRPoint3D().CreateEntity({1, 2, 3}), 0);
  EXPECT_GT(CQNRAxisSystem().CreateEntity({.origin = {10, 20, 30}}, "Datum"), 0);
}

void MakeFarComposite() {
  constexpr double kFar = 2e6;
  const CurveMember members[] = {LineMember{{0, 0, 0}, {kFar, 0, 0}},
                                 LineMember{{kFar, 0, 0}, {kFar, kFar, 0}}};
  EXPECT_GT(CQNRCompositeCurve().CreateEntity(members), 0);
}

void MakeStretchedAxisSystem() {
  EXPECT_GT(CQNRAxisSystem().CreateEntity({.x = {2, 0, 0}, .origin = {1, 2, 3}}, "Stretched"), 0);
  EXPECT_GT(CQNRAxisSystem().CreateEntity({.origin = {10, 20, 30}}, "Datum"), 0);
}

void MakePlateWithHiddenLine() {
  MakeDrilledPlate();
  CQNRLine3D line;
  EXPECT_GT(line.CreateEntity({50, 0, 0}, {50, 0, 8}), 0);
  line.SetVisibility(kHidden);
}

namespace {

// The torn box's shell, moved `x` along.
int TornShell(double x) {
  std::vector<Vec3> corners(std::begin(kCorners), std::end(kCorners));
  for (Vec3& corner : corners) corner.x += x;
  FaceBuilder builder;
  builder.AddPolygon(corners, {0, 2, 3, 1});
  // The plane's origin moves along with `x`, so the segments below keep the same (u, v) for any
  // `x`.
  const int top = CQNRPlanarSurface().CreateEntity({{x, 0, 10}, kXy.uVector, kXy.vVector});
  // The tear: this side stops at v = 27, while the walls have vertex 7 at y = 30. The next side
  // still starts from 30, leaving the 3 mm gap.
  builder.AddFace({{4, 5, Segment(top, {0, 0}, {40, 0})},
                   {5, 7, Segment(top, {40, 0}, {40, 27})},
                   {7, 6, Segment(top, {0, 30}, {40, 30})},
                   {6, 4, Segment(top, {0, 0}, {0, 30})}});
  builder.AddBox({kBlock.low + Vec3{x, 0, 0}, kBlock.high + Vec3{x, 0, 0}}, 2);
  return CQNRShell().CreateEntity(builder.Make(), true);
}

}  // namespace

void MakeTornBox() { MakeSolid({TornShell(0)}); }

// The boxes span x from -20 to -10, 0 to 40 and 50 to 90, so no lump touches another.
void MakeCubeBesideTwoTornBoxes() {
  CQNRSolidBody solid;
  EXPECT_GT(solid.CreateEntity(std::array{MakeLump({MakeBoxShell({{-20, 0, 0}, {-10, 10, 10}})}),
                                          MakeLump({TornShell(0)}), MakeLump({TornShell(50)})}),
            0);
}

void MakeLiftedLid() { MakeLidLiftedBy(900); }

// Only the plane is lifted. The lid's segments are in the plane's own (u, v) and outline the full
// 40 x 30, so nothing in them shows the lift: with 900 the plane lies at z = 910 while the walls
// end at 10.
void MakeLidLiftedBy(double lift) {
  FaceBuilder builder;
  builder.AddPolygon(kCorners, {0, 2, 3, 1});
  const int top =
      CQNRPlanarSurface().CreateEntity({{0, 0, kBlock.high.z + lift}, kXy.uVector, kXy.vVector});
  builder.AddFace({{4, 5, Segment(top, {0, 0}, {40, 0})},
                   {5, 7, Segment(top, {40, 0}, {40, 30})},
                   {7, 6, Segment(top, {0, 30}, {40, 30})},
                   {6, 4, Segment(top, {0, 0}, {0, 30})}});
  builder.AddBox(kBlock, 2);
  MakeSolid({CQNRShell().CreateEntity(builder.Make(), true)});
}

void MakeSheet() {
  FaceBuilder builder;
  builder.AddPolygon(kCorners, {0, 2, 3, 1});
  // The shell is passed as open here, where the solids pass true: a single face encloses nothing.
  const int shell = CQNRShell().CreateEntity(builder.Make(), false);
  EXPECT_GT(CQNRSheetBody().CreateEntity({&shell, 1}), 0);
}

void MakeSkinWithRaisedCorners(double side, double rise, double pull) {
  const RaisedCorners corners(side, rise, side, pull);
  const KnotVector axis{corners.kDegree, corners.knots, corners.runs};
  const int net = CQNRBSplineSurface().CreateEntity({axis, axis, corners.poles});
  FaceBuilder builder;
  builder.AddFace({{0, 1, Segment(net, {0, 0}, {side, 0})},
                   {1, 2, Segment(net, {side, 0}, {side, side})},
                   {2, 3, Segment(net, {side, side}, {0, side})},
                   {3, 0, Segment(net, {0, 0}, {0, side})}});
  const int shell = CQNRShell().CreateEntity(builder.Make(), false);
  EXPECT_GT(CQNRSheetBody().CreateEntity({&shell, 1}), 0);
}

namespace {

// Both overloads of WriteProduct end here; a null `own` leaves the product's properties unset. As
// in WritePart, everything has to happen before the session is terminated, and failed checks don't
// stop the writing.
os::Path WriteProductWith(const os::Path& path, const std::vector<Instance>& instances,
                          bool keepIdentity, const ProductProperties* own) {
  CCatiaV5Session::InitializeV5Session();
  CCatV5Module::InitializeCATProduct(kRelease19);
  EXPECT_GT(CCatV5Module::CreateV5File(path.native(), keepIdentity), 0);
  if (own) {
    writer::FileProperties properties{.partNumber = own->partNumber, .revision = own->revision};
    for (const auto& [name, text] : own->added)
      properties.addedProperties.push_back(
          {.name = name, .value = {.text = text}, .type = writer::parameter_kind::kString});
    EXPECT_EQ(CCatV5Module::SetFileProperties(properties), 0);
  }
  for (const auto& [file, placement, shown, name] : instances) {
    // Sixteen numbers, row by row: the three axes, then the origin, each followed by 0. An
    // unrotated instance at 10, 20, 30 ends in 10, 20, 30, 0.
    std::vector<double> matrix;
    for (const Vec3& row : {placement.x, placement.y, placement.z, placement.origin})
      matrix.insert(matrix.end(), {row.x, row.y, row.z, 0});
    const int component = CCatV5Module::AddExistingComponent(file.native(), matrix);
    EXPECT_GT(component, 0) << file;
    if (!shown) CCatV5Module::SetComponentVisibility(component, kHidden);
    if (!name.empty()) {
      EXPECT_EQ(CCatV5Module::SetComponentInstanceName(component, name), 0);
    }
  }
  EXPECT_EQ(CCatiaV5Session::TerminateV5Session(), 0);
  return path;
}

}  // namespace

os::Path WriteProduct(const os::Path& path, const std::vector<Instance>& instances,
                      bool keepIdentity) {
  return WriteProductWith(path, instances, keepIdentity, nullptr);
}

os::Path WriteProduct(const os::Path& path, const std::vector<Instance>& instances,
                      const ProductProperties& properties) {
  return WriteProductWith(path, instances, false, &properties);
}

// Finds the stream through a reader that lives only during this call, so the result is built on
// the caller's `document` and not on the reader's view. It holds until `document` is resized.
// Callers have to expect an empty span, as a failure here doesn't end the test.
std::span<std::uint8_t> StoredContainer(Bytes& document, std::string_view name) {
  v5::C5File file;
  if (file.Open(document) != 0) {
    ADD_FAILURE() << "not a V5 document: " << file.GetError();
    return {};
  }
  const v5::C5ContainerEntry* container = file.FindContainer(name);
  if (container == nullptr) {
    ADD_FAILURE() << "no container " << name;
    return {};
  }
  // Only a stream lying within the file's own bytes has an offset that can be carried over to
  // `document`: one that starts 512 bytes into `whole` starts 512 bytes into `document`. A stream
  // held in a buffer elsewhere is refused.
  const ByteView stored = file.ViewContainer(container).View(), whole = file.ViewBytes().View();
  if (stored.data() < whole.data() || stored.data() + stored.size() > whole.data() + whole.size()) {
    ADD_FAILURE() << "the stream of " << name << " does not lie in one piece";
    return {};
  }
  return std::span(document).subspan(static_cast<std::size_t>(stored.data() - whole.data()),
                                     stored.size());
}

}  // namespace quilmora::test
