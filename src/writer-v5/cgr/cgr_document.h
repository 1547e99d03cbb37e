// cgr_document.h: a tessellated document as it is saved: its bodies and the choices of layout.
#pragma once
#include <functional>
#include <span>
#include <variant>

#include "common/bytes.h"
#include "writer-v5/api/visual_data.h"
#include "writer-v5/cgr/cgr_release.h"
#include "writer-v5/cgr/tolerancing.h"

namespace quilmora::writer {

// The scene graph of rep collections: collections that group, place and colour the reps beneath
// them, bodies, and instances that show again a shared rep written before them.
struct CgrRep;

struct CgrRepCollection {
  std::optional<BoundingSphere> sphere;
  std::optional<std::array<float, 16>> matrix;  // Four columns of four, as stored.
  std::optional<QNRColor> colour;
  int transparency = 0;                    // 0 for opaque, to 255.
  std::optional<VisualMaterial> material;  // Of what lies beneath it, from release index 4.
  std::optional<int> sharedKey;            // Lets instances show it again.
  std::vector<CgrRep> children;
};

struct CgrBodyRep {
  BodyVisualData body;
  std::optional<int> sharedKey;
};

// Points and polylines, each count at most 255, as one byte holds it.
struct CgrPolyline {
  QNRColor colour = kWhite;
  std::vector<float> points;  // Three values each; at least one point.
};

struct CgrWireRep {
  std::optional<BoundingSphere> sphere;
  std::vector<CgrPolyline> polylines;
  std::vector<float> points;  // Three values each.
  QNRColor colour = kWhite;   // Of the points, and of the polylines' ends.
  std::optional<int> sharedKey;
};

struct CgrInstance {
  int sharedKey;  // Of a rep written before the instance.
};

struct CgrRep {
  std::variant<CgrRepCollection, CgrBodyRep, CgrWireRep, CgrInstance> node;
};

inline constexpr std::size_t kMostWireItems = 255;

struct CgrDocument {
  int release = 4;  // The first with "SurfacicReps".
  bool defaultPlanesOff = false;
  // A second stream with a summary of each body's faces and edges, as parts hold.
  bool surfacicReps = false;
  // The display mesh of a part, whose bodies before release index 4 also list their points.
  bool ofPart = false;
  std::vector<BodyVisualData> bodies;
  // Rep-collection mode, in place of the list of bodies.
  std::optional<CgrRepCollection> scene;
  std::optional<CgrTolerancingData> tolerancing;  // Written from release index 4 on.
  // The name of the root storage, which is the document's own: a point and 32 hexadecimal digits,
  // as Guid::RootName gives. A part's display mesh takes the part's with the serial one higher.
  std::string rootName;
};

// The bodies of a list given one at a time, as a part gives back the display meshes it kept aside.
struct BodySource {
  std::span<const BoundingSphere> spheres;  // One for each body, in order.
  std::function<void(const std::function<void(const BodyVisualData&)>&)> each;
};

// The whole file. Throws std::invalid_argument for what it cannot write: a release index out of
// range, a body that no layout holds, a material before release index 4 or a texture whose
// pixels are not whole, or a document without a root name.
// `sphere`, where the caller gave one, is the document's in place of the one around its bodies.
Bytes WriteCgr(const CgrDocument& document,
               const std::optional<BoundingSphere>& sphere = std::nullopt);
// The same, in pieces to be written one after another; the bodies of a list go as they are
// written, since a large part's meshes take hundreds of MB.
std::vector<Bytes> WriteCgrPieces(CgrDocument&& document,
                                  const std::optional<BoundingSphere>& sphere = std::nullopt);
// The same with the bodies of `bodies` in place of the document's own, which it has none of.
std::vector<Bytes> WriteCgrPieces(const CgrDocument& document, const BodySource& bodies,
                                  const std::optional<BoundingSphere>& sphere = std::nullopt);

// What the closing block of a container layout takes, from the first byte of its header.
std::size_t CgrClosingBlockSize(const CgrDocument& document);
bool HasTolerancing(const CgrDocument& document);

}  // namespace quilmora::writer
