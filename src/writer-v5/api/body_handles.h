// body_handles.h: volumes, lumps, and the sheet and solid bodies that show in the feature tree.
#pragma once
#include "writer-v5/api/entity_handle.h"

namespace quilmora::writer {

struct BodyVisualData;

class CQNRVolume : public CQNREntity {
 public:
  CQNRVolume() : CQNREntity("CQNRVolume") {}
  // The outer shell, then one for each void.
  int CreateEntity(std::span<const int> shells);
};

class CQNRLump : public CQNREntity {
 public:
  CQNRLump() : CQNREntity("CQNRLump") {}
  int CreateEntity(int volume);
};

class CQNRBody : public CQNRFeature {
 public:
  // status::kBadSelectionSet for a set that the part lacks, or one that holds the body already.
  int AddToSelectionSet(int set);
  // One face of the body joins the set: the body's faces count from 1 in the order they were
  // made. status::kRefused for a number that names no face.
  int AddFaceToSelectionSet(int set, int face);
  // One edge of the body joins the set, numbered from 1 in the order the edges were made; the set
  // names it by the faces that hold it. status::kRefused for a number that names no edge.
  int AddEdgeToSelectionSet(int set, int edge);
  // An annotation of the part, by its number from CreatePartAnnotation, stands on one face of the
  // body, numbered as for selection sets. status::kRefused for a number that names no face,
  // status::kBadAnnotationReference for one that names no annotation or a face it has already.
  int AddFaceToAnnotation(int annotation, int face);
  // The same on one edge, numbered as for selection sets. status::kRefused for a number that
  // names no edge, or an edge of a solid that lies on one face only.
  int AddEdgeToAnnotation(int annotation, int edge);
  // Offers one face of the body to other documents under `name`, numbered as for selection sets.
  // status::kRefused for a number that names no face; the names are those of PublishBody.
  int PublishFace(int face, std::string_view name);
  // The same for one edge, refused as for AddEdgeToAnnotation.
  int PublishEdge(int edge, std::string_view name);
  // A body of a .cgr document; status::kRefused in a part or a product, even for a body made
  // there, status::kRepCollectionMode in a .cgr document whose scene holds its bodies, and
  // status::kIndexedEdgesTooEarly for a solid's edge by its indices alone before .cgr release
  // index 4. Taken by value: a fine body's mesh takes hundreds of MB, which a caller that is done
  // with it moves in rather than copies.
  int SetVisualData(BodyVisualData data);
  // The display mesh that the part keeps to show the body that this handle made last. The
  // export's own way to it, outside the API: it leaves nothing in the trace or the journal.
  // status::kRefused without such a body, else what CheckVisualData answers.
  int KeepDisplayMesh(BodyVisualData data);

 protected:
  using CQNRFeature::CQNRFeature;
};

class CQNRSheetBody : public CQNRBody {
 public:
  CQNRSheetBody() : CQNRBody("CQNRSheetBody") {}
  int CreateEntity(std::span<const int> shells, const std::optional<QNRBox>& box = {},
                   EntityName name = {});
};

class CQNRSolidBody : public CQNRBody {
 public:
  CQNRSolidBody() : CQNRBody("CQNRSolidBody") {}
  // Each solid gets a body of its own; `asVolume` puts it into a geometrical set instead.
  int CreateEntity(std::span<const int> lumps, const std::optional<QNRBox>& box = {},
                   EntityName name = {}, bool asVolume = false);
};

}  // namespace quilmora::writer
