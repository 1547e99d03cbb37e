// shell_assembly.cpp: turns pending faces into vertices, edges, loops, faces and a shell.
#include "writer-v5/entities/shell_assembly.h"

#include <unordered_map>
#include <unordered_set>

#include "writer-v5/entities/edge_curves.h"
#include "writer-v5/entities/topology.h"
#include "writer-v5/entities/vertex_groups.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

// Each step returns a status.
class ShellAssembler {
 public:
  // The faces are viewed, not copied, so the caller's ids must outlive the assembler.
  ShellAssembler(EntityStore& store, std::span<const OrientedId> faces, bool isSolid)
      : store_(store), faces_(faces), isSolid_(isSolid) {}

  // Each step relies on what the one before it left in the members, so the first failure ends the
  // run. On success the result is the id that MakeShell returns. The open edge curves stay empty
  // unless an edge lacked a vertex.
  ShellOutcome Run() {
    int result = CollectLoops();
    if (result == status::kOk) result = MakeVertices();
    if (result == status::kOk) result = MakeEdges();
    if (result == status::kOk) result = MakeShell();
    return {result, std::move(openEdgeCurves_)};
  }

 private:
  // Checks the pending faces before anything is written. Faces and loops share one set of ids, so
  // a face listed twice gives kNotAFace, and a loop used twice, even by two faces, gives
  // kNotALoop.
  int CollectLoops() {
    if (faces_.empty()) return status::kNoFaces;
    std::unordered_set<int> listed;
    for (const OrientedId& listedFace : faces_) {
      const auto* face = store_.Find<QNRGEOMFace>(listedFace.id);
      if (face == nullptr || !listed.insert(listedFace.id).second) return status::kNotAFace;
      for (const int id : face->loops) {
        const auto* loop = store_.Find<PendingLoop>(id);
        if (loop == nullptr || !listed.insert(id).second) return status::kNotALoop;
        // Surface() and ListUses() both rely on a first or last element being there.
        if (loop->elements.empty()) return status::kLoopTooShort;
        loops_.push_back(loop);
      }
    }
    return status::kOk;
  }

  // Flattens the loops into one list in which `next` is the index of the following use in the same
  // loop. For loops of 3 and 4 elements the values are 1, 2, 0 and then 4, 5, 6, 3.
  std::vector<EdgeUse> ListUses() const {
    std::vector<EdgeUse> uses;
    for (const PendingLoop* loop : loops_) {
      const int first = static_cast<int>(uses.size());
      for (const PendingLoop::Element& element : loop->elements) {
        EdgeUse use{StartPointOf(element.edgeCurve), EndPointOf(element.edgeCurve),
                    static_cast<int>(uses.size()) + 1};
        // A use runs in the direction of its loop, so a reversed element starts at the end point
        // of its curve.
        if (!element.forward) std::swap(use.from, use.to);
        uses.push_back(use);
      }
      // The last use was given the index after it, which belongs to the next loop or to none; this
      // closes the ring.
      uses.back().next = first;
    }
    return uses;
  }

  int MakeVertices() {
    groups_ = GroupEdgeEnds(ListUses(), isSolid_);
    std::size_t pointCount = 0;
    for (const VertexGroup& group : groups_) pointCount += group.size();
    vertexOfPoint_.reserve(pointCount);
    for (const VertexGroup& group : groups_) {
      const int vertex = CVertex::CreateEntity(store_, group);
      if (vertex < 0) return vertex;
      // A point may be in several groups; try_emplace keeps the vertex of the first.
      for (const int point : group) vertexOfPoint_.try_emplace(point, vertex);
    }
    return status::kOk;
  }

  int MakeEdges() {
    // A shell of one vertex gets no edges, and so its first loop is refused.
    if (groups_.size() == 1) return status::kOk;
    std::size_t edgeCount = 0;
    for (const PendingLoop* loop : loops_) {
      for (const PendingLoop::Element& element : loop->elements) {
        const int id = element.edgeCurve;
        // The edge is kept on its curve, so the second face along that curve finds it and makes no
        // other. The reference survives the registering of new entities, because the store holds
        // each one by pointer.
        int& edge = store_.Find<CEdgeCurve>(id)->edge;
        // The number alone proves nothing: a failed attempt may have left a status or the id of a
        // discarded edge here. A negative status becomes a huge index in Find and so names no
        // entity.
        if (store_.Find<CEdge>(edge)) continue;
        // For a point that is in no group, operator[] yields 0. CEdge then answers kNotAVertex,
        // and that is how an open vertex comes to light.
        edge = CEdge::CreateEntity(store_, id, vertexOfPoint_[StartPointOf(id)],
                                   vertexOfPoint_[EndPointOf(id)]);
        if (edge == status::kNotAVertex) FindOpenEdgeCurves(id);
        if (edge < 0) return edge;
        ++edgeCount;
      }
    }
    // The edges of a sheet are named as its faces are.
    const std::size_t nameCount = faces_.size() + (isSolid_ ? 0 : edgeCount);
    // A sheet of 3 faces and 10 new edges needs 13 names, a solid with the same faces and edges
    // only 3. The edges already exist when this refuses; AssembleShell discards them.
    return nameCount > store_.Naming().MaxNodes() ? status::kTooManyFaces : status::kOk;
  }

