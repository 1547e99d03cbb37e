// part_writer.cpp: assemblies and bodies as nodes, with the chains and dummy fins that the format
// has and the store does without.
#include <bit>
#include <exception>
#include <memory>
#include <unordered_set>
#include <utility>

#include "common/parallel.h"
#include "kernel/geometry/moved.h"
#include "kernel/store/error.h"
#include "kernel/topology/walk.h"
#include "kernel/transmit/attribute_nodes.h"
#include "kernel/transmit/geometry_writer.h"
#include "kernel/transmit/transmit.h"

namespace quilmora::kernel::transmit {
namespace {

using enum NodeType;

constexpr double kSizeBox = 1000;
// What real files hold for a part's state, the use of nominal geometry, and the type of an
// assembly and an instance: new, off, collective and positive.
constexpr int kUsual = 1;

enum TransformFlag { kTranslates = 1, kRotates = 2, kScales = 4, kReflects = 8 };

double ToleranceOrUnset(double tolerance) { return tolerance > 0 ? tolerance : kUnsetReal; }

BodyKind KindOf(const Body* body) {
  switch (body->type) {
    case PK_BODY_type_solid:
      return BodyKind::kSolid;
    case PK_BODY_type_sheet:
      return BodyKind::kSheet;
    case PK_BODY_type_general:
      return BodyKind::kGeneral;
    default:
      return BodyKind::kWire;
  }
}

// The node written for each entity of a body, which has tens of thousands: in one table, where a
// hash map took an allocation for each and a walk over all of them to free them.
class WrittenNodes {
 public:
  // Null if none was written.
  const Node* Find(const Entity* entity) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t slot = SlotOf(entity);; slot = (slot + 1) & (slots_.size() - 1)) {
      if (slots_[slot].entity == entity) return &slots_[slot].node;
      if (!slots_[slot].entity) return nullptr;
    }
  }
  Node& operator[](const Entity* entity) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    std::size_t slot = SlotOf(entity);
    while (slots_[slot].entity && slots_[slot].entity != entity)
      slot = (slot + 1) & (slots_.size() - 1);
    if (!slots_[slot].entity) {
      slots_[slot].entity = entity;
      ++used_;
    }
    return slots_[slot].node;
  }

 private:
  struct Slot {
    const Entity* entity = nullptr;
    Node node;
  };

  std::size_t SlotOf(const Entity* entity) const {
    const auto address = reinterpret_cast<std::uintptr_t>(entity);
    return static_cast<std::size_t>((address >> 3) * 0x9E3779B97F4A7C15 >> shift_);
  }
  void Grow() {
    std::vector<Slot> old =
        std::exchange(slots_, std::vector<Slot>(slots_.empty() ? 1024 : 2 * slots_.size()));
    shift_ = 64 - std::countr_zero(slots_.size());
    for (const Slot& slot : old)
      if (slot.entity) {
        std::size_t at = SlotOf(slot.entity);
        while (slots_[at].entity) at = (at + 1) & (slots_.size() - 1);
        slots_[at] = slot;
      }
  }

  std::vector<Slot> slots_;  // A power of two of them, at most half used.
  std::size_t used_ = 0;
  int shift_ = 64;
};

// A body takes about five nodes a fin, of nine or ten numbers each; a little more is
// allowed for.
constexpr std::size_t kNumbersPerNode = 10;
std::size_t NodesFor(const Body* body) {
  std::size_t fins = 0;
  for (const Shell* shell : ShellsOf(body))
    for (const Face* face : shell->backFaces)
      for (const Loop* loop : face->loops) fins += loop->fins.size();
  return 6 * fins + 64;
}

class BodyWriter {
 public:
  BodyWriter(NodeTable& nodes, AttributeWriter& attributes, Node node)
      : nodes_(nodes), attributes_(attributes), node_(node), geometry_(nodes, node, lastId_) {}

  // Returns the highest node id.
  int Write(const Body* body) {
    Reserve(body);
    node_.Set("body_type", static_cast<int>(KindOf(body))).Set("nom_geom_state", kUsual);
    attributes_.Write(body, node_, lastId_);
    std::vector<Node> regions;
    for (const Region* region : body->regions) regions.push_back(WriteRegion(region));
    for (const Shell* shell : ShellsOf(body)) FillShell(shell);
    for (const Shell* shell : ShellsOf(body))
      Of(shell).Set("front_face",
                    Chain(NodesOf(shell->frontFaces), "next_front", "previous_front"));

    std::vector<Node> edges;
    for (const Edge* edge : EdgesOf(body))
      if (!edge->fins.empty()) edges.push_back(WriteEdge(edge, node_));
    node_.Set("region", Chain(regions, "next", "previous"))
        .Set("edge", Chain(edges, "next", "previous"))
        .Set("vertex", Chain(vertices_, "next", "previous"));
    geometry_.Finish();
    return lastId_;
  }

