// geometry_writer.h: the curves and surfaces of one body as nodes.
#pragma once
#include <map>

#include "kernel/geometry/surface.h"
#include "kernel/transmit/node.h"

namespace quilmora::kernel {
struct BCurve;
struct BSurface;
struct BlendSurface;
struct IntersectionCurve;
}  // namespace quilmora::kernel

namespace quilmora::kernel::transmit {

class GeometryWriter {
 public:
  // `lastId` is the highest node id of the body so far.
  GeometryWriter(NodeTable& nodes, Node body, int& lastId)
      : nodes_(nodes), body_(body), lastId_(lastId) {}

  Node WritePoint(const Vec3& position, Node vertex);
  // A curve that only this edge or fin uses. An edge without vertices is a ring.
  Node WritePath(const Path& path, Node owner, bool isRing);
  // The surface is shared by all faces and curves that lie on it.
  Node WriteSurface(const Surface& surface, Node face);
  // Links the chains and rings.
  void Finish();

 private:
  // How a curve is written: its sense, and whether it must be periodic to be used across its ends.
  struct CurveUse {
    const Curve* curve;
    bool sense = true;
    bool wraps = false;
    auto operator<=>(const CurveUse&) const = default;
  };

  Node Add(NodeType type, std::vector<Node>& chain);
  void Refer(Node referrer, std::string_view field, Node referent, int i = 0);
  Node SharedCurve(const CurveUse& use);
  Node SharedSurface(const Surface& surface);
  Node NewCurve(const CurveUse& use);
  Node NewSurface(const Surface& surface);
  Node NewIntersection(const IntersectionCurve& curve);
  Node NewBlend(const BlendSurface& blend);
  Node FillBCurve(Node node, const BCurve& curve, bool periodic);
  Node FillBSurface(Node node, const BSurface& surface);

  NodeTable& nodes_;
  Node body_;
  int& lastId_;
  std::vector<Node> points_, curves_, surfaces_;
  std::map<CurveUse, Node> sharedCurves_;
  std::unordered_map<const Surface*, Node> sharedSurfaces_;
  // By the slot of the geometry: the faces on it, and a link for each reference to it.
  std::unordered_map<std::size_t, std::vector<Node>> faces_, referrers_;
};

}  // namespace quilmora::kernel::transmit
