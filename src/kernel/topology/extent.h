// extent.h: tight boxes, in any placement.
#pragma once
#include "kernel/topology/face_domain.h"

namespace quilmora::kernel {

// Samples a set of faces, edges and points once; each box then costs a pass over the samples and a
// few exact searches.
class Extent {
 public:
  void Add(const Vec3& point) { points_.push_back(point); }
  void Add(const Edge* edge);
  void Add(FaceSpan faces);
  void Add(const Body* body);

  Box3 Box(const Transform& placement = {}) const;

 private:
  struct SampledEdge {
    CurvePtr curve;
    std::vector<double> params;
    std::vector<CurvePoint> samples;
  };
  // Only a face that curves both ways can reach further than its boundary.
  struct SampledFace {
    FaceDomain domain;
    std::vector<double> us, vs;
    std::vector<Vec3> grid;  // v varies fastest.
  };

  void AddInterior(const Face* face);
  // The greatest value of Dot(point, direction).
  double Reach(const Vec3& direction) const;
  static void Extend(const SampledEdge& edge, const Vec3& direction, double& reach);
  static void Extend(const SampledFace& face, const Vec3& direction, double& reach);

  std::vector<Vec3> points_;
  std::vector<SampledEdge> edges_;
  std::vector<SampledFace> faces_;
};

// Of a body, or of all below an assembly.
Box3 PartBox(const Entity* part, bool facesOnly);

}  // namespace quilmora::kernel
