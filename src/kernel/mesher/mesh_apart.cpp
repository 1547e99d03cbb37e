// mesh_apart.cpp: the mesher in a forked child, which sends back what it made through a memory
// file: each face's triangles, and each edge's polygons on them, in the order in which both sides
// find the shape's faces and edges.
#include "kernel/mesher/mesh_apart.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_CurveRepresentation.hxx>
#include <BRep_ListIteratorOfListOfCurveRepresentation.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <OSD_Parallel.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quilmora::kernel {
namespace {

// The child spreads a body's faces over threads of its own, since the parent's pool does not
// follow it; not under the thread sanitizer, which cannot follow a child that starts threads.
#if defined(__SANITIZE_THREAD__)
constexpr bool kChildThreads = false;
#else
constexpr bool kChildThreads = true;
#endif

// Threads cost more to start than a small body's faces take.
constexpr int kFacesForThreads = 16;
// How often the parent looks at the child's time while it runs.
constexpr int kLookEveryMs = 5;
// A child that spends nothing for this long waits on what a thread of the parent's held as it
// forked, and never will.
constexpr std::chrono::seconds kStalled{2};

class Out {
 public:
  template <class T>
  void Put(const T& value) {
    const auto* bytes = reinterpret_cast<const char*>(&value);
    bytes_.insert(bytes_.end(), bytes, bytes + sizeof(T));
  }
  bool WriteTo(int fd) const {
    for (std::size_t at = 0; at < bytes_.size();) {
      const ssize_t written = write(fd, bytes_.data() + at, bytes_.size() - at);
      if (written <= 0) return false;
      at += static_cast<std::size_t>(written);
    }
    return true;
  }

