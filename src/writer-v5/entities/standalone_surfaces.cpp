// standalone_surfaces.cpp: datum planes, and sheets of one face over a surface's whole range.
#include "writer-v5/entities/standalone_surfaces.h"

#include "writer-v5/entities/bodies.h"
#include "writer-v5/entities/edge_curves.h"
#include "writer-v5/entities/shell_assembly.h"
#include "writer-v5/entities/shell_split.h"
#include "writer-v5/geometry/datum_plane.h"
#include "writer-v5/part/part.h"

namespace quilmora::writer {
int CreateDatumPlane(CCatV5Part& part, const PlaneFrame& plane, std::string_view name) {
  // The feature comes first, since the plane's records need its number.
  const ShapeFeature shape = part.Tree().AddWire(WireKind::kPlane, name);
  EntityStore& store = part.Entities();
  const int body = AddDatumPlane(store.Geometry(), store.Naming(), plane, shape.feature);
  // Entered with Register, so a shell that is refused later does not take the plane with it.
  return RegisterResult<FeatureEntity>(store, body, shape);
}

int CreateStandaloneSheet(CCatV5Part& part, int surface, const SurfaceBorder& border,
                          std::string_view name) {
  EntityStore& store = part.Entities();
  std::vector<OrientedId> pcurves;
  for (const auto& [line, forward] : border.sides)
    pcurves.push_back({CEdgeLine::CreateEntity(store, surface, line), forward});
  // Gives each side an edge curve over the limits of its line. This must precede the loop, which
  // refuses a p-curve that is on no edge curve.
  for (std::size_t i = 0; i < pcurves.size(); ++i)
    AddBorderCurve(store, {pcurves[i].id, border.sides[i].line.limits});

  // The loop and the face are not tested here. A refused loop leads to a refused face, which
  // CreateShellOrSheets reports as kNotAFace.
  const int loop = PendingLoop::CreateEntity(store, pcurves, true);
  const OrientedId face{QNRGEOMFace::CreateEntity(store, {&loop, 1}, border.orientation),
                        border.orientation};
  const int shell = CreateShellOrSheets(part, {&face, 1}, false);
  // `name` is used only if the shell was made in one piece; sheets from a split get generated
  // names.
  return shell < 0 ? shell : CSheetBody::CreateEntity(part, {&shell, 1}, {}, name);
}

}  // namespace quilmora::writer
