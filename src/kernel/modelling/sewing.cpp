// sewing.cpp: finds the pairs of boundary edges to be joined. Whole edges are paired first, at
// rising widths; only what is left over is split where a neighbour's vertex lies along it.
#include "kernel/modelling/sewing.h"

#include <map>
#include <optional>
#include <unordered_set>
#include <utility>

#include "kernel/geometry/shared_evaluation.h"
#include "kernel/modelling/paths.h"
#include "kernel/modelling/point_index.h"
#include "kernel/modelling/sheets.h"
#include "kernel/modelling/stitcher.h"
#include "kernel/modelling/tolerances.h"

namespace quilmora::kernel {
namespace {

// The ends of an edge shorter than this many widths do not tell its direction.
constexpr double kShortEdge = 4;
// How far into a face to look, in metres, so that tangent faces can be told apart.
constexpr double kWedgeProbe = 1e-5;
// A strand takes under a microsecond to make, and the search for an edge's gaps about one.
constexpr std::size_t kFewestStrands = 64, kFewestGapSearches = 32;

struct Boundary {
  explicit Boundary(const Fin* laminar)
      : fin(laminar), strand(PathOf(laminar)), pure(EvaluatesWithoutWriting(*strand.path.curve)) {}
  Boundary(const Fin* laminar, Strand given, bool isPure)
      : fin(laminar), strand(std::move(given)), pure(isPure) {}

  const Fin* fin;
  Strand strand;
  bool pure;  // Its curve evaluates without writing, so its gaps may be found on the pool.
  bool joined = false;
  // Within one pass:
  int suitors = 0;       // Edges of other faces that lie along it and run against it.
  bool doubled = false;  // Its own face has such an edge: it bounds a sliver or a slit.
};

struct Candidate {
  int a, b;
  bool opposed;
  double gap;
  // Lowest first: long before short, faces that agree before those that must be turned, the sides
  // of a sliver before the edges that would shut it out, and then the gap or the wedge.
  std::tuple<bool, bool, bool, double> rank;
};

// A short step from the boundary into its face, near the point.
Vec3 IntoFace(const Boundary& boundary, const Vec3& point, const Vec3& tangent) {
  const Face* face = FaceOf(boundary.fin);
  const Foot foot = face->surface->Project(point);
  const Vec3 inwards = Cross(face->sense ? foot.normal : -foot.normal, tangent);
  const Vec2 step = face->surface->Evaluate(foot.uv).Solve(inwards * kWedgeProbe);
  return face->surface->Point(foot.uv + step) - foot.point;
}

// The angle of the material between two faces whose fins run against each other. Where more than
// two faces meet, joining across the material leaves a body that is manifold.
double Wedge(const Boundary& a, const Boundary& b) {
  const Path& path = a.strand.path;
  const Vec3 along = path.curve->Evaluate(path.ParamAt(0.5)).derivative;
  const Vec3 tangent = Normalized(path.forward ? along : -along);
  const Vec3 from = IntoFace(a, a.strand.middle, tangent),
             to = IntoFace(b, a.strand.middle, -tangent);
  const double angle = std::atan2(Dot(to, Cross(from, tangent)), Dot(to, from));
  return angle < 0 ? angle + kTwoPi : angle;
}

// Whether a face lies between two of its own edges, as across a sliver: joining them would fold
// the face up on itself. The sides of a slit or a seam face away from each other.
bool FaceLiesBetween(const Boundary& a, const Boundary& b) {
  const Vec3 across = b.strand.middle - a.strand.middle;
  if (Distance(a.strand.middle, b.strand.middle) <= kLeastTolerance) return false;
  const Path& path = a.strand.path;
  const Vec3 along = path.curve->Evaluate(path.ParamAt(0.5)).derivative;
  const Vec3 tangent = Normalized(path.forward ? along : -along);
  return Dot(IntoFace(a, a.strand.middle, tangent), across) > 0;
}

// Cuts a laminar, tolerant fin and its edge at rising fractions, and returns all the pieces.
std::vector<const Fin*> Split(Store& store, const Fin* fin, std::span<const double> fractions) {
  const Path whole = fin->path;
  const Vertex *from = fin->Start(), *last = fin->End();
  const double tolerance = fin->edge->tolerance;
  std::vector<const Fin*> pieces;
  for (std::size_t i = 0; i <= fractions.size(); ++i) {
    const bool isLast = i == fractions.size();
    Path path = whole;
    path.range = Interval::Empty();
    path.range.Add(whole.ParamAt(i == 0 ? 0 : fractions[i - 1]));
    path.range.Add(whole.ParamAt(isLast ? 1 : fractions[i]));
    const Vertex* to = isLast ? last : &MakeVertex(store, path.End(), tolerance);
    Edge& edge = i == 0 ? store.Edit(fin->edge) : store.Create<Edge>();
    Fin& piece = i == 0 ? store.Edit(fin) : store.Create<Fin>();
    edge.path = {};
    edge.tolerance = tolerance;
    edge.start = std::exchange(from, to);
    edge.end = to;
    edge.fins = {&piece};
    piece.loop = fin->loop;
    piece.edge = &edge;
    piece.positive = true;
    piece.path = std::move(path);
    pieces.push_back(&piece);
  }
  std::vector<const Fin*>& fins = store.Edit(fin->loop).fins;
  fins.insert(std::ranges::find(fins, fin) + 1, pieces.begin() + 1, pieces.end());
  return pieces;
}

class Sewer {
 public:
  Sewer(Store& store, std::span<const Body* const> sheets)
      : store_(store), stitcher_(store, sheets) {
    std::vector<const Fin*> fins;
    for (const Body* sheet : sheets)
      for (const Fin* fin : LaminarFins(sheet)) fins.push_back(fin);
    // Each item asks of its own curve whether it may be evaluated on the pool: a pass ahead over
    // every curve costs the calling thread as much as the strands, since it is the first to reach
    // them. Those that write, and any that failed, are then made here in their order, as a loop in
    // this thread would, so that the first failure is the one it would meet.
    std::vector<std::optional<Strand>> strands(fins.size());
    std::vector<char> pure(fins.size());  // A byte each, as each thread writes its own.
    ForEachShared(fins.size(), true, kFewestStrands, [&](std::size_t i) {
      Path path = PathOf(fins[i]);
      if (!EvaluatesWithoutWriting(*path.curve)) return;
      pure[i] = true;
      try {
        strands[i].emplace(std::move(path));
      } catch (...) {
        strands[i].reset();
      }
    });
    open_.reserve(fins.size());
    for (std::size_t i = 0; i < fins.size(); ++i) {
      if (!strands[i]) strands[i].emplace(PathOf(fins[i]));
      open_.emplace_back(fins[i], std::move(*strands[i]), pure[i] != 0);
    }
  }

