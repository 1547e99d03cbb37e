// part.cpp: the eight containers of a part, those of its views and sets, and where each lies in
// the file.
#include "writer-v5/part/part.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "os/memory.h"
#include "writer-v5/annotation/annotation_storage.h"
#include "writer-v5/annotation/drafting_tables.h"
#include "writer-v5/cgr/cgr_document.h"
#include "writer-v5/cgr/mesh_triangles.h"
#include "writer-v5/cgr/scene_graph.h"
#include "writer-v5/document/feature_stream.h"
#include "writer-v5/document/inferred.h"
#include "writer-v5/document/parameters.h"
#include "writer-v5/document/product_features.h"
#include "writer-v5/document/property_streams.h"
#include "writer-v5/geometry/datum_plane.h"
#include "writer-v5/material/material_catalog.h"
#include "writer-v5/part/attributes.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

// A real part's display mesh is named as the part's root storage is, with the serial one higher.
std::string MeshRootName(Guid root) {
  ++root.serial;
  return root.RootName();
}

// Its stream is made only as it is written, and goes once written: together, a large part's
// streams take as much room as the file.
struct Container {
  std::string_view name;
  std::string_view base;
  Guid id;
  std::function<void(ByteSink&)> write;  // Its stream, a piece at a time.
  std::vector<std::string> flags = {};   // Without flags there are no property sets.
  // In the storage of the container before it, with no property streams of its own.
  bool besidePrevious = false;
  // A stream of the document's own storage, with no storage or property streams of its own.
  bool inDocumentStorage = false;
  // The container that lists it among the compound's, where that is not the compound.
  std::string_view listedBy = {};
  // What its declaration counts, where that is not the containers that it lists.
  std::optional<std::uint64_t> count = {};
};

// A stream of one piece, made when its container is written.
template <class Make>
std::function<void(ByteSink&)> Whole(Make make) {
  return [make = std::move(make)](ByteSink& out) mutable { out.Append(make()); };
}

// Lists of geometric bodies, of which only the third is used.
Bytes ShownBodies(const std::vector<EntityResult>& results, bool defaultPlanes,
                  const DocumentRelease& release) {
  std::vector<int> ids;
  if (defaultPlanes)
    for (const DefaultPlane& plane : kDefaultPlanes) ids.push_back(plane.body);
  for (const EntityResult& result : results)
    if (result.shown) ids.push_back(result.id);
  ByteWriter out;
  out.U32(0);
  out.U32(0);
  out.U32(static_cast<std::uint32_t>(ids.size()));
  for (const int id : ids) out.I32(id);
  if (release.HasFourthBodyList()) out.U32(0);  // Its readers look for a fourth.
  return out.Release();
}

// The features that have a geometric result, each with the mode in which it is shown.
Bytes BrepModes(const std::vector<EntityResult>& results) {
  constexpr int kMode = 15;
  ByteWriter features;
  int count = 0;
  for (const EntityResult& result : results) {
    if (result.isAxisSystem) continue;
    features.I32(result.feature);
    ++count;
  }
  ByteWriter out;
  for (const int word : {2, 0, 2}) out.I32(word);
  if (count == 0) {
    out.Fill(7 * sizeof(std::int32_t));
    return out.Release();
  }
  for (const int word : {1, kMode, 1, -1, 1, -1, 1, kRootId, 1, 0x2A39, count}) out.I32(word);
  out.Raw(features.View());
  out.I32(count);
  for (int i = 0; i < count; ++i) out.I32(kMode);
  return out.Release();
}

Bytes StorageProperty(const Container& container, const DocumentRelease& release) {
  // The product and drafting containers' storages change form with the blocks, a camera
  // container's never does.
  const bool compact =
      container.name == "CATProdCont" || container.name == "CATDrwCont" ? release.HasBlocks()
      : container.name == "CATCameraContainer"                          ? false
                                               : release.HasCompactStorageProperties();
  const bool otherPlatform = container.name == "CATMFBRP" && release.HasOtherNamingPlatform();
  const std::string_view type = container.name == kMaterialContainer ? inferred::kMaterialDataType
                                : container.name == "CATCameraContainer" ? inferred::kCameraDataType
                                                                         : container.name;
  return WriteContainerProperty(container.name, type, container.id, compact,
                                otherPlatform ? 0x4D : ObjectStream::kUsualPlatform);
}

constexpr std::size_t kBlankDisplayMeshSize = 4096;

// The directory states the file's size less a constant of the part's layout: which of the
// annotation, material and camera containers it holds.
std::uint32_t LayoutConstant(bool annotations, bool materials, bool cameras) {
  constexpr std::uint32_t kByLayout[] = {13610, 14948, 12390, 16200, 12390, 18900, 17496, 18900};
  return kByLayout[(annotations ? 1 : 0) | (materials ? 2 : 0) | (cameras ? 4 : 0)];
}

