// face.h: a surface trimmed by loops of edges.
#pragma once
#include "model-v5/entities/loop.h"
#include "model-v5/entities/surface.h"

namespace quilmora::v5 {

class CC5Face : public CC5Entity {
 public:
  // `position` is the face's place among its skin's links, if known.
  CC5Face(CC5Part& part, int record, CC5Entity* owner, int position = -1)
      : CC5Entity(part, record, owner), position_(position) {}

  // Walks the surface and then, if the face is valid, its loops.
  int Export() override;
  // Its place among its skin's links, from 0; -1 when not known.
  int GetPosition() const { return position_; }

  // The face's own, shared with its edges; null when it cannot be read.
  CC5Surface* GetSurface();
  // The type of the surface that is really evaluated, or kNoValue.
  int GetSurfaceType();

  int GetLoopCount() const;
  // Loop 0 is the outer one.
  std::unique_ptr<CC5Loop> GetLoop(int index);

  // What the outer loop covers of the surface's parameters.
  std::optional<UvBox> GetParameterBox();
  // Takes that box as measured on another entity of the same face, which saves measuring it again.
  void SetParameterBox(std::optional<UvBox> box) {
    box_ = box;
    isMeasured_ = true;
  }
  // That box; failing it, the surface's limits.
  std::optional<UvBox> GetLimits();
  // The surface over the box, or over GetLimits. See CC5Surface::ToPolyBlock.
  const poly::PatchBlock* ToPolyBlock(std::optional<UvBox> box = {});

  // Whether the skin's outside lies against the surface's normal; empty without a skin.
  std::optional<bool> IsReversedInSkin() const;
  // False for unbounded faces, such as datum planes, and when the outer loop cannot be measured.
  bool IsValid();
  // An unbounded plane, which is a reference element and no part of any shape.
  bool IsDatumPlane();

 private:
  int position_;
  std::optional<std::unique_ptr<CC5Surface>> surface_;
  bool isMeasured_ = false;
  std::optional<UvBox> box_;
  // By loop; filled by the loops as they need them.
  std::vector<std::vector<SegmentEnds>> loopEnds_;
};

template <int kSurfaceType>
using FaceOn = WithTypeCode<CC5Face, entity_type::FaceOf(kSurfaceType)>;

class CC5OffsetFace final : public CC5Face {
 public:
  using CC5Face::CC5Face;

  int GetTypeCode() const override { return entity_type::FaceOf(record_type::kOffsetSurface); }

  struct BaseSurface {
    std::unique_ptr<CC5Surface> surface;  // Null when it cannot be read.
    double distance = 0;
  };
  // The first surface beneath that is no offset, and the sum of the offsets on the way.
  BaseSurface GetBaseSurface();
};

// Null unless the record is a face whose first link is a surface.
std::unique_ptr<CC5Face> C5CreateFaceEntity(CC5Part& part, int record, CC5Entity* owner,
                                            int position = -1);

}  // namespace quilmora::v5
