// selection_sets.h: named groups of a part's shapes, kept in a container of their own.
#pragma once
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
  int Count() const { return static_cast<int>(sets_.size()); }

  // A set and its members, then one path for each member; `partContainer` holds the shapes.
  FeatureList Features(const DocumentRelease& release, const Guid& partContainer) const;

 private:
  struct Member {
    FeatureId shape = 0;
    int face = 0;  // 0 for the whole shape.
    bool operator==(const Member&) const = default;
  };
  struct Set {
    std::string name;
    std::vector<Member> members;
  };

  std::vector<Set> sets_;
};

}  // namespace quilmora::writer