 private:
  std::vector<char> bytes_;
};

class In {
 public:
  explicit In(std::span<const char> bytes) : bytes_(bytes) {}
  template <class T>
  T Get() {
    if (bytes_.size() - at_ < sizeof(T)) throw std::runtime_error("a child's mesh is cut short");
    T value;
    std::memcpy(&value, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }

 private:
  std::span<const char> bytes_;
  std::size_t at_ = 0;
};

struct Parts {
  TopTools_IndexedMapOfShape faces, edges;
  explicit Parts(const TopoDS_Shape& shape) {
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  }
};

void PutPolygon(Out& out, const Poly_PolygonOnTriangulation& polygon) {
  out.Put(polygon.NbNodes());
  out.Put(polygon.HasParameters());
  out.Put(polygon.Deflection());
  for (int i = 1; i <= polygon.NbNodes(); ++i) {
    out.Put(polygon.Node(i));
    if (polygon.HasParameters()) out.Put(polygon.Parameter(i));
  }
}

Handle(Poly_PolygonOnTriangulation) GetPolygon(In& in) {
  const int nodes = in.Get<int>();
  const bool hasParameters = in.Get<bool>();
  Handle(Poly_PolygonOnTriangulation) polygon =
      new Poly_PolygonOnTriangulation(nodes, hasParameters);
  polygon->Deflection(in.Get<double>());
  for (int i = 1; i <= nodes; ++i) {
    polygon->SetNode(i, in.Get<int>());
    if (hasParameters) polygon->SetParameter(i, in.Get<double>());
  }
  return polygon;
}

// In the child: the mesh, and what it made. Only polygons without a place of their own are sent,
// as are all that the mesher makes on our shapes.
int MeshInChild(const TopoDS_Shape& shape, IMeshTools_Parameters parameters, int fd) {
  try {
    const Parts parts(shape);
    if (parameters.InParallel && kChildThreads && parts.faces.Extent() >= kFacesForThreads) {
      OSD_Parallel::SetUseOcctThreads(true);
    } else {
      parameters.InParallel = false;
    }
    BRepMesh_IncrementalMesh mesher(shape, parameters);
    Out out;
    std::unordered_map<const Poly_Triangulation*, int> faceOf;
    out.Put(parts.faces.Extent());
    for (int f = 1; f <= parts.faces.Extent(); ++f) {
      TopLoc_Location location;
      const Handle(Poly_Triangulation) mesh =
          BRep_Tool::Triangulation(TopoDS::Face(parts.faces(f)), location);
      const int nodes = mesh.IsNull() ? 0 : mesh->NbNodes();
      out.Put(nodes);
      if (nodes == 0) continue;
      faceOf.emplace(mesh.get(), f);
      out.Put(mesh->NbTriangles());
      out.Put(mesh->HasUVNodes());
      out.Put(mesh->Deflection());
      for (int i = 1; i <= nodes; ++i) {
        out.Put(mesh->Node(i).XYZ());
        if (mesh->HasUVNodes()) out.Put(mesh->UVNode(i).XY());
      }
      for (int i = 1; i <= mesh->NbTriangles(); ++i) {
        int a, b, c;
        mesh->Triangle(i).Get(a, b, c);
        out.Put(std::array{a, b, c});
      }
    }
    out.Put(parts.edges.Extent());
    for (int e = 1; e <= parts.edges.Extent(); ++e) {
      const auto edge = Handle(BRep_TEdge)::DownCast(parts.edges(e).TShape());
      std::vector<std::pair<int, Handle(BRep_CurveRepresentation)>> polygons;
      for (BRep_ListIteratorOfListOfCurveRepresentation it(edge->Curves()); it.More(); it.Next()) {
        const Handle(BRep_CurveRepresentation)& curve = it.Value();
        if (!curve->IsPolygonOnTriangulation() || !curve->Location().IsIdentity()) continue;
        if (const auto face = faceOf.find(curve->Triangulation().get()); face != faceOf.end())
          polygons.emplace_back(face->second, curve);
      }
      out.Put(static_cast<int>(polygons.size()));
      for (const auto& [face, curve] : polygons) {
        out.Put(face);
        const bool closed = curve->IsPolygonOnClosedTriangulation();
        out.Put(closed);
        PutPolygon(out, *curve->PolygonOnTriangulation());
        if (closed) PutPolygon(out, *curve->PolygonOnTriangulation2());
      }
    }
    return out.WriteTo(fd) ? 0 : 1;
  } catch (...) {  // Of either library: the parent treats it as the mesher's failure.
    return 1;
  }
}

// In the parent: gives the shape what the child made.
void TakeMesh(const TopoDS_Shape& shape, std::span<const char> bytes) {
  const Parts parts(shape);
  In in(bytes);
  BRep_Builder builder;
  if (in.Get<int>() != parts.faces.Extent()) throw std::runtime_error("a child meshed other faces");
  std::vector<Handle(Poly_Triangulation)> meshes(parts.faces.Extent() + 1);
  for (int f = 1; f <= parts.faces.Extent(); ++f) {
    const int nodes = in.Get<int>();
    if (nodes == 0) continue;
    const int triangles = in.Get<int>();
    const bool hasUv = in.Get<bool>();
    Handle(Poly_Triangulation) mesh = new Poly_Triangulation(nodes, triangles, hasUv);
    mesh->Deflection(in.Get<double>());
    for (int i = 1; i <= nodes; ++i) {
      mesh->SetNode(i, gp_Pnt(in.Get<gp_XYZ>()));
      if (hasUv) mesh->SetUVNode(i, gp_Pnt2d(in.Get<gp_XY>()));
    }
    for (int i = 1; i <= triangles; ++i) {
      const auto [a, b, c] = in.Get<std::array<int, 3>>();
      mesh->SetTriangle(i, Poly_Triangle(a, b, c));
    }
    builder.UpdateFace(TopoDS::Face(parts.faces(f)), mesh);
    meshes[f] = mesh;
  }
  if (in.Get<int>() != parts.edges.Extent()) throw std::runtime_error("a child meshed other edges");
  for (int e = 1; e <= parts.edges.Extent(); ++e) {
    const TopoDS_Edge edge = TopoDS::Edge(parts.edges(e).Located(TopLoc_Location()));
    for (int polygons = in.Get<int>(); polygons > 0; --polygons) {
      const int face = in.Get<int>();
      const bool closed = in.Get<bool>();
      const Handle(Poly_PolygonOnTriangulation) first = GetPolygon(in);
      if (face < 1 || face >= static_cast<int>(meshes.size()) || meshes[face].IsNull())
        throw std::runtime_error("a child's polygon lies on no mesh");
      if (closed) {
        builder.UpdateEdge(edge, first, GetPolygon(in), meshes[face]);
      } else {
        builder.UpdateEdge(edge, first, meshes[face]);
      }
    }
  }
}

std::chrono::nanoseconds ClockTime(clockid_t clock) {
  timespec now{};
  if (clock_gettime(clock, &now) != 0) return {};
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Closes what it holds when it goes.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

MeshedApart MeshInPlace(const TopoDS_Shape& shape, const IMeshTools_Parameters& parameters) {
  const std::chrono::nanoseconds before = ClockTime(CLOCK_THREAD_CPUTIME_ID);
  try {
    BRepMesh_IncrementalMesh mesher(shape, parameters);
    return {MeshedApart::kMeshed, ClockTime(CLOCK_THREAD_CPUTIME_ID) - before};
  } catch (...) {  // Of either library.
    return {MeshedApart::kFailed, ClockTime(CLOCK_THREAD_CPUTIME_ID) - before};
  }
}

MeshedApart MeshApart(const TopoDS_Shape& shape, const IMeshTools_Parameters& parameters,
                      std::chrono::nanoseconds allowed) {
  const auto here = [&] { return MeshInPlace(shape, parameters); };
  // Where the host lets children be reaped unasked, no child's end can be told from its failure.
  struct sigaction children {};
  if (sigaction(SIGCHLD, nullptr, &children) == 0 &&
      (children.sa_handler == SIG_IGN || (children.sa_flags & SA_NOCLDWAIT) != 0))
    return here();
  Descriptor output{memfd_create("quilmora-mesh", MFD_CLOEXEC)};
  int ends[2];
  if (output.fd < 0 || pipe2(ends, O_CLOEXEC) != 0) return here();
  Descriptor done{ends[0]}, doneInChild{ends[1]};
  // No signal reaches the child before it drops the parent's handlers, which would end the
  // parent's run from the child.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  const pid_t child = fork();
  if (child == 0) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGALRM, SIGPIPE})
      std::signal(signal, SIG_DFL);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    _exit(MeshInChild(shape, parameters, output.fd));
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  close(std::exchange(doneInChild.fd, -1));
  if (child < 0) return here();

