// part_reader.cpp: assemblies and bodies from nodes. Only the links that are needed are followed,
// and what the rest of the kernel relies on is checked.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "common/parallel.h"
#include "kernel/geometry/bspline.h"
#include "kernel/geometry/moved.h"
#include "kernel/modelling/check.h"
#include "kernel/modelling/paths.h"
#include "kernel/store/error.h"
#include "kernel/topology/build.h"
#include "kernel/topology/measure.h"
#include "kernel/transmit/attribute_nodes.h"
#include "kernel/transmit/geometry_reader.h"
#include "kernel/transmit/transmit.h"

namespace quilmora::kernel::transmit {
namespace {

using enum NodeType;

// Geometry that misses its topology by more than this, in metres, beyond the tolerances is damaged
// and not merely imprecise.
constexpr double kGrossGap = 1e-4;
constexpr double kLargestTolerance = 0.1;
constexpr int kMostAssemblyLevels = 200;
// The breaks of an edge's curve that are sampled, with the middles between them.
constexpr std::size_t kMostSampledBreaks = 40;

// A damaged curve between sound ends can swing far out of the model, where nothing can mesh or
// measure it: its ends do not show that, but its breaks and the middles between them do.
bool StaysInSpace(const Path& path) {
  const std::vector<double> breaks = path.curve->Breaks(path.range);
  if (breaks.empty()) return true;
  const std::size_t step = std::max<std::size_t>(1, breaks.size() / kMostSampledBreaks);
  for (std::size_t i = 0; i + 1 < breaks.size(); i += step) {
    const double next = breaks[std::min(i + step, breaks.size() - 1)];
    for (const double t : {breaks[i], (breaks[i] + next) / 2})
      if (!IsInModellingSpace(path.curve->Point(t))) return false;
  }
  return IsInModellingSpace(path.curve->Point(breaks.back()));
}

// The fractions at which a path shows its shape, its breaks and the middles between them, at most
// about kMostSampledBreaks of each.
std::vector<double> FewSampleFractions(const Path& path) {
  std::vector<double> fractions = SampleFractions(path, 2);
  const std::size_t most = 2 * kMostSampledBreaks;
  if (fractions.size() <= most) return fractions;
  std::vector<double> fewer;
  for (std::size_t i = 0; i < most; ++i) fewer.push_back(fractions[i * fractions.size() / most]);
  return fewer;
}

// Each fin of a tolerant edge draws the edge on its own face. One that parts from its partner by
// more than the tolerance allows, as a damaged curve of either makes it, leaves a gap in the body;
// a swing of either shows only in its own samples.
bool FinsAgree(const Fin* fin, const Fin* partner, double tolerance) {
  const double limit = 2 * tolerance + kGrossGap;
  const auto within = [&](const Path& from, const Path& to) {
    const std::vector<double> fractions = FewSampleFractions(from);
    return DeviationWithin(from, to, fractions, limit) ||
           Deviation(from, to, fractions, limit) <= limit;
  };
  const Path path = PathOf(fin), along = PathOf(partner).Reversed();
  return within(path, along) && within(along, path);
}

// The body that a face, or the body itself, lies in.
const Body* BodyOf(const Entity* entity) {
  if (const auto* body = As<Body>(entity)) return body;
  const auto* face = As<Face>(entity);
  const Shell* shell = face ? (face->front ? face->front : face->back) : nullptr;
  return shell && shell->region ? shell->region->body : nullptr;
}

// What the readers of all parts of a file share.
struct Reading {
  Store& store;
  AttributeReader attributes;
  GeometryReader geometry;
  std::vector<bool> claimed;
  Scrutiny scrutiny;

  // Topology has one owner, so meeting a node twice means a cycle or a crossed chain.
  Node Claim(Node node, NodeType type) {
    node.Require(node.Type() == type, "it is in a chain of another type of node");
    node.Require(!claimed[node.Slot()], "it is chained twice");
    claimed[node.Slot()] = true;
    return node;
  }

  std::vector<Node> ClaimChain(Node first, NodeType type, std::string_view next = "next") {
    std::vector<Node> nodes;
    for (Node node = first; node; node = node.Link(next)) nodes.push_back(Claim(node, type));
    return nodes;
  }
};

double ReadTolerance(Node node) {
  const double tolerance = node.OptionalReal("tolerance").value_or(0);
  node.Require(tolerance >= 0 && tolerance < kLargestTolerance, "the tolerance is unsound");
  return tolerance;
}

const Vec3* PositionOf(const Vertex* vertex) { return vertex ? &vertex->position : nullptr; }

class BodyReader {
 public:
  explicit BodyReader(Reading& reading) : in_(reading), store_(reading.store) {}

