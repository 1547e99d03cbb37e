// part_tree.h: the specification tree of a part: its fixed features, bodies, and one feature for
// each shape. The shapes' geometry is not kept here.
#pragma once
#include <map>
#include <span>
#include <unordered_map>

#include "common/transform.h"
#include "writer-v5/document/document_links.h"
#include "writer-v5/document/feature.h"
#include "writer-v5/part/layers.h"
#include "writer-v5/support/api_records.h"

namespace quilmora::writer {

enum class WireKind { kPoint, kLine, kCircle, kSpline, kPlane, kEllipse, kComposite };

// By the face's number in its body's naming scope, from 1.
using FaceStyles = std::map<int, FaceStyle>;

struct ShapeFeature {
  FeatureId feature = 0;
  int body = 0;       // 0 for an axis system under the part.
  bool shown = true;  // False inside a hidden body.
};

// Bodies are numbered from 1 in the order of their creation.
class PartTree {
 public:
  // Makes the three planes and the first bodies, as `defaults` describes them. Without defaults
  // there is a part body for the first solid, and a geometrical set for everything else.
  PartTree(const DocumentRelease& release, const std::optional<ApiRecord>& defaults);

  // The new body's id, or a status. A parent of 0 is the part. The current body stays.
  int CreateBody(const ApiRecord& record, int parentId);
  int SetCurrentBody(int id);
  int CurrentBody() const { return currentBody_; }
  int GetBodyCount() const { return static_cast<int>(bodies_.size()); }
  bool IsBody(int id) const { return 1 <= id && id <= GetBodyCount(); }
  FeatureId BodyFeature(int id) const { return BodyOf(id).feature; }

  // Each goes into the current body, or into a new one if that cannot hold it. An empty name
  // gives a default such as "Point.1"; a repeated one gets a suffix, except on solids and volumes.
  ShapeFeature AddWire(WireKind kind, std::string_view name);
  ShapeFeature AddSheet(std::string_view name, const FaceStyles& faces);
  ShapeFeature AddSolid(std::string_view name, const FaceStyles& faces);
  ShapeFeature AddVolume(std::string_view name);
  // A cloud of points, or one with triangles between them. Without a name it has none.
  ShapeFeature AddCloud(bool isMesh, std::string_view name);
  // Becomes the current axis system. It lies under the part unless `inBody` is set.
  ShapeFeature AddAxisSystem(const Transform& frame, std::string_view name, bool inBody);

  bool IsSheet(FeatureId shape) { return IsOfClass(shape, feature_class::kSheet); }
  // The reference that carries the colour of face `face`, from 1 in the shape's naming.
  FeatureId AddFaceReference(FeatureId shape, int face);
  // The reference that names face `face` for an annotation or a publication.
  FeatureId AddAnnotatedFaceReference(FeatureId shape, int face);
  // The reference that names edge `edge`, from 1 in the order the shape's edges were made, for an
  // annotation or a publication. `faces` are the numbers of the faces that hold it: one for an
  // edge on a sheet's border. A sheet's naming numbers its edges after its `faceCount` faces;
  // a solid's knows an edge only by its two faces.
  FeatureId AddEdgeReference(FeatureId shape, int edge, std::span<const int> faces, int faceCount);

  // The caller checks the values, and sets each at most once. A solid's layer is its body's, so
  // SetLayer refuses a solid in a hybrid body.
  void SetColor(const ShapeFeature& shape, const QNRColor& color);
  int SetLayer(const ShapeFeature& shape, int layer, std::string_view layerName);
  void Hide(const ShapeFeature& shape);

  void SetDefaultPlanesOff();
  bool DefaultPlanesShown() const { return defaultPlanesShown_; }

  LayerTable& Layers() { return layers_; }
  const LayerTable& Layers() const { return layers_; }
  const DocumentLinks& Links() const { return links_; }
  DocumentLinks& Links() { return links_; }
  // The materials of bodies, by the body's feature.
  const std::map<FeatureId, MaterialRecord>& Materials() const { return materials_; }
  // The features as they are stored, with the user's parameters at the end.
  FeatureList Complete(std::span<const ParameterItem> parameters) const;

 private:
  struct Body {
    BodyKind kind;
    FeatureId feature;
    bool shown;
    bool holdsSolid = false;
  };

  const Body& BodyOf(int id) const { return bodies_.at(static_cast<std::size_t>(id - 1)); }
  Body& BodyOf(int id) { return bodies_.at(static_cast<std::size_t>(id - 1)); }
  int CountOf(BodyKind kind) const { return bodyCounts_[static_cast<std::size_t>(kind)]; }
  bool IsOfClass(FeatureId id, const FeatureClass& type);

  // part_root.cpp
  void CreatePartRoot();
  void CreateDefaultPlane(int index, std::string_view name);
  void CreateDefaultValuesBag();
  void CreatePartProperties(FeatureId mainBody);
  void WriteGsmInternal(FeatureId owner, const FeatureStamps& stamps, int componentVersion);
  void AppendRootFeature(FeatureId id);
  // For the features that name the part beside their owner only before V5R18.
  FeatureId OldRoot() const { return release_.HasLinkCodes() ? 0 : kRootId; }

  // body_features.cpp
  int CheckNesting(BodyKind kind, int parentId) const;
  Feature MakeMechanicalTool(const ApiRecord& record);
  Feature MakeHybridBody(const ApiRecord& record);
  Feature MakeOpenBody(const ApiRecord& record);
  std::string SolidBodyName(const ApiRecord& record);
  int AddBody(const ApiRecord& record, int parentId, bool ownLayer);
  std::string UniqueName(std::string_view name);
  bool AdmitsMaterial(const ApiRecord& record) const;
  void AddMaterialLiterals(FeatureList& features) const;

  // shapes.cpp
  int CurrentBodyUnless(std::initializer_list<BodyKind> unfit);
  int BodyForSolid();
  ShapeFeature AddShape(Feature feature, int body);
  std::string ShapeName(std::string_view name, std::string_view prefix);
  std::string SolidName(std::string_view name, std::string_view prefix);
  Property ShapeGlobalProperty() const;
  void AddFaceStyles(FeatureId shape, const FaceStyles& faces);

  // cell_references.cpp
  Feature CellReference(const FeatureClass& type, FeatureId shape, FeatureId label,
                        bool onSheet) const;
  FeatureId AddCellName(const FeatureClass& type, FeatureId named, FeatureId support, int item);

  const DocumentRelease& release_;
  FeatureList features_;
  DocumentLinks links_{DocumentKind::kPart};
  LayerTable layers_;

  std::vector<Body> bodies_;
  std::array<int, 4> bodyCounts_{};
  int currentBody_ = 0;
  bool firstSolidToMainBody_;
  bool defaultPlanesShown_ = true;
  FeatureId currentAxisSystem_ = 0;

  std::map<std::string_view, int> instances_;     // By class name.
  std::map<std::string_view, int> defaultNames_;  // By prefix.
  std::unordered_map<std::string, int> nameUses_;
  std::map<FeatureId, MaterialRecord> materials_;
};

}  // namespace quilmora::writer
