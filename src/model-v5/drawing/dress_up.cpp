// dress_up.cpp: the dress-up readers, and the strokes that a centre line draws.
#include "model-v5/drawing/dress_up.h"

#include <cmath>
#include <numbers>

#include "model-v5/drawing/drawing_document.h"
#include "model-v5/drawing/factory.h"
#include "model-v5/streams/buffers.h"

namespace quilmora::v5 {
namespace {

using Status = DrwStatus;

// What a centre line's extents are measured from: the size of the element it decorates.
struct ElementSize {
  // s serves both strokes, except that an ellipse uses t for the second one.
  double s = 0, t = 0;
  bool ellipse = false;
};

// Both numbers must match, because the catalogues reuse type numbers: 13 is a line among sketch
// elements but a dress-up container among drafting objects.
bool IsSketchElement(const CC5SpecObject& object, int type) {
  return object.GetCatalogIndex() == catalog::kWireframe2d && object.GetTypeIndex() == type;
}

// An element of another type, or a circle whose data does not have seven values, has size 0, so
// that the extents in GetStrokes come from the overrun alone.
ElementSize SizeOf(const CC5SpecObject* element, std::span<const double> coordinates) {
  constexpr double kPointSize = 10.0;
  if (element == nullptr) return {};
  const std::span<const double> data = element->GetValue("DataBloc").Doubles();
  if (IsSketchElement(*element, sketch_element::kPoint)) return {kPointSize};
  if (IsSketchElement(*element, sketch_element::kCircle)) return {data.size() == 7 ? data[3] : 0};
  if (IsSketchElement(*element, sketch_element::kEllipse)) {
    // The ellipse flag is kept even when the data is too short, and both sizes are then 0.
    if (data.size() <= 5) return {0, 0, true};
    return {data[3], data[4], true};
  }
  // A connector has its size in the centre line's own coordinates, as the first component of the
  // stored vector, which may be negative.
  if (element->IsOfType({kDraftingCatalog, drafting::kConnector}) && coordinates.size() > 2)
    return {std::abs(coordinates[2])};
  return {};
}

DrwPoint2 Plus(DrwPoint2 a, double scale, DrwPoint2 d) {
  return {a[0] + scale * d[0], a[1] + scale * d[1]};
}

}  // namespace

const CC5SpecObject* CC5DrwDressUpCenterLine::Element() const {
  return object_ != nullptr ? object_->GetObjectAttribute("EltList") : nullptr;
}

// The layout that the methods below rely on: values 0 and 1 are the centre, 2 and 3 the stored
// direction vector. GetRadialValues counts from the end instead, so that of six values it takes 4
// as the radius and 5 as the other value.
std::span<const double> CC5DrwDressUpCenterLine::Coordinates() const {
  return object_ != nullptr ? object_->GetValue("CoordVectList").Doubles()
                            : std::span<const double>();
}

// A done status says only that there is an element; the pointer is whatever the factory gave, so
// test it before use.
DrwResult<std::unique_ptr<CC5DrwGeomEntity>> CC5DrwDressUpCenterLine::GetElement() const {
  if (object_ == nullptr) return {Status::kNoObject};
  const CC5SpecObject* element = Element();
  if (element == nullptr) return {Status::kNoElement};
  return {Status::kDone, MakeDrwGeometry(element)};
}

// A list with fewer than two values still counts as done and gives the origin.
DrwResult<DrwPoint2> CC5DrwDressUpCenterLine::GetCenter() const {
  if (object_ == nullptr || !object_->HasAttribute("CoordVectList")) return {Status::kNoAttribute};
  const std::span<const double> v = Coordinates();
  if (v.size() < 2) return {Status::kDone};
  return {Status::kDone, {v[0], v[1]}};
}

// Points from the decorated element's centre towards its reference point.
DrwPoint2 CC5DrwDressUpCenterLine::ReferenceDirection() const {
  // The stored vector points away from the reference point, hence the minus signs for ellipse,
  // point and circle. A zero result makes GetReferencePoint fall back to the centre itself.
  const std::span<const double> v = Coordinates();
  const CC5SpecObject* element = Element();
  if (v.size() < 4 || element == nullptr) return {};
  const double vx = v[2], vy = v[3];
  // An ellipse has no single radius to divide by, so the vector is scaled by its own length: (3,
  // 4) becomes (-0.6, -0.8).
  if (IsSketchElement(*element, sketch_element::kEllipse)) {
    const double length = std::hypot(vx, vy);
    return length > 0 ? DrwPoint2{-vx / length, -vy / length} : DrwPoint2{};
  }
  // The 10 here must agree with kPointSize in SizeOf and with the divisor for a point in
  // GetStrokes.
  if (IsSketchElement(*element, sketch_element::kPoint)) return {-vx / 10, -vy / 10};
  if (IsSketchElement(*element, sketch_element::kCircle)) {
    const std::span<const double> data = element->GetValue("DataBloc").Doubles();
    if (data.size() != 7 || data[3] == 0) return {};
    return {-vx / data[3], -vy / data[3]};
  }
  if (element->IsOfType({kDraftingCatalog, drafting::kConnector}))
    return {vx < 0 ? -1.0 : 1.0, vy < 0 ? -1.0 : 1.0};
  return {};
}

// A stored point of exactly two values wins. Otherwise the point is derived: centre (0, 0), radius
// 50 and a circle of radius 5 with stored vector (5, 0) have direction (-1, 0), which gives (-50,
// 0).
DrwResult<DrwPoint2> CC5DrwDressUpCenterLine::GetReferencePoint() const {
  if (object_ == nullptr || !object_->HasAttribute("CoordVectList")) return {Status::kNoAttribute};
  const std::span<const double> stored = object_->GetValue("PtrefCoordList").Doubles();
  if (stored.size() == 2) return {Status::kDone, {stored[0], stored[1]}};
  const DrwPoint2 centre = GetCenter().value;
  // The radius is taken without looking at the status. Where GetRadialValues stops early it is 0,
  // and the result is the centre.
  return {Status::kDone, Plus(centre, GetRadialValues().value[1], ReferenceDirection())};
}

DrwResult<DrwPoint2> CC5DrwDressUpCenterLine::GetRadialValues() const {
  if (object_ == nullptr || !object_->HasAttribute("CoordVectList")) return {Status::kNoAttribute};
  const CC5SpecObject* element = Element();
  if (element == nullptr) return {Status::kNoObject};
  // An ellipse reports radius 0, so that GetStrokes draws its second stroke straight.
  if (IsSketchElement(*element, sketch_element::kEllipse)) return {Status::kDone};
  const std::span<const double> v = Coordinates();
  if (v.size() < 2) return {Status::kNoUsableValue};
  // The second value is the radius. The first is forced to 0 for a thread, whose last coordinate
  // is read by GetThreadValue instead. Both are filled in even when the status is not done, and
  // GetStrokes and GetReferencePoint depend on that, since they read the radius without checking.
  const DrwPoint2 values{thread_ ? 0 : v[v.size() - 1], v[v.size() - 2]};
  return {values[0] == 0 ? Status::kDone : Status::kNoUsableValue, values};
}

// The first stroke is straight through the centre. The second crosses it, either straight or along
// an arc around the reference point. The status is done on both ways out; missing data shows only
// as zeros in the points, so without an object the four points are the origin.
DrwResult<DrwStrokes> CC5DrwDressUpCenterLine::GetStrokes() const {
  DrwStrokes strokes;
  const DrwPoint2 c = GetCenter().value, p = GetReferencePoint().value;
  const double radius = GetRadialValues().value[1];
  const std::span<const double> v = Coordinates();
  const CC5SpecObject* element = Element();
  const ElementSize size = SizeOf(element, v);

  // The unit direction of the first stroke.
  DrwPoint2 a{};
  // Dividing the stored vector by the element's size makes it a unit vector: (3, 4) on a circle of
  // radius 5 becomes (0.6, 0.8).
  if (v.size() >= 4 && element != nullptr) {
    const double vx = v[2], vy = v[3];
    double divisor = 0;
    if (IsSketchElement(*element, sketch_element::kPoint)) {
      divisor = 10.0;
    } else if (IsSketchElement(*element, sketch_element::kCircle)) {
      const std::span<const double> data = element->GetValue("DataBloc").Doubles();
      divisor = data.size() == 7 ? data[3] : 0;
    } else if (IsSketchElement(*element, sketch_element::kEllipse)) {
      const std::span<const double> data = element->GetValue("DataBloc").Doubles();
      divisor = data.size() == 8 ? data[3] : 1.0;
    } else if (element->IsOfType({kDraftingCatalog, drafting::kConnector})) {
      divisor = std::abs(vx);
    }
    // A zero divisor leaves the direction zero, which shrinks the first stroke to the centre and
    // avoids a division by zero.
    if (divisor != 0) a = {vx / divisor, vy / divisor};
  }
  // d2 is opposite to d1, and d3 and d4 are a quarter turn to either side: for d1 (1, 0) they are
  // (-1, 0), (0, 1) and (0, -1).
  const DrwPoint2 d1 = a, d2{-a[0], -a[1]}, d3{-a[1], a[0]}, d4{a[1], -a[0]};

  // Extents go round by quarter turns, in the order d1, d3, d2, d4. Even indexes therefore belong
  // to the first stroke and odd ones to the second. With neither one nor four overruns they stay
  // 0.
  std::array<double, 4> e{};
  const std::span<const double> overrun =
      object_ != nullptr ? object_->GetValue("OverRunList").Doubles() : std::span<const double>();
  // An ellipse's second pair of extents is measured from its minor radius.
  const auto side = [&](std::size_t i) { return size.ellipse && i % 2 == 1 ? size.t : size.s; };
  // One overrun serves all four ends, and each is added to the element's size. A circle of radius
  // 5 with overrun 2 has extents of 7; an ellipse with radii 8 and 4 has 10, 6, 10, 6.
  if (overrun.size() == 1)
    for (std::size_t i = 0; i < e.size(); ++i) e[i] = overrun[0] + side(i);
  else if (overrun.size() == 4)
    for (std::size_t i = 0; i < e.size(); ++i) e[i] = overrun[i] + side(i);

  strokes.first = {Plus(c, e[0], d1), Plus(c, e[2], d2)};
  // This return must come before the arc, which divides by the radius.
  if (radius == 0) {
    strokes.second = {Plus(c, e[1], d3), Plus(c, e[3], d4)};
    return {Status::kDone, strokes};
  }
  // Along the arc of that radius around the reference point.
  double theta = std::acos(std::clamp((c[0] - p[0]) / radius, -1.0, 1.0));
  // acos covers only the upper half turn, so a centre below the reference point needs the mirrored
  // angle. With centre (0, 0), reference point (0, 50) and radius 50, theta goes from a quarter
  // turn to three quarters, and onArc(theta) is the centre again.
  if (p[1] > c[1]) theta = 2 * std::numbers::pi - theta;
  const auto onArc = [&](double angle) {
    return DrwPoint2{p[0] + radius * std::cos(angle), p[1] + radius * std::sin(angle)};
  };
  // Extents are lengths along the arc, so dividing by the radius turns them into angles: 5 on a
  // radius of 50 is 0.1 radian. The end for e[3] comes first here, while the straight stroke
  // starts with the end for e[1].
  strokes.second = {onArc(theta - e[3] / radius), onArc(theta + e[1] / radius)};
  return {Status::kDone, strokes};
}

// A done status with 0 may mean an ordinary centre line, a list that does not have six values, or
// a stored 0.
DrwResult<double> CC5DrwDressUpCenterLine::GetThreadValue() const {
  if (!thread_) return {Status::kDone};
  if (object_ == nullptr || !object_->HasAttribute("CoordVectList")) return {Status::kNoAttribute};
  const std::span<const double> v = Coordinates();
  return {Status::kDone, v.size() == 6 ? v[5] : 0};
}

DrwResult<std::array<std::unique_ptr<CC5DrwGeomEntity>, 2>> CC5DrwDressUpAxisLine::GetElements()
    const {
  if (object_ == nullptr) return {Status::kNoObject};
  std::array<std::unique_ptr<CC5DrwGeomEntity>, 2> elements;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const CC5SpecObject* element = object_->GetObjectAttribute("EltList", i);
    // When the second element is missing, the first is still handed over along with the status.
    if (element == nullptr) return {Status::kNoElement, std::move(elements)};
    elements[i] = MakeDrwGeometry(element);
  }
  return {Status::kDone, std::move(elements)};
}