  const Body* Read(Node node) {
    Body& body = MakeBody(store_, PK_BODY_type_general);
    in_.attributes.Read(node, &body);
    std::vector<Node> shells;
    const std::vector<Node> regions = in_.ClaimChain(node.Need("region"), kRegion);
    for (const Node regionNode : regions) {
      const bool solid = regionNode.Integer("type") == 'S', first = regionNode == regions.front();
      regionNode.Require(!(first && solid), "the infinite region is solid");
      const Region* region = first ? body.regions.front() : &AddRegion(store_, &body, solid);
      in_.attributes.Read(regionNode, region);
      for (const Node shell : in_.ClaimChain(regionNode.Link("shell"), kShell)) {
        ReadShell(shell, region);
        shells.push_back(shell);
      }
    }
    for (const Node shell : shells)
      for (const Node face : in_.ClaimChain(shell.Link("face"), kFace)) ReadFace(face, shell);
    body.type = TypeOf(node, &body);
    if (body.type != PK_BODY_type_general)
      for (const auto& [face, node] : measured_) RequireLoopsRoundNormal(face, node);
    return &body;
  }

 private:
  template <class T>
  T* Known(Node node) const {
    const auto found = entities_.find(node.Slot());
    return found == entities_.end() ? nullptr : dynamic_cast<T*>(found->second);
  }

  template <class T>
  T& Enter(Node node, T& entity) {
    entities_[node.Slot()] = &entity;
    in_.attributes.Read(node, &entity);
    return entity;
  }

  const Vertex* ReadVertex(Node node) {
    if (!node) return nullptr;
    if (const Vertex* known = Known<Vertex>(node)) return known;
    const Vec3 position = in_.Claim(node, kVertex).Need("point", kPoint).Vector("pvec");
    node.Require(Length(position) < kUnbounded, "it lies outside the size box");
    return &Enter(node, MakeVertex(store_, position, ReadTolerance(node)));
  }

  Path ReadPath(Node curve, const Vertex* start, const Vertex* end, double tolerance) {
    const Path path = in_.geometry.ReadPath(curve, PositionOf(start), PositionOf(end));
    const auto misses = [&](const Vec3& point, const Vertex* vertex) {
      return !(Distance(point, vertex->position) < kGrossGap + vertex->tolerance + tolerance);
    };
    curve.Require(path.range.low < path.range.high, "an edge on it has no length");
    curve.Require(start ? !misses(path.Start(), start) && !misses(path.End(), end)
                        : Distance(path.Start(), path.End()) < kGrossGap + 2 * tolerance,
                  "it misses the ends of its edge");
    curve.Require(StaysInSpace(path), "it leaves the size box between the ends of its edge");
    return path;
  }

  // A fin names the vertex at which it ends, so the start is named by one that runs the other way.
  Edge& ReadEdge(Node node, bool isWire) {
    const Node fin = node.Need("fin", kFin);
    Node opposite = fin.Need("other", kFin);
    constexpr int kMostFins = 1000;
    for (int count = 0; opposite.Sense() == fin.Sense(); opposite = opposite.Need("other", kFin))
      node.Require(++count < kMostFins, "all its fins run the same way");
    const Vertex* start = ReadVertex((fin.Sense() ? opposite : fin).Link("vertex"));
    const Vertex* end = ReadVertex((fin.Sense() ? fin : opposite).Link("vertex"));
    node.Require(!start == !end, "it has a vertex at one end only");

    const double tolerance = ReadTolerance(node);
    Path path;
    if (tolerance == 0 || isWire) path = ReadPath(node.Need("curve"), start, end, tolerance);
    return Enter(node, MakeEdge(store_, std::move(path), start, end, tolerance));
  }

  void ReadShell(Node node, const Region* region) {
    Shell& shell = Enter(node, AddShell(store_, region));
    shell.acorn = ReadVertex(node.Link("vertex"));
    for (const Node edgeNode : in_.ClaimChain(node.Link("edge"), kEdge)) {
      Edge& edge = ReadEdge(edgeNode, true);
      edge.wireShell = &shell;
      shell.wireEdges.push_back(&edge);
    }
  }

