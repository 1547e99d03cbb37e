// exact_edges.cpp: a line or circle is laid through a few points, and tested at many.
#include "kernel/modelling/exact_edges.h"

#include "kernel/geometry/analytic.h"
#include "kernel/geometry/shared_evaluation.h"
#include "kernel/modelling/paths.h"
#include "kernel/modelling/sp_curves.h"
#include "kernel/modelling/tolerances.h"

namespace quilmora::kernel {
namespace {

// Leaves room in the resolution for what samples miss, and for the spread of a vertex.
constexpr double kExactFit = 0.3 * kResolution;
// Metres. A flatter arc is a spline that happens to be nearly straight.
constexpr double kLargestRadius = 100;
// An exact edge is bounded only by its vertices, so it must be this much longer than they are wide.
constexpr double kLengthInTolerances = 4;

CurvePtr CircleThrough(const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 toB = b - a, toC = c - a, normal = Cross(toB, toC);
  const Vec3 toCentre = Cross(toC * SquaredLength(toB) - toB * SquaredLength(toC), normal) /
                        (2 * SquaredLength(normal));
  const double radius = Length(toCentre);
  if (!(radius > kLeastTolerance && radius < kLargestRadius)) return nullptr;
  return std::make_shared<Circle>(MakeFrame(a + toCentre, normal, -toCentre), radius);
}

// The only line or circle that the path could be, with its parameter 0 at the start.
CurvePtr Likeness(const Path& path) {
  const Vec3 start = path.Start(), early = PointAt(path, 0.3), late = PointAt(path, 0.65);
  const Vec3 end = path.End(), chord = Normalized(end - start);
  const auto isOnChord = [&](const Vec3& point) {
    return Length(Cross(point - start, chord)) <= kExactFit;
  };
  if (Distance(start, end) > kResolution && isOnChord(early) && isOnChord(late))
    return std::make_shared<Line>(start, chord);
  // Of an arc that nearly closes, the end is too near the start to help.
  const bool open = Distance(start, end) > Distance(start, late);
  const CurvePtr circle =
      open ? CircleThrough(start, late, end) : CircleThrough(start, early, late);
  const Vec3& spare = open ? early : end;
  return circle && Distance(circle->Point(circle->Invert(spare)), spare) <= kExactFit ? circle
                                                                                      : nullptr;
}

// Where each fin of an edge is sampled, found once for every fin that the edge tries as its model;
// and, for a fin whose samples were all placed in fitting its form, their (u, v), which the test on
// its face starts from.
class Samples {
 public:
  explicit Samples(const Edge* edge)
      : edge_(edge), fractions_(edge->fins.size()), uvs_(edge->fins.size()) {}
  const std::vector<double>& Of(std::size_t fin) {
    if (!fractions_[fin]) fractions_[fin] = SampleFractions(edge_->fins[fin]->path, 2);
    return *fractions_[fin];
  }
  std::vector<Vec2>& UvsOf(std::size_t fin) { return uvs_[fin]; }

