// polynomial_surfaces.cpp: hands a surface's polynomial block to the kernel. The kernel makes its
// patches over knots counted from 0, which are then laid on the block's breaks, so that the face's
// boundaries keep their parameters.
#include "reader-v5/exporters/polynomial_surfaces.h"

#include <cmath>
#include <functional>

#include "nurbs/edit.h"
#include "nurbs/error.h"
#include "poly/spline_blocks.h"
#include "reader-v5/kernel/import_tolerances.h"
#include "reader-v5/kernel/kernel_splines.h"
#include "reader-v5/kernel/partitions.h"

namespace quilmora::reader {
namespace {

// Turns a surface's block of polynomial patches into a kernel B-surface by one of three routes.
// The conversion tries the patches themselves, compares what the kernel kept with what it was
// given, and falls back on a B-spline net; sampling builds Hermite patches from evaluated points
// instead; the face route cuts the net to the face's box. The surface owns the block, so a pointer
// to it ends with ReleaseApproximation. Coordinates are scaled to metres on their way to the
// kernel, and a block mirrored in u is put right by the scale and offset of the result, or by
// mirrored breaks when sampling.
constexpr double kScale = kMetresPerMillimetre;
// How far the kernel's patches may part from the block's coefficients, in metres.
constexpr double kReproduced = 1e-4;
// Corners and net points closer than this, in metres, are one.
constexpr double kCoincident = 1e-5;

// The arrays that PK_BSURF_ask allocates, freed with it.
struct AskedForm {
  // Starts zeroed, so that the destructor meets null pointers and not garbage when the ask fails.
  PK_BSURF_sf_t form{};