// Reads the centre from the same two places as the centre line does, with the origin for a short
// list.
DrwResult<DrwPoint2> CC5DrwDressUpAxisLine::GetCenter() const {
  if (object_ == nullptr || !object_->HasAttribute("CoordVectList")) return {Status::kNoAttribute};
  const std::span<const double> v = object_->GetValue("CoordVectList").Doubles();
  if (v.size() < 2) return {Status::kDone};
  return {Status::kDone, {v[0], v[1]}};
}

DrwResult<DrwPoint2> CC5DrwDressUpAxisLine::GetDirection() const {
  if (object_ == nullptr || !object_->HasAttribute("CoordVectList")) return {Status::kNoAttribute};
  const std::span<const double> v = object_->GetValue("CoordVectList").Doubles();
  // Exactly four values are not enough: the direction is then (0, 0) with a done status. Otherwise
  // it is given as stored, without scaling to unit length.
  if (v.size() <= 4) return {Status::kDone};
  return {Status::kDone, {v[2], v[3]}};
}

// The pair is the start and end measured along the axis, and it needs a list of exactly six
// values.
DrwResult<DrwPoint2> CC5DrwDressUpAxisLine::GetExtent() const {
  if (object_ == nullptr) return {Status::kNoObject};
  const std::span<const double> v = object_->GetValue("CoordVectList").Doubles();
  if (v.size() != 6) return {Status::kNoUsableValue};
  const double s = v[4], t = v[5];
  const std::span<const double> overrun = object_->GetValue("OverRunList").Doubles();
  // Overruns lengthen the line at both ends, so the first is subtracted: 0 to 10 with overruns 2
  // and 3 becomes -2 to 13.
  if (overrun.size() == 2) return {Status::kDone, {s - overrun[0], t + overrun[1]}};
  // A tenth of the length on each side.
  const double f = ((t - s) * 1.2 - (t - s)) * 0.5;
  // Without two overruns, 0 to 10 gives f = (12 - 10) * 0.5 = 1 and so -1 to 11.
  return {Status::kDone, {s - f, t + f}};
}