  void ReadFin(Node node, const Loop* loop) {
    const Node edgeNode = node.Need("edge", kEdge);
    const Edge* edge = Known<Edge>(edgeNode);
    if (!edge) edge = &ReadEdge(in_.Claim(edgeNode, kEdge), false);
    node.Require(!edge->wireShell, "its edge is a wire");
    Fin& fin = AddFin(store_, loop, edge, node.Sense());
    in_.attributes.Read(node, &fin);

    const Surface& surface = *loop->face->surface;
    if (edge->IsTolerant()) {
      fin.path = ReadPath(node.Need("curve"), fin.Start(), fin.End(), edge->tolerance);
      const SpCurve* drawn = fin.path.curve->As<SpCurve>();
      node.Require(drawn && drawn->surface.get() == &surface, "its curve is not on its face");
      if (const Fin* partner = Partner(&fin); partner && partner->path && edge->fins.size() == 2)
        node.Require(FinsAgree(&fin, partner, edge->tolerance),
                     "its curve parts from its partner's");
    } else if (surface.Class() <= PK_CLASS_torus) {
      // Only where inversion is a formula is the test worth its cost.
      const Vec3 middle = edge->path.curve->Point(edge->path.range.Middle());
      node.Require(Distance(surface.Point(surface.Invert(middle)), middle) < kGrossGap,
                   "its edge is off its face");
    }
    if (const Vertex* vertex = fin.End(); vertex && in_.scrutiny == Scrutiny::kOurOwn)
      node.Require(VertexOnSurface(fin, *vertex, surface), "its vertex is off its face");
  }

  // A vertex names no surface, so damage to its point shows only against the faces round it, on
  // every kind of surface. One inversion a fin: from the fin's own (u, v) where it has them.
  static bool VertexOnSurface(const Fin& fin, const Vertex& vertex, const Surface& surface) {
    const Vec3& point = vertex.position;
    const SpCurve* drawn = fin.path ? fin.path.curve->As<SpCurve>() : nullptr;
    const Vec2 guess = drawn ? drawn->UvAt(fin.path.EndParam()) : surface.Invert(point);
    const Vec3 foot = surface.Point(surface.InvertOnFace(point, guess));
    return Distance(foot, point) < kGrossGap + vertex.tolerance + fin.edge->tolerance;
  }

  void ReadLoop(Node node, const Face* face) {
    Loop& loop = AddLoop(store_, face);
    in_.attributes.Read(node, &loop);
    const Node first = node.Need("fin", kFin);
    if (!first.Link("edge")) {
      loop.vertex = ReadVertex(first.Need("vertex"));
      return;
    }
    Node fin = first;
    do {
      ReadFin(in_.Claim(fin, kFin), &loop);
      fin = fin.Need("forward");
    } while (fin != first);

    const Fin* before = loop.fins.back();
    for (const Fin* after : loop.fins) {
      node.Require(before->End() == after->Start() && (after->Start() || before == after),
                   "its fins do not join");
      before = after;
    }
  }

  void ReadFace(Node node, Node shell) {
    const Node surface = node.Need("surface");
    node.Require(surface.Type() != kBlendBound, "it lies on the bound of a blend");
    const Face& face =
        MakeFace(store_, in_.geometry.ReadSurface(surface), node.Sense() == surface.Sense());
    in_.attributes.Read(node, &face);
    const Shell* front = Known<Shell>(node.Need("front_shell"));
    node.Require(front != nullptr, "its front is in no shell of its body");
    AttachFace(store_, &face, Known<Shell>(shell), front);
    for (const Node loop : in_.ClaimChain(node.Link("loop"), kLoop)) ReadLoop(loop, &face);

    const bool bounded = std::ranges::any_of(face.loops, [](auto* loop) { return !loop->vertex; });
    node.Require(bounded || HasNoBoundary(*face.surface), "it has no boundary");
    const PK_CLASS_t kind = face.surface->Class();
    if (bounded && (kind == PK_CLASS_plane || kind == PK_CLASS_cyl || kind == PK_CLASS_cone))
      measured_.emplace_back(&face, node);
  }

  // A face's area is negative where its loops run the wrong way round its normal, unless they wind
  // round a closed surface, where they would just bound the rest of it. Planes, cylinders and cones
  // are measured cheaply enough for every file.
  static void RequireLoopsRoundNormal(const Face* face, Node node) {
    // Bounded by lines and circles, the area is had by formula; unless clearly positive, the sums
    // decide.
    constexpr double kClearArea = 1e-6;
    const std::optional<ExactArea> exact = ExactAreaOf(face);
    if (exact && exact->area > kClearArea * exact->extentSquared) return;
    const std::span faces(&face, 1);
    if (Measure(faces, Accuracy::kRough).area > 0) return;
    // The rough rule can get a sliver wrong.
    node.Require(Measure(faces, Accuracy::kFine).area > 0,
                 "its loops run the wrong way round its normal");
  }

