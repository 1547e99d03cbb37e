// dispatch.cpp: one table of the containers, with the options under which each is read.
#include "model-v5/container/dispatch.h"

#include <algorithm>

#include "model-v5/records/geometry_release.h"

namespace quilmora::v5 {
namespace {

using Options = const C5OpenOptions&;

// Older documents offer nothing but their geometry.
constexpr int kFirstLevelWithSpec = 8;

// `wanted` is a plain function pointer, so a lambda in the table must capture nothing.
// `firstLevel` is the lowest geometry level at which the row applies.
struct Route {
  std::string_view name;
  ContainerKind kind;
  bool (*wanted)(Options);
  int firstLevel = kFirstLevelWithSpec;
  // The specification tree that it holds in a part, if any.
  std::optional<SpecContainer> tree = std::nullopt;
};

constexpr bool Always(Options) { return true; }
constexpr bool WithSpec(Options o) { return o.readSpec; }
constexpr bool WithAnnotations(Options o) { return o.readAnnotations; }

// A name may stand here once only, since lookups stop at the first match. The order of the rows
// has no effect on the order of reading. Where no geometry has set a level, the level is 0 and
// only "CATSeeBodyCont", with its `firstLevel` of 0, gets through.
constexpr Route kRoutes[] = {
    {"CATSeeBodyCont", ContainerKind::kSeeBody, Always, 0},
    {"CATMFBRP", ContainerKind::kBrepNaming, WithSpec},
    {"CATPrtCont", ContainerKind::kPart, WithSpec, kFirstLevelWithSpec, SpecContainer::kPart},
    {"CATMaterialCont", ContainerKind::kMaterial,
     [](Options o) { return o.readSpec && o.readMaterials; }, kFirstLevelWithSpec,
     SpecContainer::kMaterial},
    {"CATDrwCont", ContainerKind::kDrawing, WithAnnotations, kFirstLevelWithSpec,
     SpecContainer::kDrawing},
    {"CATTTRSCont", ContainerKind::kTolerancing, WithAnnotations, kFirstLevelWithSpec,
     SpecContainer::kTolerancing},
    {"CATProdCont", ContainerKind::kProduct, Always, kFirstLevelWithSpec,
     SpecContainer::kProductDocument},
    {"CATStdCont", ContainerKind::kStandard, WithSpec},
    {"CATCGRCont", ContainerKind::kCgr,
     [](Options o) { return (o.readVisu && o.readGeometry) || o.IsVisuOnly(); }},
    {"contmeasure", ContainerKind::kMeasure, WithSpec, kFirstLevelWithSpec,
     SpecContainer::kMeasure},
    {"CATTechnoResultContainer", ContainerKind::kTechnoResult, WithSpec, kFirstLevelWithSpec,
     SpecContainer::kTechnoResult},
    {"CATCameraContainer", ContainerKind::kCamera, WithSpec, kFirstLevelWithSpec,
     SpecContainer::kCamera},
    {"CATSelSetsCont", ContainerKind::kSelectionSets,
     [](Options o) { return o.readSpec && o.readSelectionSets; }, kFirstLevelWithSpec,
     SpecContainer::kSelectionSets},
    {"CATXDocLinkCont", ContainerKind::kDocLink, WithSpec, kFirstLevelWithSpec,
     SpecContainer::kDocumentLink},
};

void ReadAllNamed(const C5File& file, std::string_view name, ContainerKind kind,
                  C5ContainerReader& reader) {
  // Containers may share a name, and each is handed over in file order. Entries of size 0 are
  // passed over here, so that empty bytes reaching the reader still mean damage.
  for (const C5ContainerEntry& entry : file.GetContainers())
    if (entry.name == name && entry.size > 0) reader.Read(kind, file.ReadContainer(&entry));
}

// The geometry and the display mesh are most of a large part's file, and are read where they lie.
void ReadAllInPlace(const C5File& file, std::string_view name, ContainerKind kind,
                    C5ContainerReader& reader) {
  for (const C5ContainerEntry& entry : file.GetContainers())
    if (entry.name == name && entry.size > 0) reader.ReadInPlace(kind, file.ViewContainer(&entry));
}

void AttachDocumentProperties(const C5File& file, C5ContainerReader& reader) {
  // `substr(1)` drops a leading marker without looking at it. It throws on an empty name, so the
  // test for emptiness must come first.
  for (const C5FileDirectoryRow& row : file.GetStreams())
    if (row.size > 0 && !row.name.empty() && row.name.substr(1) == "CATDocumentProperty")
      reader.Read(ContainerKind::kDocumentProperty, file.ReadStream(&row));
}

bool HasBlankMesh(const C5File& file) {
  const C5StreamBytes mesh = file.ViewContainer(file.FindContainer("CATCGRCont"));
  // `all_of` is true of an empty range, so without the first test a document with no mesh would
  // count as having a blank one. The scan ends at the first byte that is not 0.
  return !mesh.IsEmpty() &&
         std::ranges::all_of(mesh.View(), [](std::uint8_t byte) { return byte == 0; });
}

void ReadEverything(const C5File& file, Options options, C5ContainerReader& reader) {
  // The geometry must go first: until the reader has it, GetRelease() gives 0, and nearly every
  // route would be refused.
  ReadAllInPlace(file, "CGMGeom", ContainerKind::kGeometry, reader);
  const int level = reader.GetRelease();
  // This copy only puts a question to the routes: would they be wanted if the specification were
  // asked for?
  C5OpenOptions withTree = options;
  withTree.readSpec = true;
  // HasBlankMesh may scan the whole mesh, so the cheap tests stand before it.
  const bool needsTree = MayHaveBlankMesh(level) && options.readVisu && HasBlankMesh(file);

  for (const C5ContainerEntry& entry : file.GetContainers()) {
    const Route* route = std::ranges::find(kRoutes, entry.name, &Route::name);
    // "CGMGeom" has no route, which keeps the geometry from being read a second time here.
    if (route == std::end(kRoutes) || entry.size == 0 || level < route->firstLevel) continue;
    // With a blank mesh and `readSpec` off, "CATPrtCont" is still read, because `withTree`
    // satisfies WithSpec. "CATMaterialCont" still needs `readMaterials`, and "CATDrwCont" still
    // needs `readAnnotations`.
    if (!route->wanted(options) && !(needsTree && route->wanted(withTree))) continue;
    reader.ReadInPlace(route->kind, file.ViewContainer(&entry));
  }
}

}  // namespace

std::optional<SpecContainer> C5PartTreeOfContainer(std::string_view name) {
  const Route* route = std::ranges::find(kRoutes, name, &Route::name);
  // The result is the same for an unknown name and for a known container without a tree, such as
  // "CATMFBRP".
  return route != std::end(kRoutes) ? route->tree : std::nullopt;
}

void C5FileLoadPart(const C5File& file, const C5OpenOptions& options, C5ContainerReader& reader,
                    LoadMode mode) {
  // The properties go ahead of every container, so the reader already has them when the containers
  // arrive. Drawing mode takes them whatever the options say.
  if (options.readAnnotations || options.readMaterials || options.readSpec ||
      mode == LoadMode::kDrawingOnly)
    AttachDocumentProperties(file, reader);

  // The product and drawing modes consult neither the options nor the level: naming the mode is
  // request enough.
  switch (mode) {
    case LoadMode::kEverything:
      return ReadEverything(file, options, reader);
    case LoadMode::kProductOnly:
      return ReadAllNamed(file, "CATProdCont", ContainerKind::kProduct, reader);
    case LoadMode::kDrawingOnly:
      return ReadAllNamed(file, "CATDrwCont", ContainerKind::kDrawing, reader);
    case LoadMode::kPropertiesOnly:
      return;
  }
}

}  // namespace quilmora::v5