// Splits one flat list of break elements into outer and inner contours and keeps only their ids,
// which Element looks up later. The document is held by reference and must outlive this object.
CC5DrwDressUpAreaFill::CC5DrwDressUpAreaFill(const CC5SpecObject* object,
                                             const CC5DrwDocumentInside& document)
    : object_(object), document_(document) {
  if (object == nullptr) return;
  const std::span<const int> counts = object->GetValue("ListNbContour").Ints();
  if (counts.empty() || counts[0] < 0) return;
  // The first count is for the outer contour and the others are summed for the inner ones: {4, 3,
  // 2} puts items 0 to 3 in outer_ and 4 to 8 in inner_.
  const std::size_t outer = static_cast<std::size_t>(counts[0]);
  std::size_t inner = 0;
  // Negative counts are taken as 0, because the cast to an unsigned size would make them huge.
  for (const int count : counts.subspan(1)) inner += static_cast<std::size_t>(std::max(count, 0));
  const SpecObjects breaks = object->GetObjects("BreakElemList");
  // Too few items for the outer contour leaves both maps empty, while a shortage among the inner
  // ones only cuts inner_ short.
  if (breaks.size() < outer) return;
  for (std::size_t i = 0; i < outer; ++i)
    outer_[static_cast<int>(outer_.size())] = breaks[i]->GetId();
  for (std::size_t i = outer; i < std::min(outer + inner, breaks.size()); ++i)
    inner_[static_cast<int>(inner_.size())] = breaks[i]->GetId();
}