  AskedForm() = default;
  // A copy would free the same arrays a second time.
  AskedForm(const AskedForm&) = delete;
  AskedForm& operator=(const AskedForm&) = delete;
  ~AskedForm() {
    for (void* array : {static_cast<void*>(form.u.knots), static_cast<void*>(form.u.multiplicities),
                        static_cast<void*>(form.v.knots), static_cast<void*>(form.v.multiplicities),
                        static_cast<void*>(form.vertices)})
      PK_MEMORY_free(array);
  }
};

using KnotMap = std::function<std::optional<double>(double)>;

// The same B-surface over other knot values, in place of the given one, which goes. Null when a
// knot has no image or the kernel refuses.
PK_SURF_t ReplaceKnots(PK_SURF_t tag, const KnotMap& u, const KnotMap& v) {
  // The knots are rewritten in place in the asked form and a new surface is made from it.
  // Multiplicities and vertices stay, so the map must keep the knots in rising order.
  AskedForm asked;
  PK_SURF_t made = PK_ENTITY_null;
  if (PK_BSURF_ask(tag, &asked.form) == PK_ERROR_no_errors) {
    bool mapped = true;
    for (auto [knots, map] : {std::pair{&asked.form.u, &u}, std::pair{&asked.form.v, &v}}) {
      for (int i = 0; mapped && i < knots->n_knots; ++i) {
        const std::optional<double> image = (*map)(knots->knots[i]);
        mapped = image.has_value();
        if (image) knots->knots[i] = *image;
      }
    }
    if (mapped) made = Ask(PK_BSURF_create, &asked.form);
  }
  // The old surface goes on success and failure alike. Callers must neither use nor delete the tag
  // they passed in.
  PK_GEOM_delete_single(tag);
  return made;
}

// With four patches, 0, 0.25, 0.5, 0.75, 1 times 4 become 0, 1, 2, 3, 4.
KnotMap Times(double factor) {
  return [factor](double knot) { return std::optional(knot * factor); };
}

// Knot k, counted from 0, goes to break k.
KnotMap OntoBreaks(const std::vector<double>& breaks) {
  // The map holds a reference, so the breaks must outlive it.
  return [&breaks](double knot) -> std::optional<double> {
    const double index = std::round(knot);
    // The allowance takes up rounding from the multiplication, as with thirds times 3. With breaks
    // 0, 2.5, 7, knot 1 goes to 2.5, while 1.4 or 3 has no image.
    if (std::abs(knot - index) > 1e-9 || index < 0 || index >= static_cast<double>(breaks.size()))
      return std::nullopt;
    return breaks[static_cast<std::size_t>(index)];
  };
}

// Patches in a row need one break more than their count, or counted knots would not match break
// indices.
bool HasBreaksOfItsPatches(const poly::PatchBlock& block) {
  return block.HasBreaks() && CountOf(block.breaksU) == block.countU + 1 &&
         CountOf(block.breaksV) == block.countV + 1;
}

// A tag over counted knots laid on the block's breaks. A block mirrored in u runs against the
// surface's u within them.
std::optional<KernelSurface> OverBreaks(PK_SURF_t tag, const poly::PatchBlock& block,
                                        bool isUMirrored) {
  // Takes over the tag in every case. Both negative answers of PiecewiseBezierSurface and the null
  // tag end here.
  if (tag <= PK_ENTITY_null) return std::nullopt;
  if (!HasBreaksOfItsPatches(block)) {
    PK_GEOM_delete_single(tag);
    return std::nullopt;
  }
  const PK_SURF_t laid = ReplaceKnots(tag, OntoBreaks(block.breaksU), OntoBreaks(block.breaksV));
  if (!laid) return std::nullopt;
  KernelSurface made{laid};
  // The kernel's u is the sum of the outer breaks less the surface's u. For breaks from 2 to 10, u
  // = 3 is found at 9.
  if (isUMirrored) made = {laid, {-1, 1}, {block.breaksU.front() + block.breaksU.back(), 0}};
  return made;
}

// The kernel's piecewise form has one degree in each direction for all its patches, so a block of
// mixed orders can't be passed on.
bool AllPatchesAlike(const poly::PatchBlock& block) {
  if (block.countU < 1 || block.countV < 1 || CountOf(block.patches) != block.countU * block.countV)
    return false;
  // The counts checked above ensure that there is a first patch.
  const poly::Patch& first = block.patches.front();
  return std::ranges::all_of(block.patches, [&](const poly::Patch& patch) {
    return patch.orderU == first.orderU && patch.orderV == first.orderV &&
           CountOf(patch.coefficients) == first.orderU * first.orderV;
  });
}

// Patch by patch, v outer and u inner; within one, v's power outer and u's inner; in metres.
std::vector<double> PatchCoefficients(const poly::PatchBlock& block) {
  // Each power's coefficient is scaled alike, which scales the points and leaves the parameters as
  // they are.
  std::vector<double> numbers;
  for (int j = 1; j <= block.countV; ++j)
    for (int i = 1; i <= block.countU; ++i)
      for (const Vec3& coefficient : block.At(i, j).coefficients)
        numbers.insert(numbers.end(),
                       {coefficient.x * kScale, coefficient.y * kScale, coefficient.z * kScale});
  return numbers;
}

bool IsReproduced(PK_SURF_t tag, const std::vector<double>& wanted) {
  PK_BSURF_piecewise_sf_t found{};
  if (PK_BSURF_ask_piecewise(tag, &found) != PK_ERROR_no_errors) return false;
  // Three numbers for each coefficient: two bicubic patches make 4 * 4 * 2 * 3 = 96.
  const int count =
      (found.u_degree + 1) * (found.v_degree + 1) * found.n_u_patches * found.n_v_patches * 3;
  const std::vector<double> numbers = translation::TakeArray(count, found.coeffs);
  // A shorter answer means that the kernel keeps another form, and it would be read past its end
  // below.
  if (numbers.size() < wanted.size()) return false;
  for (std::size_t at = 0; at < wanted.size(); ++at)
    if (std::abs(numbers[at] - wanted[at]) > kReproduced) return false;
  return true;
}

// Whether all of a net's points lie in one plane.
bool IsFlat(const nurbs::Surface& net) {
  const std::vector<nurbs::HPoint>& points = net.Points();
  const Vec3 origin = net.Point(0, 0);
  // The plane is spanned by the two diagonals between the net's corners.
  const Vec3 across = net.Point(net.CountU() - 1, net.CountV() - 1) - origin;
  const Vec3 along = net.Point(net.CountU() - 1, 0) - net.Point(0, net.CountV() - 1);
  Vec3 normal = Cross(across, along);
  // Diagonals that are parallel or have no length give no plane, and such a net counts as not
  // flat.
  if (Length(normal) == 0) return false;
  normal = Normalized(normal);
  return std::ranges::all_of(points, [&](const nurbs::HPoint& point) {
    // The points are in millimetres, so the resolution is divided by the scale to match them.
    return std::abs(Dot(point.Euclidean() - origin, normal)) <= kV5Resolution / kScale;
  });
}

PK_SURF_t MakeBSurf(const nurbs::Surface& net, bool periodic) {
  const bool rational = net.IsRational();
  KnotsToDistinct u(net.KnotsU()), v(net.KnotsV());
  std::vector<double> vertices;
  for (const nurbs::HPoint& point : net.Points()) {
    // Vertices are given multiplied by their weight, while the weight itself is not scaled. A
    // coordinate of 20 mm with weight 0.5 is written as 0.01, and the weight as 0.5.
    const Vec3 weighted = point.Euclidean() * (point.w * kScale);
    vertices.insert(vertices.end(), {weighted.x, weighted.y, weighted.z});
    if (rational) vertices.push_back(point.w);
  }
  // A direction is made periodic only if the caller allows it and the net closes there.
  const bool closedU = nurbs::IsClosed(net, nurbs::Direction::kU);
  const bool closedV = nurbs::IsClosed(net, nurbs::Direction::kV);
  const PK_BSURF_sf_t form{u.Form(periodic && closedU), v.Form(periodic && closedV), 3 + rational,
                           rational, vertices.data()};
  return Ask(PK_BSURF_create, &form);
}

// A block that was never made, or that cannot be made again, is no block.
const poly::PatchBlock* FaceBlock(const v5::CC5Surface& surface, const UvBox& box) try {
  // The pointer stays the surface's own. Any exception becomes null, so callers have one failure
  // to test.
  return surface.ToPolyBlock(box);
} catch (...) {
  return nullptr;
}

// Natural breaks of a block that may be mirrored in u.
std::vector<double> NaturalBreaksU(const poly::PatchBlock& block, bool isUMirrored) {
  if (!isUMirrored) return block.breaksU;
  // Walking backwards keeps the result rising: breaks 0, 3, 10 become 0, 7, 10.
  std::vector<double> breaks;
  for (auto value = block.breaksU.rbegin(); value != block.breaksU.rend(); ++value)
    breaks.push_back(block.breaksU.front() + block.breaksU.back() - *value);
  return breaks;
}

// Each span divided into `steps` equal ones, and the last break.
std::vector<double> Divided(const std::vector<double>& breaks, int steps) {
  // Breaks 0 and 6 in 3 steps give 0, 2, 4, 6. There must be at least one break, as the last is
  // read without a test.
  std::vector<double> values;
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i)
    for (int k = 0; k < steps; ++k)
      values.push_back(breaks[i] + (breaks[i + 1] - breaks[i]) * k / steps);
  values.push_back(breaks.back());
  return values;
}

}  // namespace

