// prepare.cpp: the splits at poles and seams, and of closed edges.
#include "translation/tree/prepare.h"

#include <unordered_map>
#include <unordered_set>

#include "translation/kernel_calls.h"

namespace quilmora::translation {
namespace {

// Parameters this close, as a fraction of their period, count as equal.
constexpr double kSameParameter = 1e-7;

PK_SURF_t SurfaceOf(PK_FACE_t face) {
  PK_SURF_t surface = PK_ENTITY_null;
  PK_FACE_ask_oriented_surf(face, &surface, nullptr);
  return surface;
}

// Tells `split` of an edge's new piece, if there is one.
PK_ERROR_code_t SplitEdge(PK_EDGE_t edge, double t, const SplitFn& split) {
  PK_EDGE_t piece = PK_ENTITY_null;
  const PK_ERROR_code_t error = PK_EDGE_split_at_param(edge, t, nullptr, &piece);
  if (error == PK_ERROR_no_errors && piece && split) split(piece, edge);
  return error;
}

// A loop of one edge too small to split cannot be written: its face goes, and a neighbour grows
// over the hole, or the body stays as it was.
void DeleteFacesLoopedBy(PK_EDGE_t edge) {
  for (const PK_FIN_t fin : AskList(PK_EDGE_ask_fins, edge)) {
    const PK_LOOP_t loop = Ask(PK_FIN_ask_loop, fin);
    if (AskList(PK_LOOP_ask_fins, loop).size() != 1) continue;
    const PK_FACE_t face = Ask(PK_LOOP_ask_face, loop);
    if (!face) continue;
    ScopedMark mark;
    for (const PK_FACE_heal_t heal : {PK_FACE_heal_grow, PK_FACE_heal_shrink, PK_FACE_heal_cap}) {
      if (PK_FACE_delete(face, heal) != PK_ERROR_no_errors) continue;
      mark.Commit();
      return;
    }
  }
}

// Splits the face, telling `split` of its new pieces and of its new edges: the pieces of its old
// edges share their curves, and the others run across it. Returns the new faces.
std::vector<PK_FACE_t> SplitFace(PK_FACE_t face, double param, int direction,
                                 const SplitFn& split) {
  const std::vector<PK_EDGE_t> before =
      split ? AskList(PK_FACE_ask_edges, face) : std::vector<PK_EDGE_t>{};
  std::vector<PK_FACE_t> pieces = AskList(PK_FACE_split_at_param, face, param, direction);
  if (!split) return pieces;
  // A band cut once stays one face: its new edges are told even where no face is new.
  std::unordered_map<PK_CURVE_t, PK_EDGE_t> byCurve;
  const std::unordered_set<PK_EDGE_t> old(before.begin(), before.end());
  for (const PK_EDGE_t edge : before)
    if (const PK_CURVE_t curve = Ask(PK_EDGE_ask_curve, edge)) byCurve.emplace(curve, edge);
  std::unordered_set<PK_EDGE_t> told;
  for (const PK_FACE_t piece : pieces) split(piece, face);
  pieces.push_back(face);
  for (const PK_FACE_t piece : pieces)
    for (const PK_EDGE_t edge : AskList(PK_FACE_ask_edges, piece)) {
      if (old.contains(edge) || !told.insert(edge).second) continue;
      const auto from = byCurve.find(Ask(PK_EDGE_ask_curve, edge));
      split(edge, from == byCurve.end() ? face : from->second);
    }
  pieces.pop_back();
  return pieces;
}

void SplitEdgesAtPoles(PK_FACE_t face, const SplitFn& split) {
  const PK_SURF_t surface = SurfaceOf(face);
  if (Ask(PK_ENTITY_ask_class, surface) != PK_CLASS_sphere) return;
  for (const PK_UV_t pole : {PK_UV_t{0, kPi / 2}, PK_UV_t{0, -kPi / 2}}) {
    const PK_TOPOL_t found = Ask(PK_FACE_contains_vectors, face, 1, &pole);
    if (!found || Ask(PK_ENTITY_ask_class, found) != PK_CLASS_edge) continue;
    const auto point = Ask<PK_VECTOR_t>(PK_SURF_eval, surface, pole);
    const auto t = Ask<double>(PK_CURVE_parameterise_vector, Ask(PK_EDGE_ask_curve, found), point);
    SplitEdge(found, t, split);
  }
}

void SplitPeriodicFace(PK_FACE_t face, int axis, const SplitFn& split) {
  PK_PARAM_sf_t params[2]{};
  PK_SURF_ask_params(SurfaceOf(face), params);
  if (params[axis].periodic != PK_PARAM_periodic_yes) return;
  const Interval period = FromKernel(params[axis].range);
  const Interval used = FromKernel(Ask<PK_UVBOX_t>(PK_FACE_find_uvbox, face))[axis];
  const double slack = kSameParameter * period.Length();
  const bool isFull = used.Length() > period.Length() - slack;
  if (!isFull && !used.Contains(period.high, -slack)) return;

  const int direction = axis == 0 ? PK_PARAM_direction_u : PK_PARAM_direction_v;
  std::vector<PK_FACE_t> pieces = SplitFace(face, period.low, direction, split);
  if (!isFull) return;
  // Cut once, a band meets itself along the cut.
  pieces.push_back(face);
  for (const PK_FACE_t piece : pieces) SplitFace(piece, period.Middle(), direction, split);
}

void SplitIfClosed(PK_EDGE_t edge, const SplitFn& split) {
  const PK_EDGE_type_t type = Ask(PK_EDGE_ask_type, edge);
  if (type == PK_EDGE_type_open) return;
  const auto splitAt = [&](double fraction) {
    const Interval range = FromKernel(Ask<PK_CURVE_use_t>(PK_EDGE_ask_geometry, edge).interval);
    return SplitEdge(edge, range.At(fraction), split);
  };
  if (type == PK_EDGE_type_ring && splitAt(0) == PK_ERROR_cant_split_edge)
    return DeleteFacesLoopedBy(edge);
  // The kernel may leave an edge too short to halve whole without an error: it is still closed.
  if (splitAt(0.5) == PK_ERROR_cant_split_edge || Ask(PK_EDGE_ask_type, edge) != PK_EDGE_type_open)
    DeleteFacesLoopedBy(edge);
}

}  // namespace

void PrepareBrep(PK_BODY_t body, const SplitFn& split) {
  PK_TOPOL_delete_redundant(body);
  const std::vector<PK_FACE_t> faces = AskList(PK_BODY_ask_faces, body);
  // What the splits ask of the faces is found on several threads first, and holds for each face
  // until it or its boundary is split.
  PK_FACE_prepare_domains(CountOf(faces), faces.data());
  for (const PK_FACE_t face : faces) SplitEdgesAtPoles(face, split);
  for (const int axis : {0, 1})
    for (const PK_FACE_t face : AskList(PK_BODY_ask_faces, body))
      SplitPeriodicFace(face, axis, split);
  for (const PK_EDGE_t edge : AskList(PK_BODY_ask_edges, body)) SplitIfClosed(edge, split);
}

void SplitClosedWireEdges(PK_BODY_t body, const SplitFn& split) {
  for (const PK_EDGE_t edge : AskList(PK_BODY_ask_edges, body)) {
    const PK_CLASS_t kind = Ask<PK_CURVE_use_t>(PK_EDGE_ask_geometry, edge).curve_class;
    if (kind != PK_CLASS_circle && kind != PK_CLASS_ellipse) SplitIfClosed(edge, split);
  }
}

}  // namespace quilmora::translation
