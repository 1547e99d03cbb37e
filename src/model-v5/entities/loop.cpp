// loop.cpp: the uses of a loop, their senses and their parameters.
#include "model-v5/entities/loop.h"

#include "model-v5/records/geom_context.h"
#include "model-v5/records/topology_records.h"

namespace quilmora::v5 {
namespace {

// Each use links its curve and then its edge; the surface comes last.
constexpr int kLinksPerUse = 2;

// Of two parameters that fit a vertex, keeps the one nearer in (u, v) to a sure end of `neighbour`.
void Settle(SegmentEnd& end, const SegmentEnds& neighbour) {
  if (!end.alternative) return;
  for (const SegmentEnd* other : {&neighbour.end, &neighbour.start}) {
    // An end that is itself undecided proves nothing, so only a sure one at the same vertex
    // counts.
    if (other->vertex != end.vertex || !other->parameter || other->alternative) continue;
    if (Distance(end.alternativeUv, other->uv) < Distance(end.uv, other->uv)) {
      // The alternative is swapped, not cleared, so the end still counts as unsure for its
      // neighbours. With 0 and 6.28 both fitting and a sure end at 6.2, 6.28 is kept.
      std::swap(end.parameter, end.alternative);
      std::swap(end.uv, end.alternativeUv);
    }
    return;
  }
}

void Settle(SegmentEnds& use, const SegmentEnds& neighbour) {
  Settle(use.start, neighbour);
  Settle(use.end, neighbour);
}

}  // namespace

// The division drops the surface's link: four uses have nine links, and 9 / 2 gives 4.
int CC5Loop::GetEdgeCount() const { return GetGeometry().GetLinkCount(GetRecord()) / kLinksPerUse; }

std::unique_ptr<CC5CurveSegment> CC5Loop::GetEdge(int index) {
  // The links and the decoded uses are counted separately, so the index must fit both.
  if (index < 0 || index >= GetEdgeCount() || index >= std::ssize(data_.uses)) return nullptr;
  const auto links = GetGeometry().GetLinks(GetRecord()).subspan(index * kLinksPerUse);
  return Adopt(C5CreateSegmentEntity(GetPart(), links[1], this, links[0], index));
}

bool CC5Loop::IsFirstValueUnset() const { return data_.sense == -1; }

int CC5Loop::GetEdgeFlag(int index) const {
  if (index < 0 || index >= std::ssize(data_.uses)) return 0;
  const auto* face =
      GetOwnerGroup() ? GetGeometry().Get<FaceRecord>(GetOwnerGroup()->GetRecord()) : nullptr;
  // Without an owner or a readable face record, the stored flag stands as it is.
  return data_.uses[index].flag * (face != nullptr ? face->sense : 1);
}

int CC5Loop::GetEdgeSign(int index) const {
  if (index < 0 || index >= std::ssize(data_.uses)) return 0;
  return data_.uses[index].sign * data_.sense;
}

std::optional<UvBox> CC5Loop::GetUVBox() {
  UvBox box = UvBox::Empty();
  for (int i = 0; i < GetEdgeCount(); ++i) {
    const std::unique_ptr<CC5CurveSegment> use = GetEdge(i);
    const std::optional<UvBox> part = use ? use->GetUVBox() : std::nullopt;
    // A box that left out one use would be too small, so one failure empties the whole result.
    if (!part) return {};
    box.Add({part->u.low, part->v.low});
    box.Add({part->u.high, part->v.high});
  }
  return box;
}

void CC5Loop::BuildParameterCache() {
  ends_.resize(GetEdgeCount());
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    if (const auto use = GetEdge(static_cast<int>(i))) ends_[i] = use->ComputeParameterEntry();
    if (i == 0) continue;
    // Either of the two may hold the sure end, so each is settled against the other.
    Settle(ends_[i], ends_[i - 1]);
    Settle(ends_[i - 1], ends_[i]);
  }
  // The loop is closed, so the first use also follows the last.
  if (ends_.size() > 1) Settle(ends_.front(), ends_.back());
}

const SegmentEnds* CC5Loop::GetParameterEntry(int index) {
  if (index < 0 || index >= GetEdgeCount()) return nullptr;
  // The ends live in the owner's vector, so another entity of the same loop finds them already
  // filled.
  if (ends_.empty()) BuildParameterCache();
  return &ends_[index];
}

int CC5Loop::Export() {
  return ExportAround([&] {
    int result = kExported;
    const int count = GetEdgeCount();
    for (int step = 0; step < count; ++step) {
      const int i = IsFirstValueUnset() ? count - 1 - step : step;
      // A use that fails does not stop the walk; the last failure becomes the loop's result.
      if (const int use = ExportMember(GetEdge(i), i * kLinksPerUse); use != kExported)
        result = use;
    }
    return result;
  });
}

}  // namespace quilmora::v5