PK_SURF_t PiecewiseBezierSurface(const poly::PatchBlock& block, bool& manyPatches) {
  if (!AllPatchesAlike(block)) return kKernelRefused;
  // Orders count coefficients, so the degree is one less.
  const int orderU = block.patches.front().orderU, orderV = block.patches.front().orderV;
  std::vector<double> coefficients = PatchCoefficients(block);
  const PK_BSURF_piecewise_sf_t form{
      orderU - 1,          orderV - 1, block.countU, block.countV, PK_PIECEWISE_rep_polynomial,
      coefficients.data(), nullptr,    nullptr};
  PK_SURF_t tag = PK_ENTITY_null;
  if (PK_BSURF_create_piecewise(&form, &tag) != PK_ERROR_no_errors || tag <= PK_ENTITY_null)
    return kKernelRefused;
  // The kernel's patches divide 0 to 1; the block's are numbered.
  tag = ReplaceKnots(tag, Times(block.countU), Times(block.countV));
  if (!tag) return kKernelRefused;
  // The test uses the coefficients as they were sent, in metres. This failure has its own answer
  // because ConvertSurface makes the block again for it, but not for a refusal.
  if (!IsReproduced(tag, coefficients)) {
    PK_GEOM_delete_single(tag);
    return kNotReproduced;
  }
  // Written on success only, so the caller sets it beforehand. 99 patches in a direction are not
  // yet many, 100 are.
  manyPatches = block.countU > kManyPatches || block.countV > kManyPatches;
  return tag;
}

