// topology_calls.cpp: the entry points that walk a body and measure it.
#include <quilmora/kernel/topology.h>

#include "kernel/api/guard.h"
#include "kernel/topology/extent.h"
#include "kernel/topology/measure.h"

using namespace quilmora;
using namespace quilmora::kernel;

namespace {

// list(entity) gives the entities whose tags are asked for.
template <class T, class List>
PK_ERROR_code_t AskList(Tag tag, int* count, Tag** tags, List&& list) {
  return InSession([&](Session& session) {
    Out(count);
    // The array is cleared before the entity is looked up, so a lookup that throws leaves a null
    // pointer here and not the caller's old one. `tags` itself may be null.
    if (tags) *tags = nullptr;
    // std::invoke lets `list` be a pointer to a data member, such as &Body::regions, as well as a
    // function or a lambda.
    GiveTags(std::invoke(list, session.Get<T>(tag)), count, tags);
  });
}

// Shared by fins and edges: PathOf has to accept a T and give its curve, the range on it and the
// direction flag.
template <class T>
PK_ERROR_code_t AskGeometry(Tag tag, PK_CURVE_use_t* use) {
  return Guarded([&](Session& session) {
    PK_CURVE_use_t& result = Out(use);
    const auto [curve, range, forward] = PathOf(session.Get<T>(tag));
    // The two points are the curve's at range.low and range.high, in that order whatever `forward`
    // says, so a caller that wants them in the direction of travel has to apply the flag itself.
    result = {session.TagOf(curve),
              curve->Class(),
              ToC(range),
              {ToC(curve->Point(range.low)), ToC(curve->Point(range.high))},
              forward};
  });
}

// An empty box is refused before the result is touched, so it becomes an error and never a box
// with meaningless corners.
void GiveBox(const Box3& box, PK_BOX_t* result) {
  Require(!box.IsEmpty(), PK_ERROR_mass_eq_0, "there is nothing to put a box round");
  Arg(result) = {ToC(box.low), ToC(box.high)};
}

// What the two numbers mean depends on what was measured: volume and area for a solid body, area
// and boundary length for a face or any other body with faces, length and 0 for a body without
// faces.
struct MassProperties {
  double amount, periphery;
};

// With laminarOnly, just the edges with a single fin count, which leaves out those where faces
// meet. Two unit squares joined along one side then give 6: eight sides, less the two that
// coincide in the shared edge.
double BoundaryLength(FaceSpan faces, bool laminarOnly) {
  double length = 0;
  for (const Edge* edge : EdgesOf(faces))
    if (!laminarOnly || edge->fins.size() == 1) length += EdgeLength(edge);
  return length;
}

// Measures one face or one body; any other entity is an error. `withPeriphery` spares the boundary
// walk when nobody asked for it, but a solid's area is returned regardless, since Measure gives it
// along with the volume.
MassProperties MassOf(Session& session, const Entity* entity, Accuracy accuracy,
                      bool withPeriphery) {
  const Face* face = As<Face>(entity);
  const Body* body = As<Body>(entity);
  Require(face || body, PK_ERROR_wrong_entity, "only bodies and faces are measured");
  const std::vector<const Face*> faces = face ? std::vector{face} : FacesOf(body);
  // A lone face always makes a list of one, so only a body gets here and `body` is not null. Its
  // measure is the total length of its edges, which is 0 if it has none.
  if (faces.empty()) {
    double length = 0;
    for (const Edge* edge : EdgesOf(body)) length += EdgeLength(edge);
    return {length, 0};
  }
  // An export measures each body beside meshing it, after its faces were found ahead for output.
  std::vector<std::shared_ptr<const FaceDomain>> kept;
  std::vector<const FaceDomain*> domains;
  // `domains` runs parallel to `faces`, with null where nothing was found ahead. `kept` shares
  // ownership of each domain until Measure returns; without it the raw pointers could outlive what
  // they point to.
  for (const Face* each : faces) {
    const Session::FaceAhead* ahead = session.AheadOf(each);
    kept.push_back(ahead ? ahead->domain : nullptr);
    domains.push_back(kept.back().get());
  }
  const Measures measures = Measure(faces, domains, accuracy);
  if (body && body->type == PK_BODY_type_solid) return {measures.volume, measures.area};
  // A sheet's boundary is its laminar edges alone, but a face measured by itself is bounded by all
  // its edges, including those it shares with neighbours. Hence the flag is true just for a body.
  return {measures.area, withPeriphery ? BoundaryLength(faces, body != nullptr) : 0};
}

}  // namespace

