// reference_geometry.h: collects a part's points, axes and planes for the host's callbacks.
#pragma once
#include <quilmora/ambrisk.h>

#include <string>
#include <vector>

#include "reader-v5/report/placement_matrix.h"

namespace quilmora::reader {

// An unset callback switches its kind off.
struct ReferenceCallbacks {
  PointsInfoFn points = nullptr;
  AxisLinesInfoFn axisLines = nullptr;
  FramesInfoFn axisSystems = nullptr;
  FramesInfoFn planes = nullptr;
};

class ReferenceList {
 public:
  void Add(std::initializer_list<Vec3> vectors, bool shown = true, std::string name = {});

 private:
  friend struct ReferenceGeometry;

  std::vector<double> values_;
  std::vector<int> shown_;
  std::vector<std::string> names_;
};

// In millimetres, in the part's frame.
struct ReferenceGeometry {
  ReferenceList points, axisLines, axisSystems, planes;

  // Hands over each list that is not empty, and empties them all. `placement` is in metres.
  void Report(const ReferenceCallbacks& callbacks, const char* context, const Transform& placement);
};

}  // namespace quilmora::reader