PK_SURF_t NurbsRecordSurface(const poly::PatchBlock& block) try {
  const nurbs::Surface net = poly::C5SurfaceBlockToBezier(block);
  // A flat block gets no surface by this route, and ConvertSurface then comes back empty.
  if (net.CountU() < 1 || net.CountV() < 1 || IsFlat(net)) return PK_ENTITY_null;
  return MakeBSurf(net, true);
} catch (...) {
  return PK_ENTITY_null;
}

PK_SURF_t HermiteSampledSurface(const v5::CC5Surface& surface, const poly::PatchBlock& block) {
  if (!HasBreaksOfItsPatches(block) || block.patches.empty()) return PK_ENTITY_null;
  const poly::Patch& first = block.patches.front();
  // Order 1 would divide a span into no steps at all.
  if (first.orderU < 2 || first.orderV < 2) return PK_ENTITY_null;
  // Evaluate takes the surface's own u, so a mirrored block's breaks are turned back first. Two by
  // one patches of order 4 give 7 by 4 grid points, which make 6 by 3 Hermite patches.
  const std::vector<double> u =
      Divided(NaturalBreaksU(block, surface.IsUReversed()), first.orderU - 1);
  const std::vector<double> v = Divided(block.breaksV, first.orderV - 1);
  const std::size_t countU = u.size(), countV = v.size();
  std::vector<nurbs::SurfacePoint> grid;
  grid.reserve(countU * countV);
  // With u running inside v, the sample at (i, j) stands at j * countU + i, as the corners below
  // expect.
  for (const double atV : v) {
    for (const double atU : u) {
      const std::optional<v5::SurfacePoint> at = surface.Evaluate({atU, atV}, 2);
      // One sample that fails or is not finite gives up the whole surface, since neighbouring
      // patches share it.
      if (!at || !IsFinite(at->point) || !IsFinite(at->du) || !IsFinite(at->dv) ||
          !IsFinite(at->duv))
        return PK_ENTITY_null;
      grid.push_back(*at);
    }
  }
  std::vector<double> vectors;
  // Each patch takes 16 vectors: position, both derivatives and the twist at four corners.
  vectors.reserve((countU - 1) * (countV - 1) * 16 * 3);
  const auto add = [&](const Vec3& vector) {
    vectors.insert(vectors.end(), {vector.x * kScale, vector.y * kScale, vector.z * kScale});
  };
  for (std::size_t j = 0; j + 1 < countV; ++j) {
    for (std::size_t i = 0; i + 1 < countU; ++i) {
      // A patch runs from 0 to 1, so derivatives by the surface's parameters are multiplied by the
      // cell's lengths. For lengths 2 and 0.5, du doubles, dv halves and the twist is unchanged.
      const double lengthU = u[i + 1] - u[i], lengthV = v[j + 1] - v[j];
      // The order is low u and low v, high u, high v, then both high. All four groups of vectors
      // must follow it.
      const nurbs::SurfacePoint* corners[] = {&grid[j * countU + i], &grid[j * countU + i + 1],
                                              &grid[(j + 1) * countU + i],
                                              &grid[(j + 1) * countU + i + 1]};
      for (const auto* corner : corners) add(corner->point);
      for (const auto* corner : corners) add(corner->du * lengthU);
      for (const auto* corner : corners) add(corner->dv * lengthV);
      for (const auto* corner : corners) add(corner->duv * (lengthU * lengthV));
    }
  }
  // The samples' parameters are the surface's, so the face's boundaries need no map.
  const PK_BSURF_piecewise_sf_t form{3,
                                     3,
                                     static_cast<int>(countU - 1),
                                     static_cast<int>(countV - 1),
                                     PK_PIECEWISE_rep_hermite,
                                     vectors.data(),
                                     u.data(),
                                     v.data()};
  return Ask(PK_BSURF_create_piecewise, &form);
}

