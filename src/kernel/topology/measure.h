// measure.h: areas, volumes and lengths from the exact geometry.
#pragma once
#include <optional>

#include "kernel/topology/walk.h"

namespace quilmora::kernel {

class FaceDomain;

// About 1e-3 and 1e-7, relative. kHalved is kRough with its steps halved and a finer rule across
// them, many times nearer the truth: how far it lies from kRough bounds kRough's own error.
// kSampled is kRough with its rule along the loops replaced by the trapezoid rule over their
// samples, a third of the strips, and gives an estimate of how far that moves the volume.
enum class Accuracy { kRough, kHalved, kFine, kSampled };

struct Measures {
  double area = 0;
  // Enclosed by the faces, if they are closed; negative when their normals point inwards.
  double volume = 0;
  // For kSampled, how far each may lie from kRough's; infinite where it cannot be told.
  double areaError = 0;
  double volumeError = 0;
};

// The faces need no shells.
Measures Measure(FaceSpan faces, Accuracy accuracy);
// The same, over the domains that the caller found for them, by face; a face whose domain is null
// or missing has its own found.
Measures Measure(FaceSpan faces, std::span<const FaceDomain* const> domains, Accuracy accuracy);
// One face's, over the domain that the caller found for it.
Measures Measure(const FaceDomain& domain, Accuracy accuracy);
double EdgeLength(const Edge* edge);

// The area of a plane, cylinder or cone whose exact edges are all lines and circles, signed as
// Measure signs it, by formula; and the square of the loops' extent, to judge it against. None for
// any other face, or where the loops do not close round the surface.
struct ExactArea {
  double area = 0;
  double extentSquared = 0;
};
std::optional<ExactArea> ExactAreaOf(const Face* face);

// The sign of the volume that closed faces enclose, or 0 if it lies within `least` of none.
// `rough` is their rough measure; finer ones are taken only where it cannot tell.
int VolumeSign(FaceSpan faces, const Measures& rough, double least);

}  // namespace quilmora::kernel
