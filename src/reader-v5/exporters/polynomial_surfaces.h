// polynomial_surfaces.h: kernel surfaces from a V5 surface's polynomial block, for surfaces that
// have no exact kernel form: patch for patch where the kernel keeps them, else through a B-spline,
// and for fillets by sampling.
#pragma once
#include <quilmora/kernel.h>

#include "model-v5/entities/face.h"
#include "reader-v5/geometry/kernel_surfaces.h"
#include "translation/messenger.h"

namespace quilmora::reader {

// More patches than this in one direction make a block one of many patches.
inline constexpr int kManyPatches = 99;

// Answers of PiecewiseBezierSurface beside a tag.
inline constexpr PK_SURF_t kKernelRefused = -1;
inline constexpr PK_SURF_t kNotReproduced = -2;

// The block's patches as they stand, over knots 0..countU and 0..countV. kNotReproduced, with
// nothing left behind, when the kernel's patches are not the block's within 1e-4 m.
PK_SURF_t PiecewiseBezierSurface(const poly::PatchBlock& block, bool& manyPatches);
// The block's Bezier net over knots 0..countU and 0..countV, periodic where it closes. Null when
// the kernel refuses, or when the block is flat.
PK_SURF_t NurbsRecordSurface(const poly::PatchBlock& block);
// Bicubic Hermite patches from the surface's positions, derivatives and twists on a grid that
// divides each of the block's spans as many times as its first patch has degrees. Over the
// surface's own parameters; null on failure.
PK_SURF_t HermiteSampledSurface(const v5::CC5Surface& surface, const poly::PatchBlock& block);

enum class G1Refit {
  kAlreadyG1 = 1,  // Left as it was.
  kRefitted = 0,   // Replaced by a smooth fitted surface.
  kNotRefitted = -1,
  kFaulty = -2,  // The kernel's check finds a fault.
};
// Replaces a B-surface with a crease by one fitted over its box within 1e-5 m, if that has none.
G1Refit RefitIfNotG1(PK_SURF_t& surface);

// The face's block as a B-surface over its box widened by 0.1, in the surface's parameters.
// `degenerate` says whether two corners of the block lie within 1e-5 m; with `merge`, the points
// along the net's sides that then lie as close to their neighbour take its place. With a block in
// hand, the host hears an empty status first, if there is a messenger: the conversion may be long.
struct BlockSurface {
  std::optional<KernelSurface> surface;
  bool degenerate = false;
};
BlockSurface PolyBlockSurface(v5::CC5Face& face, bool merge,
                              const translation::Messenger* messenger);
// The same for a block over a box of the surface's parameters, mirrored in u or not as
// CC5Surface::ToPolyBlock gives it.
BlockSurface PolyBlockSurfaceOfBlock(const poly::PatchBlock& block, const UvBox& box,
                                     bool isUMirrored, bool merge);

// The surface through its block over the box, in patches and else as a B-spline. Empty without a
// block, or when the kernel refuses both.
struct Conversion {
  std::optional<KernelSurface> surface;
  bool manyPatches = false;
};
Conversion ConvertSurface(const v5::CC5Surface& surface, const UvBox& box);
// A fillet sampled into Hermite patches over its block's grid.
std::optional<KernelSurface> MakeSampledSurface(const v5::CC5Surface& surface, const UvBox& box);

}  // namespace quilmora::reader
