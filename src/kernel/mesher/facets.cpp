// facets.cpp: display meshes by Open CASCADE's mesher, over the shape that the adapter makes.
#include "kernel/mesher/mesh.h"

#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Surface.hxx>
#include <OSD_Parallel.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "common/pool/thread_pool.h"
#include "kernel/geometry/uv_mesh.h"
#include "kernel/mesher/body_image.h"
#include "kernel/mesher/budget.h"
#include "kernel/mesher/face_angle.h"
#include "kernel/mesher/flat_faces.h"
#include "kernel/mesher/mesh_apart.h"
#include "kernel/mesher/occt_shape.h"
#include "kernel/mesher/pieces.h"
#include "kernel/mesher/shapes_ahead.h"
#include "kernel/topology/measure.h"
#include "kernel/topology/walk.h"

namespace quilmora::kernel {
namespace {

// A mesh whose area strays further than this share from its face's has a boundary that was
// misread, as where tolerant edges lie far off the face.
constexpr double kAreaShare = 0.1;
// The processor time that a body's mesh may take for each of its faces beyond the budget of one
// call: real faces take a few milliseconds.
constexpr std::chrono::milliseconds kFaceTime{20};
// The processor time of the whole body's mesh beyond that, over all the threads it spreads to: a
// screw's thread of real B-surfaces takes 10 s so, and meshed face by face after a run-out it
// would lose its edges' lines and a share of its area.
constexpr std::chrono::seconds kWholeBodyTime{20};
// A body whose faces run out one after another, each alone, is damaged beyond these: the rest are
// left to the faces' own meshes.
constexpr std::size_t kMostFacesRanOut = 4;

Vec3 ToVec(const gp_XYZ& p) { return {p.X(), p.Y(), p.Z()}; }

double AreaOf(const FaceFacets& facets) {
  double area = 0;
  for (const auto& [a, b, c] : facets.triangles)
    area += Length(Cross(facets.positions[b] - facets.positions[a],
                         facets.positions[c] - facets.positions[a])) /
            2;
  return area;
}

// Faces far smaller than a triangle's sag are not judged: they show nothing anyway.
bool IsFaithful(const FaceFacets& facets, double chord) {
  const double exact = Measure(std::span(&facets.face, 1), Accuracy::kRough).area;
  return std::abs(AreaOf(facets) - exact) <= kAreaShare * exact + chord * chord;
}

std::optional<FaceFacets> FaceMesh(const Face* face, const TopoDS_Face& made, double chord) {
  TopLoc_Location location;
  const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(made, location);
  if (mesh.IsNull() || mesh->NbTriangles() == 0) return std::nullopt;
  const gp_Trsf place = location.Transformation();
  const bool reversed = made.Orientation() == TopAbs_REVERSED;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(made);
  // du x dv, or nothing where the surface has no normal, as at a pole.
  const auto surfaceNormal = [&](Vec2 uv) -> std::optional<Vec3> {
    gp_Pnt point;
    gp_Vec du, dv;
    surface->D1(uv.x, uv.y, point, du, dv);
    gp_Vec cross = du.Crossed(dv);
    if (cross.Magnitude() <= 1e-12 * std::max(1.0, du.Magnitude() * dv.Magnitude()))
      return std::nullopt;
    cross.Transform(place);
    return ToVec(cross.XYZ());
  };
  UvMesh uv{SurfaceMap{
      [&](Vec2 at) { return ToVec(surface->Value(at.x, at.y).Transformed(place).XYZ()); },
      [&](Vec2 at) { return surfaceNormal(at).value_or(Vec3{}); }}};
  for (int i = 1; i <= mesh->NbNodes(); ++i) {
    uv.points.push_back(ToVec(mesh->Node(i).Transformed(place).XYZ()));
    if (mesh->HasUVNodes()) uv.uvs.push_back({mesh->UVNode(i).X(), mesh->UVNode(i).Y()});
  }
  for (int i = 1; i <= mesh->NbTriangles(); ++i) {
    int a, b, c;
    mesh->Triangle(i).Get(a, b, c);
    uv.triangles.push_back({a - 1, b - 1, c - 1});
  }
  // Across a surface that bends sharply the mesher's triangles may span so far that they turn
  // against it and overlap their neighbours, showing more area than the face has.
  if (mesh->HasUVNodes() && uv.Folds()) Refine(chord, uv);
  FaceFacets facets{face, std::move(uv.points), {}, std::move(uv.triangles)};
  if (reversed)
    for (auto& triangle : facets.triangles) std::swap(triangle[1], triangle[2]);
  // Normals from the surface; at a pole, where it has none, from the triangles round the node.
  std::vector<Vec3> around(facets.positions.size());
  for (const auto& [a, b, c] : facets.triangles) {
    const Vec3 normal =
        Cross(facets.positions[b] - facets.positions[a], facets.positions[c] - facets.positions[a]);
    for (int corner : {a, b, c}) around[corner] = around[corner] + normal;
  }
  for (std::size_t i = 0; i < facets.positions.size(); ++i) {
    Vec3 normal = around[i];
    if (!uv.uvs.empty())
      if (const auto exact = surfaceNormal(uv.uvs[i])) normal = reversed ? -*exact : *exact;
    const double length = Length(normal);
    facets.normals.push_back(length > 0 ? normal / length : Vec3{0, 0, 1});
  }
  return facets;
}

// The nodes along the parts that stand for an edge in the mesh of its face, from the edge's start.
// The edge may stand as several in turn along it, and the face as several pieces.
std::optional<EdgeFacets> PolygonIn(const Edge* edge, std::span<const TopoDS_Edge> parts,
                                    std::span<const TopoDS_Face> faces) {
  if (parts.empty()) return std::nullopt;
  EdgeFacets facets{edge, {}};
  for (const TopoDS_Edge& part : parts) {
    bool found = false;
    for (const TopoDS_Face& face : faces) {
      TopLoc_Location location;
      const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
      if (mesh.IsNull()) continue;
      const Handle(Poly_PolygonOnTriangulation) polygon =
          BRep_Tool::PolygonOnTriangulation(part, mesh, location);
      if (polygon.IsNull()) continue;
      const gp_Trsf place = location.Transformation();
      // The parts meet end to end.
      for (int i = facets.points.empty() ? 1 : 2; i <= polygon->NbNodes(); ++i)
        facets.points.push_back(ToVec(mesh->Node(polygon->Node(i)).Transformed(place).XYZ()));
      found = true;
      break;
    }
    if (!found) return std::nullopt;
  }
  // The polygon runs with the edge's curve.
  if (edge->start && !facets.points.empty() &&
      Distance(facets.points.back(), edge->start->position) <
          Distance(facets.points.front(), edge->start->position))
    std::ranges::reverse(facets.points);
  return facets;
}

// The edge's nodes in the mesh of one of its faces: along the edge as it was made, where a face
// holds it, since that follows our curve and vertices; otherwise along what the shape fixer put in
// its place in one face, as where it replaced the edge in both.
std::optional<EdgeFacets> EdgeMesh(
    const Edge* edge, std::span<const TopoDS_Edge> made,
    const std::function<std::span<const TopoDS_Edge>(const Face*)>& fixedIn,
    const std::function<std::span<const TopoDS_Face>(const Face*)>& facesOf) {
  for (const Fin* fin : edge->fins)
    if (auto facets = PolygonIn(edge, made, facesOf(fin->loop->face))) return facets;
  for (const Fin* fin : edge->fins)
    if (auto facets = PolygonIn(edge, fixedIn(fin->loop->face), facesOf(fin->loop->face)))
      return facets;
  return std::nullopt;
}

// The second way, for a face that did not mesh with its body: alone, at coarser and then finer
// steps, since a boundary that touches itself at one step may not at another. The coarser goes
// first, being the cheaper. The face is made first with our own p-curves, then with p-curves found
// by projection, which costs far more than its meshes and is needed only where our traces stray
// from the edges; each is made once and cleaned between the steps. The steps spend the processor
// time `left`, and at most one call's budget. Where the body's mesh ran out of time, one of its
// faces may take as long alone at the body's step: the coarser goes first. A face that runs out of
// its own time at a step is given up alone: on a damaged surface each further step and each way
// of making the face ran out in turn, each spending the face's time again. `ranOut` tells whether
// that was at the body's step or a coarser one, where a finer chord would only cost more.
std::optional<FaceFacets> FaceMeshAlone(const Face* face, const IMeshTools_Parameters& parameters,
                                        std::chrono::nanoseconds& left, bool bodyRanOut,
                                        bool& ranOut) {
  const double chord = parameters.Deflection;
  std::chrono::nanoseconds own = std::min<std::chrono::nanoseconds>(left, Budget::kCall);
  const std::array<double, 3> scales =
      bodyRanOut ? std::array{10.0, 1.0, 0.1} : std::array{1.0, 10.0, 0.1};
  for (const bool ownPCurves : {true, false}) {
    TopoDS_Face made;
    try {
      made = ToLoneOcctFace(*face, ownPCurves);
    } catch (...) {  // Of either library: the next way, or the face is left out.
      continue;
    }
    for (const double scale : scales) {
      try {
        BRepTools::Clean(made);
        IMeshTools_Parameters scaled = parameters;
        scaled.Deflection *= scale;
        scaled.DeflectionInterior *= scale;
        scaled.MinSize *= scale;
        if (own <= std::chrono::nanoseconds::zero()) return std::nullopt;
        // Alone, at steps of its own, a face keeps the angle asked for. The finer step, which may
        // cost a sound small face a second, is bounded by the call's time alone: a face's own
        // allowance is one that a loaded machine stretches such a face past.
        const MeshedApart meshed =
            MeshApart(made, scaled, 0, own, {}, scale < 1 ? FaceTime::kCall : FaceTime::kOwn);
        own -= meshed.spent;
        left -= meshed.spent;
        if (meshed.outcome == MeshedApart::kRanOut) {
          ranOut = scale >= 1;
          return std::nullopt;
        }
        if (meshed.outcome != MeshedApart::kMeshed) continue;
        if (auto facets = FaceMesh(face, made, chord); facets && IsFaithful(*facets, chord))
          return facets;
      } catch (...) {  // Of either library: the next step.
      }
    }
  }
  return std::nullopt;
}

// The shape of the body that each thread meshed last, which a display mesh made again at a finer
// chord takes without converting the body again. Bodies that share no geometry may be meshed on
// several threads at once, each body's rounds on one thread; a shape is meshed in place, and so is
// never lent to two threads.
class LastShapes {
 public:
  struct Kept {
    std::optional<BodyImage> image;
    OcctShape shape;
    // Its whole mesh, and these faces' meshes alone at its chord or a coarser one, ran out of
    // time: at a finer chord they would only cost more.
    bool ranOut = false;
    std::unordered_set<const Face*> facesRanOut;
    // These faces met no step alone that meshed them: at a finer chord they are not tried alone
    // again, as a damaged surface's boundary spent their steps' time once more for the same end.
    std::unordered_set<const Face*> facesNotAlone;
  };

