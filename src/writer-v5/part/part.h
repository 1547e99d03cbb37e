// part.h: a .CATPart being written: its tree of features and the geometry behind them.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <variant>

#include "writer-v5/annotation/annotation_set.h"
#include "writer-v5/cgr/cgr_document.h"
#include "writer-v5/cgr/spilled_meshes.h"
#include "writer-v5/document/document.h"
#include "writer-v5/entities/entity_store.h"
#include "writer-v5/part/named_views.h"
#include "writer-v5/part/part_tree.h"
#include "writer-v5/part/selection_sets.h"

namespace quilmora::writer {

class CCatV5Part : public CCatiaV5File {
 public:
  // `defaults` describes the first body. `identity` is that of a document which this one replaces.
  CCatV5Part(const std::string& path, int releaseIndex,
             const std::optional<ApiRecord>& defaults = std::nullopt,
             const std::optional<Guid>& identity = std::nullopt);

  PartTree& Tree() { return tree_; }
  EntityStore& Entities() { return entities_; }

  // Lets FindIdByName find a body. The first of a name keeps it.
  void NameEntity(std::string_view name, int id) { namedEntities_.emplace(name, id); }
  int FindIdByName(std::string_view name) const;

  NamedViews& Views() { return views_; }
  const NamedViews& Views() const { return views_; }
  SelectionSets& Sets() { return sets_; }
  PartAnnotations& Annotations() { return annotations_; }

  // Offers a body to other documents under `name`. Returns a status.
  int PublishBody(int body, std::string_view name);
  // Offers face `face`, from 1 in its shape's naming, of the shape that feature `shape` holds;
  // `makeReference` makes the reference that names the face once the name is accepted. Returns a
  // status.
  int PublishFace(FeatureId shape, int face, std::string_view name,
                  const std::function<FeatureId()>& makeReference);
  // The same for edge `edge`, from 1 in the order the shape's edges were made.
  int PublishEdge(FeatureId shape, int edge, std::string_view name,
                  const std::function<FeatureId()>& makeReference);

  // What the preview shows of a body that has no display mesh.
  void AddDisplayBox(int body, const Box3& box) { displayBoxes_.emplace(body, box); }
  // The tessellation that shows a body, in the order the bodies were given. The part keeps it in
  // its "CATCGRCont", where a reader finds what to show without the exact geometry, and the
  // preview draws it.
  void AddDisplayMesh(BodyVisualData mesh, int body) {
    displayMeshes_.Add(std::move(mesh));
    meshedBodies_.insert(body);
  }
  // Around the display meshes of all bodies; its radius is 0 where no body has one. The part keeps
  // its display mesh only where it is given a sphere.
  BoundingSphere DisplayMeshSphere() const;

 private:
  struct Publication {
    int body = 0;  // Of a body's publication.
    FeatureId shape = 0;
    int face = 0;  // Of a face's or an edge's, with the reference that names it.
    int edge = 0;
    FeatureId reference = 0;
    std::string name;
  };
  // The name made safe, or a status.
  std::variant<std::string, int> CheckPublicationName(std::string_view name) const;
  int PublishCell(Publication cell, std::string_view name,
                  const std::function<FeatureId()>& makeReference);

  void SaveDocument(ByteSink& out) override;
  TriangleSource DisplayTriangles() const override;
  Picture DrawPreviewPicture() const override;
  FeatureList ProductRoot() const;

  PartTree tree_;
  EntityStore entities_;
  NamedViews views_;
  SelectionSets sets_;
  PartAnnotations annotations_;
  std::map<std::string, int, std::less<>> namedEntities_;
  std::vector<Publication> publications_;
  std::map<int, Box3> displayBoxes_;  // By body.
  CgrDocument displayMesh_;           // Without bodies: the meshes are kept aside until written.
  SpilledMeshes displayMeshes_;
  std::set<int> meshedBodies_;
};

}  // namespace quilmora::writer