PK_ERROR_code_t PK_BODY_ask_type(PK_BODY_t body, PK_BODY_type_t* type) {
  return Asking<Body>(body, type, &Body::type);
}

PK_ERROR_code_t PK_BODY_ask_regions(PK_BODY_t body, int* n_regions, PK_REGION_t** regions) {
  return AskList<Body>(body, n_regions, regions, &Body::regions);
}

PK_ERROR_code_t PK_BODY_ask_shells(PK_BODY_t body, int* n_shells, PK_SHELL_t** shells) {
  return AskList<Body>(body, n_shells, shells, ShellsOf);
}

PK_ERROR_code_t PK_BODY_ask_faces(PK_BODY_t body, int* n_faces, PK_FACE_t** faces) {
  return AskList<Body>(body, n_faces, faces, FacesOf);
}

PK_ERROR_code_t PK_BODY_ask_loops(PK_BODY_t body, int* n_loops, PK_LOOP_t** loops) {
  return AskList<Body>(body, n_loops, loops, LoopsOf);
}

PK_ERROR_code_t PK_BODY_ask_edges(PK_BODY_t body, int* n_edges, PK_EDGE_t** edges) {
  // EdgesOf is overloaded for bodies and for spans of faces, so its bare name cannot be deduced as
  // the template argument; the lambda picks the overload.
  return AskList<Body>(body, n_edges, edges, [](const Body* asked) { return EdgesOf(asked); });
}

PK_ERROR_code_t PK_BODY_ask_vertices(PK_BODY_t body, int* n_vertices, PK_VERTEX_t** vertices) {
  return AskList<Body>(body, n_vertices, vertices, VerticesOf);
}

PK_ERROR_code_t PK_REGION_ask_body(PK_REGION_t region, PK_BODY_t* body) {
  return Asking<Region>(region, body, [](const Region* asked) { return asked->body->tag; });
}

PK_ERROR_code_t PK_REGION_is_solid(PK_REGION_t region, bool* is_solid) {
  return Asking<Region>(region, is_solid, &Region::solid);
}

PK_ERROR_code_t PK_SHELL_ask_region(PK_SHELL_t shell, PK_REGION_t* region) {
  return Asking<Shell>(shell, region, [](const Shell* asked) { return asked->region->tag; });
}

// The two arrays match index by index: back faces come first with false, then front faces with
// true. A face that is in both lists of the shell appears twice, once with each flag.
PK_ERROR_code_t PK_SHELL_ask_oriented_faces(PK_SHELL_t shell, int* n_faces, PK_FACE_t** faces,
                                            bool** orientations) {
  return AskList<Shell>(shell, n_faces, faces, [&](const Shell* asked) {
    std::vector<const Face*> all = asked->backFaces;
    all.insert(all.end(), asked->frontFaces.begin(), asked->frontFaces.end());
    std::vector<bool> inward(asked->backFaces.size(), false);
    // resize fills only the added places, so two back and three front faces give false, false,
    // true, true, true.
    inward.resize(all.size(), true);
    if (orientations) *orientations = NewArray(inward);
    return all;
  });
}

PK_ERROR_code_t PK_FACE_ask_body(PK_FACE_t face, PK_BODY_t* body) {
  return Asking<Face>(face, body, [](const Face* asked) { return BodyOf(asked)->tag; });
}

