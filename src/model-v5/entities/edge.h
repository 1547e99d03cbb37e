// edge.h: the base of the curves that lie in the (u, v) plane of a surface.
#pragma once
#include "model-v5/entities/curve.h"
#include "model-v5/entities/surface.h"

namespace quilmora::v5 {

class CC5Face;

// A face's surface, or one made for the curve alone.
struct EdgeSupport {
  CC5Surface* surface = nullptr;
  CC5Face* face = nullptr;
  std::unique_ptr<CC5Surface> owned;
};

class CC5Edge : public CC5Curve {
 public:
  CC5Edge(CC5Part& part, int record, CC5Entity* owner, EdgeSupport support)
      : CC5Curve(part, record, owner), support_(std::move(support)) {}

  std::optional<CurvePoint> Evaluate(double t, int order = 0) const final;
  bool IsOnSurface() const final { return true; }
  CC5Surface& GetSupportSurface() const { return *support_.surface; }
  // The frame of the plane that is really evaluated; null on any other surface.
  const Transform* GetSupportPlane() const;

  // In the surface's stored parameters, like the curve's own data.
  virtual UvPoint EvaluateStored(double t, int order = 0) const = 0;
  // In the surface's natural parameters.
  std::optional<UvPoint> EvaluateUV(double t, int order = 0) const;
  // What the curve covers of those over an increasing range.
  std::optional<UvBox> GetUVBox(Interval range) const;

  // On a plane, the curve in the plane's natural parameters. Otherwise it is cut where it crosses
  // the patches of the face's block, and each piece is in the local parameters of its patch.
  // `withSense` gives a piece on a boundary to the patch on the face's side.
  std::optional<poly::EdgeBlock> ToUVPolyBlock(std::optional<Interval> range = {},
                                               bool withSense = false) const;

 protected:
  // The range increases in these three.
  virtual UvBox GetStoredBox(Interval range) const = 0;
  // With z = 0; empty unless the curve is polynomial. May throw nurbs::Error.
  virtual std::optional<poly::CurveBlock> MakeStoredBlock(Interval /*range*/) const { return {}; }
  std::optional<poly::CurveBlock> MakeBlock(Interval range) const override;

  // Places stored (u, v) on the support plane; empty on any other surface, or a scaled plane.
  std::optional<Transform> GetCanonicalPlane() const;

 private:
  std::optional<poly::CurveBlock> MakeExactUVBlock(Interval range) const;
  std::optional<poly::CurveBlock> FitUVPolyBlock(Interval range) const;
  std::optional<poly::EdgeBlock> ToPatchSpace(poly::CurveBlock block, bool withSense) const;

  EdgeSupport support_;
};

// Drops the spans that have no length, and pulls the ends of the others onto their patch where
// they overshoot it slightly. `surface` is null for a plane. False when no span is left.
bool C5GeomBlockCheckSpans(const poly::PatchBlock* surface, poly::EdgeBlock& block);

}  // namespace quilmora::v5
