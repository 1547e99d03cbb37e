// split_face.cpp: new edges are spliced into the face's loops, which are then dealt out to faces.
#include "kernel/modelling/split_face.h"

#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

#include "kernel/modelling/face_cuts.h"
#include "kernel/modelling/split_edge.h"
#include "kernel/store/attributes.h"
#include "kernel/topology/build.h"

namespace quilmora::kernel {
namespace {

using LoopList = std::vector<const Loop*>;

// For a cut that has no exact curve. Its fins share one SP-curve, so any tolerance is true.
constexpr double kDrawnCutTolerance = 10 * kResolution;

// Adds the edges of the cuts, and leaves the face with all the loops that result.
class Splicer {
 public:
  Splicer(Store& store, const Face* face)
      : store_(store), face_(face), surface_(*face->surface), poles_(PolesOf(surface_)) {}

  void Run(const FaceCuts& found) {
    std::vector<const Vertex*> vertices(found.ends.size());
    for (const FaceCuts::Cut& cut : found.cuts)
      for (const std::optional<std::size_t> end : {cut.from, cut.to})
        if (end && !vertices[*end]) vertices[*end] = VertexAt(found.ends[*end]);
    NoteCorners(vertices);
    for (const FaceCuts::Cut& cut : found.cuts) {
      const Vertex* start = cut.from ? vertices[*cut.from] : nullptr;
      const Vertex* end = cut.to ? vertices[*cut.to] : nullptr;
      if (!start || start != end || Leaves(cut.line, start)) AddCut(cut.line, start, end);
    }
    Relink();
  }

 private:
  // False of a cut across a corner that lies wholly within the corner's vertex.
  bool Leaves(const IsoLine& line, const Vertex* vertex) const {
    const Vec3 middle = surface_.Point(line.At(line.range.Middle()));
    return Distance(middle, vertex->position) > 2 * (kShortestSplit + vertex->tolerance);
  }

  const Vertex* VertexAt(const CutEnd& end) {
    if (!end.edge) return PoleVertex(end.point);
    // The edge may have been split at another end already.
    std::vector<const Edge*>& pieces = pieces_[end.edge];
    if (pieces.empty()) pieces.push_back(end.edge);
    const Edge* nearest = NearestPiece(pieces, end.point);
    const EdgeSplit split = SplitEdge(store_, nearest, end.point);
    reaches_.erase(nearest);
    if (split.newEdge) pieces.push_back(split.newEdge);
    return split.vertex;
  }

  // The piece nearest to the point, the first of those as near. Inverting on every piece costs the
  // square of their count on a long helix, so pieces that cannot come as near as one already
  // measured are passed over.
  const Edge* NearestPiece(std::span<const Edge* const> pieces, const Vec3& point) {
    const auto distance = [&](const Edge* piece) {
      const Path path = PathOf(piece->fins.front());
      return Distance(path.curve->Point(InvertWithin(*path.curve, path.range, point)), point);
    };
    if (pieces.size() == 1) return pieces.front();
    std::vector<std::pair<double, std::size_t>> order;
    order.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i)
      order.emplace_back(ReachOf(pieces[i]).Nearest(point), i);
    std::ranges::sort(order);
    double best = std::numeric_limits<double>::infinity();
    std::size_t chosen = 0;
    for (const auto& [bound, i] : order) {
      if (bound > best) break;
      const double measured = distance(pieces[i]);
      if (std::isnan(measured)) return std::ranges::min(pieces, {}, distance);
      if (measured < best || (measured == best && i < chosen)) {
        best = measured;
        chosen = i;
      }
    }
    return pieces[chosen];
  }

  // A piece's spans, each held within the ellipsoid that its ends and its length make.
  struct Reach {
    std::vector<Vec3> ends;
    std::vector<double> lengths;

    // No point of the piece is nearer than this.
    double Nearest(const Vec3& point) const {
      double nearest = std::numeric_limits<double>::infinity();
      double before = Distance(ends.front(), point);
      for (std::size_t i = 0; i < lengths.size(); ++i) {
        const double after = Distance(ends[i + 1], point);
        nearest = std::min(nearest, (before + after - lengths[i]) / 2);
        before = after;
      }
      // Below any rounding of a measured distance.
      return nearest - kResolution;
    }
  };

  const Reach& ReachOf(const Edge* piece) {
    const auto [at, added] = reaches_.try_emplace(piece);
    if (!added) return at->second;
    // Lengths are integrated to about a millionth; the margin keeps them from falling short.
    constexpr double kLengthMargin = 1.001;
    const Path path = PathOf(piece->fins.front());
    std::vector<double> breaks = path.curve->Breaks(path.range);
    if (breaks.empty() || breaks.front() != path.range.low)
      breaks.insert(breaks.begin(), path.range.low);
    if (breaks.back() != path.range.high) breaks.push_back(path.range.high);
    Reach& reach = at->second;
    for (const double t : breaks) reach.ends.push_back(path.curve->Point(t));
    for (std::size_t i = 1; i < breaks.size(); ++i)
      reach.lengths.push_back(kLengthMargin * CurveLength(*path.curve, {breaks[i - 1], breaks[i]}) +
                              kResolution);
    return reach;
  }

