// scan.cpp: faces as trimmed surfaces, then the edges and shells that join them.
#include "translation/tree/scan.h"

#include <unordered_map>

#include "nurbs/edit.h"
#include "translation/kernel_calls.h"
#include "translation/tree/fin_pcurves.h"

namespace quilmora::translation {
namespace {

// How far a trimmed surface may stray from its face, in metres: the aim, the most that is no
// loss, and what is still better than a hole in the body.
constexpr double kFine = 1e-6, kFair = 1e-5, kCoarse = 1e-4;
// A torus with a smaller radius than this goes as a spline.
constexpr double kSmallestTorusRadius = 1e-6;

TypeCode TypeOfSurface(PK_SURF_t surface) {
  switch (Ask(PK_ENTITY_ask_class, surface)) {
    case PK_CLASS_plane:
      return TypeCode::kPlane;
    case PK_CLASS_cyl:
      return TypeCode::kCylinder;
    case PK_CLASS_cone:
      return TypeCode::kCone;
    case PK_CLASS_sphere:
      return TypeCode::kSphere;
    case PK_CLASS_torus: {
      const auto torus = Ask<PK_TORUS_sf_t>(PK_TORUS_ask, surface);
      const double radius = std::min(std::abs(torus.major_radius), torus.minor_radius);
      return radius < kSmallestTorusRadius ? TypeCode::kBSurface : TypeCode::kTorus;
    }
    default:
      return TypeCode::kBSurface;
  }
}

// False if the face parts from its own edges.
bool CheckFace(PK_FACE_t face) {
  constexpr int kMostFaults = 16;
  const auto faults = AskList<PK_check_fault_t>(PK_FACE_check, face, kMostFaults);
  return std::ranges::count(faults, PK_check_state_apart, &PK_check_fault_t::state) == 0;
}

bool BuildContours(CPsSurface& face, std::span<const PK_FACE_trim_curve_t> curves) {
  std::vector<PK_LOOP_t> loops;
  for (const PK_FACE_trim_curve_t& curve : curves) {
    const PK_LOOP_t loop = Ask(PK_FIN_ask_loop, curve.fin);
    if (loops.empty() || loop != loops.back()) {
      loops.push_back(loop);
      face.contours.emplace_back();
    }
    std::optional<nurbs::Curve> pcurve =
        GetBCurve(Ask<PK_SPCURVE_sf_t>(PK_SPCURVE_ask, curve.spcurve).curve, 1);
    if (!pcurve) return false;
    const bool positive = Ask<bool>(PK_FIN_is_positive, curve.fin);
    face.contours.back().edges.push_back(
        {curve.fin, 0, positive, positive ? std::move(*pcurve) : nurbs::Reversed(*pcurve)});
  }
  if (loops.size() < 2) return !loops.empty();
  const auto outer = std::ranges::find(loops, Ask(PK_FACE_find_outer_loop, face.tag));
  if (outer == loops.end()) return false;
  const auto contour = face.contours.begin() + (outer - loops.begin());
  std::rotate(face.contours.begin(), contour, contour + 1);
  return true;
}

std::optional<CPsSurface> TrimmedSurface(PK_FACE_t tag, TypeCode type, double tolerance) {
  CPsSurface face{.tag = tag, .type = type, .isCoarse = tolerance > kFair};
  const int form = type == TypeCode::kBSurface ? PK_FACE_surf_form_bsurf : PK_FACE_surf_form_own;
  const auto curves = AskList<PK_FACE_trim_curve_t>(PK_FACE_output_surf_trimmed, tag, form,
                                                    tolerance, &face.surface, &face.sense);
  if (!BuildContours(face, curves)) return std::nullopt;
  face.box = FromKernel(Ask<PK_UVBOX_t>(PK_FACE_find_uvbox, tag));
  return face;
}

// The face's own surface where V5 holds its kind, else a spline over the face's box; null if none
// can be made.
PK_SURF_t UntrimmedSurface(PK_SURF_t own, TypeCode type, const UvBox& box) {
  if (type != TypeCode::kBSurface || Ask(PK_ENTITY_ask_class, own) == PK_CLASS_bsurf) return own;
  // Room for the projected fins to stray past the face's box.
  constexpr double kExtension = 0.05;
  const PK_SURF_t extended = Ask(PK_SURF_extend, own, kExtension);
  if (!extended) return PK_ENTITY_null;
  for (const double tolerance : {kFine, kFair, kCoarse})
    if (const PK_SURF_t spline = Ask(PK_SURF_make_bsurf, extended, ToKernel(box), tolerance))
      return spline;
  return PK_ENTITY_null;
}

// For a face whose trimmed output fails: its fins' edges projected onto the untrimmed surface.
std::optional<CPsSurface> UntrimmedFace(PK_FACE_t tag, PK_SURF_t own, bool sense, TypeCode type) {
  CPsSurface face{.tag = tag, .type = type, .sense = sense};
  face.box = FromKernel(Ask<PK_UVBOX_t>(PK_FACE_find_uvbox, tag));
  face.surface = UntrimmedSurface(own, type, face.box);
  if (!face.surface) return std::nullopt;
  std::vector<PK_LOOP_t> loops = AskList(PK_FACE_ask_loops, tag);
  const PK_LOOP_t outer = loops.size() == 1 ? loops.front() : Ask(PK_FACE_find_outer_loop, tag);
  const auto first = std::ranges::find(loops, outer);
  if (first == loops.end()) return std::nullopt;
  std::rotate(loops.begin(), first, first + 1);
  for (const PK_LOOP_t loop : loops) {
    CPsContour contour;
    for (const PK_FIN_t fin : AskList(PK_LOOP_ask_fins, loop)) {
      std::optional<FinPCurve> made = MakeFinPCurve(fin, face.surface, face.box);
      if (!made) return std::nullopt;
      face.isCoarse |= made->isFitted;
      contour.edges.push_back(
          {fin, 0, Ask<bool>(PK_FIN_is_positive, fin), std::move(made->pcurve)});
    }
    if (!contour.edges.empty()) face.contours.push_back(std::move(contour));
  }
  if (face.contours.empty()) return std::nullopt;
  return face;
}

std::optional<CPsSurface> MakeSurface(PK_FACE_t tag) {
  PK_SURF_t surface = PK_ENTITY_null;
  bool sense = true;
  if (PK_FACE_ask_oriented_surf(tag, &surface, &sense) || !CheckFace(tag)) return std::nullopt;
  const TypeCode type = TypeOfSurface(surface);
  for (const double tolerance : {kFine, kFair, kCoarse})
    if (auto face = TrimmedSurface(tag, type, tolerance)) return face;
  return UntrimmedFace(tag, surface, sense, type);
}

void RegisterCoedges(CPsBrep& body) {
  // Each edge but a seam or a sheet's border has two fins: sized once, not grown and rehashed
  // through a plate's thousands of holes.
  std::size_t finCount = 0;
  for (const CPsSurface& surface : body.surfaces)
    for (const CPsContour& contour : surface.contours) finCount += contour.edges.size();
  std::unordered_map<PK_EDGE_t, std::size_t> indices;
  indices.reserve(finCount / 2 + 1);
  body.edges.reserve(finCount / 2 + 1);
  for (std::size_t s = 0; s < body.surfaces.size(); ++s) {
    std::vector<CPsContour>& contours = body.surfaces[s].contours;
    for (std::size_t c = 0; c < contours.size(); ++c) {
      for (std::size_t e = 0; e < contours[c].edges.size(); ++e) {
        CPsEdgeBrep& fin = contours[c].edges[e];
        const PK_EDGE_t edge = Ask(PK_FIN_ask_edge, fin.tag);
        const auto [entry, isNew] = indices.try_emplace(edge, body.edges.size());
        if (isNew) body.edges.push_back({edge, {}});
        fin.edge = entry->second;
        std::vector<FinPlace>& fins = body.edges[fin.edge].fins;
        fins.insert(fin.positive ? fins.begin() : fins.end(), {s, c, e});
      }
    }
  }
}

// Only the outer shell's box holds all the others.
void PutOuterShellFirst(const CPsBrep& body, CPsLump& lump) {
  if (lump.size() < 2) return;
  std::vector<double> sizes;
  for (const CPsShell& shell : lump) {
    Box3 box;
    for (const std::size_t face : shell)
      box.Add(FromKernel(Ask<PK_BOX_t>(PK_TOPOL_find_box, body.surfaces[face].tag)));
    sizes.push_back(box.Diagonal());
  }
  std::swap(lump.front(), lump[std::ranges::max_element(sizes) - sizes.begin()]);
}

void GatherLumps(CPsBrep& body) {
  std::unordered_map<PK_FACE_t, std::size_t> unplaced;
  for (std::size_t i = 0; i < body.surfaces.size(); ++i) unplaced.emplace(body.surfaces[i].tag, i);

  const bool isSolid = body.type == TypeCode::kSolid;
  std::unordered_map<PK_REGION_t, std::size_t> lumpOfRegion;
  for (const PK_SHELL_t tag : AskList(PK_BODY_ask_shells, body.tag)) {
    const PK_REGION_t region = Ask(PK_SHELL_ask_region, tag);
    if (isSolid && !Ask<bool>(PK_REGION_is_solid, region)) continue;
    int count = 0;
    PK_FACE_t* faces = nullptr;
    PK_SHELL_ask_oriented_faces(tag, &count, &faces, nullptr);
    // A sheet's face is listed once for each of its sides.
    CPsShell shell;
    for (const PK_FACE_t face : TakeArray(count, faces))
      if (const auto entry = unplaced.extract(face)) shell.push_back(entry.mapped());
    if (shell.empty()) continue;
    const std::size_t next = body.lumps.size();
    const std::size_t lump = isSolid ? lumpOfRegion.try_emplace(region, next).first->second : next;
    if (lump == next) body.lumps.emplace_back();
    body.lumps[lump].push_back(std::move(shell));
  }
  for (CPsLump& lump : body.lumps) PutOuterShellFirst(body, lump);
  for (const auto& [face, index] : unplaced) body.problemFaces.push_back(face);
}

PK_SURF_t OwnSurface(PK_FACE_t face) {
  PK_SURF_t surface = PK_ENTITY_null;
  PK_FACE_ask_oriented_surf(face, &surface, nullptr);
  return surface;
}

// The copy's fins by the original face's, in the kernel's order of loops and fins; empty if the
// faces' loops differ.
std::unordered_map<PK_FIN_t, PK_FIN_t> PairFins(PK_FACE_t original, PK_FACE_t copy) {
  std::unordered_map<PK_FIN_t, PK_FIN_t> pairs;
  const std::vector<PK_LOOP_t> from = AskList(PK_FACE_ask_loops, original),
                               to = AskList(PK_FACE_ask_loops, copy);
  if (from.size() != to.size()) return {};
  for (std::size_t l = 0; l < from.size(); ++l) {
    const std::vector<PK_FIN_t> fins = AskList(PK_LOOP_ask_fins, from[l]),
                                copies = AskList(PK_LOOP_ask_fins, to[l]);
    if (fins.size() != copies.size()) return {};
    for (std::size_t f = 0; f < fins.size(); ++f) pairs.emplace(fins[f], copies[f]);
  }
  return pairs;
}

}  // namespace

std::optional<CPsBrep> ScanMovedCopy(const CPsBrep& original, PK_BODY_t copy, PK_TRANSF_t move) {
  const std::vector<PK_FACE_t> from = AskList(PK_BODY_ask_faces, original.tag),
                               to = AskList(PK_BODY_ask_faces, copy);
  if (from.size() != to.size()) return std::nullopt;
  std::unordered_map<PK_FACE_t, PK_FACE_t> faces;
  for (std::size_t i = 0; i < from.size(); ++i) faces.emplace(from[i], to[i]);

  CPsBrep body{.tag = copy, .type = original.type};
  for (const PK_FACE_t face : original.problemFaces) body.problemFaces.push_back(faces.at(face));
  for (const CPsSurface& scanned : original.surfaces) {
    CPsSurface& face = body.surfaces.emplace_back(scanned);
    face.tag = faces.at(scanned.tag);
    const std::unordered_map<PK_FIN_t, PK_FIN_t> fins = PairFins(scanned.tag, face.tag);
    for (CPsContour& contour : face.contours)
      for (CPsEdgeBrep& fin : contour.edges) {
        const auto found = fins.find(fin.tag);
        if (found == fins.end()) return std::nullopt;
        fin.tag = found->second;
      }
    // A rigid move keeps the surface's parameters, so the pcurves stand. The face's own surface
    // was moved with the copy; a spline that covers it is moved here.
    if (scanned.surface == OwnSurface(scanned.tag))
      face.surface = OwnSurface(face.tag);
    else if (PK_GEOM_transform(scanned.surface, move, &face.surface) != PK_ERROR_no_errors)
      return std::nullopt;
  }
  RegisterCoedges(body);
  GatherLumps(body);
  return body;
}

std::optional<CPsSurface> ScanUntrimmedFace(PK_FACE_t face) {
  PK_SURF_t surface = PK_ENTITY_null;
  bool sense = true;
  if (PK_FACE_ask_oriented_surf(face, &surface, &sense)) return std::nullopt;
  return UntrimmedFace(face, surface, sense, TypeOfSurface(surface));
}

CPsBrep ScanSurfaces(PK_BODY_t tag, TypeCode type) {
  CPsBrep body{.tag = tag, .type = type};
  const std::vector<PK_FACE_t> faces = AskList(PK_BODY_ask_faces, tag);
  // The faces' blends and intersections are fitted on several threads first; a face that this
  // fails is scanned as it would be without it.
  PK_FACE_prepare_output(CountOf(faces), faces.data(), kFine);
  for (const PK_FACE_t face : faces) {
    if (std::optional<CPsSurface> surface = MakeSurface(face))
      body.surfaces.push_back(std::move(*surface));
    else
      body.problemFaces.push_back(face);
  }
  RegisterCoedges(body);
  GatherLumps(body);
  return body;
}

}  // namespace quilmora::translation
