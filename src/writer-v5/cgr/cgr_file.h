// cgr_file.h: a .cgr document being written: bodies as meshes only, with no tree and no geometry.
#pragma once
#include <memory>

#include "writer-v5/cgr/cgr_document.h"
#include "writer-v5/document/document.h"
#include "writer-v5/entities/axis_system.h"

namespace quilmora::writer {

class CCatV5CGR : public CCatiaV5File {
 public:
  CCatV5CGR(const std::string& path, int releaseIndex, bool bodyList = true)
      : CCatiaV5File(DocumentKind::kCgr, path, releaseIndex, std::nullopt), bodyList_(bodyList) {
    document_.release = releaseIndex;
    document_.rootName = Ids().root.RootName();
  }

  // status::kRepCollectionMode in rep-collection mode, whose bodies are in its scene.
  int AddBody(const BodyVisualData& body);
  bool IsBodyList() const { return bodyList_; }
  // Rep-collection mode only, once.
  int SetScene(CgrRepCollection root);
  void SetDefaultPlanesOff() { document_.defaultPlanesOff = true; }
  // status::kNotSupported before release index 4, status::kRefused for an annotation whose view
  // is not there.
  int SetTolerancing(CgrTolerancingData data);

  // An axis system is made here as in a part, in a tree and geometry of its own, and can be
  // dressed; but the file has no place for one, so the save leaves it out and says so in the
  // trace log.
  AxisSystemHome AxisSystems();

 private:
  struct KeptAside {
    PartTree tree;
    EntityStore entities;
  };

  void SaveDocument(ByteSink& out) override;

  bool bodyList_;
  CgrDocument document_;
  std::unique_ptr<KeptAside> axisSystems_;
};

}  // namespace quilmora::writer
