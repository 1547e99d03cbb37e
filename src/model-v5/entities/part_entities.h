// part_entities.h: the root of a part's entities: its record table, its settings and its walk.
#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "model-v5/container/open_options.h"
#include "model-v5/entities/callback.h"
#include "model-v5/entities/group.h"
#include "model-v5/entities/point.h"
#include "model-v5/records/geom_context.h"

namespace quilmora::v5 {

struct ApproximationSettings {
  double tolerance = 0.001;
  // From 0 to 2: how many points of each fitted span are checked.
  int curveSampleLevel = 0, uvCurveSampleLevel = 0, surfaceSampleLevel = 0;
  // How densely a projection onto a curve or surface samples it first.
  int projectionSampleLevel = 0;
  // Faces, spheres and tori take their limits from the face's outer loop.
  bool useStoredSurfaceBox = true;
};

// Usable with a geometry stream alone; a document derives from it and sets its services.
class CC5Part : public CC5Entity {
 public:
  CC5Part() : CC5Entity(*this, kNoValue, nullptr) {}

  int GetTypeCode() const override { return entity_type::kPart; }
  // Walks the axis systems, then the node objects if the creator wants those, else the groups and
  // cloud bodies.
  int Export() override;

  // Read it before making any entity.
  C5GeomContext& GetContext() { return context_; }
  const C5GeomContext& GetContext() const { return context_; }
  ApproximationSettings& GetSettings() { return settings_; }
  // From 0 to 2: how curves and surfaces become NURBS; other modes are ignored.
  int GetNurbsConversionMode() const { return nurbsConversionMode_; }
  void SetNurbsConversionMode(int mode) {
    if (mode >= 0 && mode <= 2) nurbsConversionMode_ = mode;
  }

  // One for each body record, shown or not. Null for a body without members of a known kind.
  int GetGroupCount() const { return static_cast<int>(context_.GetBodies().size()); }
  std::unique_ptr<CC5Group> GetGroup(int index);
  int GetAxisRecordCount() const { return static_cast<int>(context_.GetAxisSystems().size()); }
  std::unique_ptr<CC5Axis> CreateAxisEntity(int index);

  // Which entities Export walks.
  void SetVisibilityFilter(VisibilityFilter filter) { filter_ = filter; }
  VisibilityFilter GetVisibilityFilter() const { return filter_; }
  // For a part that is walked once: the decoded records of each group but the last go once it
  // is walked, where no group still to come needs them.
  void LetGoOfWalkedGroups() { letsGoOfWalkedGroups_ = true; }
  // Called with a group's index once the walk has passed it, before its records may go; for
  // whoever else reads them meanwhile.
  void SetGroupPassed(std::function<void(int)> passed) { groupPassed_ = std::move(passed); }
  // The records of the axis systems, groups and clouds that Export walks under the filter.
  std::vector<int> GetWalkedBodies();
  // What the filter kept from the last Export: members of groups by the group's type code, and
  // other entities by their own.
  const std::map<int, int>& GetFilteredOut() const { return filteredOut_; }
  // Counts an entity that the filter kept from the walk.
  void NoteFilteredOut(CC5Entity& entity);

  // These three are borrowed; the setters return the previous one.
  DocumentServices* SetServices(DocumentServices* services);
  DocumentServices& GetServices() { return services_ != nullptr ? *services_ : noServices_; }
  CC5ExportEntityCreator* SetEntityCreator(CC5ExportEntityCreator* creator);
  CC5ExportEntityCreator* GetExportEntityCreator() const { return creator_; }
  CC5Callback* SetCallback(CC5Callback* callback);
  // The part's own while none is set.
  CC5Callback& GetCallback() { return callback_ != nullptr ? *callback_ : ownCallback_; }

  // The records that walks had to pass over, each with the reason. No exporter saw them.
  const std::map<int, std::string>& GetLostRecords() const { return lostRecords_; }
  // `within` is the entity whose walk met the record, whose body the text names.
  void ReportLost(int record, CC5Entity& within);

  // A face's box and a vertex's place follow from their records alone, and the walk, the filters
  // and the sheets each make entities of them: kept here, each is measured by `measure` the first
  // time it is asked for. Safe on any thread; a measure that throws keeps nothing.
  std::optional<UvBox> MeasureFaceBox(int face,
                                      const std::function<std::optional<UvBox>()>& measure);
  std::optional<Vec3> MeasureVertex(int vertex,
                                    const std::function<std::optional<Vec3>()>& measure);

 protected:
  // What only a whole document can make. A null entity is passed over.
  virtual int GetNodeObjectCount() { return 0; }
  virtual std::unique_ptr<CC5Entity> CreateNodeObject(int /*index*/) { return nullptr; }
  virtual std::unique_ptr<CC5Entity> CreateCloudBody(int /*index*/) { return nullptr; }

 private:
  bool WantsNodeObjects();
  bool IsWanted(CC5Entity& entity) const;
  // The group of that index, or null where it is history, which is never walked.
  std::unique_ptr<CC5Group> GetFinalGroup(int index);
  int ExportFiltered(std::unique_ptr<CC5Entity> entity);
  void ExportGroup(int index);

  C5GeomContext context_;
  ApproximationSettings settings_;
  int nurbsConversionMode_ = 0;
  VisibilityFilter filter_ = VisibilityFilter::kShown;
  bool letsGoOfWalkedGroups_ = false;
  std::function<void(int)> groupPassed_;
  DocumentServices noServices_;
  DocumentServices* services_ = nullptr;
  CC5ExportEntityCreator* creator_ = nullptr;
  CC5Callback ownCallback_;
  CC5Callback* callback_ = nullptr;
  std::map<int, std::string> lostRecords_;
  std::map<int, int> filteredOut_;

  template <class Value>
  Value Measured(std::unordered_map<int, Value>& kept, int record,
                 const std::function<Value()>& measure);
  std::mutex measuresMutex_;
  std::uint64_t measuredReading_ = 0;
  std::unordered_map<int, std::optional<UvBox>> faceBoxes_;
  std::unordered_map<int, std::optional<Vec3>> vertices_;
};

}  // namespace quilmora::v5