PK_ERROR_code_t PK_FACE_ask_loops(PK_FACE_t face, int* n_loops, PK_LOOP_t** loops) {
  return AskList<Face>(face, n_loops, loops, &Face::loops);
}

PK_ERROR_code_t PK_FACE_ask_edges(PK_FACE_t face, int* n_edges, PK_EDGE_t** edges) {
  return AskList<Face>(face, n_edges, edges, [](const Face* asked) {
    return EdgesOf({&asked, 1});
  });
}

PK_ERROR_code_t PK_FACE_ask_oriented_surf(PK_FACE_t face, PK_SURF_t* surf, bool* sense) {
  return Making(surf, [&](Session& session) {
    const Face* asked = session.Get<Face>(face);
    if (sense) *sense = asked->sense;
    // Curves and surfaces get their tags through the session, unlike topological entities, whose
    // tag is read straight from the object.
    return session.TagOf(asked->surface);
  });
}

PK_ERROR_code_t PK_LOOP_ask_type(PK_LOOP_t loop, PK_LOOP_type_t* type) {
  return Asking<Loop>(loop, type, LoopType);
}

PK_ERROR_code_t PK_LOOP_ask_face(PK_LOOP_t loop, PK_FACE_t* face) {
  return Asking<Loop>(loop, face, [](const Loop* asked) { return asked->face->tag; });
}

PK_ERROR_code_t PK_LOOP_ask_fins(PK_LOOP_t loop, int* n_fins, PK_FIN_t** fins) {
  return AskList<Loop>(loop, n_fins, fins, &Loop::fins);
}

// Gives the edges in the order of the loop's fins, with an edge that the loop runs along twice
// listed once.
PK_ERROR_code_t PK_LOOP_ask_edges(PK_LOOP_t loop, int* n_edges, PK_EDGE_t** edges) {
  return AskList<Loop>(loop, n_edges, edges, [](const Loop* asked) {
    std::vector<const Edge*> found;
    for (const Fin* fin : asked->fins) {
      const Fin* partner = Partner(fin);
      // When both fins of an edge lie in this loop, the positive one stands for it and the other
      // is passed over. A loop of four fins, two of them on one edge, so gives three edges. A fin
      // without a partner, or with its partner in another loop, always counts.
      if (fin->positive || !partner || partner->loop != asked) found.push_back(fin->edge);
    }
    return found;
  });
}

PK_ERROR_code_t PK_FIN_ask_edge(PK_FIN_t fin, PK_EDGE_t* edge) {
  return Asking<Fin>(fin, edge, [](const Fin* asked) { return asked->edge->tag; });
}

PK_ERROR_code_t PK_FIN_ask_loop(PK_FIN_t fin, PK_LOOP_t* loop) {
  return Asking<Fin>(fin, loop, [](const Fin* asked) { return asked->loop->tag; });
}

PK_ERROR_code_t PK_FIN_is_positive(PK_FIN_t fin, bool* is_positive) {
  return Asking<Fin>(fin, is_positive, &Fin::positive);
}

PK_ERROR_code_t PK_FIN_ask_geometry(PK_FIN_t fin, PK_CURVE_use_t* use) {
  return AskGeometry<Fin>(fin, use);
}

PK_ERROR_code_t PK_EDGE_ask_type(PK_EDGE_t edge, PK_EDGE_type_t* type) {
  return Asking<Edge>(edge, type, [](const Edge* asked) {
    // The start has to be tested first: a ring has no vertices, and comparing two null ends would
    // call it closed.
    if (!asked->start) return PK_EDGE_type_ring;
    return asked->start == asked->end ? PK_EDGE_type_closed : PK_EDGE_type_open;
  });
}

PK_ERROR_code_t PK_EDGE_ask_body(PK_EDGE_t edge, PK_BODY_t* body) {
  return Asking<Edge>(edge, body, [](const Edge* asked) { return BodyOf(asked)->tag; });
}

