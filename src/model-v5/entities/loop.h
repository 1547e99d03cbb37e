// loop.h: one closed boundary of a face.
#pragma once
#include "model-v5/entities/segment.h"

namespace quilmora::v5 {

struct LoopRecord;

class CC5Loop final : public CC5Entity {
 public:
  // The owner is the face, which keeps the uses' ends for all the loops it hands out: working
  // them out is most of what reading a loop costs, and a face's loops are read several times.
  CC5Loop(CC5Part& part, int record, CC5Entity* owner, const LoopRecord& data,
          std::vector<SegmentEnds>& ends)
      : CC5Entity(part, record, owner), data_(data), ends_(ends) {}

  int GetTypeCode() const override { return entity_type::kLoop; }
  // Walks the edges, backwards if IsFirstValueUnset.
  int Export() override;

  int GetEdgeCount() const;
  // Null when the use's curve is of no known type.
  std::unique_ptr<CC5CurveSegment> GetEdge(int index);

  // The uses are listed against the loop's direction, which keeps the face on its left in (u, v).
  bool IsFirstValueUnset() const;
  // +1 when the loop runs from the edge's start to its end, -1 the other way; 0 for a bad index.
  int GetEdgeFlag(int index) const;
  // Likewise against the parameter of the use's curve.
  int GetEdgeSign(int index) const;

  // Empty when any use cannot be measured.
  std::optional<UvBox> GetUVBox();

  // Where a use starts and ends on its curve. All uses are worked out together, because a vertex
  // that fits a curve twice is settled by the neighbouring use. Null for a bad index.
  const SegmentEnds* GetParameterEntry(int index);

 private:
  void BuildParameterCache();

  const LoopRecord& data_;
  std::vector<SegmentEnds>& ends_;
};

}  // namespace quilmora::v5