  Stitcher& Run(std::span<const double> widths) {
    for (const double width : widths) Pair(width, false);
    for (const double width : widths) {
      Pair(width, true);
      if (!SplitAtNeighbours(width)) continue;
      Pair(width, false);
      Pair(width, true);
    }
    return stitcher_;
  }

  // Each with a face of the body that has it.
  std::vector<std::pair<PK_BODY_problem_t, const Face*>> problems;

 private:
  std::vector<Candidate> FindCandidates(double width) {
    std::vector<Vec3> centres;
    for (Boundary& boundary : open_) {
      centres.push_back(boundary.strand.Centre());
      boundary.suitors = 0;
      boundary.doubled = false;
    }
    const PointIndex index(centres);
    // The gaps are found on several threads, and the pairs then counted in order.
    std::vector<std::vector<Candidate>> found(open_.size());
    const auto near = [&](std::size_t place) {
      const int i = static_cast<int>(place);
      for (const int j : index.Near(centres[i], width)) {
        if (j <= i) continue;
        const Boundary &a = open_[i], &b = open_[j];
        for (const bool opposed : {true, false}) {
          const double gap = Gap(a.strand, opposed ? b.strand.Reversed() : b.strand, width);
          if (gap <= width) found[i].push_back({i, j, opposed, gap, {}});
        }
      }
    };
    const bool shareable = std::ranges::all_of(open_, &Boundary::pure);
    ForEachShared(open_.size(), shareable, kFewestGapSearches, near);

    std::vector<Candidate> candidates;
    for (const std::vector<Candidate>& pairs : found) {
      for (const Candidate& pair : pairs) {
        candidates.push_back(pair);
        if (!pair.opposed || IsShort(pair, width)) continue;
        Boundary &a = open_[pair.a], &b = open_[pair.b];
        if (FaceOf(a.fin) == FaceOf(b.fin)) {
          a.doubled = b.doubled = true;
        } else {
          ++a.suitors;
          ++b.suitors;
        }
      }
    }
    return candidates;
  }

