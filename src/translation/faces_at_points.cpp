// faces_at_points.cpp: finds faces by the points that lie on them.
#include "translation/faces_at_points.h"

#include <algorithm>
#include <map>

#include "translation/kernel_calls.h"

namespace quilmora::translation {
namespace {

constexpr double kOnFace = 1e-6;

bool Holds(PK_FACE_t face, const Vec3& point) {
  PK_SURF_t surf = PK_ENTITY_null;
  bool sense = true;
  if (PK_FACE_ask_oriented_surf(face, &surf, &sense) != PK_ERROR_no_errors) return false;
  PK_UV_t uv;
  if (PK_SURF_parameterise_vector(surf, ToKernel(point), &uv) != PK_ERROR_no_errors) return false;
  PK_TOPOL_t where = PK_ENTITY_null;
  return PK_FACE_contains_vectors(face, 1, &uv, &where) == PK_ERROR_no_errors && where == face;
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
  std::vector<std::vector<PK_FACE_t>> faces;
  for (const PK_BODY_t body : bodies) faces.push_back(AskList(PK_BODY_ask_faces, body));
  std::map<FaceOfBody, int> hits;
  for (const Vec3& point : points) {
    bool found = false;
    for (std::size_t b = 0; b < faces.size() && !found; ++b)
      for (std::size_t f = 0; f < faces[b].size() && !found; ++f)
        if (Holds(faces[b][f], point)) {
          ++hits[{static_cast<int>(b), static_cast<int>(f)}];
          found = true;
        }
  }
  int most = 0;
  for (const auto& [face, count] : hits) most = std::max(most, count);
  std::vector<FaceOfBody> found;
  for (const auto& [face, count] : hits)
    if (2 * count >= most) found.push_back(face);
  return found;
}

}  // namespace quilmora::translation
