// tree.h: receives a transmit file and builds its tree (entities.h).
#pragma once
#include <unordered_map>
#include <unordered_set>

#include "os/paths.h"
#include "translation/tree/entities.h"
#include "translation/tree/id_name_stack.h"

namespace quilmora::translation {

struct Messenger;

struct TreeOptions {
  bool solids = true;
  bool sheets = true;
  bool curves = true;
  bool points = true;
  bool attributes = true;
  // Otherwise every body of an assembly is put into the root, in its place.
  bool keepAssemblies = false;
  // The bodies will be meshed: each is made ready for that once scanned, while the next are.
  bool meshes = false;
};

// Needs a kernel session, which must outlive it. It works in a partition of its own, which is
// current while it lives and goes with it, so a host's session is left as it was found.
class EntityTree {
 public:
  explicit EntityTree(const TreeOptions& options);
  EntityTree(const EntityTree&) = delete;
  EntityTree& operator=(const EntityTree&) = delete;
  ~EntityTree();

  // The parts of a transmit file of either format; empty if it cannot be received.
  std::optional<std::vector<PK_PART_t>> Receive(const os::Path& file);
  // Adds parts to the root.
  void ScanParts(std::span<const PK_PART_t> parts);
  // Adds a point, given in metres, to the root.
  void AddPoint(const Vec3& position);

  const CPsPart& Root() const { return root_; }
  Statistics& GetStatistics() { return statistics_; }
  // Logs, as losses, what the scans had to leave out.
  void ReportProblems(Messenger& messenger);
  // A face or edge by its place among those of its body in the file, as `info` numbers them,
  // though the scan split it; an edge that the split made across a face by that face; anything
  // else as DescribeKernelEntity does.
  std::string DescribeEntity(PK_ENTITY_t entity) const;

 private:
  void WalkAssembly(PK_ASSEMBLY_t assembly, CPsPart& into, int depth);
  CPsInstance MakeInstance(PK_INSTANCE_t instance, int depth);
  void Flatten(PK_PART_t part, const Transform& placement, CPsPart& into);
  void AddBody(PK_BODY_t body, const Transform& placement, CPsPart& into);
  // `original`: null, or the body that `body` places rigidly by `placement`.
  void AddBrep(PK_BODY_t body, TypeCode type, std::vector<CPsBrep>& into, PK_BODY_t original,
               const Transform& placement);
  // A body that a rotation or move places is scanned from the first scan of its original's
  // placements, moved, if there is one.
  CPsBrep Scan(PK_BODY_t body, TypeCode type, PK_BODY_t original, const Transform& placement);
  // Once for each body; meshes will be made of it.
  void PrepareFacets(PK_BODY_t body);
  // Of each body placed by a copy: its own if it is the only body that places its original.
  void PrepareCopiesFacets();
  // Splits the body as the formats need it, each piece of a face or edge keeping its place.
  void PrepareNumbered(PK_BODY_t body, int type);
  // A placed copy's faces and edges have the places of the original's. False if the kernel does
  // not list them in the original's order.
  bool NumberCopy(PK_BODY_t original, PK_BODY_t copy);
  void AddPoints(PK_BODY_t body, CPsPart& into);
  void AddCurves(PK_BODY_t body, CPsPart& into);
  bool IsWanted(int bodyType) const;
  VisualAttributes AttributesOf(PK_ENTITY_t entity) const;
  // Of a body or a face's body among the file's bodies, as `info` lists them; 0 for none.
  int PlaceOf(PK_ENTITY_t entity) const;

  TreeOptions options_;
  PK_PARTITION_t hostPartition_;
  PK_PARTITION_t partition_;
  CPsPart root_;
  Statistics statistics_;
  IdNameStack problems_;
  std::vector<std::string> receiveNotes_;  // What the kernel left out of the file.
  int flattenedDeep_ = 0;                  // Assemblies too deep to walk, flattened.
  std::unordered_set<PK_BODY_t> prepared_;
  std::unordered_map<PK_BODY_t, int> bodyPlaces_;  // Of the file's bodies and their copies.
  struct Place {
    bool isFace = true;
    int number = 0, count = 0;  // From 1, of the body's faces or edges in the file.
  };
  std::unordered_map<PK_TOPOL_t, Place> places_;
  std::unordered_map<PK_EDGE_t, PK_FACE_t> acrossFaces_;  // Edges that a split made.
  std::unordered_map<PK_PART_t, std::shared_ptr<const CPsPart>> sharedParts_;
  std::unordered_map<PK_BODY_t, std::shared_ptr<CPsOriginal>> originals_;
  std::unordered_set<PK_BODY_t> facetsPrepared_;
  struct Scanned {
    const std::vector<CPsBrep>* in;  // Of a part that the tree holds.
    std::size_t index;
    Transform placement;  // Of the original.
  };
  std::unordered_map<PK_BODY_t, Scanned> originalScans_;
  std::vector<std::pair<PK_BODY_t, PK_BODY_t>> copiesToPrepare_;  // Each with its original.
};

}  // namespace quilmora::translation
