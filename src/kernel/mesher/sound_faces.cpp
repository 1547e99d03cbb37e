// sound_faces.cpp: the model healer, spared the faces whose boundaries plainly need none.
#include "kernel/mesher/sound_faces.h"

#include <BRepMesh_ModelHealer.hxx>
#include <IMeshData_Edge.hxx>
#include <IMeshData_Face.hxx>
#include <IMeshData_Model.hxx>
#include <IMeshData_PCurve.hxx>
#include <IMeshData_Wire.hxx>
#include <OSD_Parallel.hxx>
#include <Standard_ProgramError.hxx>
#include <TopExp.hxx>
#include <TopoDS_Vertex.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quilmora::kernel {
namespace {

// Pairs of segments in a cell that a face may cost, per segment, before it is left to the healer,
// as where its nodes bunch; and the segments over more than kMostCells cells, each of which is set
// against every other, that it may have.
constexpr std::size_t kPairsPerSegment = 64, kMostCells = 256, kMostLong = 64;
// Two segments from one node whose directions differ by less than this fold back over each other.
constexpr double kFold = 1e-9;

struct Segment {
  gp_XY a, b;
  double low, high;    // Along u.
  double bottom, top;  // Along v.
};

double Cross(const gp_XY& from, const gp_XY& to, const gp_XY& at) {
  return (to - from).Crossed(at - from);
}

bool Same(const gp_XY& one, const gp_XY& other) {
  return one.X() == other.X() && one.Y() == other.Y();
}

// Whether two segments whose boxes meet may cross: any that touch, other than at the node that
// they share as neighbours (no other segment ends there) without folding back.
bool MayCross(const Segment& one, const Segment& other) {
  const gp_XY* shared = nullptr;
  const gp_XY *end = nullptr, *otherEnd = nullptr;
  for (const gp_XY* p : {&one.a, &one.b})
    for (const gp_XY* q : {&other.a, &other.b})
      if (Same(*p, *q)) {
        if (shared) return true;  // Both ends shared.
        shared = p;
        end = p == &one.a ? &one.b : &one.a;
        otherEnd = q == &other.a ? &other.b : &other.a;
      }
  if (shared) {
    const gp_XY to = *end - *shared, otherTo = *otherEnd - *shared;
    const double lengths = to.Modulus() * otherTo.Modulus();
    return lengths > 0 && to * otherTo > 0 && std::abs(to ^ otherTo) <= kFold * lengths;
  }
  const double a = Cross(other.a, other.b, one.a), b = Cross(other.a, other.b, one.b);
  const double c = Cross(one.a, one.b, other.a), d = Cross(one.a, one.b, other.b);
  return a * b <= 0 && c * d <= 0;
}

// Whether every node ends two segments, as where a boundary is closed and touches itself nowhere.
bool EachNodeTwice(std::span<const Segment> segments) {
  std::vector<std::pair<double, double>> nodes;
  nodes.reserve(2 * segments.size());
  for (const Segment& segment : segments)
    for (const gp_XY& node : {segment.a, segment.b}) nodes.emplace_back(node.X(), node.Y());
  std::ranges::sort(nodes);
  for (std::size_t i = 0; i < nodes.size(); i += 2)
    if (i + 1 >= nodes.size() || nodes[i] != nodes[i + 1] ||
        (i + 2 < nodes.size() && nodes[i + 2] == nodes[i]))
      return false;
  return true;
}

// Whether any two segments may cross, found through a grid of cells about a segment's size, so
// that a face of many holes costs no more than the pairs that lie close.
bool Crosses(std::span<const Segment> segments) {
  if (segments.empty()) return false;
  double uLow = segments[0].low, uHigh = segments[0].high;
  double vLow = segments[0].bottom, vHigh = segments[0].top;
  double extents = 0;
  for (const Segment& segment : segments) {
    uLow = std::min(uLow, segment.low);
    uHigh = std::max(uHigh, segment.high);
    vLow = std::min(vLow, segment.bottom);
    vHigh = std::max(vHigh, segment.top);
    extents += std::max(segment.high - segment.low, segment.top - segment.bottom);
  }
  const double cell = std::max(extents / static_cast<double>(segments.size()),
                               1e-9 * std::max(uHigh - uLow, vHigh - vLow));
  if (!(cell > 0)) return true;
  const auto index = [&](double at, double low) {
    return static_cast<std::int64_t>(std::floor((at - low) / cell));
  };
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells;
  std::vector<std::uint32_t> long_;  // Over many cells: judged against every segment.
  for (std::uint32_t i = 0; i < segments.size(); ++i) {
    const Segment& segment = segments[i];
    const std::int64_t u0 = index(segment.low, uLow), u1 = index(segment.high, uLow);
    const std::int64_t v0 = index(segment.bottom, vLow), v1 = index(segment.top, vLow);
    if ((u1 - u0 + 1) * (v1 - v0 + 1) > static_cast<std::int64_t>(kMostCells)) {
      long_.push_back(i);
      continue;
    }
    for (std::int64_t u = u0; u <= u1; ++u)
      for (std::int64_t v = v0; v <= v1; ++v)
        cells[static_cast<std::uint64_t>(u) << 32 | static_cast<std::uint32_t>(v)].push_back(i);
  }
  if (long_.size() > kMostLong) return true;
  std::size_t pairs = 0;
  const std::size_t most = kPairsPerSegment * segments.size() + 1024;
  const auto check = [&](std::uint32_t i, std::uint32_t j) {
    ++pairs;
    const Segment &one = segments[i], &other = segments[j];
    if (other.low > one.high || other.high < one.low || other.bottom > one.top ||
        other.top < one.bottom)
      return false;
    return MayCross(one, other);
  };
  for (const std::uint32_t i : long_)
    for (std::uint32_t j = 0; j < segments.size(); ++j)
      if (j != i && check(i, j)) return true;
  for (const auto& [key, members] : cells) {
    for (std::size_t a = 0; a < members.size(); ++a)
      for (std::size_t b = a + 1; b < members.size(); ++b)
        if (check(members[a], members[b])) return true;
    if (pairs > most) return true;
  }
  return false;
}

// Whether the healer would leave the face as it is: no flag set on it or its edges, each wire
// closed, its edges' polygons ending where their neighbours' begin at a vertex that they share, and
// no two segments crossing.
bool IsSound(const IMeshData::IFaceHandle& face) {
  if (face->GetStatusMask() != 0) return false;
  std::vector<Segment> segments;
  for (int w = 0; w < face->WiresNb(); ++w) {
    const IMeshData::IWireHandle& wire = face->GetWire(w);
    const int count = wire->EdgesNb();
    if (count == 0 || wire->GetStatusMask() != 0) return false;
    std::vector<IMeshData::IPCurveHandle> curves;
    for (int e = 0; e < count; ++e) {
      const IMeshData::IEdgePtr& edge = wire->GetEdge(e);
      if (edge->IsSet(IMeshData_Outdated) || edge->IsSet(IMeshData_Failure)) return false;
      const IMeshData::IPCurveHandle& curve =
          edge->GetPCurve(face.get(), wire->GetEdgeOrientation(e));
      if (curve.IsNull() || curve->IsInternal() || curve->ParametersNb() < 2) return false;
      curves.push_back(curve);
    }
    // The healer's mark of a degenerate face: one wire of two edges of one segment each.
    if (face->WiresNb() == 1 && count == 2 && curves[0]->ParametersNb() == 2 &&
        curves[1]->ParametersNb() == 2)
      return false;
    for (int e = 0; e < count; ++e) {
      const IMeshData::IPCurveHandle& curve = curves[e];
      const gp_XY first = curve->GetPoint(0).XY();
      const gp_XY last = curve->GetPoint(curve->ParametersNb() - 1).XY();
      if (count == 1) {
        if (!Same(first, last)) return false;
      } else {
        const IMeshData::IPCurveHandle& next = curves[(e + 1) % count];
        const gp_XY nextFirst = next->GetPoint(0).XY();
        const gp_XY nextLast = next->GetPoint(next->ParametersNb() - 1).XY();
        if (Same(first, last) || !(Same(last, nextFirst) || Same(last, nextLast) ||
                                   Same(first, nextFirst) || Same(first, nextLast)))
          return false;
        TopoDS_Vertex common;
        if (!TopExp::CommonVertex(wire->GetEdge(e)->GetEdge(),
                                  wire->GetEdge((e + 1) % count)->GetEdge(), common))
          return false;
      }
      for (int i = 1; i < curve->ParametersNb(); ++i) {
        const gp_XY a = curve->GetPoint(i - 1).XY(), b = curve->GetPoint(i).XY();
        segments.push_back({a, b, std::min(a.X(), b.X()), std::max(a.X(), b.X()),
                            std::min(a.Y(), b.Y()), std::max(a.Y(), b.Y())});
      }
    }
  }
  return EachNodeTwice(segments) && !Crosses(segments);
}

// The model with only some of its faces, for the healer to see those alone.
class SomeFaces : public IMeshData_Model {
 public:
  SomeFaces(const Handle(IMeshData_Model) & model, std::vector<int> faces)
      : IMeshData_Model(model->GetShape()), model_(model), faces_(std::move(faces)) {}