PK_ERROR_code_t PK_EDGE_ask_fins(PK_EDGE_t edge, int* n_fins, PK_FIN_t** fins) {
  return AskList<Edge>(edge, n_fins, fins, &Edge::fins);
}

PK_ERROR_code_t PK_EDGE_ask_vertices(PK_EDGE_t edge, PK_VERTEX_t vertices[2]) {
  return InSession([&](Session& session) {
    const Edge* asked = session.Get<Edge>(edge);
    // A ring edge has no vertices to read a tag from, which is why these go through TagOrNull and
    // not `->tag`.
    Arg(vertices) = TagOrNull(asked->start);
    vertices[1] = TagOrNull(asked->end);
  });
}

PK_ERROR_code_t PK_EDGE_ask_curve(PK_EDGE_t edge, PK_CURVE_t* curve) {
  return Making(curve, [&](Session& session) {
    return session.TagOf(PathOf(session.Get<Edge>(edge)).curve);
  });
}

PK_ERROR_code_t PK_EDGE_ask_geometry(PK_EDGE_t edge, PK_CURVE_use_t* use) {
  return AskGeometry<Edge>(edge, use);
}

PK_ERROR_code_t PK_EDGE_ask_precision(PK_EDGE_t edge, double* tolerance) {
  return Asking<Edge>(edge, tolerance, &Edge::tolerance);
}

PK_ERROR_code_t PK_VERTEX_ask_point(PK_VERTEX_t vertex, PK_POINT_t* point) {
  return Making(point,
                [&](Session& session) { return session.PointOf(session.Get<Vertex>(vertex)); });
}

// Faces and edges are boxed by themselves through an Extent; any other entity is handed to GetPart
// and boxed as a part.
PK_ERROR_code_t PK_TOPOL_find_box(PK_TOPOL_t topol, PK_BOX_t* box) {
  return InSession([&](Session& session) {
    const Entity* entity = session.GetEntity(topol);
    Extent extent;
    if (const Face* face = As<Face>(entity)) {
      extent.Add(FaceSpan{&face, 1});
    } else if (const Edge* edge = As<Edge>(entity)) {
      extent.Add(edge);
    } else {
      return GiveBox(PartBox(session.GetPart(topol), false), box);
    }
    GiveBox(extent.Box(), box);
  });
}

PK_ERROR_code_t PK_PART_find_face_box(PK_PART_t part, PK_BOX_t* box) {
  return InSession([&](Session& session) { GiveBox(PartBox(session.GetPart(part), true), box); });
}

PK_ERROR_code_t PK_TOPOL_eval_mass_props(int n_topols, const PK_TOPOL_t topols[], double accuracy,
                                         double* amount, double* periphery) {
  return InSession([&](Session& session) {
    // The requested accuracy chooses between two settings and is not a tolerance to be met: 0.99
    // measures roughly, 0.995 and 1 finely.
    constexpr double kFineFrom = 0.995;
    MassProperties sum{};
    // Entities are added up independently, so one that is listed twice counts twice.
    for (const Tag tag : ArrayArg(n_topols, topols)) {
      const MassProperties own =
          MassOf(session, session.GetEntity(tag),
                 accuracy >= kFineFrom ? Accuracy::kFine : Accuracy::kRough, periphery != nullptr);
      sum = {sum.amount + own.amount, sum.periphery + own.periphery};
    }
    // Both sums are written before the checks below, so a call that fails on them still leaves its
    // zero or non-finite sums with the caller.
    if (amount) *amount = sum.amount;
    if (periphery) *periphery = sum.periphery;
    // One test covers both sums, since a NaN or an infinity in either makes their total
    // non-finite. It has to precede the test for zero, which a NaN would pass.
    Require(std::isfinite(sum.amount + sum.periphery), PK_ERROR_bad_geometry,
            "the geometry cannot be measured");
    Require(sum.amount != 0, PK_ERROR_mass_eq_0, "there is nothing to measure");
  });
}
