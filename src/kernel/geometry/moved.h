// moved.h: geometry under a rotation, reflection or uniform scale, and curves run backwards.
#pragma once
#include <unordered_map>

#include "common/transform.h"
#include "kernel/geometry/surface.h"

namespace quilmora::kernel {

// The rotation or reflection, with a uniform scale, that `matrix` is to within 1e-4; where it is
// none, why not, which callers that try something else take as an answer.
struct FoundSimilarity {
  Transform transform;
  const char* refusal = nullptr;  // Set where there is no transform.
};
FoundSimilarity FindExactSimilarity(const Transform& matrix);
// The same, but throws where it is none.
Transform ExactSimilarity(const Transform& matrix);
// Exactly 1 for a rigid motion.
double ScaleOf(const Transform& similarity);

// Moves each curve and surface once, so that what was shared stays shared.
class GeometryMover {
 public:
  struct MovedCurve {
    CurvePtr curve;
    double scale = 1;  // The new parameter is the old one times this.
  };
  struct MovedSurface {
    SurfacePtr surface;
    Vec2 scale{1, 1};      // The new parameters are the old ones times this, plus the shift.
    bool flipped = false;  // Its normal is opposite to the moved old normal.
    Vec2 shift;
  };

  explicit GeometryMover(const Transform& motion);

  double Scale() const { return scale_; }
  bool Reflects() const { return reflects_; }

  MovedCurve Move(const CurvePtr& curve);
  MovedSurface Move(const SurfacePtr& surface);
  Path Move(const Path& path);

 private:
  MovedCurve MoveAfresh(const Curve& curve);
  MovedSurface MoveAfresh(const Surface& surface);
  Vec3 Direction(const Vec3& direction) const { return Normalized(motion_.Vector(direction)); }
  Transform FlatFrame(const Transform& frame) const;
  Transform AxialFrame(const Transform& frame) const;

  Transform motion_;
  double scale_;
  bool reflects_;
  // The keys hold the old geometry, so that its addresses are not reused meanwhile.
  std::unordered_map<CurvePtr, MovedCurve> curves_;
  std::unordered_map<SurfacePtr, MovedSurface> surfaces_;
};

// Parameter t becomes -t on a line or conic, and low + high - t on any other curve.
CurvePtr Reversed(const Curve& curve);

}  // namespace quilmora::kernel
