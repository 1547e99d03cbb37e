// selection.cpp: what a document selects by place or by name, and what an annotation inserted
// while it is selected holds on to.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>

#include "common/transform.h"
#include "host/document_model.h"
#include "translation/faces_at_points.h"

namespace quilmora::host {
namespace {

// As far as the host's pick reaches, and the faces and edges are found.
constexpr double kPickTolerance = 1e-6;

Vec3 ToVec(const Point3& p) { return {p.x, p.y, p.z}; }

// The first nine values are taken in threes as the frame's axes and the next three as its origin;
// the scale at index 12 is not used.
Transform FrameOf(const ComponentTransform& t) {
  return {{t[0], t[1], t[2]}, {t[3], t[4], t[5]}, {t[6], t[7], t[8]}, {t[9], t[10], t[11]}};
}

// The point of a sketch in the document's space.
Vec3 InModel(const Sketch& sketch, const Point3& point) {
  const std::array<double, 13> a = sketch.GetModelToSketchTransform();
  const Transform toSketch{
      {a[0], a[1], a[2]}, {a[3], a[4], a[5]}, {a[6], a[7], a[8]}, {a[9], a[10], a[11]}};
  // The sketch's transform leads from the model to the sketch, so its inverse is what brings a
  // sketch point back.
  return toSketch.Inverse().Point(ToVec(point));
}

// "Point<n>@<sketch>": the number and the sketch's name; nothing for another form.
std::optional<std::pair<int, std::string_view>> SketchPointName(std::string_view name) {
  constexpr std::string_view kStem = "Point";
  const std::size_t at = name.find('@');
  // "Point@Sketch1" is refused here, as it has no number between the stem and the sign.
  if (!name.starts_with(kStem) || at == name.npos || at == kStem.size()) return std::nullopt;
  int number = 0;
  const char* first = name.data() + kStem.size();
  const char* last = name.data() + at;
  // The number must fill the whole space before the "@": "Point3@Sketch1" gives 3 and "Sketch1",
  // while "Point3a@Sketch1" stops at the "a" and gives nothing.
  if (const auto [end, error] = std::from_chars(first, last, number);
      error != std::errc() || end != last)
    return std::nullopt;
  // The sketch's name is a view into `name` and is valid only as long as that text.
  return std::pair{number, name.substr(at + 1)};
}

}  // namespace

std::vector<SelectedCell> CellsOfBodiesAt(const std::vector<Body*>& bodies, const Point3& at,
                                          const std::string& component) {
  // A hidden body shows nothing to pick; the others keep their places among all.
  std::vector<PK_BODY_t> shown;
  // Leads from an index among the shown bodies back to one among all: with body 0 hidden, shown
  // body 0 is place 1. Cells must carry the latter.
  std::vector<int> places;
  for (std::size_t i = 0; i < bodies.size(); ++i)
    if (bodies[i]->Visible()) {
      shown.push_back(bodies[i]->KernelBody());
      places.push_back(static_cast<int>(i));
    }
  std::vector<SelectedCell> cells;
  if (shown.empty()) return cells;
  const std::vector<Vec3> points{ToVec(at)};
  for (const auto& [body, edge] : translation::FindEdgesAtPoints(shown, points))
    cells.push_back({SelectedCell::Kind::Edge, places[body], edge, component});
  // A point on an edge lies on the adjoining faces as well, so faces are looked for only when no
  // edge was hit.
  if (!cells.empty()) return cells;
  for (const auto& [body, face] : translation::FindFacesAtPoints(shown, points))
    cells.push_back({SelectedCell::Kind::Face, places[body], face, component});
  return cells;
}

std::vector<SelectedCell> CellsOfComponentsAt(const std::vector<Component*>& components,
                                              const Point3& at) {
  std::vector<SelectedCell> cells;
  const std::function<void(const Component&, const std::string&)> walk =
      [&](const Component& component, const std::string& above) {
        // Ends the whole branch: the children of a suppressed or hidden component are not visited
        // either.
        if (component.IsSuppressed() || component.IsHidden(false)) return;
        // Names are joined from the root down, so "Sub" and its child "Bolt" give "Sub/Bolt"; the
        // cells carry this path as their component.
        const std::string path =
            above.empty() ? component.GetName() : above + "/" + component.GetName();
        if (ModelDoc* document = component.GetModelDoc(); document && document->AsPart()) {
          // The point in the part's own space.
          const Vec3 local = FrameOf(component.GetTransform()).Inverse().Point(ToVec(at));
          std::ranges::move(CellsOfBodiesAt(document->AsPart()->GetBodies(BodyKind::All),
                                            {local.x, local.y, local.z}, path),
                            std::back_inserter(cells));
          // A part is a leaf of the walk; only components without a part document go on to their
          // children.
          return;
        }
        for (const Component* child : component.GetChildren()) walk(*child, path);
      };
  for (const Component* component : components) walk(*component, {});
  return cells;
}

bool DocumentCore::SelectCells(std::string_view name, std::string_view type, const Point3& at,
                               bool append) {
  std::vector<SelectedCell> found;
  if (type == "EXTSKETCHPOINT") {
    const auto named = SketchPointName(name);
    // A name that does not parse fails outright and does not fall back to picking by place.
    if (!name.empty() && !named) return false;
    for (const auto& feature : features_) {
      const Sketch* sketch = feature->GetSketch();
      // A hidden sketch shows nothing to pick, though its points can still be named.
      if (sketch == nullptr || (named && feature->name_ != named->second) ||
          (!named && feature->hidden_))
        continue;
      const std::vector<Point3> points = sketch->GetSketchPoints();
      // Stops at the first point that fits, so one call selects at most one sketch point.
      for (std::size_t i = 0; i < points.size() && found.empty(); ++i) {
        const std::optional<std::array<int, 2>> id = sketch->GetPointId(i);
        const bool chosen = named
                                ? id && (*id)[1] == named->first
                                : Length(InModel(*sketch, points[i]) - ToVec(at)) <= kPickTolerance;
        if (chosen)
          found.push_back({.kind = SelectedCell::Kind::SketchPoint,
                           .index = static_cast<int>(i),
                           .sketch = feature.get()});
      }
      if (!found.empty()) break;
    }
  } else if (type.empty() && name.empty()) {
    found = CellsAt(at);
  }
  // An unknown type, a name without a type and a miss all end here, and the earlier selection
  // stays even without `append`.
  if (found.empty()) return false;
  // Cleared only once something was found; selected features go as well as cells.
  if (!append) {
    selectedFeatures_.clear();
    selectedCells_.clear();
  }
  // A cell that is already selected is skipped, so appending the same pick twice keeps one entry.
  for (SelectedCell& cell : found)
    if (std::ranges::find(selectedCells_, cell) == selectedCells_.end())
      selectedCells_.push_back(std::move(cell));
  return true;
}

// Gives model-space points in the order of selection and passes over faces and edges.
std::vector<Point3> DocumentCore::SelectedSketchPoints() const {
  std::vector<Point3> points;
  for (const SelectedCell& cell : selectedCells_)
    if (cell.kind == SelectedCell::Kind::SketchPoint) {
      // SelectCells records a point only for a feature that has a sketch, so the pointer is
      // followed without a test.
      const Sketch& sketch = *cell.sketch->GetSketch();
      // The index was taken at selection time; at() throws if the sketch has fewer points by now.
      const Vec3 p = InModel(sketch, sketch.GetSketchPoints().at(cell.index));
      points.push_back({p.x, p.y, p.z});
    }
  return points;
}

// The old anchors are dropped first, so an empty selection leaves the annotation without any.
void DocumentCore::AnchorToSelection(Annotation& annotation) const {
  annotation.anchorFaces.clear();
  annotation.anchorEdges.clear();
  annotation.anchorSketch.clear();
  for (const SelectedCell& cell : selectedCells_) {
    switch (cell.kind) {
      case SelectedCell::Kind::Face:
        annotation.anchorFaces.push_back({cell.body, cell.index, cell.component});
        break;
      case SelectedCell::Kind::Edge:
        annotation.anchorEdges.push_back({cell.body, cell.index, cell.component});
        break;
      case SelectedCell::Kind::SketchPoint:
        // There is room for one sketch only: with points of several selected, the last one's name
        // stays.
        annotation.anchorSketch = cell.sketch->name_;
        break;
    }
  }
}

}  // namespace quilmora::host
