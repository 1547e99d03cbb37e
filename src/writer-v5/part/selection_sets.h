// selection_sets.h: named groups of a part's shapes, kept in a container of their own.
#pragma once
#include <span>

#include "writer-v5/document/feature.h"
#include "writer-v5/document/release.h"

namespace quilmora::writer {

class SelectionSets {
 public:
  // The new set's number, from 1, or status::kBadSelectionSetName for a missing or taken name.
  int Create(std::string_view name);
  // Adds the shape that feature `shape` of the part holds, or with `face` from 1 that face of it,
  // as the shape's naming numbers its faces. Returns a status.
  int Add(int set, FeatureId shape, int face = 0);
  // Adds an edge of that shape, by the numbers of the faces that hold it: two for an edge between
  // faces, one for an edge on a sheet's border. Returns a status.
  int AddEdge(int set, FeatureId shape, std::span<const int> faces);
  int Count() const { return static_cast<int>(sets_.size()); }

  // A set and its members, then one path for each member; `partContainer` holds the shapes.
  FeatureList Features(const DocumentRelease& release, const Guid& partContainer) const;

 private:
  enum class Element { kShape, kFace, kEdge };
  struct Member {
    FeatureId shape = 0;
    Element element = Element::kShape;
    std::vector<int> faces;  // Of a face, itself; of an edge, those that hold it.
    bool operator==(const Member&) const = default;
  };
  int AddMember(int set, Member member);
  struct Set {
    std::string name;
    std::vector<Member> members;
  };

  std::vector<Set> sets_;
};

}  // namespace quilmora::writer