  static PK_BODY_type_t TypeOf(Node node, const Body* body) {
    const auto kind = static_cast<BodyKind>(node.Integer("body_type"));
    if (kind == BodyKind::kGeneral) return PK_BODY_type_general;
    const std::vector<const Edge*> edges = EdgesOf(body);
    for (const Edge* edge : edges) {
      const auto& fins = edge->fins;
      node.Require(fins.size() == 2 ? fins[0]->positive != fins[1]->positive
                                    : fins.size() < 2 && kind != BodyKind::kSolid,
                   "the fins of an edge do not suit the type of the body");
    }
    node.Require(FacesOf(body).empty() == (kind == BodyKind::kWire), "faces contradict its type");
    if (kind == BodyKind::kSolid) return PK_BODY_type_solid;
    if (kind == BodyKind::kSheet) return PK_BODY_type_sheet;
    node.Require(kind == BodyKind::kWire, "its type is unknown");
    if (!edges.empty()) return PK_BODY_type_wire;
    return ShellsOf(body).size() == 1 ? PK_BODY_type_minimum : PK_BODY_type_acorn;
  }

  Reading& in_;
  Store& store_;
  std::vector<std::pair<const Face*, Node>> measured_;
  std::unordered_map<std::size_t, Entity*> entities_;
};

Transform ReadTransform(Node node) {
  const double scale = node.Real("scale");
  const auto column = [&](int j) {
    const auto entry = [&](int i) { return node.Real("rotation_matrix", 3 * i + j); };
    return Vec3{entry(0), entry(1), entry(2)} * scale;
  };
  return ExactSimilarity(
      {column(0), column(1), column(2), node.Vector("translation_vector") * scale});
}

class PartReader {
 public:
  PartReader(NodeTable& nodes, Store& store, AttributeDefinitions& definitions, Scrutiny scrutiny)
      : nodes_(nodes),
        in_{store,
            {store, definitions, nodes.Size()},
            {},
            std::vector<bool>(nodes.Size()),
            scrutiny} {}

  std::vector<const Entity*> Run() {
    FitIntersectionsAhead();
    std::vector<const Entity*> parts;
    for (const Node root : Roots()) parts.push_back(ReadPart(root, 0));
    return parts;
  }

  // Once the parts are read, so that each body has its name.
  std::vector<std::string> Notes() const {
    std::vector<std::string> notes;
    for (const auto& [owner, values] : in_.attributes.RefusedColours()) {
      const Body* body = BodyOf(owner);
      const Attribute* name =
          body ? FindAttribute(body, in_.attributes.Definitions().Name()) : nullptr;
      const std::string what = name && !name->fields.empty() && !name->fields[0].text.empty()
                                   ? fmt::format("body \"{}\"", name->fields[0].text)
                               : body ? "a body without a name"
                                      : "an entity outside a body";
      notes.push_back(fmt::format("The colour of {} is not a colour ({}), so it is left out.", what,
                                  fmt::join(values, ", ")));
    }
    return notes;
  }