  // Takes over the vertex loop at a pole, if there is one.
  const Vertex* PoleVertex(const Vec3& point) {
    for (const Loop* loop : face_->loops) {
      const Vertex* vertex = loop->vertex;
      if (!vertex || Distance(vertex->position, point) > kShortestSplit + vertex->tolerance)
        continue;
      std::erase(store_.Edit(face_).loops, loop);
      store_.Erase(loop);
      return vertex;
    }
    return &MakeVertex(store_, point);
  }

  void NoteCorners(std::span<const Vertex* const> vertices) {
    for (const Vertex* vertex : vertices)
      if (vertex) arrivals_[vertex];
    LoopList untouched;
    for (const Loop* loop : face_->loops) {
      const auto isCut = [&](const Fin* fin) { return arrivals_.contains(fin->End()); };
      if (std::ranges::none_of(loop->fins, isCut)) {
        untouched.push_back(loop);
        continue;
      }
      spent_.push_back(loop);
      for (std::size_t i = 0; i < loop->fins.size(); ++i) {
        const Fin* fin = loose_.emplace_back(loop->fins[i]);
        next_[fin] = loop->fins[(i + 1) % loop->fins.size()];
        if (isCut(fin)) arrivals_[fin->End()].push_back(fin);
      }
    }
    store_.Edit(face_).loops = std::move(untouched);
  }

  void AddCut(const IsoLine& line, const Vertex* start, const Vertex* end) {
    const Path exact = ExactIsoPath(surface_, line);
    const Path drawn = exact ? Path{} : DrawnIsoPath(face_->surface, line);
    const Edge& edge = MakeEdge(store_, exact, start, end, exact ? 0 : kDrawnCutTolerance);
    const Loop& holder = store_.Create<Loop>();
    spent_.push_back(&holder);
    const Fin* up = loose_.emplace_back(&AddFin(store_, &holder, &edge, true, drawn));
    const Fin* down = loose_.emplace_back(&AddFin(store_, &holder, &edge, false, drawn.Reversed()));
    if (!start) {
      next_[up] = up;
      next_[down] = down;
      return;
    }
    Widen(store_, start, std::max(edge.tolerance, Distance(PathOf(up).Start(), start->position)));
    Widen(store_, end, std::max(edge.tolerance, Distance(PathOf(up).End(), end->position)));
    Attach(down, up);
    Attach(up, down);
  }

  // The angle, anticlockwise about the face's normal, at which a fin leaves one of its vertices.
  double Heading(const Fin* fin, bool atStart) const {
    const std::vector<Trace> traces = Trace::Of(fin, surface_, poles_);
    const Trace& trace = atStart ? traces.front() : traces.back();
    const std::size_t segment = atStart ? 0 : trace.SegmentCount() - 1;
    // A chord, because a tangent does not tell on which side of a cut a touching curve lies.
    const Vec2 ahead =
        trace.At(segment, (trace.samples[segment].t + trace.samples[segment + 1].t) / 2).uv;
    const double sign = face_->sense ? 1 : -1;
    if (const std::optional<Pole>& pole = atStart ? trace.startPole : trace.endPole) {
      const Parameter& round = surface_.Param(1 - pole->axis);
      const double turn = round.closed ? kTwoPi : kPi;
      return -sign * pole->Direction() * turn * ahead[1 - pole->axis] / round.range.Length();
    }
    const Vec2 step = ahead - (atStart ? trace.Start() : trace.End());
    return sign * std::atan2(step.y, step.x);
  }

  // Puts one end of a cut into the corner of the face that it runs into.
  void Attach(const Fin* arriving, const Fin* leaving) {
    std::vector<const Fin*>& arrivals = arrivals_[leaving->Start()];
    const auto share = [&](const Fin* in) {
      const double out = Heading(next_[in], true);
      const double span = in->edge == next_[in]->edge && in != next_[in]
                              ? kTwoPi
                              : kFullTurn.Inside(Heading(in, false) - out);
      return kFullTurn.Inside(Heading(leaving, true) - out) / span;
    };
    if (arrivals.empty()) {
      next_[arriving] = leaving;
    } else {
      const Fin* in =
          arrivals.size() == 1 ? arrivals.front() : std::ranges::min(arrivals, {}, share);
      const Fin* out = std::exchange(next_[in], leaving);
      next_[arriving] = out;
    }
    arrivals.push_back(arriving);
  }

