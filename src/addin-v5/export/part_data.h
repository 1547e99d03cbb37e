// part_data.h: what the export reads from a host document beside its bodies: face tags for
// visibility and transparency, reference geometry, custom properties and sketch points.
#pragma once
#include <memory>
#include <vector>

#include "addin-v5/export/document_properties.h"
#include "addin-v5/export/reference_elements.h"
#include "host/application.h"

namespace quilmora::addin_v5::exporting {

// A host placement as a frame; its translation stays in the host's metres.
Transform ToFrame(const host::ComponentTransform& transform);

// Appends the tags to the face names of every body, hidden ones included.
void TagFaceNames(host::PartDoc& part);
// Takes them off again; a face that had no name is left with none.
void UntagFaceNames(host::PartDoc& part);

// Tags a part for as long as it lives, and untags it on every path out.
class FaceTagScope {
 public:
  explicit FaceTagScope(host::PartDoc* part) : part_(part) {
    if (part_) TagFaceNames(*part_);
  }
  ~FaceTagScope() {
    if (part_) UntagFaceNames(*part_);
  }
  FaceTagScope(const FaceTagScope&) = delete;
  FaceTagScope& operator=(const FaceTagScope&) = delete;

 private:
  host::PartDoc* part_;
};

// The reference geometry of a part in millimetres, moved by `placement` (in metres) when given.
// `configuration` decides what counts as suppressed; empty means the active one.
void CollectPartReferenceGeometry(host::ModelDoc& document, std::string_view configuration,
                                  const std::optional<Transform>& placement, RefElementList& list);
// That of a part, or of every shown and resolved part of an assembly, placed in it.
bool CollectReferenceGeometry(host::ModelDoc* document, RefElementList& list);

// The custom properties of the configuration, or the document's own for "Default" or none.
std::unique_ptr<DocumentProperties> CollectDocumentProperties(host::ModelDoc& document,
                                                              std::string_view configuration);

// The sketch points of a part or an assembly in model coordinates (metres), for the writer.
class CWireFrame {
 public:
  // 0, or -1 when no point was found or the document is of another kind. Without a document
  // there is nothing to collect, which succeeds.
  int Collect(host::SldWorks& sw, host::Component* component);

  int Count() const { return static_cast<int>(records_.size()); }
  WireRecord** Records() { return pointers_.empty() ? nullptr : pointers_.data(); }

 private:
  void WalkFeatures(const host::ModelDoc& document, const std::optional<Transform>& placement);
  void WalkComponent(host::Component& component);

  std::vector<Vec3> points_;
  std::vector<std::unique_ptr<WireRecord>> records_;
  std::vector<WireRecord*> pointers_;
};

}  // namespace quilmora::addin_v5::exporting
