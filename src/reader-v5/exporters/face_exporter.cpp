// face_exporter.cpp: decides what becomes of a face: a sheet, wires, or a reference plane.
#include "reader-v5/exporters/face_exporter.h"

#include "model-v5/entities/analytic_surfaces.h"
#include "model-v5/entities/loop.h"
#include "model-v5/entities/part_entities.h"
#include "reader-v5/exporters/body_exporters.h"
#include "reader-v5/geometry/face_trimming.h"
#include "reader-v5/geometry/kernel_curves.h"
#include "reader-v5/kernel/attributes.h"
#include "translation/message_ids.h"

namespace quilmora::reader {
namespace {

using namespace v5::entity_type;

// Null for a face of a sheet.
v5::CC5Entity* BodyOf(const v5::CC5Face& face) {
  // Only the direct owner is looked at: a face whose skin belongs straight to a group has no body
  // here.
  const v5::CC5Entity* skin = face.GetOwnerGroup();
  return skin && skin->IsOwnedBy(kBody) ? skin->GetOwnerGroup() : nullptr;
}

// The first of the face's owners that is a group.
v5::CC5Entity* ProducerOf(v5::CC5Face& face) {
  // The climb passes over skins and bodies on the way, and ends in null if no owner is a group.
  v5::CC5Entity* group = face.GetOwnerGroup();
  while (group && !IsGroup(group->GetTypeCode())) group = group->GetOwnerGroup();
  return group;
}

std::optional<std::string> ProducerName(v5::CC5Face& face) {
  v5::CC5Entity* group = ProducerOf(face);
  if (!group) return std::nullopt;
  return FaceProducerName(*group);
}

}  // namespace

int ExpPsFace::Export() {
  // Taken now and kept in the exporter, because Complete passes a pointer to these traces on to
  // MakeSheet.
  if (auto* skin = Enclosing<ExpPsSkin>()) traces_ = skin->TakeTraces(Self());
  if (traces_ && traces_->isBoxKnown) Self().SetParameterBox(traces_->box);
  if (!Self().IsDatumPlane()) {
    const v5::CC5Callback& walk = Self().GetPart().GetCallback();
    translator_.GetHost().messenger.Status("Face", walk.GetDone() + 1, walk.GetTotal());
  }
  // The loops need no walk of their own: Complete reads them from the face where it wants edge
  // wires.
  return v5::kNotExported;
}

int ExpPsFace::Complete() {
  if (translator_.IsCancelled()) return v5::kExported;
  // Datum planes come before the layer test, so they are recorded even from a layer that was not
  // selected.
  if (Self().IsDatumPlane()) {
    RecordReferencePlane();
    return v5::kExported;
  }
  const Switches& switches = translator_.GetSwitches();
  if (!translator_.IsLayerPassing()) return v5::kExported;
  // Wires need no skin exporter, so they go out even where the switches for solids and surfaces
  // leave the face without a sheet.
  if (switches.edgeCurves) ExportEdgeWires();
  auto* skin = Enclosing<ExpPsSkin>();
  // The surface switch can be on merely because the enclosing body forced it, so a face of a body
  // is judged by the solid switch instead.
  if (!skin || !(BodyOf(Self()) ? switches.solids : switches.surfaces)) return v5::kExported;

  const ReaderSettings& settings = translator_.GetSettings();
  const FaceTraces* traces = traces_ ? &*traces_ : nullptr;
  const auto [outcome, sheet, fault] = MakeSheet(
      Self(), {.check = settings.checkFaces, .repair = settings.repair}, skin->GetCurveMap(),
      traces, skin->TakeSheetAhead(Self(), traces), &translator_.GetHost().messenger);
  if (sheet) {
    // One face may yield a sheet of several kernel faces, and each gets the attributes. This is
    // done before the skin receives the sheet for sewing.
    for (const PK_FACE_t face : AskList(PK_BODY_ask_faces, sheet)) SetAttributes(face);
    skin->AddSheet(sheet);
  } else if (outcome != FaceSheet::Outcome::kNoArea) {
    // A face without area gets here in neither branch: it adds no sheet, but is not reported as
    // lost either.
    const bool noSurface = outcome == FaceSheet::Outcome::kNoSurface;
    skin->NoteMissingFace({Self().GetRecord(), noSurface ? message::kNoSurface : message::kNoFace});
  }
  return v5::kExported;
}

void ExpPsFace::RecordReferencePlane() {
  const auto* plane = dynamic_cast<const v5::CC5Plane*>(Self().GetSurface());
  // Nothing is gathered if the host has no callback for planes, or if the surface is not a plane.
  if (!plane || !translator_.GetHost().referenceCallbacks.planes) return;
  const Transform& frame = plane->GetData().frame;
  translator_.GetReferences().planes.Add({frame.origin, frame.x, frame.y}, Self().IsShown(),
                                         ProducerName(Self()).value_or(""));
}

// Goes through the edges of each loop and turns them into wire bodies. Missing loops and edges are
// skipped without a message; an edge whose curve or wire fails is counted and logged.
void ExpPsFace::ExportEdgeWires() {
  for (int loopIndex = 0; loopIndex < Self().GetLoopCount(); ++loopIndex) {
    const std::unique_ptr<v5::CC5Loop> loop = Self().GetLoop(loopIndex);
    for (int i = 0; loop && i < loop->GetEdgeCount(); ++i) {
      const std::unique_ptr<v5::CC5CurveSegment> edge = loop->GetEdge(i);
      // The claim is by the edge's record, so an edge reached again through a neighbouring face
      // gives no second wire. It is made before the curve, so a failed edge is not tried again.
      if (!edge || !translator_.ClaimEdgeWire(edge->GetRecord())) continue;
      const std::optional<KernelCurve> curve = MakeKernelCurve(*edge);
      const bool added =
          curve && translator_.AddWireBody(MakeWireBody(*curve), {.shown = Self().IsShown()});
      translator_.GetCounters()[Slot::kEdgeWires].Count(added);
      if (!added) {
        translator_.LogEntityMessage(*edge, message::kNoCurve);
      } else if (!translator_.GetSwitches().solids && !translator_.GetSwitches().surfaces) {
        translator_.Announce("EDGEWIRE", translator_.GetBodies().back());
      }
    }
  }
}

void ExpPsFace::SetAttributes(PK_FACE_t face) {
  const ReaderSettings& settings = translator_.GetSettings();
  v5::CC5Entity* body = BodyOf(Self());
  // Inside a body the body's visibility counts, not that of the face.
  const bool shown = body ? body->IsShown() : Self().IsShown();
  // The layer is -1 for a face outside a body, or where face layers are not asked for.
  SetLayerAttribute(face, body && settings.faceLayers ? body->GetLayer() : -1, shown);

  const int transparency = translator_.IsPartOpaque() ? 0 : Self().GetTransparency().value_or(0);
  // A sewn body is tagged as hidden once, by its group.
  std::string name = AppearanceTag(!shown && settings.bodyMode != ZQM_SEW_FACES, transparency);
  // The faces of a skin mostly share their group, whose name is found once.
  v5::CC5Entity* group = ProducerOf(Self());
  auto* skin = Enclosing<ExpPsSkin>();
  const std::optional<std::string> producer = !group ? std::nullopt
                                              : skin && group->GetRecord() != v5::kNoValue
                                                  ? skin->GetProducerName(*group)
                                                  : ProducerName(Self());
  // The tag comes first and may be empty: a producer called Rib then gives "-Rib". Without a tag
  // or a producer the face gets no name.
  if (producer) name += "-" + *producer;
  if (!name.empty()) SetNameText(face, name);

  if (!translator_.IsColourOutputOn()) return;
  // Here the face's own visibility decides, unlike above: a hidden face takes its alias colour
  // even in a body that is shown. A face without a colour is left without the attribute.
  if (const std::optional<Rgb> colour =
          Self().IsShown() ? Self().GetColor() : Self().GetColorAlias())
    SetColourAttribute(face, *colour);
}

}  // namespace quilmora::reader