constexpr Rgb kBodyColour{180, 180, 200};  // Of a body shown by its box.

}  // namespace

CCatV5Part::CCatV5Part(const std::string& path, int releaseIndex,
                       const std::optional<ApiRecord>& defaults,
                       const std::optional<Guid>& identity)
    : CCatiaV5File(DocumentKind::kPart, path, releaseIndex, identity),
      tree_(Release(), defaults),
      entities_(releaseIndex),
      displayMesh_{.release = Release().Index(),
                   .surfacicReps = true,
                   .ofPart = true,
                   .rootName = MeshRootName(Ids().root)} {}

int CCatV5Part::FindIdByName(std::string_view name) const {
  const auto found = namedEntities_.find(name);
  return found == namedEntities_.end() ? status::kNameNotFound : found->second;
}

std::variant<std::string, int> CCatV5Part::CheckPublicationName(std::string_view name) const {
  constexpr std::size_t kMaxNameSize = 255;
  if (name.empty() || name.size() > kMaxNameSize) return status::kBadPublicationName;
  std::string clean = SanitizeEntityName(name);
  if (std::ranges::find(publications_, clean, &Publication::name) != publications_.end())
    return status::kBadPublicationName;
  return clean;
}

int CCatV5Part::PublishBody(int body, std::string_view name) {
  if (!tree_.IsBody(body)) return status::kBadPublishedBody;
  std::variant<std::string, int> clean = CheckPublicationName(name);
  if (const int* refused = std::get_if<int>(&clean)) return *refused;
  if (std::ranges::find(publications_, body, &Publication::body) != publications_.end())
    return status::kAlreadyPublished;
  publications_.push_back({.body = body, .name = std::get<std::string>(std::move(clean))});
  return status::kOk;
}

int CCatV5Part::PublishFace(FeatureId shape, int face, std::string_view name,
                            const std::function<FeatureId()>& makeReference) {
  return PublishCell({.shape = shape, .face = face}, name, makeReference);
}

int CCatV5Part::PublishEdge(FeatureId shape, int edge, std::string_view name,
                            const std::function<FeatureId()>& makeReference) {
  return PublishCell({.shape = shape, .edge = edge}, name, makeReference);
}

int CCatV5Part::PublishCell(Publication cell, std::string_view name,
                            const std::function<FeatureId()>& makeReference) {
  std::variant<std::string, int> clean = CheckPublicationName(name);
  if (const int* refused = std::get_if<int>(&clean)) return *refused;
  if (std::ranges::any_of(publications_, [&](const Publication& publication) {
        return publication.shape == cell.shape && publication.face == cell.face &&
               publication.edge == cell.edge;
      }))
    return status::kAlreadyPublished;
  cell.reference = makeReference();
  cell.name = std::get<std::string>(std::move(clean));
  publications_.push_back(std::move(cell));
  return status::kOk;
}

// The part as a product, which is how assemblies see it.
FeatureList CCatV5Part::ProductRoot() const {
  ProductFeatures product(Release(), Ids().productContainer);
  const FeatureId root = product.AddProduct(Name(), Properties());
  product.List()[root].properties.insert(product.List()[root].properties.begin(),
                                         {"FromCATPart", 1});
  const std::uint32_t partCreated = Release().HasBlocks() ? 0x47AFD14B : 0;
  product.AddShape(product.AddBag(root), ExternalRef{0, Ids().partContainer, kRootId, partCreated});
  if (!Properties().addedProperties.empty())
    AddBomProperties(product.List(), Release(), root, Name(), Properties().addedProperties);
  for (const Publication& publication : publications_)
    product.AddPublication(publication.name, publication.reference != 0
                                                 ? publication.reference
                                                 : tree_.BodyFeature(publication.body));
  return std::move(product.List());
}

BoundingSphere CCatV5Part::DisplayMeshSphere() const {
  return cgr::SphereAround(displayMeshes_.Spheres());
}

TriangleSource CCatV5Part::DisplayTriangles() const {
  return [this](const TriangleSink& take) {
    displayMeshes_.ForEach([&](const BodyVisualData& mesh) { GiveMeshTriangles(mesh, take); });
    for (const auto& [body, box] : displayBoxes_)
      if (!meshedBodies_.contains(body)) take(BoxTriangles(box, kBodyColour));
  };
}

