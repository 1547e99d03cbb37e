// face_handles.cpp: the trace lines, the writer and the journal record of each handle.
#include "writer-v5/api/face_handles.h"

#include "common/guarded.h"
#include "writer-v5/api/handle_support.h"
#include "writer-v5/entities/shell_assembly.h"
#include "writer-v5/entities/shell_split.h"
#include "writer-v5/entities/topology.h"

namespace quilmora::writer {
namespace {

// Both shell creators trace their faces through here. The count goes out first, so an empty list
// still leaves its 0.
void TraceFaces(const CallTrace& log, std::span<const OrientedId> faces) {
  log.Argument("NumberOfFaces", faces.size());
  for (const OrientedId& face : faces) log.Columns(face.id, face.forward);
}

// Sets one of the looks of the pending face, if that is the part's latest entity.
template <class Value>
int StyleLatestFace(CCatV5Part& part, std::optional<Value> FaceStyle::*look, const Value& value,
                    const std::string& tag) {
  // The id comes from the part and not from the handle, so a call through an earlier face's handle
  // styles the latest face. Find gives null when the latest entity is of another type, as when a
  // surface was made after the face, and the answer is then kFaceNotLatest.
  const int id = part.Entities().Geometry().LastId();
  auto* face = part.Entities().Find<QNRGEOMFace>(id);
  if (face == nullptr) return status::kFaceNotLatest;
  // The journal gets the call before the look is tested, and the first value stays: after red and
  // then blue the face is red, yet both calls are recorded and both return kOk.
  part.Journal().WriteXmlEntity(id, {"CQNRFace" + tag, XmlText().Element(tag, value)});
  if (!(face->style.*look)) face->style.*look = value;
  return status::kOk;
}

}  // namespace

int CQNRLoop::CreateEntity(std::span<const OrientedId> pcurves, bool isOuter) {
  const auto trace = [&](const CallTrace& log) {
    log.Argument("NumberOfPCurves", pcurves.size());
    for (const OrientedId& pcurve : pcurves) log.Row(pcurve.id, pcurve.forward);
    log.Argument("LoopFlag", isOuter);
  };
  // The callables hold the parameters by reference, so Create must be done with them before this
  // method returns.
  return Create(trace, Writer<PendingLoop>(pcurves, isOuter),
                [&] { return WriteXmlLoop(pcurves, isOuter); });
}

int CQNRLoop::CreateEntityOldMethod(std::span<const LoopElement> elements, int surface,
                                    bool orientation, bool isOuter) {
  const auto trace = [&](const CallTrace& log) {
    log.Argument("NumberOfEdges", elements.size());
    for (const LoopElement& element : elements)
      log.Row(element.pcurve, element.edge, element.firstSense, element.secondSense);
    log.Argument("SurfaceID", surface).Argument("OrientationOfLoop", orientation);
    log.Argument("LoopFlag", isOuter);
  };
  // The null stands where CreateEntity passes its XML writer, so this call supplies no XML for the
  // loop.
  return Create(trace, Writer<CLoop>(elements, surface, orientation, isOuter), nullptr,
                "CreateEntity--OldMethod");
}

int CQNRFace::CreateEntity(std::span<const int> loops, bool orientation) {
  const auto trace = [&](const CallTrace& log) {
    TraceIds(log, "NumberOfLoops", loops);
    log.Argument("OrientationOfFace", orientation);
  };
  return Create(trace, Writer<QNRGEOMFace>(loops, orientation),
                [&] { return WriteXmlFace(loops, orientation); });
}

int CQNRFace::CreateEntityOldMethod(int surface, std::span<const int> loops, bool orientation) {
  const auto trace = [&](const CallTrace& log) {
    TraceIds(log.Argument("SurfID", surface), "NumberOfLoops", loops);
    log.Argument("OrientationOfFace", orientation);
  };
  // A CFace is written only on the older topology path. Otherwise the call ends with kRefused
  // before CFace is reached.
  const auto create = [&](CCatV5Part& part) {
    if (!part.Entities().olderTopologyPath) return status::kRefused;
    return CFace::CreateEntity(part.Entities(), surface, loops, orientation);
  };
  return Create(trace, create, nullptr, "CreateEntity--OldMethod");
}

// The part's path decides which face is coloured: on the older one the CFace with this handle's
// own id, otherwise the pending face that is the part's latest entity. Only the latter is
// journalled here.
int CQNRFace::SetColor(const QNRColor& color) {
  return Guarded(status::kCallFailed, [&] {
    CCatV5Part* part = Part();
    if (part == nullptr) return status::kRefused;
    const CallTrace trace(ClassName(), "SetColor");
    trace.Argument("Color", color);
    if (!color.IsValid()) return trace.Return(status::kBadColor);
    if (!part->Entities().olderTopologyPath)
      return trace.Return(StyleLatestFace(*part, &FaceStyle::color, color, "COLOR"));

    auto* face = part->Entities().Find<CFace>(Id());
    if (face == nullptr) return trace.Return(status::kRefused);
    // As in StyleLatestFace, the first colour stays and a later call still returns kOk.
    if (!face->style.color) face->style.color = color;
    return trace.Return(status::kOk);
  });
}

int CQNRFace::SetTransparency(int transparency) {
  return Guarded(status::kCallFailed, [&] {
    CCatV5Part* part = Part();
    if (part == nullptr) return status::kRefused;
    const CallTrace trace(ClassName(), "SetTransparency");
    // The path is tested before the value, so on the older path an out-of-range transparency also
    // gives kRefused and not kBadTransparency.
    if (part->Entities().olderTopologyPath) return trace.Return(status::kRefused);
    if (!IsByte(transparency)) return trace.Return(status::kBadTransparency);
    return trace.Return(
        StyleLatestFace(*part, &FaceStyle::transparency, transparency, "Transparency"));
  });
}

int CQNRShell::CreateEntity(std::span<const OrientedId> faces, bool isSolid) {
  const auto trace = [&](const CallTrace& log) {
    TraceFaces(log, faces);
    log.Argument("SolidFlag", isSolid);
  };
  // CreateShellOrSheets needs the whole part, while Writer would pass on only its entity store,
  // hence the lambda.
  return Create(
      trace, [&](CCatV5Part& part) { return CreateShellOrSheets(part, faces, isSolid); },
      [&] { return WriteXmlShell(faces, isSolid); });
}

int CQNRShell::CreateEntityOldMethod(std::span<const OrientedId> faces) {
  const auto create = [&](CCatV5Part& part) {
    EntityStore& store = part.Entities();
    if (!store.olderTopologyPath) return status::kRefused;
    const int shell = CShell::CreateEntity(store, faces, false);
    // Only a positive id sets the mark; a negative status goes back to the caller with the mark as
    // it was.
    if (shell > 0) store.SetMark();
    return shell;
  };
  return Create([&](const CallTrace& log) { TraceFaces(log, faces); }, create, nullptr,
                "CreateEntityOldMethod");
}

}  // namespace quilmora::writer
