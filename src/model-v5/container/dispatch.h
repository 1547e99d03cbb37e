// dispatch.h: decides which containers of a document are read, and in what order.
#pragma once
#include "model-v5/container/file.h"
#include "model-v5/container/open_options.h"
#include "model-v5/spec/spec_stream.h"

namespace quilmora::v5 {

enum class ContainerKind {
  kDocumentProperty,  // "CATDocumentProperty", which is a plain stream.
  kGeometry,          // "CGMGeom"
  kSeeBody,           // "CATSeeBodyCont"
  kBrepNaming,        // "CATMFBRP"
  kPart,              // "CATPrtCont"
  kMaterial,          // "CATMaterialCont"
  kDrawing,           // "CATDrwCont"
  kTolerancing,       // "CATTTRSCont"
  kProduct,           // "CATProdCont"
  kStandard,          // "CATStdCont"
  kCgr,               // "CATCGRCont"
  kMeasure,           // "contmeasure"
  kTechnoResult,      // "CATTechnoResultContainer"
  kCamera,            // "CATCameraContainer"
  kSelectionSets,     // "CATSelSetsCont"
  kDocLink,           // "CATXDocLinkCont"
};

// The document that receives the containers.
class C5ContainerReader {
 public:
  virtual ~C5ContainerReader() = default;

  // `bytes` is empty only if the container's stream is damaged.
  virtual void Read(ContainerKind kind, Bytes bytes) = 0;
  // The same, for a reader that can read the bytes where they lie.
  virtual void ReadInPlace(ContainerKind kind, C5StreamBytes bytes) {
    Read(kind, Bytes(bytes.View().begin(), bytes.View().end()));
  }
  // The level of the geometry stream once that has been read; otherwise 0.
  virtual int GetRelease() const = 0;
};

enum class LoadMode {
  kEverything,
  kProductOnly,  // The document properties and "CATProdCont".
  kDrawingOnly,  // The document properties and "CATDrwCont".
  kPropertiesOnly,
};

// The specification tree that a part's container of that name holds; none for a container that
// holds none, or that a part does not read.
std::optional<SpecContainer> C5PartTreeOfContainer(std::string_view name);

// Hands over the document properties, then the geometry, whose level decides what else can be
// read, then the other containers that the options ask for, in the order of the file.
void C5FileLoadPart(const C5File& file, const C5OpenOptions& options, C5ContainerReader& reader,
                    LoadMode mode = LoadMode::kEverything);

}  // namespace quilmora::v5