// A body's corners are projected once rather than once for each triangle that holds them; a
// mesh too fine for one thread is drawn from its triangles in pieces.
Picture CCatV5Part::DrawPreviewPicture() const {
  if (displayMeshes_.TriangleCount() > kDrawnAsTheyCome)
    return RenderShadedFrom(DisplayTriangles());
  std::vector<CornerTriangle> scratch;
  return RenderShadedMeshes(
      [&](const CornerMeshSink& take) {
        displayMeshes_.ForEach(
            [&](const BodyVisualData& mesh) { GiveCornerMesh(mesh, scratch, take); });
      },
      [this](const TriangleSink& take) {
        for (const auto& [body, box] : displayBoxes_)
          if (!meshedBodies_.contains(body)) take(BoxTriangles(box, kBodyColour));
      });
}

void CCatV5Part::SaveDocument(ByteSink& out) {
  const DocumentRelease& release = Release();
  DocumentLinks links = tree_.Links();
  const Guid& materialId = Ids().containers[8];
  std::optional<Bytes> materials;
  if (!tree_.Materials().empty()) {
    MaterialCatalog catalog(release, materialId);
    for (const auto& [body, material] : tree_.Materials())
      catalog.Add(material, {Ids().partContainer, body});
    materials = catalog.Write(links, Names().material.classes, StreamForm::kShort);
  }
  const std::vector<EntityResult> results = entities_.Results();
  FeatureList features = tree_.Complete(Parameters());
  std::optional<PartAnnotations::Written> annotated;
  if (!annotations_.IsEmpty()) {
    annotated = annotations_.Write(
        features, release, {Ids().containers[9], Ids().partContainer, Ids().containers[7]}, links);
    for (const FeatureId id : annotated->rootFeatures)
      features[kRootId].Append(attribute::kFeatureList, {id});
  }
  std::vector<Container> containers = {
      {"CATProdCont", "CATFeatCont", Ids().productContainer, Whole([&] {
         return WriteFeatureStream(ProductRoot(), release, links, Names().partProduct.classes,
                                   &Names().partProduct.attributes);
       }),
       inferred::ProductContainerFlags()},
      {"CATPrtCont", "CATProdCont", Ids().partContainer, Whole([&] {
         return WriteFeatureStream(features, release, links, *Names().RootTable(1),
                                   &Names().partTypes);
       }),
       inferred::PartContainerFlags(release)},
      {"CGMGeom", "CATContainer", Ids().containers[0],
       [&](ByteSink& stream) {
         entities_.Geometry().SerializeOnce(stream,
                                            {Ids().document.time, Ids().document.ToBytes()});
         // The heap would keep the records' room beside the meshes' container, which follows.
         os::ReturnFreedMemory();
       }},
      {"CATMFBRP", "CATContainer", Ids().containers[1],
       Whole([&] { return entities_.Naming().Serialize(); })},
      {"CATSeeBodyCont", "CATContainer", Ids().containers[2],
       Whole([&] { return ShownBodies(results, tree_.DefaultPlanesShown(), release); }),
       inferred::ShownBodiesFlags(release)},
      {"CATBRepModeContainer", "CATContainer", Ids().containers[3],
       Whole([&] { return BrepModes(results); })},
      {"CATStdCont", "CATContainer", Ids().containers[4],
       Whole([&] { return tree_.Layers().Write(); })},
      {"CATCGRCont", "CATContainer", Ids().containers[5],
       [&](ByteSink& stream) {
         // The preview draws the meshes first, each read back as it is drawn or written.
         FinishPreview();
         // Without a sphere around it the part states no display mesh: a blank page.
         if (!GivenBoundingSphere()) return stream.Append(Bytes(kBlankDisplayMeshSize));
         const BodySource bodies{displayMeshes_.Spheres(),
                                 [&](const auto& visit) { displayMeshes_.ForEach(visit); }};
         for (const Bytes& piece : WriteCgrPieces(displayMesh_, bodies, GivenBoundingSphere()))
           stream.Append(piece);
       }},
  };
  // The groups that a part holds only when it needs them, each with its times in the directory.
  std::vector<const directory_times::GroupTimes*> times(
      std::size(directory_times::kPartContainers));
  for (std::size_t i = 0; i < times.size(); ++i) times[i] = &directory_times::kPartContainers[i];
  if (sets_.Count() > 0) {
    containers.push_back({"CATSelSetsCont", "CATFeatCont", Ids().containers[6], Whole([&] {
                            return WriteFeatureStream(sets_.Features(release, Ids().partContainer),
                                                      release, links, *Names().RootTable(2),
                                                      nullptr, StreamForm::kSelectionSet);
                          })});
    containers.back().inDocumentStorage = true;
    // Declared after the part's own eight, and listed by the part's container.
    containers.back().listedBy = "CATPrtCont";
    times.push_back(&directory_times::kPartSelectionSets);
  }
  if (materials) {
    containers.push_back({kMaterialContainer, "CATFeatCont", materialId,
                          Whole([&] { return std::move(*materials); }),
                          inferred::MaterialContainerFlags()});
    times.push_back(&directory_times::kPartMaterials);
  }
  if (views_.Count() > 0) {
    containers.push_back({"CATCameraContainer", "CATFeatCont", Ids().containers[7], Whole([&] {
                            return WriteFeatureStream(views_.Features(), release, links,
                                                      Names().partViews.classes);
                          }),
                          inferred::CameraContainerFlags()});
    times.push_back(&directory_times::kPartCameras);
  }
  if (annotated) {
    // The storage's containers in their stored order; real files put the annotation catalogue
    // last.
    const auto own = [&](std::size_t place) -> const Guid& { return Ids().containers[9 + place]; };
    containers.push_back({"CATDrwCont", "CATFeatCont", own(0), Whole([&] {
                            return WriteFeatureStream(annotated->drafting, release, links,
                                                      Names().drawing.classes, nullptr,
                                                      StreamForm::kShort);
                          }),
                          DraftingFlags(release)});
    // The drafting objects' storage also holds the drafting standard, the annotation catalogue,
    // the annotations' own geometry and its naming, none of which our annotations fill.
    const auto beside = [&](std::string_view name, std::string_view base, const Guid& id,
                            std::function<void(ByteSink&)> write) {
      containers.push_back({name, base, id, std::move(write), {}, true});
    };
    const auto stream = [&](FeatureList list, NameTable& names) {
      return Whole([&, list = std::move(list), table = &names] {
        return WriteFeatureStream(list, release, links, *table, nullptr, StreamForm::kShort);
      });
    };
    beside("V4AnndCont", "CATFeatCont", own(1),
           stream(DraftingStandard(annotated->fonts), Names().draftingStandard));
    // It counts the drafting objects: those the annotations made and the two that every
    // annotated part has.
    containers.back().count = annotated->objectCounter - 1;
    beside("CATGEO3D", "CATContainer", own(2), [](ByteSink&) {});
    beside("CATDrwDefaultCont", "CATDrwCont", own(3),
           stream(AnnotationCatalogManager(annotated->catalogLinkBase), Names().catalogManager));
    // Written after this block ends: the look-up goes with it by value.
    beside("CGMGeom", "CATContainer", own(4), Whole([&, own] {
             return AnnotationGeometryStream(release, Ids().document.time, own(0));
           }));
    beside("CATMFBRP", "CATContainer", own(5),
           Whole([&] { return AnnotationTailStream(release); }));
    for (int i = 0; i < 6; ++i) times.push_back(&directory_times::kPartAnnotations);
  }

  ContainerDeclaration compound{"CATCompoundCont", "CATContainer", Ids().compound};
  const std::string_view application = "AppliCont";
  std::vector<std::string_view> unlinked{application, compound.name};
  for (const Container& container : containers) {
    // A container kept in another's storage is declared as that one's child.
    auto& siblings =
        container.besidePrevious ? compound.children.back().children : compound.children;
    siblings.push_back({.name = container.name,
                        .base = container.base,
                        .id = container.id,
                        .listedBy = container.listedBy,
                        .count = container.count});
    // The annotation storage's own geometry containers are not listed: the list is the plain
    // part's, whatever else the part holds.
    if (container.base == "CATContainer" && !container.besidePrevious)
      unlinked.push_back(container.name);
  }

  const ContainerFile::Options options{
      LayoutConstant(annotated.has_value(), materials.has_value(), views_.Count() > 0),
      !release.HasBlocks()};
  ContainerFile file =
      BeginFile(out, {application, "CATContainer", Ids().document, {}, {std::move(compound)}},
                annotated ? DraftingStandardTables(release, annotated->fonts) : DataTables{});
  ContainerFile::Entry storage = ContainerFile::kRoot;
  for (std::size_t i = 0; i < containers.size(); ++i) {
    Container& container = containers[i];
    const directory_times::GroupTimes& group = *times[i];
    const std::string name = container.id.StorageName();
    if (container.besidePrevious || container.inDocumentStorage) {
      file.AddStream(container.inDocumentStorage ? kDocumentStorage : storage, "Cont_" + name,
                     group.streams, container.write);
      continue;
    }
    storage = file.AddStorage(kDocumentStorage, name, group.storage);
    file.AddStream(storage, "Cont_" + name, group.streams, container.write);
    file.AddStream(storage, kStoragePropertyName, group.property,
                   StorageProperty(container, release));
    if (!container.flags.empty())
      file.AddStream(storage, kPropertySetsName, group.PropertySets(),
                     WriteProjectFlags(container.flags));
  }
  FinishFile(std::move(file), options, Ids().document, links, unlinked);
}

}  // namespace quilmora::writer
