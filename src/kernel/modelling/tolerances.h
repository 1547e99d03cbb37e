// tolerances.h: keeping the tolerances of edges and vertices true.
#pragma once
#include <optional>
#include <span>
#include <vector>

#include "common/address_map.h"
#include "kernel/topology/build.h"

namespace quilmora::kernel {

// Metres. Leaves other programs room for the error of their own iterations.
inline constexpr double kLeastTolerance = 1e-7;

// Gives a tolerant edge the distance between its fins, as far as that can be sampled.
void MeasureEdge(Store& store, const Edge* edge);
// The same for each edge in turn; the sampling, which changes nothing, is shared among threads.
void MeasureEdges(Store& store, std::span<const Edge* const> edges);

// The points at the ends of curves, found ahead on several threads for vertices that are then
// settled one at a time. Only curves that evaluate without writing are kept, so a point is the one
// that evaluating again would give; each is held, so that its address stays its own.
class CurveEnds {
 public:
  struct Ends {
    CurvePtr curve;
    Interval range;
    Vec3 low, high;
  };
  // None if the path's curve may write as it is evaluated.
  static std::optional<Ends> Of(const Path& path);

  // Makes room for this many more.
  void Reserve(std::size_t more);
  // Takes a list of them; a curve given again keeps the range it was first given with.
  void Add(std::vector<Ends> ends);
  // The point at the start or end of the path, if its curve is known over the same range.
  const Vec3* Find(const Path& path, bool atEnd) const;

 private:
  std::vector<std::vector<Ends>> lists_;  // Their points stay put as more are added.
  AddressMap<const Curve*, const Ends*> byCurve_;
};

// Puts a vertex amid the ends of the fins that meet there, and gives it their spread as its
// tolerance; it becomes exact if they are exact and agree. Ends found ahead, if given, are read
// instead of evaluated.
void SettleVertex(Store& store, const Fin* endingThere, const CurveEnds* known = nullptr);
void SettleVertices(Store& store, FaceSpan faces);

// Gives each fin of an exact edge an SP-curve, and a ring edge a vertex.
void MakeTolerant(Store& store, const Edge* edge);

}  // namespace quilmora::kernel
