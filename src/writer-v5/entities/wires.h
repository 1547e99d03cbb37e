// wires.h: points and curves, each a feature with a body of its own. Each CreateEntity returns the
// id of that body, or a status. An empty name gives the feature its default name.
#pragma once
#include "writer-v5/entities/feature_entity.h"
#include "writer-v5/geometry/shapes.h"

namespace quilmora::writer {

struct CPoint3D : FeatureEntity {
  static int CreateEntity(CCatV5Part& part, const Vec3& point, std::string_view name);
};

struct CLine3D : FeatureEntity {
  static int CreateEntity(CCatV5Part& part, const Vec3& start, const Vec3& end,
                          std::string_view name);
};

struct CCircle3D : FeatureEntity {
  static int CreateEntity(CCatV5Part& part, const CircleData& circle, std::string_view name);
};

// Always an arc of one edge, even all the way round.
struct CEllipse3D : FeatureEntity {
  static int CreateEntity(CCatV5Part& part, const EllipseData& ellipse, std::string_view name);
};

struct CBSpline : FeatureEntity {
  static int CreateEntity(CCatV5Part& part, const BSplineCurveData& curve, std::string_view name);
};

// Members that follow one another end to start, as one wire; it closes when the last ends where
// the first starts. status::kRefused for none or a gap; else what each member's own writer refuses.
struct CCompositeCurve3D : FeatureEntity {
  static int CreateEntity(CCatV5Part& part, std::span<const CurveMember> members,
                          std::string_view name);
};

}  // namespace quilmora::writer
