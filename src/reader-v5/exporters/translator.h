// translator.h: the context in which the exporters translate one part.
#pragma once
#include <map>
#include <unordered_set>

#include "model-v5/entities/callback.h"
#include "model-v5/entities/entity_base.h"
#include "reader-v5/geometry/face_tracer.h"
#include "reader-v5/host_settings.h"
#include "reader-v5/kernel/shell_sewing.h"
#include "reader-v5/report/selection_tree.h"
#include "reader-v5/report/translation_counts.h"
#include "reader-v5/report/wireframe_list.h"

namespace quilmora::reader {

// Which kinds of entity get an exporter just now.
struct Switches {
  bool solids, surfaces, points, lines, freeFormCurves, compositeCurves, conics, edgeCurves;
};

// How an entity is displayed.
struct Appearance {
  std::optional<Rgb> colour;
  int layer = -1;
  bool shown = true;
};

Appearance AppearanceOf(v5::CC5Entity& entity);

// What a part is translated for.
struct Destination {
  WorkPartition& partition;
  WireframeList* wireframe = nullptr;  // Takes points and curves in place of the kernel.
  SelectionLevel* selection = nullptr;
  Transform selectionPlacement;       // In metres; the bodies of a selection tree are moved there.
  bool filtersLayers = true;          // The layer filter does not reach into a product.
  PartTraces* tracedAhead = nullptr;  // Skins whose faces were read before the walk.
};

class CExpPsTranslator {
 public:
  CExpPsTranslator(const Host& host, std::string partName, Destination destination);

  // Walks the part through the exporters, and logs whatever of it could not be read.
  void ExportPart(v5::CC5Part& part);

  // The results, in the output partition.
  const Bodies& GetBodies() const { return bodies_; }
  SummaryCounters& GetCounters() { return counters_; }
  ReferenceGeometry& GetReferences() { return references_; }

  const Host& GetHost() const { return host_; }
  // Whether the host cancelled: the walk has stopped, and no exporter may build from what it saw.
  bool IsCancelled() const { return walk_.IsCancelled(); }
  const ReaderSettings& GetSettings() const { return host_.settings; }
  WorkPartition& GetPartition() const { return destination_.partition; }
  WireframeList* GetWireframeList() const { return destination_.wireframe; }
  // What was read ahead of the skin with this record, once; empty if nothing was.
  std::optional<SkinTraces> TakeTracedSkin(int record);
  // What reads the faces ahead while the walk goes on; null if nothing does.
  FaceTracer* GetFaceTracer() const { return tracer_; }
  const std::string& GetPartName() const { return partName_; }
  bool HasSelectionTree() const { return destination_.selection != nullptr; }
  bool IsColourOutputOn() const { return GetSettings().colours; }
  // Whether the part overrules the transparency of its faces.
  bool IsPartOpaque() const { return isPartOpaque_; }
  double GetTolerance() const { return GetSettings().tolerance; }
  TidyOptions GetTidyOptions() const;

  // A solid needs its faces, and a composite its members, whatever the host chose. Force opens
  // those switches; Enable returns them to the host's choice.
  const Switches& GetSwitches() const { return switches_; }
  void ForceSurfaces() { switches_.surfaces = true; }
  void EnableSurfaces() { switches_.surfaces = GetSettings().surfaces; }
  void ForceCurves();
  void EnableCurves();

  bool IsOnSelectedLayer(v5::CC5Entity& entity) const;
  // False while the walk is inside a body that the layer filter refused.
  bool IsLayerPassing() const { return isLayerPassing_; }
  void SetLayerPassing(bool passing) { isLayerPassing_ = passing; }

  // A loss names the body and, for a part of it, what it is and the feature that made it.
  void LogEntityMessage(v5::CC5Entity& entity, int id) const;
  // A face that was left out has no number among the faces written, so it is told by its body
  // and by what went out of that, which `written` says, as " (9 faces)".
  void LogLostFace(v5::CC5Entity& body, int faceRecord, int id, std::string_view written) const;
  // The verbose line that names an entity by a word and its record.
  void Announce(std::string_view word, int number, int indent = 2) const;
  void StepWireframeProgress();

  // Copies a finished body to the output partition and lists it. False if that failed.
  bool AddBody(PK_BODY_t body, const std::string& itemName, const Appearance& appearance = {});
  // Also gives a wire or point its name, layer, colour and visibility.
  bool AddWireBody(PK_BODY_t body, const Appearance& appearance);
  // The name of the next solid or sheet in the selection tree.
  std::string NextItemName() { return partName_ + ".body" + std::to_string(++bodyCount_); }
  // True the first time for each edge.
  bool ClaimEdgeWire(int record) { return exportedEdgeRecords_.insert(record).second; }

 private:
  void CountEntities(v5::CC5Part& part);

  const Host& host_;
  v5::CC5Callback walk_;  // Stops at the host's flag.
  std::string partName_;
  std::map<int, int> bodyPlaces_;  // By the group's record, for a loss of a body without a name.
  Destination destination_;
  FaceTracer* tracer_ = nullptr;  // During ExportPart.
  Switches switches_;
  bool isLayerPassing_ = true;
  bool isPartOpaque_ = false;
  int bodyCount_ = 0;
  int progressDone_ = 0;
  int progressTotal_ = 0;

  Bodies bodies_;
  SummaryCounters counters_;
  ReferenceGeometry references_;
  std::unordered_set<int> exportedEdgeRecords_;
};

// An exporter of entities of class `Entity`.
template <class Entity>
class Exporter : public v5::CC5ExportEntity {
 public:
  explicit Exporter(CExpPsTranslator& translator) : translator_(translator) {}

 protected:
  Entity& Self() const { return static_cast<Entity&>(*GetEntity()); }

  // The exporter of the nearest owner that has one of this class; null if none has.
  template <class Other>
  Other* Enclosing() const {
    for (v5::CC5Entity* owner = Self().GetOwnerGroup(); owner; owner = owner->GetOwnerGroup())
      if (auto* exporter = dynamic_cast<Other*>(owner->GetExportEntity())) return exporter;
    return nullptr;
  }

  CExpPsTranslator& translator_;
};

}  // namespace quilmora::reader
