// face_figures.cpp: `face_figures PART.CATPart PART.x_t` sets the display mesh stored in a part
// against the faces imported from it, face by face. Areas and volumes of the faces are Open
// CASCADE's integrals, which share nothing with our own measures, so that a figure taken from the
// mesh can be told wrong from a face read wrong.
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepGProp_Domain.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepGProp_Vinert.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cstdio>
#include <map>

#include "kernel/mesher/occt_shape.h"
#include "kernel/store/store.h"
#include "kernel/transmit/transmit.h"
#include "model-v5/cgr/cgr.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "os/files.h"

namespace quilmora::bench {
namespace {

// The mesh is in millimetres, the transmit file in metres.
constexpr double kMm = 1e-3;
// Stored normals further than this from their facet are taken for a vertex shared by facets that
// turn sharply, as at a cone's apex, where they say nothing of the surface's bend.
constexpr double kLeastCosine = 0.9;

struct Corner {
  Vec3 point, normal;
};
using Triangle = std::array<Corner, 3>;

struct MeshFace {
  std::int32_t id = 0;
  std::vector<Triangle> triangles;
};

std::vector<MeshFace> ReadMesh(const char* path) {
  const auto opened = v5::C5GetManager().OpenPart(path, {.readVisu = true});
  const v5::CC5Cgr* cgr = opened.document ? opened.document->GetTessellation() : nullptr;
  if (cgr == nullptr) return {};
  std::vector<MeshFace> faces;
  for (const v5::CC5BodyTess& body : cgr->GetBodies()) {
    if (body.rep->kind != v5::RepKind::kSurfacic) continue;
    for (const v5::CC5FaceTess& face : body.GetFaces()) {
      const bool own = !face.ownVertices.empty();
      const auto& points = own ? face.ownVertices : body.rep->body.vertices;
      const auto& normals = own ? face.ownNormals : body.rep->body.normals;
      MeshFace& kept = faces.emplace_back(MeshFace{face.id, {}});
      for (const auto& corners : face.GetTriangles()) {
        if (std::ranges::max(corners) >= points.size()) continue;
        Triangle& triangle = kept.triangles.emplace_back();
        for (int k = 0; k < 3; ++k) {
          const std::uint32_t i = corners[k];
          const v5::Float3 normal = face.normal          ? *face.normal
                                    : i < normals.size() ? normals[i]
                                                         : v5::Float3{};
          triangle[k] = {body.matrix.Point(points[i].ToVec3()),
                         Normalized(body.matrix.Vector(normal.ToVec3()))};
        }
      }
    }
  }
  return faces;
}

struct Faces {
  std::vector<TopoDS_Face> faces;  // As their solids or shells orient them.
  std::vector<Bnd_Box> boxes;
  std::vector<Handle(ShapeAnalysis_Surface)> surfaces;

  // The nearest face and how far it lies, in millimetres.
  std::pair<std::size_t, double> Nearest(const Vec3& at) {
    const gp_Pnt point(at.x * kMm, at.y * kMm, at.z * kMm);
    std::vector<std::pair<double, std::size_t>> order;
    for (std::size_t i = 0; i < faces.size(); ++i)
      order.emplace_back(boxes[i].Distance(Bnd_Box(point, point)), i);
    std::ranges::sort(order);
    std::pair<std::size_t, double> best{0, 1e300};
    for (const auto& [bound, i] : order) {
      if (bound >= best.second) break;
      const gp_Pnt2d uv = surfaces[i]->ValueOfUV(point, 1e-9);
      if (surfaces[i]->Gap() >= best.second) continue;
      const TopAbs_State state = BRepClass_FaceClassifier(faces[i], uv, 1e-7).State();
      double distance = surfaces[i]->Gap();
      if (state != TopAbs_IN && state != TopAbs_ON) {
        BRepExtrema_DistShapeShape extrema(BRepBuilderAPI_MakeVertex(point), faces[i]);
        if (!extrema.IsDone()) continue;
        distance = extrema.Value();
      }
      if (distance < best.second) best = {i, distance};
    }
    return {best.first, best.second / kMm};
  }
};

Faces ReadFaces(const char* path) {
  Bytes bytes;
  if (os::ReadFile(os::Path(path), bytes)) return {};
  kernel::Store store;
  kernel::AttributeDefinitions definitions(store);
  std::vector<std::string> notes;
  Faces faces;
  for (const kernel::Entity* part : kernel::transmit::ReadParts(bytes, store, definitions, notes)) {
    const kernel::Body* body = kernel::As<kernel::Body>(part);
    if (body == nullptr) continue;
    const kernel::OcctShape shape = kernel::ToOcctShape(*body);
    if (!shape.failed.empty())
      std::printf("%zu faces could not be made and are left out\n", shape.failed.size());
    for (TopExp_Explorer each(shape.shape, TopAbs_FACE); each.More(); each.Next()) {
      const TopoDS_Face& face = faces.faces.emplace_back(TopoDS::Face(each.Current()));
      BRepBndLib::AddOptimal(face, faces.boxes.emplace_back(), false, false);
      faces.surfaces.push_back(new ShapeAnalysis_Surface(BRep_Tool::Surface(face)));
    }
  }
  return faces;
}

// The volume of the tetrahedron of a triangle and the origin: the triangle's share of the volume
// that closed triangles enclose.
double VolumeShare(const Triangle& t) { return Dot(t[0].point, Cross(t[1].point, t[2].point)) / 6; }
double Area(const Triangle& t) {
  return Length(Cross(t[1].point - t[0].point, t[2].point - t[0].point)) / 2;
}

// What the surface adds over the triangle by the stored normals: an edge from p to q bows out by
// (q - p).(n_q - n_p) / 8, as an arc does, and the triangle's mean rise is a third of its edges'.
double Bulge(const Triangle& t) {
  double rise = 0;
  for (int k = 0; k < 3; ++k) {
    const Corner& p = t[k];
    const Corner& q = t[(k + 1) % 3];
    rise += Dot(q.point - p.point, q.normal - p.normal) / 8;
  }
  return Area(t) * rise / 3;
}

Vec3 FacetNormal(const Triangle& t) {
  return Normalized(Cross(t[1].point - t[0].point, t[2].point - t[0].point));
}

bool NormalsFollowFacet(const Triangle& t) {
  const Vec3 facet = FacetNormal(t);
  return std::ranges::all_of(t,
                             [&](const Corner& c) { return Dot(c.normal, facet) >= kLeastCosine; });
}

// The cosine between the facet and the mean of its stored normals: low where the triangle cuts
// across the surface's bend rather than lying along it, and adds area that the surface lacks;
// negative where it is wound against them.
double Facing(const Triangle& t) {
  return Dot(FacetNormal(t), Normalized(t[0].normal + t[1].normal + t[2].normal));
}

const char* KindOf(const TopoDS_Face& face) {
  Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  if (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface))
    surface = trimmed->BasisSurface();
  const std::string_view name = surface->DynamicType()->Name();
  return name.starts_with("Geom_") ? name.data() + 5 : name.data();
}

int Run(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: face_figures PART.CATPart PART.x_t\n");
    return 2;
  }
  const std::vector<MeshFace> mesh = ReadMesh(argv[1]);
  Faces exact = ReadFaces(argv[2]);
  if (mesh.empty() || exact.faces.empty()) {
    std::fprintf(stderr, "face_figures: no display mesh, or no faces\n");
    return 1;
  }

