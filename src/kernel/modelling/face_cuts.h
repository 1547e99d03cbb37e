// face_cuts.h: where a line of constant parameter runs through a face.
#pragma once
#include "kernel/modelling/iso_curves.h"
#include "kernel/store/error.h"
#include "kernel/topology/face_domain.h"

namespace quilmora::kernel {

// A place at which the line meets the face's boundary, or a pole that the face covers.
struct CutEnd {
  double along;  // The parameter that varies along the line.
  Vec3 point;
  const Edge* edge = nullptr;  // Null at a covered pole.
  double tolerance = 0;
  std::optional<Pole> pole;
  bool atVertex = false;
};

struct FaceCuts {
  // A stretch of the line inside the face, between two of `ends`; a ring has none.
  struct Cut {
    IsoLine line;
    std::optional<std::size_t> from, to;
  };

  std::vector<CutEnd> ends;
  std::vector<Cut> cuts;
};

// Thrown where the line crosses the boundary so often that finding its stretches inside would take
// far longer than a sound face could need.
struct CutRefused : KernelError {
  CutRefused() : KernelError(PK_ERROR_failed, "the line crosses the face's boundary too often") {}
};

FaceCuts FindCuts(const FaceDomain& domain, int axis, double value);

}  // namespace quilmora::kernel
