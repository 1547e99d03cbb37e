// info_sections.h: what `info` reports of a V5 document beyond its shapes, one section a file.
#pragma once

#include <quilmora/kernel/types.h>

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "common/rgb.h"
#include "model-v5/container/file.h"
#include "model-v5/documents/probe.h"
#include "os/paths.h"

namespace quilmora::v5 {
class CC5PartInside;
}  // namespace quilmora::v5

namespace quilmora::cli {

using InfoJson = nlohmann::ordered_json;

// Lines in the order that they first came, each with how often it came: a part repeats a body's
// name and material for every step of its history.
class LineTally {
 public:
  void Add(const std::string& line);
  // Each line once, with "  (N bodies)" after one that came N times.
  void Print(std::string_view indent) const;
  bool IsEmpty() const { return lines_.empty(); }
  const std::vector<std::pair<std::string, int>>& Lines() const { return lines_; }

 private:
  std::vector<std::pair<std::string, int>> lines_;
};

// "annotations": the 3D annotations of a part or product, empty when it has none.
void DescribeAnnotations(const v5::C5File& file, bool product, InfoJson& info);
void PrintAnnotations(const InfoJson& info);
// The tolerancing annotations of a .cgr document, with the views that show each.
void DescribeCgrAnnotations(const os::Path& path, InfoJson& info);

// info_cgr.cpp: the bodies of a .cgr document's display mesh, each with its triangles' count, area
// and box, and how `info` prints one.
void DescribeCgrBodies(const os::Path& path, InfoJson& info);
void PrintCgrBody(const InfoJson& body);

// info_drawing.cpp: the sheets of a drawing, their views, texts and dimensions. A failure if none
// of its content could be read, a loss if some could not; a part that its views show and that is
// missing is neither, since the drawing holds what they show.
ExitCode DescribeDrawing(const os::Path& path, InfoJson& info);
void PrintDrawing(const InfoJson& info);

// info_materials.cpp: the families of a material catalogue, and the materials that a part, its
// bodies or a product's components carry.
// A failure if none of its families could be read, a loss if some could not.
ExitCode DescribeMaterialCatalog(const os::Path& path, InfoJson& info);
// `part` is the part read with its materials, or null where it could not be read.
void AddPartMaterials(v5::CC5PartInside* part, InfoJson& info);
void AddComponentMaterials(const os::Path& path, InfoJson& info);
void PrintMaterials(const InfoJson& info);

// "#4682b4", as `info` shows a colour.
std::string ColourText(const Rgb& colour);
// The colour that `info` gives a body of a transmit file: its own, or else the one that its faces
// share. Throws std::runtime_error where the kernel fails.
std::optional<Rgb> ShownBodyColour(PK_BODY_t body);
// "faces #4682b4 1-5, 7; #ff0000 6" of a body's "faces by colour"; empty when it has none.
std::string FacesByColourText(const InfoJson& body);
// A part's "faces by colour": on each body of its "bodies", the faces whose colour is not the
// body's, numbered as the imported transmit file numbers them, as its annotations are.
// `part` is the part as read for its display (null where it could not be read).
void DescribeFaceColours(const os::Path& path, v5::CC5PartInside* part, InfoJson& info);

// The properties, parameters, relations and features of a part, read already (null where it could
// not be); the properties of a product and of each of its components, which `info` has listed
// already.
void DescribeFeatures(const os::Path& path, v5::DocumentType type, v5::CC5PartInside* part,
                      InfoJson& info);
void PrintFeatures(const InfoJson& info);

}  // namespace quilmora::cli
