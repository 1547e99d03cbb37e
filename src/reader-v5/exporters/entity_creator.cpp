// entity_creator.cpp: which exporter each type of entity gets, and behind which switch.
#include "reader-v5/exporters/entity_creator.h"

#include "reader-v5/exporters/body_exporters.h"
#include "reader-v5/exporters/face_exporter.h"
#include "reader-v5/exporters/wireframe_exporters.h"

namespace quilmora::reader {

std::unique_ptr<v5::CC5ExportEntity> ExpPsEntityCreator::CreateExporter(int typeCode) {
  using namespace v5::entity_type;
  if (translator_.IsCancelled()) return nullptr;
  const Switches& on = translator_.GetSwitches();

  // Whatever a face becomes, its exporter decides: it also spares the walk of the loops.
  if (IsFace(typeCode)) return MakeIf<ExpPsFace>(true);
  if (IsPoint(typeCode)) return MakeIf<ExpPsPoint>(on.points);
  if (const CurveKind* kind = FindCurveKind(typeCode))
    return MakeIf<ExpPsCurve>(on.*kind->gate, *kind);
  switch (typeCode) {
    case kSurfaceGroup:
      return MakeIf<ExpPsMultiLumpBody>(on.surfaces);
    case kSolidGroup:
      return MakeIf<ExpPsMultiLumpBody>(on.solids);
    case kCompoundGroup:
      return MakeIf<ExpPsMultiLumpBody>(on.solids || on.surfaces);
    case kBody:
      return MakeIf<ExpPsBody>(on.solids || on.edgeCurves);
    case kSkin:
      return MakeIf<ExpPsSkin>(on.surfaces && translator_.IsLayerPassing());
    case kCompositeCurve:
      return MakeIf<ExpPsCompositeCurve>(on.compositeCurves);
    case kCloud:
      return MakeIf<ExpPsCloud>(on.points);
    case kCloudBody:
      return MakeIf<ExpPsCloud>(on.points || on.surfaces);
    case kAxis:
      return MakeIf<ExpPsAxis>(true);
    default:
      return nullptr;
  }
}

}  // namespace quilmora::reader