 private:
  // Inverting the ends of edges on intersection curves fits those curves, the most of what reading
  // a file of blends costs. A fit is the same whoever asks first, so the ends are inverted once
  // ahead, on the pool, and the walk finds the pieces fitted. A node refused here is left to the
  // walk, which reports it if it reaches it.
  void FitIntersectionsAhead() {
    struct Ends {
      CurvePtr curve;
      std::array<Vec3, 2> points;
      std::optional<std::array<double, 2>> params;  // A trimmed curve's, to invert near.
    };
    std::vector<Node> costly;
    for (std::size_t slot = 0; slot < nodes_.Size(); ++slot) {
      try {
        if (const Node node = nodes_.At(slot);
            node.Type() == kIntersection || node.Type() == kBlend)
          costly.push_back(node);
      } catch (const std::exception&) {
      }
    }
    in_.geometry.MakeAhead(costly);
    std::vector<Ends> asked;
    for (std::size_t slot = 0; slot < nodes_.Size(); ++slot) {
      try {
        const Node node = nodes_.At(slot);
        if (node.Type() == kTrimmedCurve && node.Need("basis_curve").Type() == kIntersection) {
          asked.push_back({in_.geometry.ReadCurve(node),
                           {node.Vector("point_1"), node.Vector("point_2")},
                           std::array{node.Real("parm_1"), node.Real("parm_2")}});
        } else if (node.Type() == kEdge && node.Link("curve") &&
                   node.Link("curve").Type() == kIntersection && ReadTolerance(node) == 0) {
          // The vertices as ReadEdge finds them.
          const Node fin = node.Need("fin", kFin), opposite = fin.Need("other", kFin);
          if (opposite.Sense() == fin.Sense()) continue;
          const auto position = [](Node vertex) {
            return vertex.Need("point", kPoint).Vector("pvec");
          };
          const Node start = (fin.Sense() ? opposite : fin).Link("vertex");
          const Node end = (fin.Sense() ? fin : opposite).Link("vertex");
          if (!start || !end) continue;
          asked.push_back(
              {in_.geometry.ReadCurve(node.Link("curve")), {position(start), position(end)}, {}});
        }
      } catch (const std::exception&) {
        continue;
      }
    }
    ParallelForLong(asked.size(), [&](std::size_t i) {
      const Ends& ends = asked[i];
      try {
        for (const int end : {0, 1}) {
          if (ends.params)
            ends.curve->InvertNear(ends.points[end], (*ends.params)[end]);
          else
            ends.curve->Invert(ends.points[end]);
        }
      } catch (const std::exception&) {
        // The walk inverts it again.
      }
    });
  }

  std::vector<Node> Roots() {
    const Node root = nodes_.Find(1);
    Require(bool(root), PK_ERROR_corrupt_file, "the file has no root node");
    std::vector<Node> roots;
    const auto addEntries = [&](Node block) {
      for (int i = 0; i < block.Integer("n_entries"); ++i)
        roots.push_back(block.Need("entries", i));
    };
    if (root.Type() == kPartBlock) {
      addEntries(root);
    } else if (root.Type() == kListBlock) {
      for (const Node block : in_.ClaimChain(root, kListBlock, "next_block")) addEntries(block);
    } else if (root.Type() == kWorld) {
      roots = in_.ClaimChain(root.Link("assembly"), kAssembly);
      for (const Node body : in_.ClaimChain(root.Link("body"), kBody)) roots.push_back(body);
    } else {
      roots = {root};
    }
    return roots;
  }

  const Entity* ReadPart(Node node, int level) {
    const auto [entry, isNew] = parts_.try_emplace(node.Slot());
    const Entity*& part = entry->second;
    node.Require(isNew || part, "the assembly contains itself");
    if (level >= kMostAssemblyLevels)
      node.Fail(
          fmt::format("the assembly is nested more than {} levels deep", kMostAssemblyLevels));
    node.Require(node.Type() == kBody || node.Type() == kAssembly, "it is not a part");
    if (isNew) part = node.Type() == kBody ? BodyReader(in_).Read(node) : ReadAssembly(node, level);
    return part;
  }

  const Entity* ReadAssembly(Node node, int level) {
    const Assembly& assembly = in_.store.Create<Assembly>();
    in_.attributes.Read(node, &assembly);
    for (const Node instance :
         in_.ClaimChain(node.Link("sub_instance"), kInstance, "next_in_part")) {
      const Entity* part = ReadPart(instance.Need("part"), level + 1);
      std::optional<Transform> placement;
      if (instance.Link("transform"))
        placement = ReadTransform(instance.Need("transform", kTransform));
      in_.attributes.Read(instance, &AddInstance(in_.store, &assembly, part, placement));
    }
    return &assembly;
  }

  NodeTable& nodes_;
  Reading in_;
  std::unordered_map<std::size_t, const Entity*> parts_;  // Null while being read.
};

}  // namespace

std::vector<const Entity*> ReadParts(ByteView file, Store& store, AttributeDefinitions& definitions,
                                     std::vector<std::string>& notes, Scrutiny scrutiny) {
  NodeTable nodes;
  Decode(file, nodes);
  try {
    PartReader reader(nodes, store, definitions, scrutiny);
    std::vector<const Entity*> parts = reader.Run();
    notes = reader.Notes();
    return parts;
  } catch (const std::runtime_error& error) {
    // Whatever part of the kernel objects to the data, the fault is the file's.
    Fail(PK_ERROR_corrupt_file, error.what());
  }
}

}  // namespace quilmora::kernel::transmit