 private:
  const Edge* edge_;
  std::vector<std::optional<std::vector<double>>> fractions_;
  std::vector<std::vector<Vec2>> uvs_;  // Empty unless every sample's is there.
};

// `exact` runs with the fin; `fractions` are the fin's samples, and `uvs` theirs if known.
bool LiesOnFaceOf(const Fin* fin, const Path& exact, std::span<const double> fractions,
                  std::span<const Vec2> uvs) {
  const Surface& surface = *FaceOf(fin)->surface;
  const bool known = uvs.size() == fractions.size();
  for (std::size_t i = 0; i < fractions.size(); ++i) {
    const Vec3 point = PointAt(exact, fractions[i]);
    const Vec2 uv = surface.InvertNear(point, known ? uvs[i] : UvAt(fin->path, fractions[i]));
    if (!(Distance(surface.Point(uv), point) <= kExactFit)) return false;
  }
  return true;
}

// Whether a reader that inverts the vertices will find this stretch of the curve, and no other.
bool FitsBetweenVertices(const Edge* edge, const Path& exact) {
  const auto* circle = exact.curve->As<Circle>();
  const double margin =
      edge->start ? kLengthInTolerances * std::max(edge->start->tolerance, edge->end->tolerance)
                  : 0;
  const double length = exact.range.Length() * (circle ? circle->radius : 1);
  if (length <= margin) return false;
  if (circle == nullptr) return edge->start != edge->end;
  const double missing = kTwoPi * circle->radius - length;
  return edge->start == edge->end ? std::abs(missing) <= margin + kResolution : missing > margin;
}

// `fractions` are the path's samples. On an SP-curve, `uvs` is given the samples' (u, v) if the
// form holds at them all.
Path AsLineOrCircle(const Path& path, std::span<const double> fractions,
                    std::vector<Vec2>* uvs = nullptr) {
  const CurvePtr curve = Likeness(path);
  if (!curve) return {};
  const SpCurve* onSurface = uvs ? path.curve->As<SpCurve>() : nullptr;
  std::vector<Vec2> placed;
  if (onSurface) placed.reserve(fractions.size());
  double t = 0;
  for (const double fraction : fractions) {
    Vec3 point;
    if (onSurface) {
      // As the curve's own point, keeping the (u, v) on the way.
      placed.push_back(onSurface->UvAt(path.ParamAt(fraction)));
      point = onSurface->surface->Point(placed.back());
    } else {
      point = PointAt(path, fraction);
    }
    const double next = curve->InvertNear(point, t);
    if (!(Distance(curve->Point(next), point) <= kExactFit) || next < t - kResolution) return {};
    t = next;
  }
  if (onSurface) *uvs = std::move(placed);
  return {curve, {0, t}};
}

}  // namespace

Path AsLineOrCircle(const Path& path) { return AsLineOrCircle(path, SampleFractions(path, 2)); }

namespace {

// Forms take some five microseconds an edge to find.
constexpr std::size_t kFewestEdges = 8;

// The line as AsLineOrCircle gives it, put along the edge and the model fin.
Path Placed(const Edge* edge, const Fin* model, Path line) {
  if (edge->start == edge->end) line.range.high = kTwoPi;
  line.forward = model->positive;
  return line;
}

bool AllLieOn(const Edge* edge, const Path& exact, Samples& samples) {
  for (std::size_t i = 0; i < edge->fins.size(); ++i) {
    const Fin* fin = edge->fins[i];
    if (!LiesOnFaceOf(fin, fin->positive ? exact : exact.Reversed(), samples.Of(i),
                      samples.UvsOf(i)))
      return false;
  }
  return true;
}

ExactForm FormOf(const Edge* edge, std::size_t model, Samples& samples) {
  const Fin* fin = edge->fins[model];
  ExactForm form{AsLineOrCircle(fin->path, samples.Of(model), &samples.UvsOf(model))};
  form.agrees = form.line && AllLieOn(edge, Placed(edge, fin, form.line), samples);
  return form;
}

bool CanFindAlongside(const Edge* edge) {
  return std::ranges::all_of(edge->fins, [](const Fin* fin) {
    return fin->path && EvaluatesWithoutWriting(*fin->path.curve) &&
           EvaluatesWithoutWriting(*FaceOf(fin)->surface);
  });
}

}  // namespace

ExactForms::Known ExactForms::Inputs(const Edge* edge) {
  Known known{.fins = edge->fins, .ring = edge->start == edge->end};
  const std::size_t fins = edge->fins.size();
  known.paths.reserve(fins);
  known.surfaces.reserve(fins);
  // Each fin's ends, and those of the form that fits.
  known.ends.reserve(fins + 1);
  known.forms.reserve(fins);
  for (const Fin* fin : edge->fins) {
    known.paths.push_back(fin->path);
    known.positive.push_back(fin->positive);
    known.surfaces.push_back(FaceOf(fin)->surface);
  }
  return known;
}

bool ExactForms::StillHolds(const Known& known, const Edge* edge) {
  if (known.fins != edge->fins || known.ring != (edge->start == edge->end)) return false;
  for (std::size_t i = 0; i < edge->fins.size(); ++i) {
    const Fin* fin = edge->fins[i];
    const Path &then = known.paths[i], &now = fin->path;
    if (then.curve != now.curve || then.range != now.range || then.forward != now.forward ||
        known.positive[i] != fin->positive || known.surfaces[i] != FaceOf(fin)->surface)
      return false;
  }
  return true;
}

bool ExactForms::IsKnown(const Edge* edge) const {
  const std::size_t* place = places_.Find(edge);
  return place != nullptr && known_[*place].has_value();
}

void ExactForms::Find(std::span<const Edge* const> edges) {
  std::vector<const Edge*> wanted;
  for (const Edge* edge : edges)
    if (edge->IsTolerant() && !IsKnown(edge)) wanted.push_back(edge);
  std::vector<std::optional<Known>> found(wanted.size());
  // Each item asks of its own fins whether they may be evaluated here: the calling thread would
  // otherwise be the first to reach every curve and surface, only to ask of them.
  ForEachShared(wanted.size(), true, kFewestEdges, [&](std::size_t i) {
    const Edge* edge = wanted[i];
    if (!CanFindAlongside(edge)) return;
    Known known = Inputs(edge);
    try {
      // MakeExact stops at the first model that fits; those after it are found there if needed.
      Samples samples(edge);
      const auto keepEnds = [&](const Path& path) {
        if (std::optional<CurveEnds::Ends> ends = CurveEnds::Of(path))
          known.ends.push_back(std::move(*ends));
      };
      for (const Fin* fin : edge->fins) keepEnds(fin->path);
      for (std::size_t model = 0; model < edge->fins.size(); ++model) {
        const ExactForm& form = known.forms.emplace_back(FormOf(edge, model, samples));
        if (!form.agrees || !FitsBetweenVertices(edge, form.line)) continue;
        keepEnds(Placed(edge, edge->fins[model], form.line));
        break;
      }
    } catch (...) {
      // Left to be found when it is needed, where the failure then counts.
      return;
    }
    found[i] = std::move(known);
  });
  std::size_t ends = 0;
  for (const std::optional<Known>& known : found) ends += known ? known->ends.size() : 0;
  if (ends > 0) {
    if (!ends_) ends_ = std::make_shared<CurveEnds>();
    ends_->Reserve(ends);
  }
  // Usually the first for this body, which then takes the slots as they are.
  const std::size_t first = known_.size();
  if (known_.empty()) {
    known_ = std::move(found);
  } else {
    known_.insert(known_.end(), std::make_move_iterator(found.begin()),
                  std::make_move_iterator(found.end()));
  }
  places_.Reserve(wanted.size());
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    std::optional<Known>& known = known_[first + i];
    if (!known) continue;
    if (ends_) ends_->Add(std::move(known->ends));
    places_[wanted[i]] = first + i;
    ++waiting_;
  }
}

