// point_index.cpp: each stretch is split at its median along its widest axis.
#include "kernel/modelling/point_index.h"

namespace quilmora::kernel {
namespace {

// Build and Search must agree on this and on the middle, as nothing stored says where a stretch
// begins or ends.
constexpr std::size_t kLeafSize = 8;

}  // namespace

PointIndex::PointIndex(std::span<const Vec3> points) {
  nodes_.reserve(points.size());
  // `position` keeps the caller's numbering although points that are not finite are left out. A
  // NaN would have no place in the order that Build needs.
  for (int i = 0; i < std::ssize(points); ++i)
    if (IsFinite(points[i])) nodes_.push_back({points[i], i});
  Build(nodes_);
}

void PointIndex::Build(std::span<Node> nodes) {
  if (nodes.size() <= kLeafSize) return;
  Box3 box;
  for (const Node& node : nodes) box.Add(node.point);
  const Vec3 size = box.high - box.low;
  const int axis = size.x >= std::max(size.y, size.z) ? 0 : size.y >= size.z ? 1 : 2;
  const std::size_t middle = nodes.size() / 2;
  // Points equal to the middle along the axis may fall on either side of it, which is why Search
  // compares with <= and >=. Of 20 nodes, number 10 becomes the split, with 10 nodes before it and
  // 9 after.
  std::ranges::nth_element(nodes, nodes.begin() + middle, {},
                           [axis](const Node& node) { return node.point[axis]; });
  nodes[middle].axis = axis;
  Build(nodes.first(middle));
  Build(nodes.subspan(middle + 1));
}

void PointIndex::Search(std::span<const Node> nodes, const Box3& box, std::vector<int>& found) {
  if (nodes.size() <= kLeafSize) {
    for (const Node& node : nodes)
      if (box.Contains(node.point)) found.push_back(node.position);
    return;
  }
  const std::size_t middle = nodes.size() / 2;
  const auto& [point, position, axis] = nodes[middle];
  if (box.Contains(point)) found.push_back(position);
  if (box.low[axis] <= point[axis]) Search(nodes.first(middle), box, found);
  if (box.high[axis] >= point[axis]) Search(nodes.subspan(middle + 1), box, found);
}

std::vector<int> PointIndex::Within(const Box3& box, double margin) const {
  const Vec3 reach{margin, margin, margin};
  std::vector<int> found;
  Search(nodes_, {box.low - reach, box.high + reach}, found);
  std::ranges::sort(found);
  return found;
}

}  // namespace quilmora::kernel