  clockid_t childClock{};
  const bool timed = clock_getcpuclockid(child, &childClock) == 0;
  const auto start = std::chrono::steady_clock::now();
  std::chrono::nanoseconds spent{};
  auto lastSpent = start;
  int status = 0;
  bool ranOut = false;
  while (true) {
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) break;
    // Reaped by another thread's wait: what it sent is unknown, so the mesh is made here.
    if (ended < 0 && errno != EINTR) {
      kill(child, SIGKILL);
      return here();
    }
    // Woken at once when the child ends, since its end of the pipe then closes.
    pollfd wait{done.fd, POLLIN, 0};
    poll(&wait, 1, kLookEveryMs);
    const auto now = std::chrono::steady_clock::now();
    if (const std::chrono::nanoseconds time = timed ? ClockTime(childClock) : now - start;
        time > spent) {
      spent = time;
      lastSpent = now;
    }
    if (spent > allowed || now - lastSpent > kStalled) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ranOut = true;
      break;
    }
  }
  if (ranOut) return {MeshedApart::kRanOut, spent};
  const MeshedApart failed{MeshedApart::kFailed, spent};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return failed;
  const off_t size = lseek(output.fd, 0, SEEK_END);
  if (size <= 0) return failed;
  void* mapped =
      mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, output.fd, 0);
  if (mapped == MAP_FAILED) return failed;
  MeshedApart outcome{MeshedApart::kMeshed, spent};
  try {
    TakeMesh(shape, {static_cast<const char*>(mapped), static_cast<std::size_t>(size)});
  } catch (...) {  // Of either library, or a mesh cut short.
    outcome = failed;
  }
  munmap(mapped, static_cast<std::size_t>(size));
  return outcome;
}

}  // namespace quilmora::kernel