G1Refit RefitIfNotG1(PK_SURF_t& surface) {
  const auto isSound = [](PK_SURF_t tag) {
    int faults = 0;
    PK_check_fault_t* found = nullptr;
    const bool checked = PK_GEOM_check(tag, 1, &faults, &found) == PK_ERROR_no_errors;
    PK_MEMORY_free(found);
    // A check that could not run counts as a fault.
    return checked && faults == 0;
  };
  const auto isG1 = [](PK_SURF_t tag) {
    int inU = 0, inV = 0;
    return PK_BSURF_find_g1_discontinuity(tag, &inU, &inV) == PK_ERROR_no_errors && inU == 0 &&
           inV == 0;
  };
  // Soundness comes first, so a faulty surface is reported and not fitted.
  if (!isSound(surface)) return G1Refit::kFaulty;
  if (isG1(surface)) return G1Refit::kAlreadyG1;
  PK_UVBOX_t box{};
  PK_SURF_t fitted = PK_ENTITY_null;
  if (PK_SURF_ask_uvbox(surface, &box) != PK_ERROR_no_errors ||
      PK_BSURF_create_fitted(surface, box, kCoincident, &fitted) != PK_ERROR_no_errors ||
      fitted <= PK_ENTITY_null) {
    if (fitted > PK_ENTITY_null) PK_GEOM_delete_single(fitted);
    return G1Refit::kNotRefitted;
  }
  // The fit must pass both tests itself; otherwise it is deleted and the caller keeps its own
  // surface.
  if (!isSound(fitted) || !isG1(fitted)) {
    PK_GEOM_delete_single(fitted);
    return G1Refit::kNotRefitted;
  }
  surface = fitted;
  return G1Refit::kRefitted;
}

BlockSurface PolyBlockSurface(v5::CC5Face& face, bool merge,
                              const translation::Messenger* messenger) {
  const v5::CC5Surface* surface = face.GetSurface();
  const std::optional<UvBox> box = face.GetParameterBox();
  // The block is asked for only when the face has both a surface and a box.
  const poly::PatchBlock* block = surface && box ? FaceBlock(*surface, *box) : nullptr;
  if (!block) return {};
  // No text and no counts: the host only hears that the reader is still at work.
  if (messenger) messenger->Status("", -1, -1);
  return PolyBlockSurfaceOfBlock(*block, *box, surface->IsUReversed(), merge);
}