// A count of 0 with a done status also covers contour lists that the constructor could not use.
DrwResult<int> CC5DrwDressUpAreaFill::GetOuterCount() const {
  if (object_ == nullptr) return {Status::kNoObject};
  return {Status::kDone, static_cast<int>(outer_.size())};
}

DrwResult<int> CC5DrwDressUpAreaFill::GetInnerCount() const {
  if (object_ == nullptr) return {Status::kNoObject};
  return {Status::kDone, static_cast<int>(inner_.size())};
}

DrwResult<std::unique_ptr<CC5DrwGeomEntity>> CC5DrwDressUpAreaFill::Element(
    const std::map<int, int>& contour, int index, DrwStatus withoutBlock) const {
  // The range is checked first, so an area fill without an object answers kOutOfRange: its maps
  // are empty.
  if (index < 0 || index >= static_cast<int>(contour.size())) return {Status::kOutOfRange};
  if (object_ == nullptr) return {Status::kNoObject};
  const auto entry = contour.find(index);
  if (entry == contour.end()) return {Status::kAbsent};
  const CC5SpecBlock* block = document_.GetSpecBlock();
  // The caller chooses the status for a document that has no tree to search.
  if (block == nullptr) return {withoutBlock};
  const CC5SpecObject* item = block->FindEntryById(entry->second);
  // An id that is not in the tree and an item without a "Curve" end in the same status.
  const CC5SpecObject* curve = item != nullptr ? item->GetObjectAttribute("Curve") : nullptr;
  if (curve == nullptr) return {Status::kNoObject};
  std::unique_ptr<CC5DrwGeomEntity> geometry = MakeDrwGeometry(curve);
  if (geometry == nullptr) return {Status::kNotMade};
  return {Status::kDone, std::move(geometry)};
}

