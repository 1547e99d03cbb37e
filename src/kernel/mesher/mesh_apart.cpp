// mesh_apart.cpp: the mesher in child processes, made once and kept: each request sends the shape
// as Open CASCADE's binary form writes it, and the child sends back each face's triangles and each
// edge's polygons on them, in the order in which both sides find the shape's faces and edges. A
// child is a program of its own, started beside this library: a fork of the parent, for each body
// or once, copied the page tables, and the parent then faulted again on every page that it wrote.
#include "kernel/mesher/mesh_apart.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <BRep_Builder.hxx>
#include <BRep_CurveRepresentation.hxx>
#include <BRep_ListIteratorOfListOfCurveRepresentation.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <BinTools.hxx>
#include <IMeshData_Curve.hxx>
#include <IMeshData_Edge.hxx>
#include <IMeshData_Face.hxx>
#include <IMeshData_Wire.hxx>
#include <IMeshTools_MeshAlgo.hxx>
#include <IMeshTools_MeshAlgoFactory.hxx>
#include <OSD_Parallel.hxx>
#include <OSD_ThreadPool.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/pool/thread_pool.h"
#include "kernel/mesher/child/serve.h"
#include "kernel/mesher/face_angle.h"

extern char** environ;

namespace quilmora::kernel {
namespace {

// The child spreads a body's faces over threads of its own, since the parent's pool does not
// follow it: as many as the pool takes at most, since a long mesh is often the last of a batch to
// end and then has the CPUs to itself (a 9-face part of B-spline skins took 0.8 times the wall
// time of four threads, for 15 MiB more).
constexpr int kChildThreads = 8;

// Threads cost more to start than a small body's faces take.
constexpr int kFacesForThreads = 16;
// How often the parent looks at the child's time while it runs.
constexpr int kLookEveryMs = 5;
// A child that spends nothing for this long waits on what a thread of the parent's held as it
// forked, and never will.
constexpr std::chrono::seconds kStalled{2};
// A child forked anew is asked again, this many times in all, before a stall or a lost child fails
// the mesh.
constexpr int kAsksForAStall = 3;
// Callers on several threads each take a child of their own, up to this many, and beyond it wait
// for one: each child made costs its start and a heap of its own. Taking turns at one child cost
// as much processor time, and products took half as long again.
constexpr std::size_t kMostChildren = 4;
// What a mesh may cost follows from its shape's size as the child reads it, which holds its
// surfaces' poles and knots: real bodies take at most some 7 us of the child's processor time for
// each byte (a screw's thread of B-surfaces, 1.6 MB in 12 s), most far less. A damaged surface of
// a small body, over which the mesher may refine for minutes, is so ended within seconds.
constexpr std::chrono::milliseconds kLeastAllowed{2000};
constexpr std::chrono::nanoseconds kAllowedPerByte{12'000};
// Within that, one face whose mesh goes round for ever, while the rest take milliseconds, is named
// within a few seconds, and before the least that a body is allowed; the rest of the body is then
// meshed without it.
constexpr std::chrono::milliseconds kLeastFaceAllowed{1000};
constexpr std::chrono::microseconds kFaceAllowedPerNode{500};
// Those that a host may handle or ignore, which the child takes at their defaults.
constexpr std::array kHostsSignals = {SIGINT, SIGTERM, SIGHUP, SIGALRM, SIGPIPE};

static_assert(std::is_trivially_copyable_v<IMeshTools_Parameters>);

class Out {
 public:
  template <class T>
  void Put(const T& value) {
    const auto* bytes = reinterpret_cast<const char*>(&value);
    bytes_.insert(bytes_.end(), bytes, bytes + sizeof(T));
  }
  std::vector<char> Take() && { return std::move(bytes_); }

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
  // A count of items of at least `size` bytes each, checked before anything is made for them.
  int Count(std::size_t size) {
    const int count = Get<int>();
    if (count < 0 || static_cast<std::size_t>(count) > (bytes_.size() - at_) / size)
      throw std::runtime_error("a child's mesh counts more than it holds");
    return count;
  }

 private:
  std::span<const char> bytes_;
  std::size_t at_ = 0;
};

// A request is the length of what follows, the parameters, the count and numbers of the faces
// left without a mesh, and the shape; an answer the length of what follows, what was made, and
// the mesh or the face that ran out.
using Length = std::uint64_t;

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
  const int nodes = in.Count(sizeof(int));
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

std::chrono::nanoseconds ClockTime(clockid_t clock) {
  timespec now{};
  if (clock_gettime(clock, &now) != 0) return {};
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// What the child answers.
enum class Answered : std::uint8_t { kFailed, kMeshed, kFaceRanOut };

bool WriteAll(int fd, std::span<const char> bytes);

// In the child: each face's mesh timed on the processor clock of the thread that makes it. A
// damaged face keeps the mesher going round within one face, while the rest end in milliseconds:
// the first to spend its allowance is named to the parent, which meshes the body again without it,
// and the child ends at once, since the mesher cannot be stopped within a face.
class FaceWatch {
 public:
  FaceWatch(const Parts& parts, std::span<const int> skipped, bool timed, int socket)
      : parts_(parts), skipped_(skipped.begin(), skipped.end()), socket_(socket) {
    if (!timed) return;
    // A fault for tests alone: each face's time counted this many times over, as a loaded machine
    // stretches it.
    if (const char* times = std::getenv("QUILMORA_TEST_FAULT_FACE_TIME_TIMES"))
      stretch_ = std::max(1, std::atoi(times));
    try {
      thread_ = std::thread(&FaceWatch::Run, this);
    } catch (const std::system_error&) {  // No thread to be had: the parent's bound holds.
    }
  }
  FaceWatch(const FaceWatch&) = delete;
  FaceWatch& operator=(const FaceWatch&) = delete;
  ~FaceWatch() {
    {
      const std::scoped_lock hold(lock_);
      done_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  // From 1, in the order in which both sides find the shape's faces.
  int IndexOf(const TopoDS_Face& face) const { return parts_.faces.FindIndex(face); }
  bool Alone() const { return parts_.faces.Extent() == 1; }
  bool Skips(int face) const { return skipped_.contains(face); }

  void Begin(int face, std::chrono::nanoseconds allowed) {
    clockid_t clock{};
    if (pthread_getcpuclockid(pthread_self(), &clock) != 0) return;
    const std::scoped_lock hold(lock_);
    running_[face] = {clock, ClockTime(clock), allowed};
  }
  void End(int face) {
    const std::scoped_lock hold(lock_);
    running_.erase(face);
  }

 private:
  struct Running {
    clockid_t clock;
    std::chrono::nanoseconds start, allowed;
  };

  void Run() {
    std::unique_lock hold(lock_);
    while (!done_) {
      changed_.wait_for(hold, std::chrono::milliseconds(kLookEveryMs));
      for (const auto& [face, running] : running_)
        if ((ClockTime(running.clock) - running.start) * stretch_ > running.allowed) Report(face);
    }
  }

  // The answer of a face that ran out, and the child's end.
  [[noreturn]] void Report(int face) const {
    Out out;
    out.Put(Length{sizeof(Answered) + sizeof face});
    out.Put(Answered::kFaceRanOut);
    out.Put(face);
    WriteAll(socket_, std::move(out).Take());
    _exit(0);
  }

  const Parts& parts_;
  const std::unordered_set<int> skipped_;
  const int socket_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::unordered_map<int, Running> running_;
  bool done_ = false;
  int stretch_ = 1;
  std::thread thread_;
};

// The points that the edges of a face lay on its boundary, which follow from its size against the
// chord.
int BoundaryNodes(const IMeshData::IFaceHandle& face) {
  int nodes = 0;
  for (int w = 0; w < face->WiresNb(); ++w) {
    const IMeshData::IWireHandle& wire = face->GetWire(w);
    for (int e = 0; e < wire->EdgesNb(); ++e) nodes += wire->GetEdge(e)->GetCurve()->ParametersNb();
  }
  return nodes;
}

// What one face's mesh may cost of the child's processor time. The dearest real faces take under
// a second (a screw's thread, 2,631 points round it), most a few milliseconds.
std::chrono::nanoseconds FaceAllowance(const IMeshData::IFaceHandle& face) {
  return kLeastFaceAllowed + kFaceAllowedPerNode * BoundaryNodes(face);
}

// Open CASCADE's own mesh of a face, timed by the watch; a face that ran out before is left
// without one.
class TimedAlgo final : public IMeshTools_MeshAlgo {
 public:
  TimedAlgo(Handle(IMeshTools_MeshAlgo) algo, FaceWatch& watch)
      : algo_(std::move(algo)), watch_(watch) {}

  void Perform(const IMeshData::IFaceHandle& face, const IMeshTools_Parameters& parameters,
               const Message_ProgressRange& range) override {
    const int index = watch_.IndexOf(face->GetFace());
    if (watch_.Skips(index)) {
      face->SetStatus(IMeshData_Failure);
      return;
    }
    watch_.Begin(index, FaceAllowance(face));
    struct Ending {
      FaceWatch& watch;
      int index;
      ~Ending() { watch.End(index); }
    } ending{watch_, index};
    // Faults for tests alone. A face on the kind of surface that the first names goes round for
    // ever, as a damaged one does. With the second, "KIND" or "KIND,SECONDS", it fails with its
    // body, and alone goes round, or fails once it has spent SECONDS of its thread's time.
    const auto named = [&](const char* fault) -> const char* {
      const char* kind = std::getenv(fault);
      return kind != nullptr && std::atoi(kind) == face->GetSurface()->GetType() ? kind : nullptr;
    };
    if (named("QUILMORA_TEST_FAULT_FACE_GOES_ROUND")) {
      for (volatile bool round = true; round;) {
      }
    }
    if (const char* alone = named("QUILMORA_TEST_FAULT_FACE_ALONE")) {
      if (watch_.Alone()) {
        const char* seconds = std::strchr(alone, ',');
        const std::chrono::nanoseconds until =
            seconds == nullptr ? std::chrono::nanoseconds::max()
                               : ClockTime(CLOCK_THREAD_CPUTIME_ID) +
                                     std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::duration<double>(std::atof(seconds + 1)));
        while (ClockTime(CLOCK_THREAD_CPUTIME_ID) < until) {
        }
      }
      face->SetStatus(IMeshData_Failure);
      return;
    }
    algo_->Perform(face, parameters, range);
  }

 private:
  Handle(IMeshTools_MeshAlgo) algo_;
  FaceWatch& watch_;
};

class TimedAlgos final : public IMeshTools_MeshAlgoFactory {
 public:
  TimedAlgos(Handle(IMeshTools_MeshAlgoFactory) algos, FaceWatch& watch)
      : watch_(watch), algos_(std::move(algos)) {}

  Handle(IMeshTools_MeshAlgo) GetAlgo(const GeomAbs_SurfaceType type,
                                      const IMeshTools_Parameters& parameters) const override {
    Handle(IMeshTools_MeshAlgo) algo = algos_->GetAlgo(type, parameters);
    if (algo.IsNull()) return algo;
    return new TimedAlgo(algo, watch_);
  }

 private:
  FaceWatch& watch_;
  Handle(IMeshTools_MeshAlgoFactory) algos_;
};

// In the child: the mesh, and what it made. Only polygons without a place of their own are sent,
// as are all that the mesher makes on our shapes. The faces `skipped` are left without a mesh.
std::vector<char> MeshHere(const TopoDS_Shape& shape, IMeshTools_Parameters parameters,
                           double angleSize, std::span<const int> skipped, bool facesTimed,
                           int socket) {
  const Parts parts(shape);
  if (parts.faces.Extent() < kFacesForThreads || QM_ThreadsAllowed() == 1)
    parameters.InParallel = false;
  {
    FaceWatch watch(parts, skipped, facesTimed, socket);
    MeshShape(shape, parameters, new TimedAlgos(SizedAlgos(parameters.MeshAlgo, angleSize), watch));
  }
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
  return std::move(out).Take();
}

// In the parent: gives the shape what the child made.
void TakeMesh(const TopoDS_Shape& shape, std::span<const char> bytes) {
  const Parts parts(shape);
  In in(bytes);
  BRep_Builder builder;
  if (in.Get<int>() != parts.faces.Extent()) throw std::runtime_error("a child meshed other faces");
  std::vector<Handle(Poly_Triangulation)> meshes(parts.faces.Extent() + 1);
  for (int f = 1; f <= parts.faces.Extent(); ++f) {
    const int nodes = in.Count(sizeof(gp_XYZ));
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

// Closes what it holds when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int Fd() const { return fd_; }

 private:
  int fd_;
};

bool ReadAll(int fd, void* into, std::size_t size) {
  for (std::size_t at = 0; at < size;) {
    const ssize_t read = recv(fd, static_cast<char*>(into) + at, size - at, 0);
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) return false;
    at += static_cast<std::size_t>(read);
  }
  return true;
}

bool WriteAll(int fd, std::span<const char> bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t written = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

// The child's life: a request at a time, until the parent closes its end or goes.
int ServeMeshes(int fd) {
  OSD_Parallel::SetUseOcctThreads(true);
  // The parent's QUILMORA_THREADS and affinity reach it too.
  OSD_ThreadPool::DefaultPool(
      static_cast<int>(std::min(unsigned{kChildThreads}, QM_ThreadsAllowed())));
  while (true) {
    Length length = 0;
    IMeshTools_Parameters parameters;
    double angleSize = 0;
    bool facesTimed = true;
    int skippedCount = 0;
    if (!ReadAll(fd, &length, sizeof length)) return 0;
    if (length < sizeof parameters + sizeof angleSize + sizeof facesTimed + sizeof skippedCount ||
        !ReadAll(fd, &parameters, sizeof parameters) ||
        !ReadAll(fd, &angleSize, sizeof angleSize) ||
        !ReadAll(fd, &facesTimed, sizeof facesTimed) ||
        !ReadAll(fd, &skippedCount, sizeof skippedCount))
      return 1;
    length -= sizeof parameters + sizeof angleSize + sizeof facesTimed + sizeof skippedCount;
    if (skippedCount < 0 || static_cast<Length>(skippedCount) > length / sizeof(int)) return 1;
    std::vector<int> skipped(static_cast<std::size_t>(skippedCount));
    if (!ReadAll(fd, skipped.data(), skipped.size() * sizeof(int))) return 1;
    std::string shapeBytes(length - skipped.size() * sizeof(int), '\0');
    if (!ReadAll(fd, shapeBytes.data(), shapeBytes.size())) return 1;
    // A fault for tests alone: the first child to remove the file that this names ends as it takes
    // its request, as one killed at its work would.
    if (const char* once = std::getenv("QUILMORA_TEST_FAULT_END_MESHER_ONCE");
        once != nullptr && unlink(once) == 0) {
      return 1;
    }
    std::vector<char> mesh;
    Answered answered = Answered::kFailed;
    try {
      std::istringstream stream(std::move(shapeBytes));
      TopoDS_Shape shape;
      BinTools::Read(shape, stream);
      mesh = MeshHere(shape, parameters, angleSize, skipped, facesTimed, fd);
      answered = Answered::kMeshed;
    } catch (...) {  // Of either library: the parent treats it as the mesher's failure.
      mesh.clear();
    }
    const Length answer = mesh.size() + sizeof answered;
    Out head;
    head.Put(answer);
    head.Put(answered);
    if (!WriteAll(fd, std::move(head).Take()) || !WriteAll(fd, mesh)) return 1;
  }
}

namespace {

// A child of ours, killed and reaped as it goes.
class Child {
 public:
  Child(pid_t pid, Descriptor socket) : pid_(pid), socket_(std::move(socket)) {
    timed_ = clock_getcpuclockid(pid_, &clock_) == 0;
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // Killed even if it ended, since it may have broken off the exchange alive; until it is
  // reaped, no other process takes its number.
  ~Child() {
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }

  bool Lives() const { return !ended_; }

  // Whether a child that is not meshing has ended meanwhile: it writes nothing unasked, so its end
  // of the socket reads only once closed.
  bool EndedIdle() {
    pollfd wait{socket_.Fd(), POLLIN, 0};
    if (poll(&wait, 1, 0) != 0) ended_ = true;
    return ended_;
  }

  struct Answer {
    MeshedApart::Outcome outcome = MeshedApart::kFailed;
    std::chrono::nanoseconds spent{};
    std::vector<char> mesh;
    int face = 0;  // The one that ran out, if the child named it.
    bool stalled = false;
    // It ended before it answered: killed by another, or broken, so its work is to be redone.
    bool lost = false;
  };

  // Sends the request and waits for the mesh, for at most `allowed` of the child's processor time
  // across the request. A child that runs out or stalls is killed; one that ends is done.
  Answer Mesh(std::span<const char> request, std::chrono::nanoseconds allowed) {
    const auto start = std::chrono::steady_clock::now();
    const std::chrono::nanoseconds before = timed_ ? ClockTime(clock_) : std::chrono::nanoseconds{};
    std::chrono::nanoseconds spent{};
    auto lastSpent = start;
    std::size_t sent = 0;
    std::vector<char> answer(sizeof(Length) + sizeof(Answered));
    std::size_t received = 0;
    bool sized = false;
    while (true) {
      pollfd wait{socket_.Fd(), static_cast<short>(POLLIN | (sent < request.size() ? POLLOUT : 0)),
                  0};
      // Woken at once when the child answers or ends.
      poll(&wait, 1, kLookEveryMs);
      if (sent < request.size()) {
        const ssize_t written = send(socket_.Fd(), request.data() + sent, request.size() - sent,
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written > 0) {
          sent += static_cast<std::size_t>(written);
        } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
          return Ended(spent);
        }
      }
      const ssize_t read =
          recv(socket_.Fd(), answer.data() + received, answer.size() - received, MSG_DONTWAIT);
      if (read == 0 || (read < 0 && errno != EAGAIN && errno != EINTR)) return Ended(spent);
      if (read > 0) received += static_cast<std::size_t>(read);
      if (!sized && received == answer.size()) {
        Length length = 0;
        std::memcpy(&length, answer.data(), sizeof length);
        if (length < sizeof(Answered)) return Ended(spent);
        answer.resize(sizeof length + length);
        sized = true;
      }
      if (sized && received == answer.size()) {
        Answered answered{};
        std::memcpy(&answered, answer.data() + sizeof(Length), sizeof answered);
        answer.erase(answer.begin(), answer.begin() + sizeof(Length) + sizeof answered);
        if (answered == Answered::kFaceRanOut) {
          kill(pid_, SIGKILL);
          ended_ = true;
          Answer ranOut{MeshedApart::kRanOut, spent};
          if (answer.size() == sizeof ranOut.face)
            std::memcpy(&ranOut.face, answer.data(), sizeof ranOut.face);
          return ranOut;
        }
        return {answered == Answered::kMeshed ? MeshedApart::kMeshed : MeshedApart::kFailed, spent,
                std::move(answer)};
      }
      const auto now = std::chrono::steady_clock::now();
      if (const std::chrono::nanoseconds time = timed_ ? ClockTime(clock_) - before : now - start;
          time > spent) {
        spent = time;
        lastSpent = now;
      }
      if (spent > allowed || now - lastSpent > kStalled) {
        kill(pid_, SIGKILL);
        ended_ = true;
        return {MeshedApart::kRanOut, spent, {}, spent <= allowed};
      }
    }
  }

 private:
  // What it sent is unknown: the mesh failed.
  Answer Ended(std::chrono::nanoseconds spent) {
    ended_ = true;
    return {MeshedApart::kFailed, spent, {}, false, true};
  }

  pid_t pid_;
  Descriptor socket_;
  clockid_t clock_{};
  bool timed_ = false;
  bool ended_ = false;
};

// In a forked child: drops what of the parent's is not its own, and serves.
[[noreturn]] void BecomeChild(pid_t parent, int socket) {
  // The parent's handlers would end the parent's run from the child.
  for (const int signal : kHostsSignals) std::signal(signal, SIG_DFL);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);
  // Held open here, a pipe of the parent's, or another child's end of its socket, would not see
  // its end when its owner closed it.
  if (socket > 3) close_range(3, static_cast<unsigned>(socket) - 1, 0);
  close_range(static_cast<unsigned>(socket) + 1, ~0U, 0);
  sigset_t none;
  sigemptyset(&none);
  pthread_sigmask(SIG_SETMASK, &none, nullptr);
  _exit(ServeMeshes(socket));
}

// The process's one forker or pool, never destroyed: the forker's thread waits on it as the
// statics go.
template <class T>
T& Lasting() {
  static T& made = *new T;
  return made;
}

// Forks the children on a thread of its own that lasts as long as the process: a child's
// parent-death signal comes when the thread that forked it ends, and a caller's thread may end
// before its child.
class Forker {
 public:
  // A new child, or none where none can be made.
  std::unique_ptr<Child> Fork() {
    const std::scoped_lock inTurn(turn_);
    // On one CPU no thread of ours is started: the main thread lasts as long as the process.
    if (QM_PoolWidth() == 1 && gettid() == getpid()) return MakeWithoutSignals();
    std::unique_lock hold(lock_);
    if (!Started()) return nullptr;
    asked_ = true;
    changed_.notify_all();
    changed_.wait(hold, [&] { return !asked_; });
    return std::move(made_);
  }

 private:
  // No signal of the host's comes to a child before it drops the handlers.
  static std::unique_ptr<Child> MakeWithoutSignals() {
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    std::unique_ptr<Child> made = Make();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return made;
  }

  bool Started() {
    if (started_) return true;
    // No signal of the host's comes to the thread, nor to a child before it drops the handlers.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
      std::thread(&Forker::Run, this).detach();
      started_ = true;
    } catch (const std::system_error&) {  // No thread to be had: no child either.
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return started_;
  }

  void Run() {
    std::unique_lock hold(lock_);
    while (true) {
      changed_.wait(hold, [&] { return asked_; });
      made_ = Make();
      asked_ = false;
      changed_.notify_all();
    }
  }

  // The program beside this library, or where it cannot be started, a fork.
  static std::unique_ptr<Child> Make() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
    Descriptor ours(ends[0]), theirs(ends[1]);
    const pid_t parent = getpid();
    if (const std::optional<pid_t> child = Start(parent, theirs))
      return std::make_unique<Child>(*child, std::move(ours));
    const pid_t child = fork();
    if (child == 0) BecomeChild(parent, theirs.Fd());
    if (child < 0) return nullptr;
    return std::make_unique<Child>(child, std::move(ours));
  }

  static const std::filesystem::path& Program() {
    static const std::filesystem::path program = [] {
      Dl_info info{};
      if (dladdr(reinterpret_cast<void*>(&ServeMeshes), &info) == 0 || info.dli_fname == nullptr)
        return std::filesystem::path();
      return std::filesystem::path(info.dli_fname).parent_path() / kMeshingChildProgram;
    }();
    return program;
  }

  // The child's number, with `socket` as its known descriptor, its signals unblocked and those
  // that the host may ignore at their defaults.
  static std::optional<pid_t> Start(pid_t parent, Descriptor& socket) {
    const std::filesystem::path& program = Program();
    if (program.empty() || access(program.c_str(), X_OK) != 0) return std::nullopt;
    // Moved off the known descriptor, so that placing it there clears its close-on-exec.
    if (socket.Fd() == kMeshingChildSocket)
      socket = Descriptor(fcntl(socket.Fd(), F_DUPFD_CLOEXEC, kMeshingChildSocket + 1));
    if (socket.Fd() < 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
    if (posix_spawnattr_init(&attributes) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return std::nullopt;
    }
    sigset_t none, handled;
    sigemptyset(&none);
    sigemptyset(&handled);
    for (const int signal : kHostsSignals) sigaddset(&handled, signal);
    const std::string parentNumber = std::to_string(parent);
    char* const arguments[] = {const_cast<char*>(program.c_str()),
                               const_cast<char*>(parentNumber.c_str()), nullptr};
    pid_t child = -1;
    const bool started =
        posix_spawn_file_actions_adddup2(&actions, socket.Fd(), kMeshingChildSocket) == 0 &&
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) ==
            0 &&
        posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
        posix_spawnattr_setsigdefault(&attributes, &handled) == 0 &&
        posix_spawn(&child, program.c_str(), &actions, &attributes, arguments, environ) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (!started) return std::nullopt;
    return child;
  }

  std::mutex turn_, lock_;
  std::condition_variable changed_;
  bool started_ = false, asked_ = false;
  std::unique_ptr<Child> made_;
};

// The children that are not meshing, and how many are.
class Children {
 public:
  // A child for the caller alone, or none where none can be made.
  std::unique_ptr<Child> Take() {
    std::unique_ptr<Child> child;
    {
      std::unique_lock hold(lock_);
      freed_.wait(hold, [&] { return !idle_.empty() || lent_ < kMostChildren; });
      ++lent_;
      if (!idle_.empty()) {
        child = std::move(idle_.back());
        idle_.pop_back();
      }
    }
    // One that was killed or crashed while it waited is replaced, and not the caller's failure.
    if (child && !child->EndedIdle()) return child;
    child = Lasting<Forker>().Fork();
    if (!child) Give(nullptr);
    return child;
  }

  // Back from the caller: kept while it lives.
  void Give(std::unique_ptr<Child> child) {
    std::unique_ptr<Child> ended;
    const std::scoped_lock hold(lock_);
    --lent_;
    if (child && child->Lives()) {
      idle_.push_back(std::move(child));
    } else {
      ended = std::move(child);
    }
    freed_.notify_one();
  }

  void EndIdle() {
    std::vector<std::unique_ptr<Child>> ending;
    const std::scoped_lock hold(lock_);
    ending.swap(idle_);
  }

 private:
  std::mutex lock_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Child>> idle_;
  std::size_t lent_ = 0;
};

// A child taken for one request, and given back however the request ends.
struct Lease {
  std::unique_ptr<Child> child = Lasting<Children>().Take();
  Lease() = default;
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  ~Lease() { Lasting<Children>().Give(std::move(child)); }
};

// The shape as the child reads it, after the length of all, the parameters, the angle's size,
// whether each face is timed, and the faces left without a mesh.
std::string Request(const TopoDS_Shape& shape, const IMeshTools_Parameters& parameters,
                    double angleSize, bool facesTimed, std::span<const int> skipped) {
  std::ostringstream shapeBytes;
  BinTools::Write(shape, shapeBytes, false, false, BinTools_FormatVersion_CURRENT);
  const std::string_view bytes = shapeBytes.view();
  const int count = static_cast<int>(skipped.size());
  const Length length = sizeof parameters + sizeof angleSize + sizeof facesTimed + sizeof count +
                        skipped.size_bytes() + bytes.size();
  std::string request;
  request.reserve(sizeof length + length);
  request.append(reinterpret_cast<const char*>(&length), sizeof length);
  request.append(reinterpret_cast<const char*>(&parameters), sizeof parameters);
  request.append(reinterpret_cast<const char*>(&angleSize), sizeof angleSize);
  request.append(reinterpret_cast<const char*>(&facesTimed), sizeof facesTimed);
  request.append(reinterpret_cast<const char*>(&count), sizeof count);
  request.append(reinterpret_cast<const char*>(skipped.data()), skipped.size_bytes());
  request.append(bytes);
  return request;
}

}  // namespace

MeshedApart MeshInPlace(const TopoDS_Shape& shape, const IMeshTools_Parameters& parameters,
                        double angleSize) {
  const std::chrono::nanoseconds before = ClockTime(CLOCK_THREAD_CPUTIME_ID);
  try {
    MeshShape(shape, parameters, angleSize);
    return {MeshedApart::kMeshed, ClockTime(CLOCK_THREAD_CPUTIME_ID) - before};
  } catch (...) {  // Of either library.
    return {MeshedApart::kFailed, ClockTime(CLOCK_THREAD_CPUTIME_ID) - before};
  }
}

MeshedApart MeshApart(const TopoDS_Shape& shape, const IMeshTools_Parameters& parameters,
                      double angleSize, std::chrono::nanoseconds allowed,
                      std::span<const int> skipped, FaceTime faceTime) {
  // Where the host lets children be reaped unasked, no child's end can be told from its failure.
  struct sigaction children {};
  if (sigaction(SIGCHLD, nullptr, &children) == 0 &&
      (children.sa_handler == SIG_IGN || (children.sa_flags & SA_NOCLDWAIT) != 0))
    return MeshInPlace(shape, parameters, angleSize);
  std::string request;
  try {
    request = Request(shape, parameters, angleSize, faceTime == FaceTime::kOwn, skipped);
  } catch (...) {  // Of either library: a shape that cannot be written is not meshed.
    return {MeshedApart::kFailed, {}};
  }
  allowed = std::min(allowed,
                     kLeastAllowed + kAllowedPerByte * static_cast<std::int64_t>(request.size()));
  // A stall is not the shape's: a lock that another thread held as the child was forked, as the
  // sanitizer's allocator does, is never let go in the child. Nor is a child's end before it
  // answered, as when another process kills it: a new child meshes the shape again, and only one
  // that ends each time fails it.
  Child::Answer answer;
  std::chrono::nanoseconds spent{};
  for (int asks = 0; asks < kAsksForAStall; ++asks) {
    Lease lease;
    if (!lease.child) return MeshInPlace(shape, parameters, angleSize);
    try {
      answer = lease.child->Mesh(request, allowed - spent);
    } catch (...) {  // No room for the answer: the exchange is broken off, and the child with it.
      lease.child.reset();
      return {MeshedApart::kFailed, spent};
    }
    spent += answer.spent;
    if (!answer.stalled && !answer.lost) break;
  }
  if (answer.outcome != MeshedApart::kMeshed) return {answer.outcome, spent, answer.face};
  try {
    TakeMesh(shape, answer.mesh);
  } catch (...) {  // Of either library, or a mesh cut short.
    return {MeshedApart::kFailed, spent};
  }
  return {MeshedApart::kMeshed, spent};
}

void EndMeshingChildren() { Lasting<Children>().EndIdle(); }

}  // namespace quilmora::kernel
