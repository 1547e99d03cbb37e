// reference_import.cpp: reference geometry and custom properties of an imported part.
#include "addin-v5/import/reference_import.h"

#include <fmt/core.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "common/bytes.h"
#include "common/text.h"
#include "os/files.h"

namespace quilmora::addin_v5 {
namespace {

// Copies the reader's parameter records into sets the program owns, finds the set that belongs to
// a document, and writes properties and reference geometry into the host's part. CopyProperties
// and CopyParameters take the raw records; the Find functions return pointers into the caller's
// vectors, valid only while those vectors are unchanged. Points go straight into 3D sketches,
// while axis systems and planes are built by AddFramesOnPoints from three sketch points each. The
// geometry code works through the part's current selection, so it is cleared between steps.
constexpr double kMetresPerMillimetre = 0.001;
constexpr std::array<double, 13> kModelFrame{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr std::string_view kSketchPoint = "EXTSKETCHPOINT";

// Reads three consecutive doubles from the pointer; 25.4 becomes 0.0254.
host::Point3 Metres(const double* millimetres) {
  return {millimetres[0] * kMetresPerMillimetre, millimetres[1] * kMetresPerMillimetre,
          millimetres[2] * kMetresPerMillimetre};
}

// In the names used for selection, '@' separates a point from its sketch, as in
// MakeSketchPointName, so "Axis@1" becomes "Axis_1".
std::string FeatureName(std::string name) {
  std::ranges::replace(name, '@', '_');
  return name;
}

void Hide(host::ModelDoc& document, host::Feature& feature) {
  // Hiding acts on whatever is selected, so it is skipped when the feature could not be selected.
  if (feature.Select(false)) document.HideSelectedFeature();
  document.ClearSelection();
}

}  // namespace

namespace {

// A value as a host property shows it, with the property's type.
std::pair<host::PropertyType, std::string> PropertyValue(int type,
                                                         const ZQM_ParameterValue& value) {
  switch (type) {
    case ZQM_PARAMETER_INTEGER:
      return {host::PropertyType::Number, std::to_string(value.integer)};
    case ZQM_PARAMETER_REAL:
      // The exponent form has six decimals, so 12.5 becomes "1.250000e+01" and digits beyond the
      // seventh are rounded away.
      return {host::PropertyType::Double, fmt::format("{:e}", value.real)};
    case ZQM_PARAMETER_TEXT:
      return {host::PropertyType::Text, value.text != nullptr ? value.text : ""};
    case ZQM_PARAMETER_BOOLEAN:
      return {host::PropertyType::YesOrNo, value.boolean != 0 ? "YES" : "NO"};
    default:
      // A value of a type without a word keeps its eight bytes, read as a number.
      return {host::PropertyType::Double, fmt::format("{:e}", std::bit_cast<double>(value))};
  }
}

}  // namespace

// Builds two parallel lists: properties[i] holds the first value and values[i] holds all of them,
// the first included. Both grow in the same pass, and a skipped record adds to neither, so the
// indexes stay matched for PartlyKeptValues.
PropertySet CopyProperties(const char* document, int count, const ZQM_Parameter* records) {
  PropertySet set{.document = document != nullptr ? document : ""};
  for (int i = 0; i < count && records != nullptr; ++i) {
    const ZQM_Parameter& record = records[i];
    if (record.name == nullptr || record.count < 1 || record.values == nullptr) continue;
    auto [type, first] = PropertyValue(record.type, record.values[0]);
    set.properties.push_back({.name = record.name, .type = type, .value = first});
    std::vector<std::string>& values = set.values.emplace_back();
    for (int k = 0; k < record.count; ++k)
      values.push_back(PropertyValue(record.type, record.values[k]).second);
  }
  return set;
}

std::vector<std::string> PartlyKeptValues(const PropertySet& set, std::string_view kind) {
  std::vector<std::string> losses;
  for (std::size_t i = 0; i < set.properties.size() && i < set.values.size(); ++i)
    if (const std::vector<std::string>& values = set.values[i]; values.size() > 1)
      losses.push_back(fmt::format(
          "The {} \"{}\" holds {} values; a host property holds one, so only the first, {}, is "
          "kept.",
          kind, set.properties[i].name, values.size(), values.front()));
  return losses;
}

// Keeps the values twice: as properties, and as text with one line of name, tab and first value
// per record. The two differ in form: a real 12.5 is "1.250000e+01" as a property and "12.500000"
// in the text, and a true boolean is "YES" and "true".
ParameterSet CopyParameters(const char* path, int count, const ZQM_Parameter* records) {
  ParameterSet set{.values = CopyProperties(nullptr, count, records)};
  // Only the file name is kept, extension included, and FindParameters compares it exactly, case
  // included.
  set.values.document = path != nullptr ? os::Path(path).filename().native() : "";
  for (int i = 0; i < count && records != nullptr; ++i) {
    const ZQM_Parameter& record = records[i];
    if (record.name == nullptr || record.count < 1 || record.values == nullptr) continue;
    const ZQM_ParameterValue& value = record.values[0];
    switch (record.type) {
      case ZQM_PARAMETER_INTEGER:
        set.fileText += fmt::format("{}\t{}\n", record.name, value.integer);
        break;
      case ZQM_PARAMETER_REAL:
        set.fileText += fmt::format("{}\t{:f}\n", record.name, value.real);
        break;
      case ZQM_PARAMETER_TEXT:
        set.fileText += fmt::format("{}\t{}\n", record.name, value.text ? value.text : "");
        break;
      case ZQM_PARAMETER_BOOLEAN:
        // Only the two values of a boolean have a word.
        if (value.boolean <= 1)
          set.fileText += fmt::format("{}\t{}\n", record.name, value.boolean ? "true" : "false");
        break;
      // Other types get no line in the text, though CopyProperties has still stored them as
      // properties.
      default:
        break;
    }
  }
  return set;
}

const ParameterSet* FindParameters(const std::vector<ParameterSet>& sets, std::string_view part) {
  const auto found = std::ranges::find_if(
      sets, [&](const ParameterSet& set) { return set.values.document == part; });
  return found != sets.end() ? &*found : nullptr;
}

bool WriteParameters(host::ModelDoc& document, const ParameterSet& parameters,
                     const os::Path& file) {
  // The properties go in before the file is written, and the result speaks only for the file.
  WriteDocumentProperties(document, parameters.values);
  return !os::WriteFile(file, AsBytes(parameters.fileText));
}

namespace {

// A name up to its last '.'; nothing for a name without one.
std::string_view BeforeLastDot(std::string_view name) {
  // "Wheel.1.CATPart" gives "Wheel.1".
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(0, dot);
}

}  // namespace

const ReferenceSet* FindReferences(const std::vector<ReferenceSet>& sets,
                                   std::string_view context) {
  // The reader names a set after a file of the part, whose extension and case may differ from
  // the component's; a later report of the same part replaces an earlier one.
  const std::string_view key = BeforeLastDot(context);
  const auto found = std::ranges::find_if(sets.rbegin(), sets.rend(), [&](const ReferenceSet& set) {
    return EqualsIgnoringCase(BeforeLastDot(set.context), key);
  });
  return found != sets.rend() ? &*found : nullptr;
}

// Unlike FindReferences, this compares the whole name exactly and returns the first match.
const PropertySet* FindProperties(const std::vector<PropertySet>& sets, std::string_view document) {
  const auto found = std::ranges::find(sets, document, &PropertySet::document);
  return found != sets.end() ? &*found : nullptr;
}

// For an id of {0, 5} and a sketch "3DSketch1" the name is "Point5@3DSketch1"; without an id it is
// empty.
std::string MakeSketchPointName(const host::Sketch& sketch, std::size_t point,
                                std::string_view sketchName) {
  const std::optional<std::array<int, 2>> id = sketch.GetPointId(point);
  return id ? fmt::format("Point{}@{}", (*id)[1], sketchName) : std::string();
}

void AddFramesOnPoints(host::PartDoc& part, const std::vector<ReferenceItem>& items,
                       std::string_view type) {
  if (items.empty()) return;
  part.ClearSelection();
  // Each item's three points, in a 3D sketch of their own that is hidden once the features stand
  // on them.
  host::Sketch* sketch = part.InsertSketch({}, kModelFrame, true);
  if (sketch == nullptr) return;
  for (const ReferenceItem& item : items) {
    part.ClearSelection();
    const double* a = item.values.data();
    // The first three values are a position and the next two triples are offsets from it: position
    // (10, 0, 0) with offsets (1, 0, 0) and (0, 1, 0) gives the points (10, 0, 0), (11, 0, 0) and
    // (10, 1, 0), still in millimetres.
    const std::array<double, 3> b{a[0] + a[3], a[1] + a[4], a[2] + a[5]};
    const std::array<double, 3> c{a[0] + a[6], a[1] + a[7], a[2] + a[8]};
    for (const double* point : {a, b.data(), c.data()}) sketch->AddPoint(Metres(point));
  }
  part.ClearSelection();
  // The new sketch is expected as the last feature; its name is needed to select its points.
  const std::vector<host::Feature*> features = part.GetFeatures();
  const std::string sketchName =
      !features.empty() && features.back()->GetTypeName() == "3DProfileFeature"
          ? features.back()->GetName()
          : std::string();
  // All points were added first, in item order, so item i owns points 3i to 3i + 2; item 2 has 6,
  // 7 and 8.
  for (std::size_t i = 0; i < items.size(); ++i) {
    part.ClearSelection();
    bool selected = true;
    for (std::size_t k = 0; k < 3; ++k)
      selected = part.SelectByID(MakeSketchPointName(*sketch, 3 * i + k, sketchName), kSketchPoint,
                                 {}, k > 0) &&
                 selected;
    // An item without exactly its three points selected is skipped, and the loop goes on with the
    // next.
    if (!selected || part.GetSelectedObjectCount() != 3) continue;
    host::Feature* feature = part.InsertReferenceOnSelectedPoints(type);
    if (feature == nullptr) continue;
    if (!items[i].name.empty()) feature->SetName(FeatureName(items[i].name));
    if (!items[i].shown) {
      part.ClearSelection();
      if (feature->Select(false)) part.HideSelectedFeature();
    }
  }
  part.ClearSelection();
  // The sketch is reached through its first point.
  if (part.SelectByID(MakeSketchPointName(*sketch, 0, sketchName), kSketchPoint, {}, true))
    part.HideSelectedFeature();
  part.ClearSelection();
}

void AddReferenceGeometry(host::PartDoc& part, const ReferenceSet& references) {
  // Hidden and shown points need separate sketches, because a sketch is hidden as a whole. Each is
  // made at its first matching point, so a group without points leaves no empty sketch.
  for (const bool shown : {false, true}) {
    host::Sketch* sketch = nullptr;
    for (const ReferenceItem& point : references.points) {
      if (point.shown != shown) continue;
      if (sketch == nullptr) sketch = part.InsertSketch({}, kModelFrame, true);
      if (sketch != nullptr) sketch->AddPoint(Metres(point.values.data()));
    }
    // The sketch is the last feature until the next is made.
    if (sketch != nullptr && !shown)
      for (host::Feature* feature : part.GetFeatures())
        if (feature->GetSketch() == sketch) Hide(part, *feature);
  }
  AddFramesOnPoints(part, references.axisSystems, "CoordSys");
  AddFramesOnPoints(part, references.planes, "RefPlane");
}

// Only the first value of each parameter reaches the document; PartlyKeptValues words the loss of
// the others.
void WriteDocumentProperties(host::ModelDoc& document, const PropertySet& properties) {
  for (const host::CustomProperty& property : properties.properties)
    document.CustomProperties().Add(property);
}

}  // namespace quilmora::addin_v5
