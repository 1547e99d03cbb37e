// faces_at_points.cpp: finds faces and edges by the points that lie on them.
#include "translation/faces_at_points.h"

#include <algorithm>
#include <map>

#include "translation/kernel_calls.h"

namespace quilmora::translation {
namespace {

constexpr double kOnFace = 1e-6;

bool FaceHolds(PK_FACE_t face, const Vec3& point) {
  PK_SURF_t surf = PK_ENTITY_null;
  bool sense = true;
  if (PK_FACE_ask_oriented_surf(face, &surf, &sense) != PK_ERROR_no_errors) return false;
  PK_UV_t uv;
  if (PK_SURF_parameterise_vector(surf, ToKernel(point), &uv) != PK_ERROR_no_errors) return false;
  PK_TOPOL_t where = PK_ENTITY_null;
  return PK_FACE_contains_vectors(face, 1, &uv, &where) == PK_ERROR_no_errors && where == face;
}

bool EdgeHolds(PK_EDGE_t edge, const Vec3& point) {
  PK_CURVE_use_t use;
  if (PK_EDGE_ask_geometry(edge, &use) != PK_ERROR_no_errors) return false;
  double t = 0;
  PK_VECTOR_t at;
  if (PK_CURVE_parameterise_vector(use.curve, ToKernel(point), &t) != PK_ERROR_no_errors ||
      PK_CURVE_eval(use.curve, t, &at, nullptr) != PK_ERROR_no_errors ||
      Distance(FromKernel(at), point) > kOnFace)
    return false;
  // A ring's whole curve is its own; a closed curve may give the parameter of another period.
  PK_EDGE_type_t type = PK_EDGE_type_open;
  if (PK_EDGE_ask_type(edge, &type) == PK_ERROR_no_errors && type == PK_EDGE_type_ring) return true;
  const auto within = [&](double value) {
    return value >= use.interval.low - kOnFace && value <= use.interval.high + kOnFace;
  };
  PK_INTERVAL_t whole;
  if (within(t) || PK_CURVE_ask_interval(use.curve, &whole) != PK_ERROR_no_errors) return within(t);
  const double period = whole.high - whole.low;
  return within(t + period) || within(t - period);
}

// Of each cell, the points that it holds; a point counts for the first cell that holds it.
// Those that hold at least half as many as the cell holding most are found.
template <class Found, class Cell>
std::vector<Found> FindCellsAtPoints(std::span<const PK_BODY_t> bodies,
                                     std::span<const Vec3> points,
                                     PK_ERROR_code_t (*ask)(PK_BODY_t, int*, Cell**),
                                     bool (*holds)(Cell, const Vec3&)) {
  std::vector<std::vector<Cell>> cells;
  for (const PK_BODY_t body : bodies) cells.push_back(AskList(ask, body));
  std::map<std::pair<int, int>, int> hits;
  for (const Vec3& point : points) {
    bool found = false;
    for (std::size_t b = 0; b < cells.size() && !found; ++b)
      for (std::size_t c = 0; c < cells[b].size() && !found; ++c)
        if (holds(cells[b][c], point)) {
          ++hits[{static_cast<int>(b), static_cast<int>(c)}];
          found = true;
        }
  }
  int most = 0;
  for (const auto& [cell, count] : hits) most = std::max(most, count);
  std::vector<Found> found;
  for (const auto& [cell, count] : hits)
    if (2 * count >= most) found.push_back({cell.first, cell.second});
  return found;
}

// The session's precision, set for as long as it lives.
class PrecisionFor {
 public:
  explicit PrecisionFor(double precision) {
    if (PK_SESSION_ask_precision(&old_) == PK_ERROR_no_errors) PK_SESSION_set_precision(precision);
  }
  PrecisionFor(const PrecisionFor&) = delete;
  PrecisionFor& operator=(const PrecisionFor&) = delete;
  ~PrecisionFor() {
    if (old_ > 0) PK_SESSION_set_precision(old_);
  }

 private:
  double old_ = 0;
};

}  // namespace

std::vector<FaceOfBody> FindFacesAtPoints(std::span<const PK_BODY_t> bodies,
                                          std::span<const Vec3> points) {
  const PrecisionFor precision(kOnFace);
  return FindCellsAtPoints<FaceOfBody>(bodies, points, PK_BODY_ask_faces, FaceHolds);
}

std::vector<EdgeOfBody> FindEdgesAtPoints(std::span<const PK_BODY_t> bodies,
                                          std::span<const Vec3> points) {
  const PrecisionFor precision(kOnFace);
  return FindCellsAtPoints<EdgeOfBody>(bodies, points, PK_BODY_ask_edges, EdgeHolds);
}

}  // namespace quilmora::translation
