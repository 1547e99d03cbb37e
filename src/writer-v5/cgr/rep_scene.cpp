// rep_scene.cpp: rep-collection mode, where collections group, place and colour what lies
// beneath them, and a shared rep can be shown again by an instance.
#include <algorithm>
#include <map>
#include <stdexcept>

#include "writer-v5/cgr/body_pieces.h"
#include "writer-v5/cgr/graphic_attributes.h"
#include "writer-v5/cgr/scene_graph.h"

namespace quilmora::writer::cgr {
namespace {

constexpr float kSphereMark = 11.0f;
constexpr std::int32_t kRootId = 2;
constexpr std::uint16_t kNoLayer = 1023;

class RepSceneWriter {
 public:
  RepSceneWriter(const CgrDocument& document, const std::optional<BoundingSphere>& sphere)
      : document_(document),
        sphere_(sphere),
        release_{document.release},
        bodies_(document, out_, surfacicReps_, &nextInstanceId_) {}

  SceneGraph Write() {
    const CgrRepCollection& root = *document_.scene;
    const std::optional<BoundingSphere> sphere = root.sphere ? root.sphere : sphere_;
    if (release_.HasDoubledCentre()) {
      if (sphere) {
        out_.Floats(std::array{sphere->x * 2, sphere->y * 2, sphere->z * 2});
      } else {
        out_.Fill(12);
      }
      out_.Hex("00FF00000000");
    } else if (release_.HasRootPrefix()) {
      out_.Hex("0100000000");
    }
    Header(root, true, sphere.has_value());
    Sphere(sphere);
    out_.I32(kRootId);
    out_.U16(kNoLayer);
    out_.U8(1);
    Placement(root);
    const auto children = static_cast<std::int32_t>(root.children.size());
    out_.U8(0xFF);
    if (document_.defaultPlanesOff) {
      out_.I32(children);
    } else {
      out_.I32(children + 3);
      out_.U8(0);
      DefaultPlanes(out_, release_, true);
    }
    Children(root, true);
    return {out_.Release(), std::move(surfacicReps_)};
  }

 private:
  // The colour bytes are alpha, blue, green and red, as in the attributes of faces.
  void Header(const CgrRepCollection& rep, bool isRoot, bool hasSphere = false) {
    const bool coloured = rep.colour.has_value(), clear = rep.transparency > 0;
    if (coloured || clear) {
      const std::string_view later[] = {"62FF00100000800504FF", "62FF04040000000504FF",
                                        "62FF04140000800504FF"};
      const std::string_view earlier[] = {"6200100000800504FF", "6204040000000504FF",
                                          "6204140000800504FF"};
      const int form = coloured ? (clear ? 2 : 1) : 0;
      out_.Hex(release_.HasSurfacicReps() ? later[form] : earlier[form]);
      const QNRColor colour = rep.colour.value_or(QNRColor{235, 210, 210});
      const auto byte = [](int value) {
        return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
      };
      for (const int value : {255 - rep.transparency, colour.blue, colour.green, colour.red})
        out_.U8(byte(value));
      out_.Hex(release_.HasSurfacicReps() ? "0101" : "0100");
    } else if (release_.HasSurfacicReps()) {
      out_.Hex(isRoot ? "6200000404FDFF0000000100" : "6200000504FDFF0000000100");
    } else {
      out_.Hex(isRoot && hasSphere ? "6200000000000504FDFF0000000100"
                                   : "6200000000000404FDFF0000000100");
    }
  }

  void Sphere(const std::optional<BoundingSphere>& sphere) {
    if (!sphere) return out_.Fill(20);
    out_.F32(sphere->radius);
    release_.HasSphereMark() ? out_.F32(kSphereMark) : out_.I32(0);
    out_.Floats(std::array{sphere->x, sphere->y, sphere->z});
  }

  // The material and the matrix, each if there is one.
  void Placement(const CgrRepCollection& rep) {
    if (rep.material) CheckMaterial(*rep.material);
    WriteMaterial(out_, rep.material, {nextInstanceId_, true}, release_);
    if (!rep.matrix) return out_.U8(0);
    out_.U8(1);
    out_.Floats(*rep.matrix);
  }

  // A shared rep takes the next instance id where it is first written.
  void SharedPrefix(const std::optional<int>& key) {
    if (!key) return out_.U8(0);
    if (!instanceIds_.try_emplace(*key, nextInstanceId_).second)
      throw std::invalid_argument("two reps share one key");
    out_.Hex("01FF");
    out_.I32(nextInstanceId_++);
  }

  // `lastInScene` where nothing follows the collection's children in the stream.
  void Children(const CgrRepCollection& collection, bool lastInScene) {
    for (const CgrRep& child : collection.children) {
      const bool last = lastInScene && &child == &collection.children.back();
      if (const auto* inner = std::get_if<CgrRepCollection>(&child.node)) {
        if (++depth_ > kDeepestScene) throw std::invalid_argument("the scene is nested too deeply");
        SharedPrefix(inner->sharedKey);
        Header(*inner, false);
        Sphere(inner->sphere);
        ReleaseTrailer(out_, release_);
        out_.U8(1);
        Placement(*inner);
        out_.U8(0xFF);
        out_.I32(static_cast<std::int32_t>(inner->children.size()));
        Children(*inner, last);
        --depth_;
      } else if (const auto* body = std::get_if<CgrBodyRep>(&child.node)) {
        SharedPrefix(body->sharedKey);
        bodies_.Write(body->body, true);
      } else if (const auto* wire = std::get_if<CgrWireRep>(&child.node)) {
        WireRep(*wire, last);
      } else {
        const int key = std::get<CgrInstance>(child.node).sharedKey;
        const auto shared = instanceIds_.find(key);
        if (shared == instanceIds_.end())
          throw std::invalid_argument("an instance shows a rep that was not written before it");
        out_.Hex("01FF");
        out_.I32(shared->second);
      }
    }
  }

