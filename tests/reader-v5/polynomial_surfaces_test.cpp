// polynomial_surfaces_test.cpp: surfaces made from polynomial blocks are the blocks' shapes, over
// the surfaces' own parameters.
#include <functional>

#include "kernel_fixture.h"
#include "model-v5/container/file.h"
#include "model-v5/entities/face.h"
#include "model-v5/entities/part_entities.h"
#include "reader-v5/exporters/fillet_skin.h"
#include "reader-v5/exporters/polynomial_surfaces.h"
#include "reader-v5/geometry/surface_exporters.h"
#include "support/corpus.h"

namespace quilmora::reader {
namespace {

using Shape = std::function<v5::SurfacePoint(Vec2)>;

// A surface with a given shape whose blocks are handed out in turn, the last one again and again;
// an empty one is a block that could not be made.
class GivenSurface final : public v5::CC5Surface {
 public:
  using Blocks = std::vector<std::optional<poly::PatchBlock>>;
  GivenSurface(v5::CC5Part& part, Shape shape, Blocks blocks, bool isUReversed = false)
      : CC5Surface(part, v5::kNoValue, nullptr),
        shape_(std::move(shape)),
        blocks_(std::move(blocks)) {
    if (isUReversed) axes_[0].scale = -1;
  }

  int GetTypeCode() const override { return v5::record_type::kFilletCR; }
  std::optional<v5::SurfacePoint> Evaluate(Vec2 uv, int) const override { return shape_(uv); }
  UvBox GetLimits() const override { return {{0, 4}, {0, 1}}; }

  mutable int blocksMade = 0;

 private:
  std::optional<poly::PatchBlock> MakeBlock(const UvBox&) const override {
    const std::size_t at = std::min<std::size_t>(blocksMade++, blocks_.size() - 1);
    return blocks_[at];
  }