  // Each mesh face goes with the face nearest to most of its triangles' centres; the corners say
  // how far the mesh lies from the faces.
  std::vector<double> meshArea(exact.faces.size()), meshVolume(exact.faces.size());
  std::vector<std::vector<std::int32_t>> meshIds(exact.faces.size());
  double farthest = 0;
  std::size_t cornersOff = 0, corners = 0;
  std::map<std::array<double, 3>, double> seen;
  double area = 0, volume = 0, bulge = 0, bulgeFollowing = 0, projected = 0;
  std::size_t across = 0, against = 0;
  for (const MeshFace& face : mesh) {
    std::map<std::size_t, int> votes;
    for (const Triangle& t : face.triangles) {
      ++votes[exact.Nearest((t[0].point + t[1].point + t[2].point) / 3).first];
      for (const Corner& c : t) {
        const std::array<double, 3> key{c.point.x, c.point.y, c.point.z};
        auto [at, fresh] = seen.try_emplace(key, 0.0);
        if (fresh) at->second = exact.Nearest(c.point).second;
        farthest = std::max(farthest, at->second);
        cornersOff += at->second > 1e-3;
        ++corners;
      }
      area += Area(t);
      projected += Area(t) * std::abs(Facing(t));
      across += std::abs(Facing(t)) < kLeastCosine;
      against += Facing(t) < 0;
      volume += VolumeShare(t);
      bulge += Bulge(t);
      if (NormalsFollowFacet(t)) bulgeFollowing += Bulge(t);
    }
    if (votes.empty()) continue;
    const std::size_t at =
        std::ranges::max_element(votes, {}, [](const auto& vote) { return vote.second; })->first;
    meshIds[at].push_back(face.id);
    for (const Triangle& t : face.triangles) {
      meshArea[at] += Area(t);
      meshVolume[at] += VolumeShare(t);
    }
  }

  std::printf(
      "face kind               area       mesh      (diff)       volume     mesh      (diff)  "
      "mesh faces\n");
  double exactArea = 0, exactVolume = 0;
  for (std::size_t i = 0; i < exact.faces.size(); ++i) {
    GProp_GProps surface;
    BRepGProp::SurfaceProperties(exact.faces[i], surface, 1e-10);
    BRepGProp_Face integrand(exact.faces[i]);
    BRepGProp_Domain domain(exact.faces[i]);
    const gp_Pnt origin(0, 0, 0);
    const double a = surface.Mass() / (kMm * kMm);
    const double v =
        BRepGProp_Vinert(integrand, domain, origin, origin, 1e-10).Mass() / (kMm * kMm * kMm);
    std::printf("%4zu %-16s %10.4f %10.4f (%+8.4f) %11.4f %11.4f (%+8.4f) ", i,
                KindOf(exact.faces[i]), a, meshArea[i], meshArea[i] - a, v, meshVolume[i],
                meshVolume[i] - v);
    for (const std::int32_t id : meshIds[i]) std::printf(" %d", id);
    std::printf("\n");
    exactArea += a;
    exactVolume += v;
  }
  std::printf("faces: area %.4f mm2, volume %.4f mm3\n", exactArea, exactVolume);
  std::printf(
      "mesh: area %.4f mm2, volume %.4f mm3; corrected by its normals %.4f, or %.4f without "
      "the triangles whose normals lie more than 25 degrees from their facet\n",
      area, volume, volume + bulge, volume + bulgeFollowing);
  std::size_t triangles = 0;
  for (const MeshFace& face : mesh) triangles += face.triangles.size();
  std::printf(
      "mesh area projected on its normals %.4f mm2; of its %zu triangles %zu lie more than 25 "
      "degrees across them, and %zu are wound against them\n",
      projected, triangles, across, against);
  std::printf("mesh corners: farthest %.6f mm from the faces, %zu of %zu over 0.001 mm\n", farthest,
              cornersOff, corners);
  return 0;
}

}  // namespace
}  // namespace quilmora::bench

int main(int argc, char** argv) { return quilmora::bench::Run(argc, argv); }
