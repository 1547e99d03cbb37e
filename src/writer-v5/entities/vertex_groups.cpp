// vertex_groups.cpp: the walk round a vertex. Each corner of a closed vertex is passed once.
#include "writer-v5/entities/vertex_groups.h"

#include <unordered_map>

namespace quilmora::writer {
namespace {

// A corner has the index of the use that arrives in it.
struct Chain {
  VertexGroup points;
  std::vector<int> corners;
};

class Grouper {
 public:
  Grouper(const std::vector<EdgeUse>& uses, bool isSolid)
      : uses_(uses), isSolid_(isSolid), lastWalk_(uses.size(), -1), isGrouped_(uses.size()) {
    // Sized once: a plate's shell has tens of thousands of points.
    points_.reserve(uses.size());
    for (int use = 0; use < std::ssize(uses); ++use) points_[uses[use].to].arrivals.push_back(use);
  }

  std::vector<VertexGroup> Run() {
    for (int corner = 0; corner < std::ssize(uses_); ++corner) {
      if (isGrouped_[corner] || (IsAssigned(uses_[corner].from) && IsAssigned(uses_[corner].to)))
        continue;
      Chain chain = Walk(corner);
      if (Supersedes(chain.points)) Keep(std::move(chain));
    }
    std::erase_if(groups_, [](const VertexGroup& group) { return group.empty(); });
    return std::move(groups_);
  }

 private:
  struct Point {
    std::vector<int> arrivals;  // The uses that end in it.
    std::vector<int> groups;
  };

  bool IsAssigned(int point) { return !points_[point].groups.empty(); }

  // Ends where it began, at a border, or at a corner that it has already passed.
  Chain Walk(int firstCorner) {
    Chain chain{{uses_[firstCorner].to}, {}};
    for (int corner = firstCorner; lastWalk_[corner] != firstCorner;) {
      lastWalk_[corner] = firstCorner;
      chain.corners.push_back(corner);
      const int point = uses_[uses_[corner].next].from;
      if (point == chain.points.front() && chain.points.size() > 1) break;
      chain.points.push_back(point);
      const std::vector<int>& arrivals = points_[point].arrivals;
      if (arrivals.empty()) break;
      corner = arrivals.front();
    }
    return chain;
  }

  // Whether the chain says more than the groups do. In a sheet it removes a group that it contains.
  bool Supersedes(const VertexGroup& chain) {
    std::unordered_map<int, std::size_t> shared;
    for (const int point : chain)
      for (const int group : points_[point].groups) ++shared[group];
    for (const int point : chain) {
      for (const int group : points_[point].groups) {
        if (shared[group] == chain.size()) return false;
        if (shared[group] != groups_[group].size()) continue;
        if (!isSolid_) Remove(group);
        return !isSolid_;
      }
    }
    return true;
  }

  void Keep(Chain chain) {
    for (const int corner : chain.corners) isGrouped_[corner] = true;
    for (const int point : chain.points)
      points_[point].groups.push_back(static_cast<int>(groups_.size()));
    groups_.push_back(std::move(chain.points));
  }

  void Remove(int group) {
    for (const int point : groups_[group]) std::erase(points_[point].groups, group);
    groups_[group] = VertexGroup();
  }

  const std::vector<EdgeUse>& uses_;
  const bool isSolid_;
  std::unordered_map<int, Point> points_;
  std::vector<int> lastWalk_;
  std::vector<bool> isGrouped_;
  std::vector<VertexGroup> groups_;
};

}  // namespace

std::vector<VertexGroup> GroupEdgeEnds(const std::vector<EdgeUse>& uses, bool isSolid) {
  return Grouper(uses, isSolid).Run();
}

}  // namespace quilmora::writer