  // Without the triangles of the last mesh. The shape is the thread's until it meshes again.
  Kept& Of(const Body& body) {
    Kept& kept = Own();
    BodyImage image(body);
    if (kept.image && *kept.image == image) {
      BRepTools::Clean(kept.shape.shape);
      return kept;
    }
    kept.image.reset();
    std::optional<OcctShape> ahead = TakeShapeAhead(body, image);
    kept.shape = ahead ? std::move(*ahead) : ToOcctShape(body);
    kept.ranOut = false;
    kept.facesRanOut.clear();
    kept.facesNotAlone.clear();
    kept.image.emplace(std::move(image));
    return kept;
  }

 private:
  Kept& Own() {
    const std::scoped_lock hold(lock_);
    // A map's entries stay where they are as others are added.
    return kept_[std::this_thread::get_id()];
  }

  std::mutex lock_;
  std::map<std::thread::id, Kept> kept_;
};

LastShapes lastShapes;

// The caller's work beside the meshing: started on a thread of its own before the body is
// converted, and ended, or done here if it never started, once the mesh is judged. Our geometry
// gives the same whatever order threads ask it in.
class Beside {
 public:
  explicit Beside(BesideMeshing work) : work_(work) {}
  Beside(const Beside&) = delete;
  Beside& operator=(const Beside&) = delete;
  ~Beside() { Finish(); }

