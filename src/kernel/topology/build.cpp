// build.cpp: changes to topology that several operations share.
#include "kernel/topology/build.h"

#include <unordered_map>

#include "kernel/geometry/moved.h"
#include "kernel/store/attributes.h"

namespace quilmora::kernel {
namespace {

// Makes, copies, reverses, moves and erases topology in a store, keeping the links between parent
// and child in step. The Make functions create entities that hang on nothing yet, while the Add
// functions also append the new child to its parent's list. Entities that were there before are
// changed through Edit, Append or Erase, so that the journal can undo it. A copy goes from the
// outside in: body, regions and shells first, then faces with their loops and fins. Edges and
// vertices are made when first reached and found again in a map of originals to copies, so what
// was shared stays shared.
class BodyCopier {
 public:
  explicit BodyCopier(Store& store) : store_(store) {}

  const Body* Copy(const Body* body) {
    Body& copy = Twin(body, MakeBody(store_, body->type));
    for (const Region* region : body->regions) {
      // MakeBody has already given the copy its infinite void, so the first region is matched with
      // that one. Adding a region for each would leave the copy with one too many.
      const Region* regionCopy = region == body->regions.front()
                                     ? copy.regions.front()
                                     : &AddRegion(store_, &copy, region->solid);
      CopyAttributes(store_, region, regionCopy);
      for (const Shell* shell : region->shells) CopyShell(shell, regionCopy);
    }
    // Faces wait until every shell has its twin, because CopyFace only looks shells up and does
    // not make them. The shell copies start with empty face lists, which AttachFace fills here.
    for (const Face* face : FacesOf(body)) CopyFace(face);
    return &copy;
  }

 private:
  template <class T>
  T& Twin(const T* original, T& copy) {
    CopyAttributes(store_, original, &copy);
    copies_[original] = &copy;
    return copy;
  }

  template <class T>
  T* Known(const T* original) const {
    const auto found = copies_.find(original);
    // The cast holds because Twin only pairs an original with a copy of the same type.
    return found == copies_.end() ? nullptr : static_cast<T*>(found->second);
  }

  const Vertex* CopyOf(const Vertex* vertex) {
    // Null stands for the missing ends of a ring edge, for the vertex of a loop that has fins, and
    // for the acorn of a shell without one.
    if (vertex == nullptr) return nullptr;
    if (const Vertex* known = Known(vertex)) return known;
    return &Twin(vertex, MakeVertex(store_, vertex->position, vertex->tolerance));
  }

  // The copy's fin list starts empty and is filled by AddFin as the faces are copied. An edge
  // between two faces is made at the first fin and found at the second.
  Edge* CopyOf(const Edge* edge) {
    if (Edge* known = Known(edge)) return known;
    // The start is copied in a statement of its own because the order in which arguments are
    // evaluated is not fixed. If both ends are one vertex, the second call finds the copy that the
    // first made.
    const Vertex* start = CopyOf(edge->start);
    return &Twin(edge, MakeEdge(store_, edge->path, start, CopyOf(edge->end), edge->tolerance));
  }

  void CopyShell(const Shell* shell, const Region* region) {
    Shell& copy = Twin(shell, AddShell(store_, region));
    copy.acorn = CopyOf(shell->acorn);
    for (const Edge* edge : shell->wireEdges) {
      // The first call makes the edge and the next one finds it. Writing to it directly is fine,
      // since it is as new as the shell.
      CopyOf(edge)->wireShell = &copy;
      copy.wireEdges.push_back(CopyOf(edge));
    }
  }

  void CopyFace(const Face* face) {
    Face& copy = MakeFace(store_, face->surface, face->sense);
    CopyAttributes(store_, face, &copy);
    // On a sheet both lookups give the same shell, which then lists the face once as a back face
    // and once as a front face.
    AttachFace(store_, &copy, Known(face->back), Known(face->front));
    for (const Loop* loop : face->loops) {
      Loop& loopCopy = AddLoop(store_, &copy);
      CopyAttributes(store_, loop, &loopCopy);
      loopCopy.vertex = CopyOf(loop->vertex);
      // AddFin puts each fin at the end, so walking them in order keeps the loop's order.
      for (const Fin* fin : loop->fins)
        CopyAttributes(store_, fin,
                       &AddFin(store_, &loopCopy, CopyOf(fin->edge), fin->positive, fin->path));
    }
  }

