// point_index.h: finds the points that lie in a box, in logarithmic time.
#pragma once
#include <span>
#include <vector>

#include "common/vec.h"

namespace quilmora::kernel {

// A k-d tree, held in the order of its array.
class PointIndex {
 public:
  explicit PointIndex(std::span<const Vec3> points);

  // The positions, in the constructor's list and in rising order, of the points that lie within
  // `margin` of the box along each axis.
  std::vector<int> Within(const Box3& box, double margin) const;
  std::vector<int> Near(const Vec3& point, double margin) const {
    return Within({point, point}, margin);
  }

 private:
  struct Node {
    Vec3 point;
    int position;
    int axis = 0;  // Of the split, if this is the middle of a stretch that is no leaf.
  };

  static void Build(std::span<Node> nodes);
  static void Search(std::span<const Node> nodes, const Box3& box, std::vector<int>& found);

  std::vector<Node> nodes_;
};

}  // namespace quilmora::kernel
