// documents.h: part and assembly documents, saved in the host's own format or as transmit files.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/annotations.h"
#include "host/entities.h"

namespace quilmora::host {

class PartDoc;
class AssemblyDoc;

struct SaveResult {
  HResult result = S_OK;
  int errors = 0;
  int warnings = 0;
  bool saved = false;
};

class ModelDoc {
 public:
  virtual ~ModelDoc() = default;
  virtual DocumentType GetType() const = 0;
  // Empty until the document has been saved.
  virtual std::string GetPathName() const = 0;
  virtual std::string GetTitle() const = 0;

  // Saves where it was last saved or opened.
  virtual SaveResult Save(int options) = 0;
  // Saves as the extension of `path` says: .SLDPRT and .SLDASM in the host's format, .x_t and
  // .x_b as transmit files with names and colours. A copy leaves the document's path as it was.
  virtual SaveResult SaveAs(const std::filesystem::path& path, int options) = 0;

  virtual Feature* FirstFeature() const = 0;
  virtual std::vector<Feature*> GetFeatures() const = 0;
  // Hides the features selected, and the sketches of the sketch points selected.
  virtual HResult HideSelectedFeature() = 0;
  virtual HResult ClearSelection() = 0;
  // Adds to the selection, or makes it anew without `append`, what lies at `at` (metres, in the
  // document's space): with the type "EXTSKETCHPOINT" a point of a sketch, the one that `name`
  // gives as "Point<n>@<sketch>" or, without a name, one within a micrometre of `at`; with no
  // type the edges that pass within a micrometre of `at`, or else the faces, of the bodies, which
  // in an assembly are those of its shown components where they are placed. False when nothing
  // lies there; the selection is then as it was.
  virtual bool SelectByID(std::string_view name, std::string_view type, const Point3& at,
                          bool append) = 0;
  virtual int GetSelectedObjectCount() const = 0;
  // Adds a sketch feature for points; `modelToSketch` as Sketch::GetModelToSketchTransform.
  virtual Sketch* InsertSketch(std::string_view name, const std::array<double, 13>& modelToSketch,
                               bool threeD = false) = 0;

  virtual std::optional<MaterialValues> GetMaterialPropertyValues() const = 0;
  virtual HResult SetMaterialPropertyValues(const MaterialValues& values) = 0;

  virtual Configuration& GetActiveConfiguration() = 0;
  virtual std::vector<std::string> GetConfigurationNames() const = 0;
  virtual Configuration* GetConfigurationByName(std::string_view name) = 0;
  virtual Configuration& AddConfiguration(std::string_view name) = 0;
  virtual bool ShowConfiguration(std::string_view name) = 0;
  // The document's own properties; a configuration's are reached through it.
  virtual CustomPropertyManager& CustomProperties() = 0;

  // Suspends and resumes redrawing and the feature tree's updates during a long build.
  virtual void EnableGraphicsUpdate(bool enable) = 0;
  virtual HResult Rebuild() = 0;

  // Null when the document is of the other kind.
  virtual PartDoc* AsPart() = 0;
  virtual AssemblyDoc* AsAssembly() = 0;
};

class PartDoc : public ModelDoc {
 public:
  // Hidden bodies included unless `visibleOnly`.
  virtual std::vector<Body*> GetBodies(BodyKind kind, bool visibleOnly = false) const = 0;
  // The bodies of a display mesh that the part was opened from; none for a modelled part.
  virtual const std::vector<GraphicsBody>& GetGraphicsBodies() const = 0;
  // Takes over a kernel body of the host's session; wire bodies become an "ImportedCurve".
  virtual Body* AddKernelBody(int kernelBody) = 0;
  // Adds a "RefPoint", "RefAxis", "RefPlane" or "CoordSys"; null for another type. A name that a
  // feature has already is made unique.
  virtual Feature* InsertReferenceGeometry(std::string_view type, std::string_view name,
                                           const ReferenceGeometry& where) = 0;
  // A "CoordSys" or "RefPlane" on the three sketch points selected, in the order selected: the
  // origin, a point on the x axis and one towards the y axis, or three points of the plane. Null
  // for another type, unless exactly three points are selected, or when they lie on one line.
  virtual Feature* InsertReferenceOnSelectedPoints(std::string_view type) = 0;
  // Attached to what the selection holds, which fills its anchors.
  virtual HResult InsertAnnotation(const Annotation& annotation) = 0;
  virtual std::vector<Annotation> GetAnnotations() const = 0;
};

class AssemblyDoc : public ModelDoc {
 public:
  // Places each saved document with its transform; returns the new components in order, or
  // none when any path cannot be opened.
  virtual std::vector<Component*> AddComponents(
      const std::vector<std::string>& paths, const std::vector<ComponentTransform>& transforms) = 0;
  virtual std::vector<Component*> GetComponents(bool topLevelOnly) const = 0;
  // Applies the component selection to the assembly's own selection.
  virtual HResult EditSelection() = 0;
  // The assembly's own annotations, placed in its space and attached as a part's are.
  virtual HResult InsertAnnotation(const Annotation& annotation) = 0;
  virtual std::vector<Annotation> GetAnnotations() const = 0;
};

}  // namespace quilmora::host