  void Relink() {
    for (const Fin* first : loose_) {
      if (!next_.contains(first)) continue;
      Loop& loop = AddLoop(store_, face_);
      for (const Fin* fin = first; next_.contains(fin); fin = next_.extract(fin).mapped()) {
        store_.Edit(fin).loop = &loop;
        loop.fins.push_back(fin);
      }
    }
    for (const Loop* loop : spent_) store_.Erase(loop);
  }

  Store& store_;
  const Face* face_;
  const Surface& surface_;
  std::vector<Pole> poles_;
  std::unordered_map<const Edge*, std::vector<const Edge*>> pieces_;
  std::unordered_map<const Edge*, Reach> reaches_;  // Of pieces whose paths are as measured.
  // The fins that end at each vertex of a cut.
  std::unordered_map<const Vertex*, std::vector<const Fin*>> arrivals_;
  std::vector<const Fin*> loose_;  // Those that await a loop, and the one after each.
  std::unordered_map<const Fin*, const Fin*> next_;
  LoopList spent_;
};

// A loop that winds round the surface beside the cuts.
struct Rim {
  const Loop* loop;
  double level;  // The mean of the parameter that is cut.
  bool leads;    // The face lies above it.
};

// Each leading rim bounds a band with the next one, unless that band ends in a pole.
void PairRims(std::vector<Rim> rims, const Parameter& param, std::vector<LoopList>& outlines) {
  // The two sides of a cut are level, and the band below comes first.
  for (Rim& rim : rims) {
    if (rim.leads) rim.level += 1e-9 * param.range.Length() / (param.closed ? 1 : kUnbounded);
    if (param.closed) rim.level = param.Inside(rim.level);
  }
  std::ranges::sort(rims, {}, &Rim::level);
  if (param.closed) std::ranges::rotate(rims, std::ranges::find_if(rims, &Rim::leads));
  for (std::size_t i = 0; i < rims.size(); ++i) {
    if (rims[i].leads || i == 0) outlines.emplace_back();
    outlines.back().push_back(rims[i].loop);
  }
}

// The loops of each piece of a face that has been cut.
std::vector<LoopList> GroupLoops(const Face* face, int axis) {
  const int along = 1 - axis;
  std::vector<LoopList> groups;
  std::vector<Rim> rims;
  std::vector<std::pair<const Loop*, Vec2>> holes;
  for (const Loop* loop : face->loops) {
    if (loop->vertex) {
      holes.emplace_back(loop, face->surface->Invert(loop->vertex->position));
      continue;
    }
    const FaceDomain alone(face, {&loop, 1});
    const LoopTrace& trace = alone.Loops().front();
    if (trace.winding[along] != 0) {
      rims.push_back(
          {loop, trace.Moment(along) / trace.winding[along], alone.LiesAbove(trace, axis)});
    } else if (!trace.Winds() && alone.SignedArea(trace) > 0) {
      groups.push_back({loop});
    } else {
      const Trace& first = trace.traces.front();
      holes.emplace_back(loop, first.At(0, (first.samples[0].t + first.samples[1].t) / 2).uv);
    }
  }
  PairRims(std::move(rims), face->surface->Param(axis), groups);
  if (groups.size() < 2) return {face->loops};

  std::vector<FaceDomain> domains;
  for (std::size_t i = 0; i + 1 < groups.size() && !holes.empty(); ++i)
    domains.emplace_back(face, groups[i]);
  for (const auto& [loop, uv] : holes) {
    const auto holds = [uv = uv](const FaceDomain& domain) { return domain.Contains(uv); };
    groups[std::ranges::find_if(domains, holds) - domains.begin()].push_back(loop);
  }
  return groups;
}

}  // namespace

std::vector<const Face*> SplitFace(Store& store, const Face* face, int axis, double value) {
  return SplitFace(store, face, FaceDomain(face), axis, value);
}

std::vector<const Face*> SplitFace(Store& store, const Face* face, const FaceDomain& domain,
                                   int axis, double value) {
  const FaceCuts found = FindCuts(domain, axis, value);
  if (found.cuts.empty()) return {};
  Splicer(store, face).Run(found);

  std::vector<LoopList> groups = GroupLoops(face, axis);
  store.Edit(face).loops = std::move(groups.front());
  std::vector<const Face*> added;
  for (std::size_t i = 1; i < groups.size(); ++i) {
    Face& piece = MakeFace(store, face->surface, face->sense);
    piece.loops = std::move(groups[i]);
    for (const Loop* loop : piece.loops) store.Edit(loop).face = &piece;
    CopyAttributes(store, face, &piece);
    AttachFace(store, &piece, face->back, face->front);
    added.push_back(&piece);
  }
  return added;
}

}  // namespace quilmora::kernel