  Shape shape_;
  Blocks blocks_;
};

// (u, v, u^2 v) in metres: bicubic, so Hermite patches hold it exactly.
v5::SurfacePoint Saddle(Vec2 uv) {
  const auto [u, v] = uv;
  return {.point = Vec3{u, v, u * u * v} * 1000,
          .du = Vec3{1, 0, 2 * u * v} * 1000,
          .dv = Vec3{0, 1, u * u} * 1000,
          .duv = Vec3{0, 0, 2 * u} * 1000};
}

// Bilinear patches between the given heights at the breaks in u, flat and unit wide in v; patch i
// is shifted by `gaps[i]` millimetres in z.
poly::PatchBlock Strip(std::vector<double> breaks, std::vector<double> heights,
                       std::vector<double> gaps = {}) {
  poly::PatchBlock block{CountOf(breaks) - 1, 1, {}, breaks, {0, 1000}};
  for (int i = 0; i < block.countU; ++i) {
    const double shift = i < CountOf(gaps) ? gaps[i] : 0;
    poly::Patch patch(2, 2);
    patch.At(0, 0) = {breaks[i], 0, heights[i] + shift};
    patch.At(1, 0) = {breaks[i + 1] - breaks[i], 0, heights[i + 1] - heights[i]};
    patch.At(0, 1) = {0, 1000, 0};
    block.patches.push_back(patch);
  }
  return block;
}

class PolynomialSurfaces : public KernelTest {
 protected:
  v5::CC5Part part_;
};

Vec3 KernelPoint(const KernelSurface& made, Vec2 uv) {
  const Vec2 at = made.Map(uv);
  return FromKernel(Ask<PK_VECTOR_t>(PK_SURF_eval, made.tag, PK_UV_t{at.x, at.y})) * 1000;
}

TEST_F(PolynomialSurfaces, APiecewiseBlockIsKeptOnlyWhereTheKernelReproducesIt) {
  struct Case {
    const char* name;
    poly::PatchBlock block;
    PK_SURF_t wanted;  // 1 for any tag.
    bool many = false;
  };
  const auto even = [](int count) {
    std::vector<double> breaks, heights;
    for (int i = 0; i <= count; ++i) breaks.push_back(i), heights.push_back(i % 2);
    return Strip(breaks, heights);
  };
  poly::PatchBlock mixed = Strip({0, 1, 2}, {0, 1, 0});
  mixed.patches[1] = poly::Patch(3, 2);
  const Case cases[] = {
      {"one patch", Strip({0, 1}, {0, 1}), 1},
      {"99 patches", even(99), 1, false},
      {"100 patches", even(100), 1, true},
      // Ten metres long, so the kernel joins patches half a millimetre apart, and moves both.
      {"patches that do not meet", Strip({0, 5000, 10000}, {0, 0, 0}, {0, 0.5}), kNotReproduced},
      {"patches of different orders", mixed, kKernelRefused},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    bool many = !item.many;
    const PK_SURF_t made = PiecewiseBezierSurface(item.block, many);
    if (item.wanted != 1) {
      EXPECT_EQ(made, item.wanted);
      continue;
    }
    ASSERT_GT(made, 0);
    EXPECT_EQ(many, item.many);
    // The knots count the patches.
    const UvBox box = FromKernel(Ask<PK_UVBOX_t>(PK_SURF_ask_uvbox, made));
    EXPECT_DOUBLE_EQ(box.u.high, item.block.countU);
    EXPECT_DOUBLE_EQ(box.v.high, 1);
  }
}

TEST_F(PolynomialSurfaces, AConvertedSurfaceKeepsTheSurfacesParameters) {
  // Uneven breaks: each patch lies over its own span of u.
  const poly::PatchBlock block = Strip({0, 1, 4}, {0, 1, 7});
  const auto shape = [](Vec2 uv) {
    const double z = uv.x <= 1 ? uv.x : 1 + 2 * (uv.x - 1);
    return v5::SurfacePoint{.point = {uv.x, uv.y, z}};
  };
  for (const bool isUReversed : {false, true}) {
    SCOPED_TRACE(isUReversed ? "stored u reversed: the block runs the other way" : "as stored");
    GivenSurface surface(part_, shape, {block}, isUReversed);
    const Conversion made = ConvertSurface(surface, surface.GetLimits());
    ASSERT_TRUE(made.surface);
    EXPECT_EQ(surface.blocksMade, 1);
    for (const Vec2 uv : {Vec2{0.5, 500}, Vec2{1, 0}, Vec2{3, 250}})
      EXPECT_LT(Distance(KernelPoint(*made.surface, uv), shape(uv).point), 1e-9) << uv.x;
  }
}

TEST_F(PolynomialSurfaces, ABlockThatIsNotReproducedIsReadAgainAndThenTakenAsABSpline) {
  const poly::PatchBlock apart = Strip({0, 5000, 10000}, {0, 0, 0}, {0, 0.5});
  const poly::PatchBlock whole = Strip({0, 5000, 10000}, {0, 0, 0});
  poly::PatchBlock flatApart = whole;
  flatApart.patches[1].At(0, 0).x += 0.5;
  const auto any = [](Vec2 uv) { return v5::SurfacePoint{.point = {uv.x, uv.y, 0}}; };
  // Made again once; when the second block is wrong too, the B-spline route takes it, where the
  // later patch gives the points that the two share.
  const struct {
    const char* name;
    GivenSurface::Blocks blocks;
    double height;
  } cases[] = {{"right the second time", {apart, whole}, 0},
               {"wrong both times: through the B-spline", {apart}, 0.5},
               {"not made again: the first through the B-spline", {apart, std::nullopt}, 0.5}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    GivenSurface surface(part_, any, row.blocks);
    const Conversion made = ConvertSurface(surface, surface.GetLimits());
    EXPECT_EQ(surface.blocksMade, 2);
    ASSERT_TRUE(made.surface);
    EXPECT_LT(Distance(KernelPoint(*made.surface, {5000, 500}), {5000, 500, row.height}), 1e-9);
  }
  {
    SCOPED_TRACE("wrong both times and flat: no B-spline either");
    GivenSurface surface(part_, any, {flatApart});
    EXPECT_FALSE(ConvertSurface(surface, surface.GetLimits()).surface);
  }
}

TEST_F(PolynomialSurfaces, HermitePatchesFollowPositionsDerivativesAndTwists) {
  // Two uneven spans of quintic order: five samples in each.
  poly::PatchBlock block{2, 1, {poly::Patch(6, 3), poly::Patch(6, 3)}, {0, 1, 4}, {0, 1}};
  GivenSurface surface(part_, Saddle, {block});
  const std::optional<KernelSurface> made = MakeSampledSurface(surface, surface.GetLimits());
  ASSERT_TRUE(made);
  const UvBox box = FromKernel(Ask<PK_UVBOX_t>(PK_SURF_ask_uvbox, made->tag));
  EXPECT_EQ(box.u.low, 0);
  EXPECT_EQ(box.u.high, 4);
  for (const Vec2 uv : {Vec2{0.1, 0.9}, Vec2{1.3, 0.2}, Vec2{3.9, 0.5}})
    EXPECT_LT(Distance(KernelPoint(*made, uv), Saddle(uv).point), 1e-9) << uv.x;
  // 10 by 2 cells.
  PK_BSURF_piecewise_sf_t patches{};
  ASSERT_EQ(PK_BSURF_ask_piecewise(made->tag, &patches), PK_ERROR_no_errors);
  PK_MEMORY_free(patches.coeffs);
  EXPECT_EQ(patches.n_u_patches, 10);
  EXPECT_EQ(patches.n_v_patches, 2);
  // The patches join smoothly, so the kernel keeps each joint's knot twice, not three times.
  PK_BSURF_sf_t form{};
  ASSERT_EQ(PK_BSURF_ask(made->tag, &form), PK_ERROR_no_errors);
  EXPECT_EQ(form.u.n_knots, 11);
  EXPECT_EQ(form.u.multiplicities[1], 2);
  EXPECT_EQ(form.v.multiplicities[1], 2);
  for (void* array : {static_cast<void*>(form.u.knots), static_cast<void*>(form.u.multiplicities),
                      static_cast<void*>(form.v.knots), static_cast<void*>(form.v.multiplicities),
                      static_cast<void*>(form.vertices)})
    PK_MEMORY_free(array);
}

TEST_F(PolynomialSurfaces, OnlyASurfaceWithACreaseIsRefitted) {
  bool many = false;
  PK_SURF_t smooth = PiecewiseBezierSurface(Strip({0, 1, 2}, {0, 1, 2}), many);
  PK_SURF_t creased = PiecewiseBezierSurface(Strip({0, 1000, 2000}, {0, 1000, 0}), many);
  ASSERT_GT(smooth, 0);
  ASSERT_GT(creased, 0);
  const PK_SURF_t was = smooth;
  EXPECT_EQ(RefitIfNotG1(smooth), G1Refit::kAlreadyG1);
  EXPECT_EQ(smooth, was);
  const PK_SURF_t ridge = creased;
  int inU = 1, inV = 1;
  ASSERT_EQ(PK_BSURF_find_g1_discontinuity(ridge, &inU, &inV), PK_ERROR_no_errors);
  EXPECT_EQ(inU, 1);
  EXPECT_EQ(RefitIfNotG1(creased), G1Refit::kRefitted);
  EXPECT_NE(creased, ridge);
  ASSERT_EQ(PK_BSURF_find_g1_discontinuity(creased, &inU, &inV), PK_ERROR_no_errors);
  EXPECT_EQ(inU + inV, 0);
}

TEST_F(PolynomialSurfaces, ABlockWhoseCornersMeetIsDegenerateAndMayMergeItsSides) {
  // A fan: every point of the first column is the same apex, give or take a micrometre.
  poly::PatchBlock fan{1, 2, {poly::Patch(2, 2), poly::Patch(2, 2)}, {0, 1}, {0, 1, 2}};
  for (int j = 0; j < 2; ++j) {
    poly::Patch& patch = fan.patches[j];
    patch.At(0, 0) = {0, 0, 0.001 * j};
    patch.At(1, 0) = {10, 10.0 * j, 0};
    patch.At(1, 1) = {0, 10, 0};
  }
  for (const bool merge : {false, true}) {
    SCOPED_TRACE(merge ? "merged" : "as it is");
    const BlockSurface made = PolyBlockSurfaceOfBlock(fan, {{0, 1}, {0, 2}}, false, merge);
    ASSERT_TRUE(made.surface);
    EXPECT_TRUE(made.degenerate);
    PK_BSURF_sf_t form{};
    ASSERT_EQ(PK_BSURF_ask(made.surface->tag, &form), PK_ERROR_no_errors);
    // Along v at u = 0: the first and last of that column.
    const Vec3 first{form.vertices[0], form.vertices[1], form.vertices[2]};
    const int last = (form.v.n_vertices - 1) * 3;
    const Vec3 end{form.vertices[last], form.vertices[last + 1], form.vertices[last + 2]};
    EXPECT_EQ(first == end, merge);
    for (void* array : {static_cast<void*>(form.u.knots), static_cast<void*>(form.u.multiplicities),
                        static_cast<void*>(form.v.knots), static_cast<void*>(form.v.multiplicities),
                        static_cast<void*>(form.vertices)})
      PK_MEMORY_free(array);
  }
  const BlockSurface square =
      PolyBlockSurfaceOfBlock(Strip({0, 1}, {0, 1}), {{0, 1}, {0, 1}}, false, true);
  ASSERT_TRUE(square.surface);
  EXPECT_FALSE(square.degenerate);
}

// Bilinear patches between the corners `at(i, j)`, i and j from 0 to 2, over breaks 0, 1, 2 both
// ways.
poly::PatchBlock Grid(const std::function<Vec3(int, int)>& at) {
  poly::PatchBlock block{2, 2, {}, {0, 1, 2}, {0, 1, 2}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const Vec3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      poly::Patch patch(2, 2);
      patch.At(0, 0) = a;
      patch.At(1, 0) = b - a;
      patch.At(0, 1) = d - a;
      patch.At(1, 1) = a - b + c - d;
      block.patches.push_back(patch);
    }
  return block;
}

// The control points of a kernel B-surface, u varying slowest, with its parameter range.
struct Net {
  std::vector<Vec3> points;
  int countU = 0, countV = 0;
  Interval u, v;
};

Net AskNet(PK_SURF_t tag) {
  PK_BSURF_sf_t form{};
  EXPECT_EQ(PK_BSURF_ask(tag, &form), PK_ERROR_no_errors);
  Net net{{}, form.u.n_vertices, form.v.n_vertices};
  const int dimension = form.is_rational ? 4 : 3;
  for (int k = 0; k < net.countU * net.countV; ++k) {
    const double* at = form.vertices + k * dimension;
    const double w = form.is_rational ? at[3] : 1;
    net.points.push_back(Vec3{at[0], at[1], at[2]} / w);
  }
  net.u = {form.u.knots[0], form.u.knots[form.u.n_knots - 1]};
  net.v = {form.v.knots[0], form.v.knots[form.v.n_knots - 1]};
  for (void* array : {static_cast<void*>(form.u.knots), static_cast<void*>(form.u.multiplicities),
                      static_cast<void*>(form.v.knots), static_cast<void*>(form.v.multiplicities),
                      static_cast<void*>(form.vertices)})
    PK_MEMORY_free(array);
  return net;
}

TEST_F(PolynomialSurfaces, EachCollapsedSideOfABlockIsMergedIntoOnePoint) {
  // A square of side 20 mm with one side drawn into its midpoint, its points a micrometre apart.
  struct Case {
    const char* name;
    bool isRow;  // A side of fixed u, else of fixed v.
    int at;      // Its index, 0 or 2.
  };
  for (const Case& side : {Case{"first row", true, 0}, Case{"last row", true, 2},
                           Case{"first column", false, 0}, Case{"last column", false, 2}}) {
    SCOPED_TRACE(side.name);
    const poly::PatchBlock block = Grid([&](int i, int j) {
      const int along = side.isRow ? j : i;
      if ((side.isRow ? i : j) != side.at) return Vec3{10.0 * i, 10.0 * j, 0};
      const Vec3 mid = side.isRow ? Vec3{10.0 * i, 10, 0} : Vec3{10, 10.0 * j, 0};
      return mid + Vec3{0, 0, 0.001 * along};
    });
    for (const bool merge : {false, true}) {
      SCOPED_TRACE(merge ? "merged" : "as it is");
      const BlockSurface made = PolyBlockSurfaceOfBlock(block, {{0, 2}, {0, 2}}, false, merge);
      ASSERT_TRUE(made.surface);
      EXPECT_TRUE(made.degenerate);
      const Net net = AskNet(made.surface->tag);
      const int count = side.isRow ? net.countV : net.countU;
      ASSERT_GT(count, 2);
      const auto point = [&](int k) {
        const int fixed = side.at == 0 ? 0 : (side.isRow ? net.countU : net.countV) - 1;
        return side.isRow ? net.points[fixed * net.countV + k] : net.points[k * net.countV + fixed];
      };
      bool isOnePoint = true;
      for (int k = 1; k < count; ++k) isOnePoint &= point(k) == point(0);
      EXPECT_EQ(isOnePoint, merge);
    }
  }
}

TEST_F(PolynomialSurfaces, ABlockSurfaceSpansTheFacesBoxWidenedWithinTheBlock) {
  const poly::PatchBlock block = Grid([](int i, int j) { return Vec3{10.0 * i, 10.0 * j, 0}; });
  const struct {
    const char* name;
    UvBox box;
    bool isUMirrored;
    UvBox wanted;  // In the block's own parameters.
  } cases[] = {
      {"inside", {{0.5, 1.5}, {0.8, 1.2}}, false, {{0.4, 1.6}, {0.7, 1.3}}},
      {"at the block's ends", {{0, 0.5}, {1.5, 2}}, false, {{0, 0.6}, {1.4, 2}}},
      {"mirrored in u", {{0, 0.5}, {0.5, 1}}, true, {{1.4, 2}, {0.4, 1.1}}},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.name);
    const BlockSurface made = PolyBlockSurfaceOfBlock(block, one.box, one.isUMirrored, true);
    ASSERT_TRUE(made.surface);
    const Net net = AskNet(made.surface->tag);
    EXPECT_NEAR(net.u.low, one.wanted.u.low, 1e-9);
    EXPECT_NEAR(net.u.high, one.wanted.u.high, 1e-9);
    EXPECT_NEAR(net.v.low, one.wanted.v.low, 1e-9);
    EXPECT_NEAR(net.v.high, one.wanted.v.high, 1e-9);
  }
}

// The faces of real parts whose surfaces have no exact kernel form are made from their blocks.
TEST_F(PolynomialSurfaces, RealFacesWithoutAnExactFormTakeTheirBlocks) {
  SKIP_WITHOUT_CORPUS();
  int sampled = 0, converted = 0, skinned = 0;
  for (const test::CorpusCase& item : test::CorpusCases("part")) {
    v5::C5File file;
    ASSERT_EQ(file.Open(item.path), 0) << file.GetError();
    v5::CC5Part part;
    v5::C5GeomContext& context = part.GetContext();
    if (context.Read(file.ReadContainer("CGMGeom")) != v5::GeometryStatus::kOk) continue;
    for (int record = 0; record < context.GetRecordCount(); ++record) {
      const std::unique_ptr<v5::CC5Face> face = v5::C5CreateFaceEntity(part, record, nullptr);
      v5::CC5Surface* surface = face ? face->GetSurface() : nullptr;
      const std::optional<UvBox> box = face ? face->GetParameterBox() : std::nullopt;
      if (!surface || !box || box->u.Length() == 0 || box->v.Length() == 0) continue;
      const KernelSurface exact = MakeExactSurface(*surface, *box);
      if (Matches(exact, *surface, *box)) continue;
      SCOPED_TRACE(testing::Message() << item.path << " record " << record);
      const bool isFillet = surface->GetGeometricType() == v5::record_type::kFilletCR;
      const std::optional<KernelSurface> made =
          isFillet ? MakeSampledSurface(*surface, *box) : ConvertSurface(*surface, *box).surface;
      ASSERT_TRUE(made);
      EXPECT_TRUE(Matches(*made, *surface, *box));
      ++(isFillet ? sampled : converted);
      // A skin that is not the fillet gives way to the samples.
      if (const std::optional<KernelSurface> skin = MakeSkinnedSurface(*surface, *box))
        skinned += Matches(*skin, *surface, *box);
    }
  }
  EXPECT_GT(sampled, 0);
  EXPECT_GT(converted, 0);
  // Of 271 sampled fillets 263 are skinned; fewer means a section or the refinement broke.
  EXPECT_GE(skinned, 263);
  RecordProperty("sampled", sampled);
  RecordProperty("converted", converted);
  RecordProperty("skinned", skinned);
}

}  // namespace
}  // namespace quilmora::reader