DrwResult<std::unique_ptr<CC5DrwDressUpEntity>> CC5DrwDressUpAreaFill::GetPattern() const {
  const CC5SpecObject* pattern =
      object_ != nullptr ? object_->GetObjectAttribute("AreaFillPattern") : nullptr;
  if (pattern == nullptr) return {Status::kNoObject};
  return {Status::kDone, MakeDrwDressUp(pattern, document_)};
}

DrwResult<DrwColor> CC5DrwDressUpPattern::GetColor() const {
  if (object_ == nullptr) return {Status::kNoObject};
  // A missing attribute and one without a usable integer are told apart: kNoAttribute for the
  // first, kAbsent for the second.
  if (!object_->HasAttribute("Color")) return {Status::kNoAttribute};
  const std::optional<int> stored = FirstInt(*object_, "Color");
  if (!stored) return {Status::kAbsent};
  return {Status::kDone, DecodeDrwColor(*stored)};
}

// A done status with an empty optional means that there is no comment text, so check both before
// reading it.
DrwResult<std::optional<std::string>> CC5DrwDressUpPattern::GetComment() const {
  if (object_ == nullptr) return {Status::kNoObject};
  const CC5SpecAttribute* comment = object_->FindAttribute("Comment");
  if (comment == nullptr) return {Status::kDone};
  // A hatch without a value says so; the other patterns do not.
  if (!comment->value.HasValue() && kind_ == dress_up_kind::kHatchPattern) return {Status::kAbsent};
  const std::optional<std::string_view> text = FirstString(*object_, "Comment");
  if (!text) return {Status::kDone};
  return {Status::kDone, std::string(*text)};
}

DrwResult<double> CC5DrwDressUpPattern::GetDouble(std::string_view attribute,
                                                  bool emptyIsAbsent) const {
  if (object_ == nullptr) return {Status::kNoObject};
  const CC5SpecAttribute* found = object_->FindAttribute(attribute);
  if (found == nullptr) return {Status::kNoAttribute};
  if (!found->value.HasValue()) return {Status::kAbsent};
  const std::optional<double> value = FirstDouble(*object_, attribute);
  // Reached when the attribute has a value but no first double, for instance one of another kind;
  // the caller decides how that is reported.
  if (!value) return {emptyIsAbsent ? Status::kAbsent : Status::kNoUsableValue};
  return {Status::kDone, *value};
}