  bool IsShort(const Candidate& pair, double width) const {
    return std::min(open_[pair.a].strand.length, open_[pair.b].strand.length) < kShortEdge * width;
  }

  bool IsContested(const Candidate& pair) const {
    const Boundary &a = open_[pair.a], &b = open_[pair.b];
    return pair.opposed && !a.doubled && !b.doubled && std::max(a.suitors, b.suitors) > 1;
  }

  // A face is sewn to itself only after its neighbours have had their chance at every width.
  void Pair(double width, bool withinFaces) {
    std::vector<Candidate> candidates = FindCandidates(width);
    std::erase_if(candidates, [&](const Candidate& pair) {
      const bool sameFace = FaceOf(open_[pair.a].fin) == FaceOf(open_[pair.b].fin);
      return sameFace != withinFaces ||
             (sameFace && (IsShort(pair, width) || FaceLiesBetween(open_[pair.a], open_[pair.b])));
    });
    for (Candidate& pair : candidates) {
      const Boundary &a = open_[pair.a], &b = open_[pair.b];
      pair.rank = {IsShort(pair, width), !pair.opposed, !a.doubled && !b.doubled,
                   IsContested(pair) ? Wedge(a, b) : pair.gap};
    }
    std::ranges::stable_sort(candidates, {}, &Candidate::rank);

    for (const Candidate& pair : candidates) {
      Boundary &a = open_[pair.a], &b = open_[pair.b];
      if (a.joined || b.joined) continue;
      a.joined = b.joined = stitcher_.Join(a.fin, b.fin, pair.opposed);
      if (a.joined && IsContested(pair))
        problems.emplace_back(PK_BODY_problem_non_manifold, FaceOf(a.fin));
    }
    for (const Candidate& pair : candidates) {
      if (!open_[pair.a].joined && !open_[pair.b].joined && !IsShort(pair, width))
        problems.emplace_back(PK_BODY_problem_one_sided, FaceOf(open_[pair.a].fin));
    }
    std::erase_if(open_, [](const Boundary& boundary) { return boundary.joined; });
  }

  // The parameter at which `neighbour` starts on `strand`, if it then goes along it.
  static std::optional<double> Junction(const Strand& strand, const Strand& neighbour,
                                        double width) {
    const Path& path = strand.path;
    const auto isOn = [&](const Vec3& point, double& t) {
      t = InvertWithin(*path.curve, path.range, point);
      return Distance(path.curve->Point(t), point) <= width;
    };
    const double room =
        std::min(Distance(neighbour.start, strand.start), Distance(neighbour.start, strand.end));
    double junction = 0, further = 0;
    if (room <= 2 * width || neighbour.length <= 2 * width || !isOn(neighbour.start, junction))
      return std::nullopt;
    const double share = 0.5 * std::min(1.0, room / neighbour.length);
    if (!isOn(PointAt(neighbour.path, share), further)) return std::nullopt;
    return junction;
  }

  // The places, along the strand, where other open edges start or end.
  std::vector<Vec3> Junctions(int place, const PointIndex& ends, double width) const {
    const Strand& strand = open_[place].strand;
    Box3 box;
    for (const double fraction : SampleFractions(strand.path, 2))
      box.Add(PointAt(strand.path, fraction));
    std::vector<Vec3> points;
    // The curve bulges a little between its samples.
    for (const int end : ends.Within(box, width + 0.05 * strand.length)) {
      if (end / 2 == place) continue;
      const Strand& other = open_[end / 2].strand;
      if (const auto t = Junction(strand, end % 2 == 0 ? other : other.Reversed(), width))
        points.push_back(strand.path.curve->Point(*t));
    }
    return points;
  }

  bool SplitAtNeighbours(double width) {
    std::vector<Vec3> points;
    for (const Boundary& boundary : open_)
      points.insert(points.end(), {boundary.strand.start, boundary.strand.end});
    const PointIndex ends(points);
    std::map<int, std::vector<Vec3>> cuts;
    for (int i = 0; i < std::ssize(open_); ++i)
      if (std::vector<Vec3> found = Junctions(i, ends, width); !found.empty()) cuts[i] = found;
    // Each cut adds at most a piece a point: one allocation instead of the list doubling as it
    // grows.
    std::size_t added = 0;
    for (const auto& cut : cuts) added += cut.second.size();
    open_.reserve(open_.size() + added);
    for (const auto& [place, at] : cuts) Cut(place, at, width);
    return !cuts.empty();
  }