  void Start() {
    if (work_.call == nullptr || QM_PoolWidthNow() == 1) return;
    try {
      thread_ = std::thread(work_.call, work_.context);
      work_ = {};
    } catch (const std::system_error&) {  // No thread to be had: Finish does the work.
    }
  }

  void Finish() {
    if (thread_.joinable()) thread_.join();
    const BesideMeshing left = std::exchange(work_, {});
    if (left.call != nullptr) left.call(left.context);
  }

 private:
  BesideMeshing work_;
  std::thread thread_;
};

}  // namespace

BodyFacets MeshBody(const Body& body, double chord, double angle, BesideMeshing work) {
  IMeshTools_Parameters parameters;
  parameters.Deflection = parameters.DeflectionInterior = chord;
  parameters.Angle = parameters.AngleInterior = angle;
  parameters.MinSize = chord / 10;
  // The default triangulator slows to minutes on faces of long, narrow parameter ranges, as a
  // lead screw's helical thread, whose part took 115 s to write against 8 s with this one.
  parameters.MeshAlgo = IMeshTools_MeshAlgoType_Delabella;
  // Faces are meshed on several threads. Nothing of ours runs within: the shape holds Open
  // CASCADE's own copies of our curves and surfaces, and each face's mesh is its own.
  // On one CPU no thread is started at all. Open CASCADE's threads are not held to a worker's
  // share: a long mesh begun while every worker was at work would stay on one thread after.
  const bool alone = QM_PoolWidth() == 1;
  parameters.InParallel = !alone;
  // Meshed whole, so that faces meet along their edges; a face that does not mesh so, or a body
  // that does not, is meshed face by face. Flat faces of many loops are left to our own fill, along
  // the points that their neighbours' meshes lay on their edges.
  OcctShape none;
  OcctShape* kept = &none;
  LastShapes::Kept* last = nullptr;
  std::optional<CutShape> cut;
  bool whole = true, ranOut = false;
  Beside beside(work);
  const std::vector<const Face*> faces = FacesOf(&body);
  std::vector<bool> isFlat(faces.size());
  std::vector<const Face*> flat, others;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    isFlat[i] = IsFlatWithManyLoops(faces[i]);
    (isFlat[i] ? flat : others).push_back(faces[i]);
  }
  // The processor time that the whole mesh may take, and the faces meshed alone together.
  const std::chrono::nanoseconds facesTime = kFaceTime * static_cast<int>(others.size());
  const std::chrono::nanoseconds bodyTime = kWholeBodyTime + facesTime;
  std::chrono::nanoseconds aloneLeft = Budget::kCall + facesTime;
  beside.Start();
  try {
    last = &lastShapes.Of(body);
    kept = &last->shape;
    if (last->ranOut) {
      whole = false;
      ranOut = true;
    } else {
      try {
        cut = CutDearFaces(*kept, others, chord, angle);
      } catch (...) {  // Of either library: the faces are meshed whole.
      }
      // Out of time, as failed: the faces are tried one by one.
      // Plain faces are meshed here: the mesher's long rounds came of curved faces' boundaries,
      // and the child must be sent the shape and send back its mesh.
      const TopoDS_Shape& shape = cut ? cut->shape : kept->shape;
      // A piece's surface is not its face's: a body cut in pieces keeps the angle asked for.
      const double angleSize = cut ? 0 : AngleSize(chord);
      MeshedApart::Outcome meshed = MeshedApart::kFailed;
      if (std::ranges::all_of(others, IsPlainFace)) {
        meshed = MeshInPlace(shape, parameters, angleSize).outcome;
      } else {
        // A face that spent its own time alone, in this mesh or at a coarser chord, is left
        // without a mesh, and the rest of the body is meshed whole again within its time.
        TopTools_IndexedMapOfShape order;
        TopExp::MapShapes(shape, TopAbs_FACE, order);
        const auto madeOf = [&](const Face* face) -> std::vector<TopoDS_Face> {
          if (cut) {
            const auto made = cut->faces.find(face);
            return made == cut->faces.end() ? std::vector<TopoDS_Face>{} : made->second;
          }
          const auto made = kept->faces.find(face);
          return made == kept->faces.end() ? std::vector<TopoDS_Face>{} : std::vector{made->second};
        };
        std::vector<int> skipped;
        for (const Face* face : others)
          if (last->facesRanOut.contains(face))
            for (const TopoDS_Face& made : madeOf(face))
              if (const int index = order.FindIndex(made); index > 0) skipped.push_back(index);
        std::chrono::nanoseconds left = bodyTime;
        while (true) {
          const MeshedApart made = MeshApart(shape, parameters, angleSize, left, skipped);
          left -= made.spent;
          meshed = made.outcome;
          if (made.outcome != MeshedApart::kRanOut || made.face <= 0 ||
              made.face > order.Extent() || left <= std::chrono::nanoseconds::zero() ||
              skipped.size() >= kMostFacesRanOut)
            break;
          skipped.push_back(made.face);
          for (const Face* face : others)
            for (const TopoDS_Face& piece : madeOf(face))
              if (piece.IsSame(order(made.face))) last->facesRanOut.insert(face);
        }
      }
      whole = meshed == MeshedApart::kMeshed;
      ranOut = last->ranOut = meshed == MeshedApart::kRanOut;
    }
  } catch (...) {  // Of either library: the faces are tried one by one.
    whole = false;
  }
  const OcctShape& shape = *kept;
  const auto facesOf = [&](const Face* face) -> std::span<const TopoDS_Face> {
    if (cut) {
      const auto made = cut->faces.find(face);
      return made == cut->faces.end() ? std::span<const TopoDS_Face>{} : made->second;
    }
    const auto made = shape.faces.find(face);
    return made == shape.faces.end() ? std::span<const TopoDS_Face>{} : std::span(&made->second, 1);
  };
  const auto edgeMesh = [&](const Edge* edge) {
    std::span<const TopoDS_Edge> made;
    if (cut) {
      if (const auto found = cut->edges.find(edge); found != cut->edges.end()) made = found->second;
    } else if (const auto found = shape.edges.find(edge); found != shape.edges.end()) {
      made = std::span(&found->second, 1);
    }
    const auto fixedIn = [&](const Face* face) -> std::span<const TopoDS_Edge> {
      if (cut) {
        const auto found = cut->fixedEdges.find({face, edge});
        return found == cut->fixedEdges.end() ? std::span<const TopoDS_Edge>{} : found->second;
      }
      const auto found = shape.fixedEdges.find({face, edge});
      return found == shape.fixedEdges.end() ? std::span<const TopoDS_Edge>{}
                                             : std::span(&found->second, 1);
    };
    return EdgeMesh(edge, made, fixedIn, facesOf);
  };
  // The flat faces' edges, along their neighbours' meshes or, where none holds them, cut alike for
  // every face that they bound.
  std::unordered_map<const Edge*, std::vector<Vec3>> flatEdges;
  if (!flat.empty()) {
    const std::vector<const Edge*> edges = EdgesOf(flat);
    std::vector<std::vector<Vec3>> points(edges.size());
    std::vector<std::exception_ptr> failures(edges.size());
    const auto cutEdge = [&](int i) {
      try {
        if (auto facets = whole ? edgeMesh(edges[i]) : std::nullopt) {
          points[i] = std::move(facets->points);
        } else {
          points[i] = ConicPolygon(edges[i], chord, angle);
        }
      } catch (...) {
        failures[i] = std::current_exception();
      }
    };
    OSD_Parallel::For(0, static_cast<int>(edges.size()), cutEdge, alone);
    for (const std::exception_ptr& failure : failures)
      if (failure) std::rethrow_exception(failure);
    for (std::size_t i = 0; i < edges.size(); ++i)
      flatEdges.emplace(edges[i], std::move(points[i]));
  }
  const EdgePoints flatPoints = [&](const Edge* edge) -> const std::vector<Vec3>* {
    const auto found = flatEdges.find(edge);
    return found == flatEdges.end() ? nullptr : &found->second;
  };
  // Gathered and judged on several threads: our geometry gives the same whatever order it is
  // asked in. Open CASCADE's own threads, because bodies may be meshed on the pool's, within which
  // a loop would run alone.
  std::vector<std::optional<FaceFacets>> meshes(faces.size());
  {
    std::vector<std::exception_ptr> failures(faces.size()), misjudged(faces.size());
    const auto meshFace = [&](int i) {
      try {
        const std::span<const TopoDS_Face> pieces = facesOf(faces[i]);
        if (isFlat[i]) {
          meshes[i] = FlatFaceMesh(faces[i], flatPoints);
        } else if (!whole) {
          return;
        } else if (pieces.size() == 1) {
          meshes[i] = FaceMesh(faces[i], pieces.front(), chord);
        } else if (pieces.size() > 1) {
          std::vector<FaceFacets> parts;
          for (const TopoDS_Face& piece : pieces)
            if (auto part = FaceMesh(faces[i], piece, chord)) parts.push_back(std::move(*part));
          if (parts.size() == pieces.size())
            meshes[i] = JoinPieces(faces[i], pieces, std::move(parts));
        }
      } catch (...) {
        failures[i] = std::current_exception();
        return;
      }
      try {
        if (meshes[i] && !IsFaithful(*meshes[i], chord)) meshes[i].reset();
      } catch (...) {
        misjudged[i] = std::current_exception();
      }
    };
    OSD_Parallel::For(0, static_cast<int>(faces.size()), meshFace, alone);
    // The first face's, as in turn: all were gathered before any was judged.
    for (const auto* caught : {&failures, &misjudged})
      for (const std::exception_ptr& failure : *caught)
        if (failure) std::rethrow_exception(failure);
  }
  beside.Finish();
  BodyFacets result;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const Face* face = faces[i];
    std::optional<FaceFacets> facets = std::move(meshes[i]);
    if (!facets &&
        !(last && (last->facesRanOut.contains(face) || last->facesNotAlone.contains(face)))) {
      bool faceRanOut = false;
      facets = FaceMeshAlone(face, parameters, aloneLeft, ranOut, faceRanOut);
      if (last && faceRanOut) {
        last->facesRanOut.insert(face);
      } else if (last && !facets) {
        last->facesNotAlone.insert(face);
      }
    }
    // Last, a mesh of our own, for slivers, edges far shorter than the step, and boundaries that
    // Open CASCADE reads as crossing themselves.
    if (!facets) {
      try {
        facets = MeshInParameters(*face, chord);
      } catch (const std::exception&) {  // A fin that cannot be followed: the face is left out.
      }
    }
    if (facets) {
      result.faces.push_back(std::move(*facets));
    } else {
      result.failed.push_back(face);
    }
  }
  for (const Edge* edge : EdgesOf(&body)) {
    if (const std::vector<Vec3>* points = flatPoints(edge)) {
      result.edges.push_back({edge, *points});
    } else if (auto facets = edgeMesh(edge)) {
      result.edges.push_back(std::move(*facets));
    }
  }
  // The shape is kept for another mesh of the body, but its triangles are not: they would be held
  // while the caller writes what it was given.
  if (kept != &none) BRepTools::Clean(kept->shape);
  return result;
}

}  // namespace quilmora::kernel
