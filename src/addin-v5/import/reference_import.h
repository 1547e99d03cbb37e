// reference_import.h: the points, axis systems, planes and properties that the reader reported
// for each part, and their building into the host's documents.
#pragma once
#include <quilmora/ambrisk.h>

#include <array>
#include <string>
#include <vector>

#include "host/application.h"
#include "os/paths.h"

namespace quilmora::addin_v5 {

struct ReferenceItem {
  std::array<double, 9> values{};  // Millimetres: a point, or an origin and two directions.
  bool shown = true;
  std::string name;
};

// What one part's transmit file holds besides its bodies.
struct ReferenceSet {
  std::string context;  // The part's transmit file; empty for a single part.
  std::vector<ReferenceItem> points, axisSystems, planes;
};

// The properties of one document: a part, or a component's.
struct PropertySet {
  std::string document;
  std::vector<host::CustomProperty> properties;  // Each with its first value.
  std::vector<std::vector<std::string>> values;  // Every value of each, as its property shows it.
};

// Copies the reader's records, each with every value it holds.
PropertySet CopyProperties(const char* document, int count, const ZQM_Parameter* records);
// What the host cannot keep of the set: a loss for each property of several values. `kind`
// names them, "property" or "parameter".
std::vector<std::string> PartlyKeptValues(const PropertySet& set, std::string_view kind);

// One part's knowledge parameters: the document's properties, and its parameter file's lines.
struct ParameterSet {
  PropertySet values;  // `document` is the part's name.
  std::string fileText;
};
// A line "name<TAB>value" for each record of a known type, the value as the file shows it.
ParameterSet CopyParameters(const char* path, int count, const ZQM_Parameter* records);
const ParameterSet* FindParameters(const std::vector<ParameterSet>& sets, std::string_view part);
// Adds the parameters to the document's properties and writes its parameter file, `file`
// replaced if it exists. False when the file cannot be written.
bool WriteParameters(host::ModelDoc& document, const ParameterSet& parameters,
                     const os::Path& file);

// Each finds the set of the part by what the reader said of it, not by the name of a document
// that was built from it: `context` is a component's transmit file, matched by its name before
// the extension without regard to case, the last set winning; `document` is its source.
const ReferenceSet* FindReferences(const std::vector<ReferenceSet>& sets, std::string_view context);
const PropertySet* FindProperties(const std::vector<PropertySet>& sets, std::string_view document);

// "Point<n>@<sketch>", the name by which the document selects the sketch's point, n being the
// second of the point's identifier pair; empty when the sketch gives the point none.
std::string MakeSketchPointName(const host::Sketch& sketch, std::size_t point,
                                std::string_view sketchName);
// Axis systems ("CoordSys") or planes ("RefPlane"), each a feature on three points of a hidden 3D
// sketch, selected by name; an item whose points give no frame gets no feature.
void AddFramesOnPoints(host::PartDoc& part, const std::vector<ReferenceItem>& items,
                       std::string_view type);
// Points become two 3D sketches, the hidden and the shown; axis systems and planes become
// features of their own on points of a sketch of their own.
void AddReferenceGeometry(host::PartDoc& part, const ReferenceSet& references);
void WriteDocumentProperties(host::ModelDoc& document, const PropertySet& properties);

}  // namespace quilmora::addin_v5