  // Those of the first group that holds an end of the curve; failing that, the curve alone.
  void FindOpenEdgeCurves(int edgeCurve) {
    // The result can be used without a null test, since CVertex has already checked that every
    // point in the groups is a CPOEC.
    const auto curveOf = [this](int point) { return store_.Find<CPOEC>(point)->edgeCurve; };
    openEdgeCurves_ = {edgeCurve};
    for (const VertexGroup& group : groups_) {
      if (std::ranges::find(group, edgeCurve, curveOf) == group.end()) continue;
      // Curves may repeat: if curve 40 fails and its group has points on 40, 41 and 42, the list
      // is 40, 40, 41, 42. Isolate makes a set of it.
      for (const int point : group) openEdgeCurves_.push_back(curveOf(point));
      return;
    }
  }

  int MakeLoop(const QNRGEOMFace& face, const PendingLoop& loop) {
    std::vector<LoopElement> elements;
    for (const auto& [pcurve, edgeCurve, forward] : loop.elements)
      elements.push_back({pcurve, store_.Find<CEdgeCurve>(edgeCurve)->edge, forward, forward});
    return CLoop::CreateEntity(store_, elements, face.Surface(store_), face.orientation,
                               loop.isOuter);
  }

  // All loops come before all faces.
  int MakeShell() {
    // One flat list of the loops of all faces, in the order in which the second pass takes them
    // off again.
    std::vector<int> loops;
    for (const OrientedId& listed : faces_) {
      const QNRGEOMFace& face = *store_.Find<QNRGEOMFace>(listed.id);
      for (const int loop : face.loops) {
        loops.push_back(MakeLoop(face, *store_.Find<PendingLoop>(loop)));
        if (loops.back() < 0) return loops.back();
      }
    }
    // Taken only once the list is complete, as a growing vector could move its elements away from
    // under the span.
    std::span<const int> unusedLoops = loops;
    std::vector<OrientedId> faces;
    for (const OrientedId& listed : faces_) {
      const QNRGEOMFace& face = *store_.Find<QNRGEOMFace>(listed.id);
      // Each face takes its loops from the front of the rest. With 1, 2 and 1 loops, the second
      // face gets the entries 1 and 2.
      const int id =
          CFace::CreateEntity(store_, face.Surface(store_), unusedLoops.first(face.loops.size()),
                              face.orientation, face.style);
      if (id < 0) return id;
      unusedLoops = unusedLoops.subspan(face.loops.size());
      // `forward` says how the shell uses the face; the face's own orientation went into its
      // record.
      faces.push_back({id, listed.forward});
    }
    return CShell::CreateEntity(store_, faces, isSolid_);
  }

  EntityStore& store_;
  const std::span<const OrientedId> faces_;
  const bool isSolid_;
  // In the order of the faces. The pointers hold as long as no pending loop is discarded, which
  // happens only in FinishShell or a rollback.
  std::vector<const PendingLoop*> loops_;
  std::vector<VertexGroup> groups_;
  std::unordered_map<int, int> vertexOfPoint_;
  std::vector<int> openEdgeCurves_;
};

}  // namespace

int PendingLoop::CreateEntity(EntityStore& store, std::span<const OrientedId> pcurves,
                              bool isOuter) {
  PendingLoop loop;
  loop.isOuter = isOuter;
  for (const auto& [id, forward] : pcurves) {
    const auto* pcurve = store.Find<PCurveEntity>(id);
    // The edge curve must be made before the loop. An id that is really a status finds nothing and
    // is refused here too.
    if (pcurve == nullptr || !store.Find<CEdgeCurve>(pcurve->edgeCurve)) return status::kRefused;
    loop.elements.push_back({id, pcurve->edgeCurve, forward});
  }
  // The id is only reserved: the loop has no record in the stream, just its entity.
  return store.RegisterForShell(store.Geometry().TakeIds(), std::move(loop));
}

int QNRGEOMFace::CreateEntity(EntityStore& store, std::span<const int> loops, bool orientation,
                              const FaceStyle& style) {
  // Surface() takes the first loop without looking, so a face without loops must not come into
  // being.
  if (loops.empty()) return status::kNoLoops;
  if (!AreAll<PendingLoop>(store, loops)) return status::kNotALoop;
  QNRGEOMFace face;
  face.loops.assign(loops.begin(), loops.end());
  face.orientation = orientation;
  face.style = style;
  return store.RegisterForShell(store.Geometry().TakeIds(), std::move(face));
}

// Holds only for a face whose first loop has elements, which CollectLoops makes sure of before the
// assembler calls this.
int QNRGEOMFace::Surface(const EntityStore& store) const {
  const int pcurve = store.Find<PendingLoop>(loops.front())->elements.front().pcurve;
  return store.Find<PCurveEntity>(pcurve)->surface;
}

ShellOutcome AssembleShell(EntityStore& store, std::span<const OrientedId> faces, bool isSolid) {
  // The pending faces and loops are counted here too and must survive a failure. If 12 entities
  // were registered before and the attempt adds 5, only those 5 go.
  const std::size_t madeBefore = store.CountSinceMark();
  ShellOutcome outcome = ShellAssembler(store, faces, isSolid).Run();
  if (outcome.result < 0) store.DiscardEntitiesSinceMark(madeBefore);
  return outcome;
}

void FinishShell(EntityStore& store, std::span<const OrientedId> faces, bool succeeded) {
  for (const OrientedId& listed : faces) {
    const auto* face = store.Find<QNRGEOMFace>(listed.id);
    // Passes over ids that name no pending face, such as a status or a face listed twice and
    // already discarded.
    if (face == nullptr) continue;
    // The loops go first, because their ids are read from the face.
    for (const int loop : face->loops) store.Discard(loop);
    store.Discard(listed.id);
  }
  // Setting the mark puts the new shell out of reach of later rollbacks, so the pending entities
  // had to be discarded by hand above.
  if (succeeded)
    store.SetMark();
  else
    store.DiscardEntitiesSinceMark();
}

}  // namespace quilmora::writer