  // A collection of its points and its polylines, each in a node of its own.
  void WireRep(const CgrWireRep& wire, bool lastInScene) {
    SharedPrefix(wire.sharedKey);
    out_.Hex(release_.CollectionHeader());
    Sphere(wire.sphere);
    ReleaseTrailer(out_, release_);
    out_.Hex("010000FF");
    out_.I32(static_cast<std::int32_t>(!wire.polylines.empty() + !wire.points.empty()));
    out_.U8(0);
    if (!wire.points.empty()) Points(wire, !wire.polylines.empty() || !lastInScene);
    if (!wire.polylines.empty()) Polylines(wire);
  }

  // Alpha first, as the attributes of faces keep a colour.
  void WireColour(CgrBytes& data, const CgrWireRep& wire) {
    data.U8(0xFF);
    ColourTriple(data, wire.colour);
  }

  static void ColourTriple(CgrBytes& data, const QNRColor& colour) {
    for (const int value : {colour.blue, colour.green, colour.red})
      data.U8(static_cast<std::uint8_t>(std::clamp(value, 0, 255)));
  }

  // Where the wire states no sphere, its own parts have none either.
  void DataSphere(CgrBytes& data, const CgrWireRep& wire) {
    const BoundingSphere sphere = wire.sphere.value_or(BoundingSphere{});
    data.F32(sphere.radius);
    data.I32(0);
    data.Floats(std::array{sphere.x, sphere.y, sphere.z});
  }

  // `takesInNext` where the stated length takes in the next node's first byte.
  void Node(std::uint8_t tag, const CgrBytes& data, bool takesInNext = false) {
    out_.U8(tag);
    out_.U8(0xFF);
    out_.I32(-static_cast<std::int32_t>(data.Size()) - 5 - (takesInNext ? 1 : 0));
    out_.Raw(data.View());
  }

  // The points' rep, as a plane rep, states a length that takes in the next node's first byte,
  // which `followed` says there is: the mark of the polylines' node, held in its data, or the
  // first byte of the node after it.
  void Points(const CgrWireRep& wire, bool followed) {
    CgrBytes data;
    data.Hex(release_.HasSurfacicReps() ? "00200404FDFF0000000100"
                                        : "00000000200404FDFF0000000100");
    DataSphere(data, wire);
    if (release_.HasEdgeLayoutWires()) {
      data.Hex("00000000FFFF0000015400000000000001");
    } else {
      data.I32(release_.PointsSize());
      data.Hex("FFFF0200015400000000000001");
    }
    data.U8(static_cast<std::uint8_t>(wire.points.size() / 3));
    data.Floats(wire.points);
    data.Hex("000504FF");
    WireColour(data, wire);
    if (!wire.polylines.empty()) data.U8(0);
    Node(0x64, data, followed && wire.polylines.empty());
  }

  // Each polyline, then its two ends as points. Release index 0 lays them out as the edges of a
  // body's node that has no faces.
  void Polylines(const CgrWireRep& wire) {
    const bool early = release_.HasEdgeLayoutWires();
    CgrBytes data;
    data.Hex(release_.HasSurfacicReps() ? "00300404FDFF0000000100"
                                        : "00000000300404FDFF0000000100");
    DataSphere(data, wire);
    data.I32(128);
    data.Hex(early ? "FFFF0200000000CDCC4C3EDB0F493FA5D4685300000404FDFF000000000002"
                   : "FFFF0200CDCC4C3EDB0F493FA5D46853");
    const auto count = static_cast<std::int32_t>(wire.polylines.size());
    data.U8(static_cast<std::uint8_t>(count));
    for (std::int32_t k = 0; k < count; ++k) {
      const CgrPolyline& line = wire.polylines[static_cast<std::size_t>(k)];
      if (early) data.U8('R');
      data.I32(138 + 24 * k);
      data.Hex("02003336FF");
      data.I32(static_cast<std::int32_t>(line.points.size() / 3));
      data.U8(1);
      data.Floats(line.points);
      data.Hex("001404FFFF");
      ColourTriple(data, line.colour);
    }
    data.U8(0xFF);
    data.I32(2 * count);
    for (const CgrPolyline& line : wire.polylines) {
      data.Hex("CB00000000000501");
      data.Floats(std::span(line.points).first(3));
      data.Hex("CA00000000000501");
      data.Floats(std::span(line.points).last(3));
    }
    if (early) data.Hex("000000000008");
    data.Hex("000404F9");
    WireColour(data, wire);
    Node(early ? 0x67 : 0x78, data);
  }

  static constexpr int kDeepestScene = 200;

  const CgrDocument& document_;
  const std::optional<BoundingSphere>& sphere_;
  CgrRelease release_;
  CgrBytes out_;
  Bytes surfacicReps_;
  BodyWriter bodies_;
  std::map<int, std::int32_t> instanceIds_;
  std::int32_t nextInstanceId_ = 0;
  int depth_ = 0;
};

}  // namespace

SceneGraph WriteRepScene(const CgrDocument& document, const std::optional<BoundingSphere>& sphere) {
  return RepSceneWriter(document, sphere).Write();
}

}  // namespace quilmora::writer::cgr
