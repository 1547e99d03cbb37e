// skin.h: a surface through a row of section curves.
#pragma once
#include <optional>

#include "nurbs/product.h"

namespace quilmora::nurbs {

// A surface that the skin continues, with its parameter across the joint running the same way.
struct SkinNeighbour {
  Surface surface;
  Boundary joint;
  bool keepDerivative = false;  // Otherwise only its direction is kept, scaled to suit the skin.
};

struct SkinOptions {
  int degree = 3;                   // Across the sections; rails bring their own.
  std::vector<double> parameters;   // One per section; by chord length when empty.
  std::vector<double> knots;        // Across the sections; by averaging when empty.
  double tolerance = 0;             // For removing knots across the sections.
  Direction along = Direction::kV;  // The direction in which the sections run.
  // Through the sections' starts and through their ends, at `parameters`.
  std::array<std::optional<Curve>, 2> rails;
  // Before the first section and after the last.
  std::array<std::optional<SkinNeighbour>, 2> neighbours;
};

// Sections may differ in degree and knots. Throws when there are too few for the degree.
Surface Skin(std::span<const Curve> sections, const SkinOptions& options = {});

// At a corner of a rational skin: how to move and weigh the neighbour's point next to the corner
// so that it lines up in homogeneous space with the rail's point on the other side.
struct CornerBlend {
  double weight = 1;
  double ratio = 1;  // Of the way from the corner to the neighbour's point.
};
CornerBlend AlignCorner(const HPoint& rail, const HPoint& corner, const HPoint& neighbour);

}  // namespace quilmora::nurbs
