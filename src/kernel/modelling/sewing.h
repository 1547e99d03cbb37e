// sewing.h: joining sheets where their boundaries lie together, or where the caller says.
#pragma once
#include <quilmora/kernel/modelling.h>

#include "kernel/modelling/shells.h"

namespace quilmora::kernel {

struct Sewing {
  struct Problem {
    PK_BODY_problem_t kind;
    const Body* body;
  };

  std::vector<const Body*> sewn, unsewn;
  std::vector<Problem> problems;
};

// `widths` rise, and there is at least one.
Sewing Sew(Store& store, std::span<const Body* const> sheets, std::span<const double> widths,
           PK_BODY_sewing_type_t type);

// Joins edges[i] with matches[i]; all are laminar and different.
void Knit(Store& store, std::span<const Edge* const> edges, std::span<const Edge* const> matches,
          PK_BODY_sewing_type_t type);

}  // namespace quilmora::kernel