  Standard_Real GetMaxSize() const override { return model_->GetMaxSize(); }
  Standard_Integer FacesNb() const override { return static_cast<int>(faces_.size()); }
  const IMeshData::IFaceHandle& AddFace(const TopoDS_Face&) override {
    throw Standard_ProgramError("a face added to a part of a model");
  }
  const IMeshData::IFaceHandle& GetFace(const Standard_Integer index) const override {
    return model_->GetFace(faces_.at(index));
  }
  Standard_Integer EdgesNb() const override { return model_->EdgesNb(); }
  const IMeshData::IEdgeHandle& AddEdge(const TopoDS_Edge& edge) override {
    return model_->AddEdge(edge);
  }
  const IMeshData::IEdgeHandle& GetEdge(const Standard_Integer index) const override {
    return model_->GetEdge(index);
  }

 private:
  Handle(IMeshData_Model) model_;
  std::vector<int> faces_;
};

}  // namespace

Standard_Boolean SoundFacesHealer::performInternal(const Handle(IMeshData_Model) & model,
                                                   const IMeshTools_Parameters& parameters,
                                                   const Message_ProgressRange& range) {
  if (model.IsNull()) return Standard_False;
  std::vector<char> sound(model->FacesNb());
  OSD_Parallel::For(
      0, model->FacesNb(),
      [&](int i) {
        try {
          sound[i] = IsSound(model->GetFace(i));
        } catch (const Standard_Failure&) {  // The healer's to judge.
        }
      },
      !parameters.InParallel);
  std::vector<int> doubtful;
  for (int i = 0; i < model->FacesNb(); ++i)
    if (!sound[i]) doubtful.push_back(i);
  if (doubtful.empty()) return Standard_True;
  const Handle(IMeshData_Model) part = new SomeFaces(model, std::move(doubtful));
  return Handle(BRepMesh_ModelHealer)(new BRepMesh_ModelHealer)->Perform(part, parameters, range);
}

}  // namespace quilmora::kernel
