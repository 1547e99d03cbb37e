// cgr.h: a tessellated document: a .cgr file, or the display mesh inside a part.
#pragma once
#include <memory>

#include "model-v5/cgr/scene.h"
#include "model-v5/cgr/tolerancing.h"
#include "model-v5/container/file.h"

namespace quilmora::v5 {

struct CgrSource {
  int release = 0;  // As in V5R19: for a part, the level of its geometry less 2.
  ByteOrder order = ByteOrder::kLittle;  // From release 12 on, the data states its own.
  bool standalone = false;               // A .cgr file, whose colours belong to no part.
  bool mainLayout = true;    // Find streams through the tree under "MAIN", not by name alone.
  bool annotations = false;  // Also read the tolerancing annotations.
  // Otherwise the bodies keep their elements and colours, but no triangles or points to draw.
  bool meshGeometry = true;
};

class CC5Cgr : public CC5DocumentContext {
 public:
  // Reads all of it. After damage it keeps what came before, and says why it stopped.
  CC5Cgr(C5StreamBytes bytes, const CgrSource& source);
  CC5Cgr(Bytes bytes, const CgrSource& source) : CC5Cgr(C5StreamBytes(std::move(bytes)), source) {}
  CC5Cgr(const CC5Cgr&) = delete;
  CC5Cgr& operator=(const CC5Cgr&) = delete;

  // Empty if everything was read.
  const std::string& GetErrorText() const { return error_; }
  int GetVersion() const { return source_.release; }

  const CC5Rep* GetRootRep() const { return scene_.root; }
  std::optional<CC5BoundingSphere> GetBoundingSphere() const;
  const std::vector<CC5BodyTess>& GetBodies() const { return placed_.bodies; }
  const std::vector<const CC5Rep*>& GetPipeReps() const { return placed_.pipes; }
  // Of every placed triangle, without the reference planes and other free-standing geometry.
  Box3 GetBox(const Transform& placement = {}) const;

  // Null unless the source asked for them and the document has them.
  const CC5CGRAnnotationSet* GetAnnotationSet() const { return tolerancing_.set.get(); }
  // Why annotations that are there could not be read; empty otherwise.
  const std::string& GetAnnotationError() const { return tolerancing_.error; }

  // Before V5R14 a part's faces must be named here for GetColorById to find them.
  bool NeedsFaceIndex() const { return scan_.has_value(); }
  void IndexPartFaces(const CC5ColourScan::Ids& solidFaces, const CC5ColourScan::Ids& skinFaces);

 private:
  void ReadFlatDocument();
  void ReadContainerDocument();
  void DropMeshGeometry();
  bool NeedsColourScan() const;
  bool NeedsContainerAfterScene() const;

  C5StreamBytes bytes_;
  CgrSource source_;
  std::string error_;
  CgrScene scene_;
  PlacedReps placed_;
  CgrTolerancing tolerancing_;
};

// The display mesh of a part, from its "CATCGRCont"; null if the container is blank.
std::unique_ptr<CC5Cgr> C5ReadCgrContainer(C5StreamBytes bytes, const CgrSource& source);
inline std::unique_ptr<CC5Cgr> C5ReadCgrContainer(Bytes bytes, const CgrSource& source) {
  return C5ReadCgrContainer(C5StreamBytes(std::move(bytes)), source);
}

}  // namespace quilmora::v5
