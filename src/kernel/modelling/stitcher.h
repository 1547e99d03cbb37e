// stitcher.h: joins sheets along given pairs of edges. Sewing and knitting differ only in how they
// find the pairs.
#pragma once
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/address_map.h"
#include "kernel/modelling/shells.h"

namespace quilmora::kernel {

// Joins are noted first and made by Finish, so fins and vertices stay as they are until then.
// Vertices are joined only through their edges: each ends up with a single fan of faces.
class Stitcher {
 public:
  Stitcher(Store& store, std::span<const Body* const> sheets);

  // For two laminar fins, which run against each other if `opposed`. The first one's edge remains.
  // False, and no join, if the faces could then not all be turned to agree.
  bool Join(const Fin* a, const Fin* b, bool opposed);

  struct Result {
    const Body* body;
    bool changed;
  };
  // Also closes the holes that are no wider than `holeWidth`. The results are in the sheets' order.
  std::vector<Result> Finish(Filling filling, double holeWidth);

 private:
  // Disjoint sets whose members know whether they lie the other way up than their root.
  class Sets {
   public:
    struct Place {
      const Entity* root;
      bool turned;
    };
    Place Find(const Entity* member);
    // False if they are already together, and not as asked.
    bool Unite(const Entity* a, const Entity* b, bool turned = false);

   private:
    // The members that have a parent, with it; the others are roots. Sewing asks for thousands
    // of them, and members are never taken out.
    AddressMap<const Entity*, Place> parents_;
  };

  void TurnFaces(FaceSpan faces);
  void MergeEdges();
  void CloseHoles(FaceSpan faces, double width);
  void MergeVertices(FaceSpan faces);

  Store& store_;
  const std::vector<const Body*> sheets_;
  Sets shells_, bodies_, vertices_;
  std::vector<std::pair<const Fin*, const Fin*>> joins_;
  std::vector<const Vertex*> touchedVertices_;
};

}  // namespace quilmora::kernel