  void Cut(int place, std::span<const Vec3> points, double width) {
    const Fin* fin = open_[place].fin;
    MakeTolerant(store_, fin->edge);
    const Path& path = fin->path;
    std::vector<double> fractions;
    for (const Vec3& point : points) {
      const double t = InvertWithin(*path.curve, path.range, point);
      fractions.push_back((t - path.StartParam()) / (path.EndParam() - path.StartParam()));
    }
    std::ranges::sort(fractions);
    const auto repeats = std::ranges::unique(fractions, [&](double a, double b) {
      return Distance(PointAt(path, a), PointAt(path, b)) <= 2 * width;
    });
    fractions.erase(repeats.begin(), repeats.end());

    const std::vector<const Fin*> pieces = Split(store_, fin, fractions);
    open_[place] = Boundary(pieces.front());
    for (const Fin* piece : std::span(pieces).subspan(1)) open_.emplace_back(piece);
  }

  Store& store_;
  Stitcher stitcher_;
  std::vector<Boundary> open_;
};

Filling FillingFor(PK_BODY_sewing_type_t type) {
  Require(type >= PK_BODY_sewing_any && type <= PK_BODY_sewing_solid, PK_ERROR_bad_value,
          "unknown type of sewing");
  return type == PK_BODY_sewing_sheet ? Filling::kEmpty : Filling::kSolidIfClosed;
}

// Judged a quarter of the way in from each end, which also serves closed edges.
bool RunAgainstEachOther(const Path& a, const Path& b) {
  const auto apart = [&](double onA, double onB) {
    return Distance(PointAt(a, onA), PointAt(b, onB));
  };
  return apart(0, 1) + apart(0.25, 0.75) + apart(0.75, 0.25) + apart(1, 0) <=
         apart(0, 0) + apart(0.25, 0.25) + apart(0.75, 0.75) + apart(1, 1);
}

}  // namespace

Sewing Sew(Store& store, std::span<const Body* const> sheets, std::span<const double> widths,
           PK_BODY_sewing_type_t type) {
  const Filling filling = FillingFor(type);
  Sewer sewer(store, sheets);
  Sewing sewing;
  for (const auto& [body, changed] : sewer.Run(widths).Finish(filling, widths.back())) {
    (changed || sheets.size() == 1 ? sewing.sewn : sewing.unsewn).push_back(body);
    if (type == PK_BODY_sewing_solid && body->type != PK_BODY_type_solid)
      sewing.problems.push_back({PK_BODY_problem_open, body});
  }
  std::unordered_map<const Body*, std::unordered_set<PK_BODY_problem_t>> reported;
  for (const auto& [kind, face] : sewer.problems)
    if (reported[BodyOf(face)].insert(kind).second) sewing.problems.push_back({kind, BodyOf(face)});
  return sewing;
}

void Knit(Store& store, std::span<const Edge* const> edges, std::span<const Edge* const> matches,
          PK_BODY_sewing_type_t type) {
  std::vector<const Body*> sheets;
  std::unordered_set<const Entity*> seen;
  std::vector<std::pair<double, std::size_t>> byLength;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    for (const Edge* edge : {edges[i], matches[i]}) {
      Require(edge->fins.size() == 1 && seen.insert(edge).second, PK_ERROR_bad_topology,
              "the edges must be laminar and different");
      if (seen.insert(BodyOf(edge)).second) sheets.push_back(BodyOf(edge));
    }
    byLength.emplace_back(Strand(PathOf(edges[i])).length, i);
  }
  // Long edges settle which way up the faces lie; those shorter than their gap then follow suit.
  std::ranges::sort(byLength, std::greater());

  Stitcher stitcher(store, sheets);
  for (const auto& [length, i] : byLength) {
    const Fin *a = edges[i]->fins.front(), *b = matches[i]->fins.front();
    const bool opposed = RunAgainstEachOther(PathOf(a), PathOf(b));
    if (stitcher.Join(a, b, opposed)) continue;
    Require(length < kShortEdge * Distance(PointAt(PathOf(a), 0.5), PointAt(PathOf(b), 0.5)),
            PK_ERROR_bad_topology, "the pattern makes a one-sided body");
    stitcher.Join(a, b, !opposed);
  }
  stitcher.Finish(FillingFor(type), 0);
}

}  // namespace quilmora::kernel
