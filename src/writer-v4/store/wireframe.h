// wireframe.h: points, curves, planes and dittos. An empty name asks for the next default name.
#pragma once
#include "writer-v4/store/model.h"

namespace quilmora::v4 {

Element V4_CreatePoint(Model& model, std::string_view name, const Vec3& point);
Element V4_CreateLine(Model& model, std::string_view name, const V4LineData& line);
Element V4_CreateCurve(Model& model, std::string_view name, const V4PolyCurve& curve);
Element V4_CreateConic(Model& model, std::string_view name, const V4ConicData& conic);
// Absorbs its members: open lines, curves and conics, each of which touches the next.
Element V4_CreateCompositeCurve(Model& model, std::string_view name,
                                std::span<const Element> members);
// An instance of a detail.
Element V4_CreateDitto(Model& model, std::string_view name, Element detail,
                       const Transform& placement);

// The unseen plane under a conic or a face.
Element V4_MakePlane(Model& model, const PlaneFrame& frame);
// What a curve or a boundary curve says of the spans in use, which here is always all of them.
Block WholeRange(int spanCount);

}  // namespace quilmora::v4
