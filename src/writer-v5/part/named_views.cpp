// named_views.cpp: a camera feature for each named view.
#include "writer-v5/part/named_views.h"

#include <cmath>

#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

// Two directions count as square when their dot product is no larger than this.
constexpr double kSquareTolerance = 1e-5;
constexpr int kParallel = 1;
// What a camera stores of the kind that the record does not use.
constexpr double kUnusedViewAngle = 13.5;
constexpr double kUnusedZoom = 0.0083306;

// Edit counters and times as real cameras carry them; readers ignore them.
constexpr FeatureStamps kCameraStamps{0x20, 0x5EE712D6, 0x5EE712D6, ShortId{0x5EE712D6, 0x49}};

Attribute Real(std::string_view name, int version, double value) {
  return {name, version, attribute_flags::kNeutral, ValueType::kDouble, 0, value};
}

}  // namespace

bool AreSquare(const Vec3& a, const Vec3& b) { return std::abs(Dot(a, b)) <= kSquareTolerance; }

int CheckNamedView(const NamedViewRecord& view) {
  if (!(view.focus >= 0)) return status::kNegativeFocus;
  if (!AreSquare(view.sight, view.zenith)) return status::kSightNotPerpendicular;
  return status::kOk;
}

std::string NamedViews::UniqueName(const std::optional<std::string>& wanted) {
  if (!wanted || wanted->empty()) return "Camera   " + std::to_string(Count() + 1);
  const std::string clean = SanitizeEntityName(*wanted);
  const auto taken = [&](const std::string& name) {
    return std::ranges::find(names_, name) != names_.end();
  };
  if (!taken(clean)) return clean;
  // A suffix that an earlier view holds as its own name is passed over.
  int& next = suffixes_.try_emplace(clean, 2).first->second;
  std::string name;
  do name = clean + "_" + std::to_string(next++);
  while (taken(name));
  return name;
}

int NamedViews::Add(const NamedViewRecord& view, DocumentLinks& links) {
  if (features_.All().empty()) {
    links.Require(catalog::kCamera);
    features_.Add(MakeCatalogManager(kCameraStamps, 0x1837, {{links.AddedCatalogs().back()}}));
  }
  const Vec3 back = -view.sight;
  const Vec3 side = Cross(view.zenith, back);
  const bool parallel = view.type == kParallel;
  std::vector<double> matrix;
  for (const Vec3& row : {side, view.zenith, back, view.origin})
    matrix.insert(matrix.end(), {row.x, row.y, row.z});

  std::string name = UniqueName(view.name);
  features_.Add({
      .type = feature_class::kCamera,
      .name = name,
      .stamps = kCameraStamps,
      .attributes = {{"matrix", 0x15AB, attribute_flags::kNeutralList, ValueType::kDouble, 0,
                      std::move(matrix)},
                     {"type", 0x1593, attribute_flags::kNeutral, ValueType::kInt, 0,
                      parallel ? 1 : 0},
                     Real("viewAngle", 0x1576, parallel ? kUnusedViewAngle : view.parameter),
                     Real("focus", 0x15AC, view.focus),
                     Real("zoom", 0x15AD, parallel ? view.parameter : kUnusedZoom),
                     {"Name", 1, attribute_flags::kNeutral, ValueType::kString, 0, name}},
  });
  planes_.push_back({view.origin.x, view.origin.y, view.origin.z, side.x, side.y, side.z,
                     view.zenith.x, view.zenith.y, view.zenith.z});
  names_.push_back(std::move(name));
  return Count();
}

}  // namespace quilmora::writer