BlockSurface PolyBlockSurfaceOfBlock(const poly::PatchBlock& given, const UvBox& faceBox,
                                     bool isUMirrored, bool merge) try {
  const poly::PatchBlock* block = &given;
  if (!HasBreaksOfItsPatches(*block)) return {};
  BlockSurface made;
  const Vec2 far{static_cast<double>(block->countU), static_cast<double>(block->countV)};
  // The evaluator counts patches, so the far corner is at the patch counts and not at the last
  // breaks.
  const Vec3 corners[] = {poly::C5PolyBlockSurfaceEval(*block, {0, 0}).point,
                          poly::C5PolyBlockSurfaceEval(*block, {far.x, 0}).point,
                          poly::C5PolyBlockSurfaceEval(*block, far).point,
                          poly::C5PolyBlockSurfaceEval(*block, {0, far.y}).point};
  // All six pairs are compared, so corners that meet across a diagonal count as well.
  for (std::size_t i = 0; i < 4; ++i)
    for (std::size_t k = i + 1; k < 4; ++k)
      made.degenerate |= Distance(corners[i], corners[k]) * kScale <= kCoincident;

  // Over the box widened a little, in the block's own breaks.
  nurbs::Surface net = poly::C5SurfaceBlockToBezier(*block, poly::BlockKnots::kBreaks);
  // Clamped to the net's domain, which Segment must not leave: in a domain from 0 to 10, a range
  // from 0.05 to 4 becomes 0 to 4.1.
  const auto widened = [](Interval range, Interval domain) {
    return Interval{std::max(domain.low, range.low - 0.1), std::min(domain.high, range.high + 0.1)};
  };
  Interval u = faceBox.u;
  if (isUMirrored) {
    const double sum = block->breaksU.front() + block->breaksU.back();
    // Mirroring swaps the ends, hence the ordering: with breaks from 0 to 10, a box from 2 to 3
    // becomes 7 to 8.
    u = Ordered({sum - u.low, sum - u.high});
  }
  net = nurbs::Segment(net, widened(u, net.KnotsU().Domain()),
                       widened(faceBox.v, net.KnotsV().Domain()));
  if (made.degenerate && merge) {
    std::vector<nurbs::HPoint> points = net.Points();
    const int countU = net.CountU(), countV = net.CountV();
    // Points are stored with v running inside u, so neighbours along u stand countV apart.
    const auto mergeAlong = [&](int first, int count, int stride) {
      for (int k = 1; k < count; ++k) {
        nurbs::HPoint& point = points[first + k * stride];
        const nurbs::HPoint& before = points[first + (k - 1) * stride];
        // The neighbour may already have been replaced. Of points at 0, 0.8e-5 and 1.6e-5 m the
        // second moves to 0, and the third, now too far from it, stays.
        if (Distance(point.Euclidean(), before.Euclidean()) * kScale <= kCoincident) point = before;
      }
    };
    mergeAlong(0, countV, 1);                      // The first row, along v.
    mergeAlong((countU - 1) * countV, countV, 1);  // The last row.
    mergeAlong(0, countU, countV);                 // The first column, along u.
    mergeAlong(countV - 1, countU, countV);        // The last column.
    net = nurbs::Surface(net.KnotsU(), net.KnotsV(), std::move(points), net.IsRational());
  }
  const PK_SURF_t tag = MakeBSurf(net, false);
  // A refusal still tells the caller whether the block is degenerate; an exception loses that as
  // well.
  if (tag <= PK_ENTITY_null) return made;
  made.surface = KernelSurface{tag};
  if (isUMirrored)
    made.surface = KernelSurface{tag, {-1, 1}, {block->breaksU.front() + block->breaksU.back(), 0}};
  return made;
} catch (...) {
  return {};
}

Conversion ConvertSurface(const v5::CC5Surface& surface, const UvBox& box) {
  Conversion made;
  const poly::PatchBlock* block = FaceBlock(surface, box);
  if (!block) return made;
  PK_SURF_t tag = PiecewiseBezierSurface(*block, made.manyPatches);
  // The surface owns its block and drops it to make another, so the first is kept aside: with
  // no fresh one, the B-spline route still takes it.
  std::optional<poly::PatchBlock> first;
  if (tag == kNotReproduced) {
    // Once more on a block made again: what went wrong may have been the one in hand.
    first = *block;
    surface.ReleaseApproximation();
    block = FaceBlock(surface, box);
    tag = block ? PiecewiseBezierSurface(*block, made.manyPatches) : PK_ENTITY_null;
    // The pointer is null here, and the net route below needs a block.
    if (!block) block = &*first;
  }
  // Catches the null tag and both negative answers, so a second failure to reproduce also leads to
  // the B-spline.
  if (tag < 1) tag = NurbsRecordSurface(*block);
  made.surface = OverBreaks(tag, *block, surface.IsUReversed());
  return made;
}

std::optional<KernelSurface> MakeSampledSurface(const v5::CC5Surface& surface, const UvBox& box) {
  const poly::PatchBlock* block = FaceBlock(surface, box);
  PK_SURF_t tag = block ? HermiteSampledSurface(surface, *block) : PK_ENTITY_null;
  if (tag <= PK_ENTITY_null) {
    // One more try on a block made afresh. The old pointer is dead from here on, and the new one
    // may be null.
    surface.ReleaseApproximation();
    block = FaceBlock(surface, box);
    if (block) tag = HermiteSampledSurface(surface, *block);
  }
  if (tag <= PK_ENTITY_null) return std::nullopt;
  // No scale or offset: the samples were taken in the surface's own parameters.
  return KernelSurface{tag};
}

}  // namespace quilmora::reader
