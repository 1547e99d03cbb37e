// body_handles.cpp: the trace lines, the writer and the journal record of each handle.
#include "writer-v5/api/body_handles.h"

#include <utility>

#include "common/guarded.h"
#include "writer-v5/api/handle_support.h"
#include "writer-v5/api/session.h"
#include "writer-v5/api/visual_data.h"
#include "writer-v5/cgr/cgr_file.h"
#include "writer-v5/entities/bodies.h"
#include "writer-v5/entities/topology.h"
#include "writer-v5/part/part.h"

namespace quilmora::writer {
namespace {

// Carries out the calls on volumes, lumps and bodies, and leaves a trace and a journal record of
// them. The CreateEntity methods give Create three callbacks, for the trace, the writer and the
// journal; calls on an existing body go through Dress, which supplies the part and the body's
// entity. Those look up faces and edges in the geometry by Id(), but address the tree, sets and
// annotations by the body's shape feature. They check the number first, change the part next and
// journal only what succeeded. The two mesh methods go through Guarded instead and follow rules of
// their own.
void TraceBody(const CallTrace& log, const std::optional<QNRBox>& box, EntityName name) {
  if (box)
    log.Line("BoundingBox:").Row(box->min).Row(box->max);
  else
    log.Line("NullBoundingBox");
  log.Argument("EntityName", name);
}

// A reference to a face or an edge of a body's shape, which finds it, `cell`, through a naming
// scope of its own.
FeatureId NameCell(CCatV5Part& part, int body, FeatureId reference, int cell) {
  // The scope holds this one cell. Edges come through here as well as faces, and both are filed
  // under the class kFaces.
  const BrepNamingNode node{cell, 1};
  part.Entities().Naming().AddScope({scope_class::kFaces, reference, body, std::span(&node, 1)});
  return reference;
}

// `face` is the number counted from 1 that the tree reference takes, while `cell` is what FaceCell
// found for it in the geometry. Callers must have ruled out cell 0, and each call adds another
// reference and scope.
FeatureId NameFace(CCatV5Part& part, int body, FeatureId shape, int face, int cell) {
  return NameCell(part, body, part.Tree().AddAnnotatedFaceReference(shape, face), cell);
}

// An edge of a body, with the faces that hold it, which are what a solid names it by.
struct BodyEdge {
  // 0 stands for no edge.
  int cell = 0;
  std::vector<int> faces;
};

// Nothing for a number that names no edge, or for an edge of a solid on fewer than two faces.
std::optional<BodyEdge> FindEdge(CCatV5Part& part, int body, FeatureId shape, int edge) {
  const GeometryStream& geometry = part.Entities().Geometry();
  BodyEdge found{EdgeCell(geometry, body, edge), FacesOfEdge(geometry, body, edge)};
  const bool onSheet = part.Tree().IsSheet(shape);
  // An edge of a sheet may lie on one face, as at its border, or on two. A solid's edge needs
  // exactly two, so one face is enough for a sheet and refused for a solid; three faces are
  // refused for both.
  if (found.cell == 0 || found.faces.empty() || found.faces.size() > 2 ||
      (!onSheet && found.faces.size() != 2))
    return std::nullopt;
  return found;
}

// `cell` must come from FindEdge for the same body and edge, since its faces go into the reference
// unchecked. The body's face count goes along with them.
FeatureId NameEdge(CCatV5Part& part, int body, FeatureId shape, int edge, const BodyEdge& cell) {
  const int faceCount = CountFaces(part.Entities().Geometry(), body);
  return NameCell(part, body, part.Tree().AddEdgeReference(shape, edge, cell.faces, faceCount),
                  cell.cell);
}

}  // namespace

// The shells serve all three callbacks: the trace lists them, the writer builds the volume from
// them and the journal repeats them.
int CQNRVolume::CreateEntity(std::span<const int> shells) {
  return Create([&](const CallTrace& log) { TraceIds(log, "NumberOfShells", shells); },
                Writer<CVolume>(shells), [&] { return WriteXmlVolume(shells); });
}

int CQNRLump::CreateEntity(int volume) {
  return Create([&](const CallTrace& log) { log.Argument("VolumeID", volume); },
                Writer<CLump>(volume), [&] { return WriteXmlLump(volume); });
}

int CQNRBody::AddToSelectionSet(int set) {
  // No trace callback is given, as this call has no face or edge to report.
  return Dress("AddToSelectionSet", nullptr, [&](CCatV5Part& part, FeatureEntity& body) {
    const int result = part.Sets().Add(set, body.shape.feature);
    if (result != status::kOk) return result;
    // As the other looks of a body are journalled: under its id, by the class's name.
    part.Journal().Record(Id(), [&] {
      return JournalRecord{std::string(ClassName()) + "SELECTIONSET",
                           XmlText().Element("SELECTIONSET", set)};
    });
    return result;
  });
}

int CQNRBody::AddFaceToSelectionSet(int set, int face) {
  const auto trace = [&](const CallTrace& log) { log.Argument("Face", face); };
  return Dress("AddFaceToSelectionSet", trace, [&](CCatV5Part& part, FeatureEntity& body) {
    // Faces run from 1 to the count, so a body with six faces takes 1 to 6 and refuses 0 and 7.
    // The check comes before the set is touched.
    if (face < 1 || face > CountFaces(part.Entities().Geometry(), Id())) return status::kRefused;
    const int result = part.Sets().Add(set, body.shape.feature, face);
    if (result != status::kOk) return result;
    part.Journal().Record(Id(), [&] {
      return JournalRecord{std::string(ClassName()) + "SELECTIONSET",
                           XmlText().Element("SELECTIONSET", set).Element("FACE", face)};
    });
    return result;
  });
}

int CQNRBody::PublishFace(int face, std::string_view name) {
  const auto trace = [&](const CallTrace& log) {
    log.Argument("Face", face).Argument("PubName", name);
  };
  return Dress("PublishFace", trace, [&](CCatV5Part& part, FeatureEntity& body) {
    // The cell is needed later to name the face, so the lookup doubles as the range check: 0 means
    // that the number names no face.
    const int cell = FaceCell(part.Entities().Geometry(), Id(), face);
    if (cell == 0) return status::kRefused;
    const FeatureId shape = body.shape.feature;
    // The reference is passed as a callback rather than made here, because NameFace adds to both
    // the tree and the naming scopes. Nothing is added before the part asks for it.
    const int result = part.PublishFace(shape, face, name,
                                        [&] { return NameFace(part, Id(), shape, face, cell); });
    if (result != status::kOk) return result;
    // The journal takes the sanitized name, whereas the trace above shows the name as the caller
    // gave it.
    part.Journal().Record(Id(), [&] {
      return JournalRecord{
          std::string(ClassName()) + "PUBLISH",
          XmlText().Element("FACE", face).Element("PubName", SanitizeEntityName(name))};
    });
    return result;
  });
}

int CQNRBody::PublishEdge(int edge, std::string_view name) {
  const auto trace = [&](const CallTrace& log) {
    log.Argument("Edge", edge).Argument("PubName", name);
  };
  return Dress("PublishEdge", trace, [&](CCatV5Part& part, FeatureEntity& body) {
    const FeatureId shape = body.shape.feature;
    // Stricter than a lookup of the cell alone: FindEdge also refuses a solid's edge that does not
    // lie on two faces, since its reference is built from them.
    const std::optional<BodyEdge> cell = FindEdge(part, Id(), shape, edge);
    if (!cell) return status::kRefused;
    // As for a face, the reference is made only when the part calls back. `cell` is captured by
    // reference and is known to hold a value by now.
    const int result = part.PublishEdge(shape, edge, name,
                                        [&] { return NameEdge(part, Id(), shape, edge, *cell); });
    if (result != status::kOk) return result;
    part.Journal().Record(Id(), [&] {
      return JournalRecord{
          std::string(ClassName()) + "PUBLISH",
          XmlText().Element("EDGE", edge).Element("PubName", SanitizeEntityName(name))};
    });
    return result;
  });
}

int CQNRBody::AddEdgeToSelectionSet(int set, int edge) {
  const auto trace = [&](const CallTrace& log) { log.Argument("Edge", edge); };
  return Dress("AddEdgeToSelectionSet", trace, [&](CCatV5Part& part, FeatureEntity& body) {
    const std::vector<int> faces = FacesOfEdge(part.Entities().Geometry(), Id(), edge);
    // The set needs only the faces, not a cell or a reference, so FindEdge is not used. One or two
    // faces will do for sheets and solids alike, which makes this looser than PublishEdge for a
    // solid.
    if (faces.empty() || faces.size() > 2) return status::kRefused;
    const int result = part.Sets().AddEdge(set, body.shape.feature, faces);
    if (result != status::kOk) return result;
    part.Journal().Record(Id(), [&] {
      return JournalRecord{std::string(ClassName()) + "SELECTIONSET",
                           XmlText().Element("SELECTIONSET", set).Element("EDGE", edge)};
    });
    return result;
  });
}

int CQNRBody::AddFaceToAnnotation(int annotation, int face) {
  const auto trace = [&](const CallTrace& log) {
    log.Argument("Annotation", annotation).Argument("Face", face);
  };
  return Dress("AddFaceToAnnotation", trace, [&](CCatV5Part& part, FeatureEntity& body) {
    const int cell = FaceCell(part.Entities().Geometry(), Id(), face);
    if (cell == 0) return status::kRefused;
    const FeatureId shape = body.shape.feature;
    // Asked before NameFace, which adds a reference and a scope to the part. In the other order, a
    // refused annotation or a repeated face would leave both behind.
    const int result = part.Annotations().CanAddFace(annotation, shape, face);
    if (result != status::kOk) return result;
    const FeatureId reference = NameFace(part, Id(), shape, face, cell);
    part.Annotations().AddFace(annotation, {shape, face, reference});
    part.Journal().Record(Id(), [&] {
      return JournalRecord{std::string(ClassName()) + "ANNOTATION",
                           XmlText().Element("ANNOTATION", annotation).Element("FACE", face)};
    });
    return result;
  });
}

int CQNRBody::AddEdgeToAnnotation(int annotation, int edge) {
  const auto trace = [&](const CallTrace& log) {
    log.Argument("Annotation", annotation).Argument("Edge", edge);
  };
  return Dress("AddEdgeToAnnotation", trace, [&](CCatV5Part& part, FeatureEntity& body) {
    const FeatureId shape = body.shape.feature;
    const std::optional<BodyEdge> cell = FindEdge(part, Id(), shape, edge);
    if (!cell) return status::kRefused;
    // The closing `true` marks the number as an edge's, here and in AddFace below, so that edge 3
    // is not taken for face 3. As for faces, the question comes before NameEdge adds anything.
    const int result = part.Annotations().CanAddFace(annotation, shape, edge, true);
    if (result != status::kOk) return result;
    const FeatureId reference = NameEdge(part, Id(), shape, edge, *cell);
    part.Annotations().AddFace(annotation, {shape, edge, reference, true});
    part.Journal().Record(Id(), [&] {
      return JournalRecord{std::string(ClassName()) + "ANNOTATION",
                           XmlText().Element("ANNOTATION", annotation).Element("EDGE", edge)};
    });
    return result;
  });
}

int CQNRBody::SetVisualData(BodyVisualData data) {
  return Guarded(status::kCallFailed, [&] {
    CCatV5Part* part = Part();
    // Without a part of its own, the handle falls back on the current document. The result stays
    // kRefused unless that document turns out to be a .cgr one; a null document also fails the
    // cast and ends as kRefused.
    CCatiaV5File* document = part ? part : CurrentDocument();
    int result = status::kRefused;
    // A solid of a .cgr document before index 4 has its edges by their own points.
    const auto byIndices = [](const EdgeVisualData& edge) {
      // An edge that has both indices and coordinates does not count, so it passes the check for
      // early releases.
      return !edge.indices.empty() && edge.coordinates.empty();
    };
    // Only a .cgr document takes a body's visual data: a part's display mesh is the export's own
    // (KeepDisplayMesh).
    if (auto* cgr = dynamic_cast<CCatV5CGR*>(document)) {
      const bool isSolid = ClassName() == "CQNRSolidBody";
      // These two refusals leave no trace, and only a sheet's first is journalled, as callers
      // of the journal know it.
      if (!cgr->IsBodyList()) {
        if (!isSolid && !data.vertices.empty() && !data.faces.empty())
          cgr->Journal().Record(status::kRepCollectionMode, [&] { return WriteXmlBodyTess(data); });
        return status::kRepCollectionMode;
      }
      const bool early = !CgrRelease{cgr->ReleaseIndex()}.HasSurfacicReps();
      // One such edge refuses the whole body, before anything is added. Sheets are not held to
      // this.
      if (isSolid && early && std::ranges::any_of(data.edges, byIndices))
        return status::kIndexedEdgesTooEarly;
      // `data` is not moved here, because the journal below still writes it out.
      result = cgr->AddBody(data);
    }
    // Journalled under the result rather than the body's id, and for refusals too, so a call on a
    // part leaves a record with kRefused. A mesh without vertices or without faces leaves none.
    if (document && !data.vertices.empty() && !data.faces.empty())
      document->Journal().Record(result, [&] { return WriteXmlBodyTess(data); });
    return CallTrace(ClassName(), "SetVisualData").Return(result);
  });
}

int CQNRBody::KeepDisplayMesh(BodyVisualData data) {
  return Guarded(status::kCallFailed, [&] {
    CCatV5Part* part = Part();
    if (!part) return status::kRefused;
    const int result = CheckVisualData(data);
    // The mesh is moved only once it has passed the check, and Id() ties it to the body made last.
    if (result == status::kOk) part->AddDisplayMesh(std::move(data), Id());
    return result;
  });
}

int CQNRSheetBody::CreateEntity(std::span<const int> shells, const std::optional<QNRBox>& box,
                                EntityName name) {
  const auto trace = [&](const CallTrace& log) {
    TraceIds(log, "NumberOfShells", shells);
    TraceBody(log, box, name);
  };
  // A missing box becomes a default one for the writer and the journal. The trace reads `box`
  // itself, so it can still tell the two apart and write NullBoundingBox.
  const QNRBox bounds = box.value_or(QNRBox());
  const auto create = [&](CCatV5Part& part) {
    return CSheetBody::CreateEntity(part, shells, bounds, CleanName(name).Text());
  };
  return Create(trace, create,
                [&] { return WriteXmlSheetBody(shells, bounds, CleanName(name).ForJournal()); });
}

// Follows the sheet body's steps with lumps in place of shells. `asVolume` goes to the writer
// alone, so the trace and the journal read the same either way.
int CQNRSolidBody::CreateEntity(std::span<const int> lumps, const std::optional<QNRBox>& box,
                                EntityName name, bool asVolume) {
  const auto trace = [&](const CallTrace& log) {
    TraceIds(log, "NumberOfLumps", lumps);
    TraceBody(log, box, name);
  };
  const QNRBox bounds = box.value_or(QNRBox());
  const auto create = [&](CCatV5Part& part) {
    return CSolidBody::CreateEntity(part, lumps, bounds, CleanName(name).Text(), asVolume);
  };
  return Create(trace, create, [&] { return WriteXmlSolidBody(lumps, bounds, name); });
}

}  // namespace quilmora::writer