std::optional<std::vector<ExactForm>> ExactForms::Take(const Edge* edge) {
  const std::size_t* place = places_.Find(edge);
  if (place == nullptr || !known_[*place]) return std::nullopt;
  Known known = std::move(*known_[*place]);
  known_[*place].reset();
  std::shared_ptr<const CurveEnds> ends = ends_;
  // The curves that it holds are freed as the edges are made exact.
  if (--waiting_ == 0) Forget();
  if (!StillHolds(known, edge)) return std::nullopt;
  for (ExactForm& form : known.forms) form.ends = ends;
  return std::move(known.forms);
}

void MakeExact(Store& store, const Edge* edge, const std::vector<ExactForm>* forms) {
  if (!edge->IsTolerant()) return;
  const std::size_t known = forms ? forms->size() : 0;
  const CurveEnds* ends = known > 0 ? forms->front().ends.get() : nullptr;
  Samples samples(edge);
  for (std::size_t i = 0; i < edge->fins.size(); ++i) {
    const Fin* model = edge->fins[i];
    const Path line = i < known ? (*forms)[i].line
                                : AsLineOrCircle(model->path, samples.Of(i), &samples.UvsOf(i));
    if (!line || !FitsBetweenVertices(edge, line)) continue;
    const Path exact = Placed(edge, model, line);
    if (!(i < known ? (*forms)[i].agrees : AllLieOn(edge, exact, samples))) continue;

    Edge& edited = store.Edit(edge);
    edited.path = exact;
    edited.tolerance = 0;
    for (const Fin* fin : edge->fins) store.Edit(fin).path = {};
    SettleVertex(store, model, ends);
    SettleVertex(store, Previous(model), ends);
    return;
  }
}

}  // namespace quilmora::kernel
