// named_views.h: the saved cameras of a part, which its annotations and captures may show.
#pragma once
#include <array>
#include <map>

#include "writer-v5/document/document_links.h"
#include "writer-v5/document/feature.h"
#include "writer-v5/support/api_records.h"

namespace quilmora::writer {

// The view of a camera: origin, then its x and y directions on the screen.
using ViewPlane = std::array<double, 9>;

// The cameras go into a container of their own, which a part has only when it holds one.
class NamedViews {
 public:
  // The record must have been checked (CheckNamedView). Returns the view's number, from 1.
  int Add(const NamedViewRecord& view, DocumentLinks& links);
  int Count() const { return static_cast<int>(planes_.size()); }
  // Of view `number`, counted from 1.
  const ViewPlane& Plane(int number) const {
    return planes_.at(static_cast<std::size_t>(number - 1));
  }
  const std::string& Name(int number) const {
    return names_.at(static_cast<std::size_t>(number - 1));
  }
  // Empty while there is no view.
  const FeatureList& Features() const { return features_; }

 private:
  std::string UniqueName(const std::optional<std::string>& wanted);

  FeatureList features_;
  std::vector<ViewPlane> planes_;
  std::vector<std::string> names_;
  std::map<std::string, int, std::less<>> suffixes_;  // The next suffix of each name given.
};

// A status: the focus must not be negative, and the zenith must be square to the sight.
int CheckNamedView(const NamedViewRecord& view);
// Whether two directions are square to each other, as a camera's sight and zenith must be.
bool AreSquare(const Vec3& a, const Vec3& b);

}  // namespace quilmora::writer
