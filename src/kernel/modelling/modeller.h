// modeller.h: the modelling that Open CASCADE does for the kernel, in the library that also
// meshes, loaded on first use. Bodies go in as they are and come back as plain values.
#pragma once
#include <span>
#include <utility>

#include "kernel/modelling/shape_data.h"

namespace quilmora::kernel {

enum class BooleanKind { kIntersect, kSubtract, kUnite };

struct Solids {
  ShapeData outside;                // The outer shells.
  std::vector<ShapeData> cavities;  // Each as a solid of its own.
};

struct Imprinted {
  ShapeData shape;
  std::vector<int> newEdges;  // Places in shape.edges of the edges that the curves made.
};

struct ModellerCalls {
  // The solids that the target and the tools make. Throws when Open CASCADE fails.
  Solids (*boolean)(const Body& target, std::span<const Body* const> tools, BooleanKind kind);
  // The body with each curve projected along the faces' normals and cut into them.
  Imprinted (*imprint)(const Body& body, std::span<const Path> curves, double tolerance);
  // Parameters along the path where it meets itself, in pairs, first before second.
  std::vector<std::pair<double, double>> (*curveSelfIntersections)(const Path& path,
                                                                   double tolerance);
};

// Loads the library on the first call; throws PK_ERROR_system_error if it cannot be loaded.
const ModellerCalls& Modeller();

inline constexpr const char* kModellerEntry = "QuilmoraModellerCalls";
using ModellerEntry = const ModellerCalls*();

}  // namespace quilmora::kernel
