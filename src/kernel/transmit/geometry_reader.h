// geometry_reader.h: curve and surface nodes as values.
//
// In a file geometry has a sense, and edges have none. Here senses are folded into whatever refers
// to the geometry, and trimmed curves into paths.
#pragma once
#include <span>

#include "kernel/geometry/blend.h"
#include "kernel/geometry/intersection.h"
#include "kernel/geometry/surface.h"
#include "kernel/transmit/node.h"

namespace quilmora::kernel::transmit {

class GeometryReader {
 public:
  // Each node is read once. A trimmed curve gives its basis.
  CurvePtr ReadCurve(Node node);
  SurfacePtr ReadSurface(Node node);

  // The stretch of a curve node between two points, or all of it without them.
  Path ReadPath(Node node, const Vec3* start, const Vec3* end);

  // Intersection curves place their nodes on both surfaces as they are made, and blends look for
  // poles at their ends, which is most of what reading them costs. Those among `nodes` have what
  // they rest on read here in turn and are made on the pool: each is the same whichever thread
  // makes it, and whenever.
  void MakeAhead(std::span<const Node> nodes);

 private:
  struct Known {
    std::shared_ptr<const Geometry> geometry;
    int height = 0;  // How many levels of other geometry it rests on.
  };

  template <class T, class Make>
  std::shared_ptr<const T> Once(Node node, Make&& make);
  CurvePtr MakeCurve(Node node);
  struct Meeting {
    Chart chart;
    std::array<SurfacePtr, 2> surfaces;
  };
  Meeting ReadMeeting(Node node);
  struct BlendParts {
    CurvePtr spine;
    std::array<BlendSupport, 2> supports;
  };
  BlendParts ReadBlendParts(Node node);
  // Thrown, while geometry is made ahead, where it rests on more not yet made.
  struct Deferred {};
  bool IsKnown(std::size_t slot) const;
  CurvePtr MakeIntersection(Node node);
  SurfacePtr MakeSurface(Node node);
  SurfacePtr MakeSpun(Node node);
  SurfacePtr MakeBlend(Node node);
  Path ReadTrimmed(Node node);

  std::unordered_map<std::size_t, Known> known_;
  int depth_ = 0;
  int height_ = 0;  // Of the geometry being made, as far as is known.
  bool deferring_ = false;
};

}  // namespace quilmora::kernel::transmit