std::vector<int> CC5DrwDressUpPattern::GetHatchings() const {
  std::vector<int> ids;
  const CC5SpecAttribute* hatching =
      object_ != nullptr ? object_->FindAttribute("Hatching") : nullptr;
  if (hatching == nullptr) return ids;
  // The ids come straight from the stored references, in their order, and are not looked up in the
  // tree.
  for (const ByteView blob : hatching->referenceBlobs) ids.push_back(ReadTaggedInt(blob));
  return ids;
}

// Everything is read once here, so the getters only check for a null object and the index. The
// tail's symbol comes before the head's, and -1 stands for a missing one.
CC5DrwDressUpArrow::CC5DrwDressUpArrow(const CC5SpecObject* object) : object_(object) {
  if (object == nullptr) return;
  symbols_ = {FirstInt(*object, "SymbolTypeTail").value_or(-1),
              FirstInt(*object, "SymbolType").value_or(-1)};
  const std::span<const double> xs = object->GetValue("XList").Doubles();
  const std::span<const double> ys = object->GetValue("YList").Doubles();
  // Coordinates pair up by index; lists of different lengths give no points at all, not a
  // shortened line.
  if (xs.size() == ys.size())
    for (std::size_t i = 0; i < xs.size(); ++i) points_.push_back({xs[i], ys[i]});
  const std::span<const double> gaps = object->GetValue("GapList").Doubles();
  gaps_.assign(gaps.begin(), gaps.end());
  // Each end is reached in two steps, through the association object to the element it refers to.
  // A missing step at either end leaves that reference as it was.
  if (const CC5SpecObject* head = object->GetObjectAttribute("PointAssoc"))
    head_ = head->GetObjectAttribute("PositionnalReference");
  if (const CC5SpecObject* tail = object->GetObjectAttribute("PointAssocTail"))
    tail_ = tail->GetObjectAttribute("PositionnalReference");
}

DrwResult<std::array<int, 2>> CC5DrwDressUpArrow::GetSymbolTypes() const {
  if (object_ == nullptr) return {Status::kNoObject, {-1, -1}};
  return {Status::kDone, symbols_};
}

DrwResult<int> CC5DrwDressUpArrow::GetPointCount() const {
  // Without an object the count is -1, which differs from an arrow that has no points.
  if (object_ == nullptr) return {Status::kNoObject, -1};
  return {Status::kDone, static_cast<int>(points_.size())};
}

DrwResult<DrwPoint2> CC5DrwDressUpArrow::GetPoint(int index) const {
  if (object_ == nullptr) return {Status::kNoObject};
  if (index < 0 || index >= static_cast<int>(points_.size())) return {Status::kOutOfRange};
  return {Status::kDone, points_[static_cast<std::size_t>(index)]};
}

DrwResult<int> CC5DrwDressUpArrow::GetGapCount() const {
  if (object_ == nullptr) return {Status::kNoObject};
  // Two values make one gap, so five values count as two gaps.
  return {Status::kDone, static_cast<int>(gaps_.size() / 2)};
}

DrwResult<DrwPoint2> CC5DrwDressUpArrow::GetGap(int index) const {
  if (object_ == nullptr) return {Status::kNoObject};
  const int count = static_cast<int>(gaps_.size() / 2);
  if (index < 0 || index > count) return {Status::kOutOfRange};
  const auto at = [this](int i) {
    return i < static_cast<int>(gaps_.size()) ? gaps_[static_cast<std::size_t>(i)] : 0.0;
  };
  return {Status::kDone, {at(2 * index), at(2 * index + 1)}};
}

DrwResult<std::unique_ptr<CC5DrwGeomEntity>> CC5DrwDressUpArrow::Reference(
    const CC5SpecObject* reference) const {
  if (object_ == nullptr) return {Status::kNoObject};
  // An end that is attached to nothing is a normal case: done, with a null pointer.
  if (reference == nullptr) return {Status::kDone};
  return {Status::kDone, MakeDrwGeometry(reference)};
}

}  // namespace quilmora::v5