  Store& store_;
  // Holds the body, shells, edges and vertices. Regions, faces, loops and fins are not entered, as
  // nothing looks them up.
  std::unordered_map<const Entity*, Entity*> copies_;
};

// The order and the fins must turn together, or the fins would no longer join end to start. Fins
// a, b, c become c, b, a: c now ends where it used to start, which is where b used to end and now
// starts.
void ReverseLoops(Store& store, const Face* face) {
  for (const Loop* loop : face->loops) {
    std::ranges::reverse(store.Edit(loop).fins);
    for (const Fin* fin : loop->fins) {
      Fin& turned = store.Edit(fin);
      turned.positive = !turned.positive;
      turned.path.forward = !turned.path.forward;
    }
  }
}

}  // namespace

Body& MakeBody(Store& store, PK_BODY_type_t type) {
  Body& body = store.Create<Body>();
  body.type = type;
  // Being added first, this region takes the first place, which is kept for the infinite void.
  AddRegion(store, &body, false);
  return body;
}

Region& AddRegion(Store& store, const Body* body, bool solid) {
  Region& region = store.Create<Region>();
  region.body = body;
  region.solid = solid;
  store.Append<&Body::regions>(body, &region);
  return region;
}

Shell& AddShell(Store& store, const Region* region) {
  Shell& shell = store.Create<Shell>();
  shell.region = region;
  store.Append<&Region::shells>(region, &shell);
  return shell;
}

// Neither shell may be null, since the face is appended to both.
void AttachFace(Store& store, const Face* face, const Shell* back, const Shell* front) {
  Face& attached = store.Edit(face);
  attached.back = back;
  attached.front = front;
  store.Append<&Shell::backFaces>(back, face);
  store.Append<&Shell::frontFaces>(front, face);
}

Vertex& MakeVertex(Store& store, const Vec3& position, double tolerance) {
  Vertex& vertex = store.Create<Vertex>();
  vertex.position = position;
  vertex.tolerance = tolerance;
  return vertex;
}

Edge& MakeEdge(Store& store, Path path, const Vertex* start, const Vertex* end, double tolerance) {
  Edge& edge = store.Create<Edge>();
  edge.path = std::move(path);
  edge.start = start;
  edge.end = end;
  edge.tolerance = tolerance;
  return edge;
}

Face& MakeFace(Store& store, SurfacePtr surface, bool sense) {
  Face& face = store.Create<Face>();
  face.surface = std::move(surface);
  face.sense = sense;
  return face;
}

Loop& AddLoop(Store& store, const Face* face) {
  Loop& loop = store.Create<Loop>();
  loop.face = face;
  store.Append<&Face::loops>(face, &loop);
  return loop;
}

Fin& AddFin(Store& store, const Loop* loop, const Edge* edge, bool positive, Path path) {
  Fin& fin = store.Create<Fin>();
  fin.loop = loop;
  fin.edge = edge;
  fin.positive = positive;
  fin.path = std::move(path);
  // Most loops have a few fins and most edges two: room for them at once, not by doubling.
  constexpr std::size_t kFinsOfALoop = 4, kFinsOfAnEdge = 2;
  store.Append<&Loop::fins>(loop, &fin, kFinsOfALoop);
  // The edge usually existed before the fin, so its list too grows through Append, which can be
  // undone.
  store.Append<&Edge::fins>(edge, &fin, kFinsOfAnEdge);
  return fin;
}

void ReverseFace(Store& store, const Face* face) {
  // Only the flag turns: the surface may be shared with copies of the face.
  store.Edit(face).sense = !face->sense;
  ReverseLoops(store, face);
}

// Faces and wire edges still point at the erased shells afterwards, so they need new ones before
// those links are followed again.
void ClearShells(Store& store, const Body* body) {
  for (const Shell* shell : ShellsOf(body)) store.Erase(shell);
  // Starts at 1 to spare the infinite void. Of three regions, two are erased and the list is cut
  // to one.
  for (std::size_t i = 1; i < body->regions.size(); ++i) store.Erase(body->regions[i]);
  store.Edit(body).regions.resize(1);
  store.Edit(body->regions.front()).shells.clear();
}

void DeleteBody(Store& store, const Body* body) {
  for (const Entity* member : MembersOf(body)) store.Erase(member);
}

const Body* CopyBody(Store& store, const Body* body) { return BodyCopier(store).Copy(body); }

void TransformBody(Store& store, const Body* body, const Transform& motion) {
  // Returning here keeps an identity from journalling a change to every entity.
  if (motion == Transform{}) return;
  // A fin's path must lie on its face's own surface object, so paths and surfaces all go through
  // this one mover.
  GeometryMover mover(motion);
  for (const Vertex* vertex : VerticesOf(body)) {
    Vertex& moved = store.Edit(vertex);
    moved.position = motion.Point(moved.position);
    // Tolerances are lengths: at scale 2, 0.001 becomes 0.002, while an exact 0 stays 0.
    moved.tolerance *= mover.Scale();
  }
  for (const Edge* edge : EdgesOf(body)) {
    Edge& moved = store.Edit(edge);
    moved.path = mover.Move(moved.path);
    moved.tolerance *= mover.Scale();
    for (const Fin* fin : edge->fins)
      if (fin->path) store.Edit(fin).path = mover.Move(fin->path);
  }
  for (const Face* face : FacesOf(body)) {
    const GeometryMover::MovedSurface surface = mover.Move(face->surface);
    Face& moved = store.Edit(face);
    moved.surface = surface.surface;
    // If the moved surface's normal is flipped, the sense flips with it and the face's normal
    // keeps its side: true with a flip gives false. ReverseFace would not do for a mirror below,
    // as it would turn the sense once more.
    moved.sense = moved.sense != surface.flipped;
    // A mirror puts the face on the right of its fins.
    if (mover.Reflects()) ReverseLoops(store, face);
  }
}

Instance& AddInstance(Store& store, const Assembly* assembly, const Entity* part,
                      std::optional<Transform> placement) {
  Instance& instance = store.Create<Instance>();
  instance.assembly = assembly;
  instance.part = part;
  // Without a placement the pointer stays null, which means the identity. One that is given gets
  // an entity of its own, even if it is the identity.
  if (placement) {
    Placement& own = store.Create<Placement>();
    own.transform = *placement;
    own.inInstance = true;
    instance.placement = &own;
  }
  store.Append<&Assembly::instances>(assembly, &instance);
  return instance;
}

}  // namespace quilmora::kernel
