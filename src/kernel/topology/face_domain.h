// face_domain.h: the region of its surface's parameters that a face covers.
//
// Faces have no seams, so a loop need not close in (u, v): it may wind round the surface, and a
// face may cover a pole or a whole sphere with no boundary there at all.
#pragma once
#include "kernel/topology/trace.h"

namespace quilmora::kernel {

// A loop, unwrapped: each trace starts where the last ended, but for a tolerance or a run along a
// pole, and such gaps count as straight lines.
struct LoopTrace {
  const Loop* loop = nullptr;
  std::vector<Trace> traces;
  Vec2 winding;  // Whole periods: the loop returns to its start plus this.
  UvBox box = UvBox::Empty();

  bool Winds() const { return winding != Vec2{}; }
  // Where the trace after this one starts.
  Vec2 StartAfter(std::size_t trace) const {
    return trace + 1 < traces.size() ? traces[trace + 1].Start() : traces.front().Start() + winding;
  }
  // The integral of the other parameter over `axis`, once round the loop.
  double Moment(int axis) const;
  void Shift(Vec2 periods);
};

class FaceDomain {
 public:
  explicit FaceDomain(const Face* face);
  // The face as it would be with only these loops.
  FaceDomain(const Face* face, std::span<const Loop* const> loops);

  const Face* GetFace() const { return face_; }
  const Surface& GetSurface() const { return *face_->surface; }
  // +1 if the face lies to the left of its fins in (u, v), otherwise -1.
  int Sign() const { return face_->sense ? 1 : -1; }
  // Those with fins. Unless the face wraps round a parameter, all lie within Box() in it.
  const std::vector<LoopTrace>& Loops() const { return loops_; }
  const std::vector<Pole>& Poles() const { return poles_; }

  // Tight. Where the face wraps round the surface it is the surface's range; otherwise it starts
  // within that range, so that a face across the seam straddles the high bound.
  const UvBox& Box() const { return box_; }
  bool Wraps(int axis) const { return wraps_[axis]; }
  // True if the surface has no boundary and every loop is a hole in it.
  bool IsWholeSurface() const { return wholeSurface_; }
  // True if the face surrounds the pole, with no fin reaching it.
  bool Covers(const Pole& pole) const;
  // Null if there is none, as when the face wraps.
  const LoopTrace* OuterLoop() const { return outer_ ? &loops_[*outer_] : nullptr; }
  // In (u, v), of a loop that does not wind; negative for a hole.
  double SignedArea(const LoopTrace& loop) const { return -Sign() * loop.Moment(kU); }
  // Of a loop that winds along the other parameter: the face is on its side of higher `axis`.
  bool LiesAbove(const LoopTrace& loop, int axis) const;

  // On the boundary either answer may come.
  bool Contains(Vec2 uv) const;

 private:
  LoopTrace TraceLoop(const Loop* loop) const;
  Vec2 JoinShift(const Trace& before, const Trace& after) const;
  void Classify();
  void Arrange(int axis);
  // True if the fin's edge has the face on both sides, and so bounds nothing.
  bool IsSlit(const Fin* fin) const;
  std::optional<bool> CastRay(Vec2 uv, int axis) const;

  const Face* face_;
  std::vector<Pole> poles_;
  std::vector<LoopTrace> loops_;
  std::optional<std::size_t> outer_;
  std::array<bool, 2> wraps_{};
  Vec2 netWinding_;
  bool wholeSurface_ = false;
  UvBox box_ = UvBox::Empty();
};

PK_LOOP_type_t LoopType(const Loop* loop);

}  // namespace quilmora::kernel