 private:
  // Room for the body's nodes at once spares the table the copies of its growth: half a
  // millisecond for 18,000 nodes.
  void Reserve(const Body* body) {
    const std::size_t nodes = NodesFor(body);
    nodes_.Reserve(nodes, kNumbersPerNode * nodes);
  }

  Node Of(const Entity* entity) const {
    const Node* node = written_.Find(entity);
    Require(node != nullptr, PK_ERROR_bad_topology, "the body refers to topology outside it");
    return *node;
  }

  template <class Entities>
  std::vector<Node> NodesOf(const Entities& entities) const {
    std::vector<Node> nodes;
    for (const Entity* entity : entities) nodes.push_back(Of(entity));
    return nodes;
  }

  Node Add(NodeType type, const Entity* entity) {
    Require(entity->alive, PK_ERROR_bad_topology, "the body refers to deleted topology");
    const Node node = written_[entity] = nodes_.Add(type);
    if (type != kFin) node.Set("node_id", ++lastId_);
    attributes_.Write(entity, node, lastId_);
    return node;
  }

  Node WriteRegion(const Region* region) {
    const Node node =
        Add(kRegion, region).Set("body", node_).Set("type", region->solid ? 'S' : 'V');
    for (const Shell* shell : region->shells) {
      const Node shellNode = Add(kShell, shell).Set("region", node);
      // Of a solid, only the shells of its material name the body.
      if (!region->solid && region->body->type == PK_BODY_type_solid) continue;
      shellNode.Set("body", node_);
      if (node_.Integer("shell") == 0) node_.Set("shell", shellNode);
    }
    return node.Set("shell", Chain(NodesOf(region->shells), "next", ""));
  }

  void FillShell(const Shell* shell) {
    const Node node = Of(shell);
    for (const Face* face : shell->backFaces) WriteFace(face);
    for (const Edge* edge : shell->wireEdges) WriteEdge(edge, node);
    node.Set("face", Chain(NodesOf(shell->backFaces), "next", "previous"))
        .Set("edge", Chain(NodesOf(shell->wireEdges), "next", "previous"));
    if (shell->acorn) node.Set("vertex", VertexNode(shell->acorn).Set("owner", node));
  }

  Node VertexNode(const Vertex* vertex) {
    if (const Node* found = written_.Find(vertex)) return *found;
    const Node node = Add(kVertex, vertex).Set("owner", node_);
    node.Set("tolerance", ToleranceOrUnset(vertex->tolerance))
        .Set("point", geometry_.WritePoint(vertex->position, node));
    return vertices_.emplace_back(node);
  }

  void EndAt(Node fin, const Vertex* vertex) {
    if (!vertex) return;
    const Node node = VertexNode(vertex);
    fin.Set("vertex", node).Set("next_at_vx", node.Integer("fin"));
    node.Set("fin", fin);
  }

  void WriteFace(const Face* face) {
    const Node node = Add(kFace, face).SetSense(face->sense);
    node.Set("shell", Of(face->back))
        .Set("front_shell", Of(face->front))
        .Set("surface", geometry_.WriteSurface(*face->surface, node));
    for (const Loop* loop : face->loops) WriteLoop(loop, node);
    node.Set("loop", Chain(NodesOf(face->loops), "next", ""));
  }

  void WriteLoop(const Loop* loop, Node face) {
    const Node node = Add(kLoop, loop).Set("face", face);
    std::vector<Node> fins;
    for (const Fin* fin : loop->fins) {
      const Node finNode = fins.emplace_back(Add(kFin, fin).SetSense(fin->positive));
      EndAt(finNode, fin->End());
      if (fin->edge->IsTolerant()) {
        Require(bool(fin->path), PK_ERROR_bad_topology, "a tolerant fin has no curve");
        finNode.Set("curve", geometry_.WritePath(fin->path, finNode, !fin->End()));
      }
    }
    if (fins.empty()) EndAt(fins.emplace_back(nodes_.Add(kFin)), loop->vertex);
    for (const Node fin : fins) fin.Set("loop", node);
    node.Set("fin", Ring(fins, "forward", "backward"));
  }

  Node WriteEdge(const Edge* edge, Node owner) {
    const Node node = Add(kEdge, edge).Set("owner", owner);
    node.Set("tolerance", ToleranceOrUnset(edge->tolerance));
    if (!edge->IsTolerant() || edge->fins.empty())
      node.Set("curve", geometry_.WritePath(edge->path, node, !edge->start));

    // There must be a fin of each sense, to name each vertex; a positive one comes first.
    std::vector<Node> fins = NodesOf(edge->fins);
    for (const bool positive : {true, false})
      if (std::ranges::count(edge->fins, positive, &Fin::positive) == 0)
        EndAt(fins.emplace_back(nodes_.Add(kFin).SetSense(positive)),
              positive ? edge->end : edge->start);
    std::ranges::rotate(fins, std::ranges::find_if(fins, &Node::Sense));
    for (const Node fin : fins) fin.Set("edge", node);
    return node.Set("fin", Ring(fins, "other", ""));
  }

  NodeTable& nodes_;
  AttributeWriter& attributes_;
  Node node_;
  int lastId_ = 0;
  GeometryWriter geometry_;
  WrittenNodes written_;
  std::vector<Node> vertices_;
};

void SetTransform(Node node, const Transform& transform) {
  const double scale = ScaleOf(transform);
  const Transform turn{transform.x / scale, transform.y / scale, transform.z / scale};
  for (int i = 0; i < 3; ++i) node.Set("rotation_matrix", Vec3{turn.x[i], turn.y[i], turn.z[i]}, i);
  const int flag = (transform.origin != Vec3{} ? kTranslates : 0) |
                   (turn != Transform{} ? kRotates : 0) | (scale != 1 ? kScales : 0) |
                   (turn.Determinant() < 0 ? kReflects : 0);
  node.Set("translation_vector", transform.origin / scale).Set("scale", scale).Set("flag", flag);
}

// A body written apart, on a thread of its own, into a table that begins with a stand-in for the
// body's node. What it fails with is kept for when the body's turn comes.
struct BuiltBody {
  BuiltBody(const Body* written, const AttributeDefinitions& definitions)
      : body(written), attributes(nodes, definitions) {}

  void Build() try {
    lastId = BodyWriter(nodes, attributes, nodes.Add(kBody)).Write(body);
    attributes.ChainByDefinition();
  } catch (...) {
    failure = std::current_exception();
  }

  const Body* body;
  NodeTable nodes;
  AttributeWriter attributes;
  int lastId = 0;
  std::exception_ptr failure;
  // Once placed: the index of each node in the whole table, and the first one appended.
  std::vector<int> indices;
  int firstPlaced = 0;
};

// The bodies in the order in which PartWriter reaches them, up to a deleted part, where it stops.
std::vector<const Body*> BodiesInOrder(const Entity* root) {
  std::vector<const Entity*> parts{root};
  std::unordered_set<const Entity*> seen{root};
  std::vector<const Body*> bodies;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (const Body* body = As<Body>(parts[i])) {
      bodies.push_back(body);
      continue;
    }
    for (const Instance* instance : As<Assembly>(parts[i])->instances) {
      if (!instance->part->alive) return bodies;
      if (seen.insert(instance->part).second) parts.push_back(instance->part);
    }
  }
  return bodies;
}

class PartWriter {
 public:
  PartWriter(NodeTable& nodes, const AttributeDefinitions& definitions)
      : nodes_(nodes), definitions_(definitions), attributes_(nodes, definitions) {}

  // The root comes first, to be node 1. Bodies only refer to themselves and to the attribute
  // definitions, so several are written at once, each in its own table, and taken in in turn. On
  // one thread that only adds the copies and their fresh pages: each goes straight into the table.
  void Run(const Entity* root) {
    std::vector<std::unique_ptr<BuiltBody>> built;
    if (const std::vector<const Body*> bodies = BodiesInOrder(root);
        bodies.size() > 1 && ParallelWidth() > 1) {
      std::size_t nodes = 0;
      for (const Body* body : bodies) {
        built.push_back(std::make_unique<BuiltBody>(body, definitions_));
        nodes += NodesFor(body);
      }
      // The whole table's room is made, and its pages written, beside the bodies: placing and
      // copying them into fresh pages faulted on each, a quarter of a millisecond for 27,000 nodes.
      ParallelForLong(built.size() + 1, [&](std::size_t i) {
        if (i < built.size())
          built[i]->Build();
        else
          nodes_.Prepare(nodes, kNumbersPerNode * nodes);
      });
      for (const auto& body : built) {
        unplacedNodes_ += body->nodes.Size();
        unplacedNumbers_ += body->nodes.NumberCount();
      }
    }
    NodeOf(root);
    std::size_t taken = 0;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
      const auto [part, node] = std::pair(parts_[i].part, parts_[i].node);
      const Body* body = As<Body>(part);
      int lastId = 0;
      if (body && taken < built.size() && built[taken]->body == body)
        lastId = Place(*built[taken++], node);
      else if (body)
        lastId = BodyWriter(nodes_, attributes_, node).Write(body);
      else
        lastId = WriteAssembly(As<Assembly>(part), node);
      node.Set("highest_node_id", lastId);
      node.Set("res_size", kSizeBox).Set("res_linear", kResolution).Set("state", kUsual);
      attributes_.FinishPart(node);
    }
    for (const Written& written : parts_)
      written.node.Set("ref_instance", Chain(written.instances, "next_of_part", "prev_of_part"));
    CopyIn(std::span(built).first(taken));
  }

 private:
  struct Written {
    const Entity* part;
    Node node;
    std::vector<Node> instances;
  };

  // A part is written after the one that first names it.
  Written& NodeOf(const Entity* part) {
    const auto [entry, isNew] = places_.try_emplace(part, parts_.size());
    if (isNew) parts_.push_back({part, nodes_.Add(As<Body>(part) ? kBody : kAssembly)});
    return parts_[entry->second];
  }

  // In runs of slots rather than a body at a time: the largest body's copy took the loop's time.
  void CopyIn(std::span<std::unique_ptr<BuiltBody>> bodies) {
    constexpr std::size_t kSlotsPerRun = 2048;
    struct Run {
      const BuiltBody* body;
      std::size_t from;
    };
    std::vector<Run> runs;
    for (const auto& body : bodies)
      for (std::size_t from = 0; from < body->nodes.Size(); from += kSlotsPerRun)
        runs.push_back({body.get(), from});
    ParallelFor(runs.size(), [&](std::size_t i) {
      const BuiltBody& body = *runs[i].body;
      nodes_.Copy(body.nodes, body.indices, body.firstPlaced, runs[i].from,
                  runs[i].from + kSlotsPerRun);
    });
    ParallelFor(bodies.size(), [&](std::size_t i) { bodies[i].reset(); });
  }

  // Returns the highest node id of the body, whose stand-in fills `node`.
  int Place(BuiltBody& built, Node node) {
    if (built.failure) std::rethrow_exception(built.failure);
    std::vector<int>& indices = built.indices;
    indices.assign(built.nodes.Size(), 0);
    indices[0] = node.Index();
    attributes_.LeaveOutKnown(built.attributes, indices);
    // Room for the bodies to come, so that their numbers are not moved again and again.
    nodes_.Reserve(unplacedNodes_, unplacedNumbers_);
    unplacedNodes_ -= built.nodes.Size();
    unplacedNumbers_ -= built.nodes.NumberCount();
    int next = static_cast<int>(nodes_.Size());
    for (int& index : indices)
      if (index == 0) index = ++next;
    built.firstPlaced = nodes_.Place(built.nodes, indices);
    attributes_.TakeOver(built.attributes, indices);
    return built.lastId;
  }

  int WriteAssembly(const Assembly* assembly, Node node) {
    int lastId = 0;
    attributes_.Write(assembly, node, lastId);
    std::vector<Node> instances;
    for (const Instance* instance : assembly->instances) {
      Require(instance->part->alive, PK_ERROR_not_a_tag, "an instance names a deleted part");
      const Node placed = instances.emplace_back(nodes_.Add(kInstance).Set("node_id", ++lastId));
      const Node transform = nodes_.Add(kTransform).Set("node_id", ++lastId).Set("owner", placed);
      SetTransform(transform, instance->placement ? instance->placement->transform : Transform{});
      Written& part = NodeOf(instance->part);
      part.instances.push_back(placed);
      placed.Set("type", kUsual).Set("assembly", node).Set("part", part.node);
      placed.Set("transform", transform);
      attributes_.Write(instance, placed, lastId);
    }
    node.Set("type", kUsual).Set("sub_instance", Chain(instances, "next_in_part", "prev_in_part"));
    return lastId;
  }

  NodeTable& nodes_;
  const AttributeDefinitions& definitions_;
  AttributeWriter attributes_;
  std::vector<Written> parts_;
  std::unordered_map<const Entity*, std::size_t> places_;
  std::size_t unplacedNodes_ = 0, unplacedNumbers_ = 0;
};

}  // namespace

void WriteParts(std::span<const Entity* const> parts, const AttributeDefinitions& definitions,
                NodeTable& nodes) {
  // An assembly that is in no store, and so leaves no trace.
  Assembly all;
  std::vector<Instance> instances(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    instances[i].part = parts[i];
    all.instances.push_back(&instances[i]);
  }
  PartWriter(nodes, definitions).Run(parts.size() == 1 ? parts.front() : &all);
}

}  // namespace quilmora::kernel::transmit
