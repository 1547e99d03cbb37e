// skin_exporter.cpp: makes bodies of the face sheets of one skin, as the body mode asks.
#include "common/parallel.h"
#include "model-v5/entities/part_entities.h"
#include "reader-v5/exporters/body_exporters.h"
#include "reader-v5/kernel/attributes.h"
#include "translation/message_ids.h"

namespace quilmora::reader {

int ExpPsSkin::Export() {
  constexpr int kIndent = 11;
  const Switches& switches = translator_.GetSwitches();
  if (IsVolume() ? switches.solids : switches.surfaces && !Self().HoldsOnlyDatumPlanes())
    translator_.Announce(IsVolume() ? "VOLUME" : "SHEET", Self().GetRecord(), kIndent);
  if (IsVolume() ? switches.solids : switches.surfaces) TraceFaces();
  return v5::kExported;
}

void ExpPsSkin::TraceFaces() {
  if (std::optional<SkinTraces> ahead = translator_.TakeTracedSkin(Self().GetRecord())) {
    tracedFaces_ = std::move(ahead->faces);
    traces_ = std::move(ahead->traces);
    return;
  }
  if (FaceTracer* tracer = translator_.GetFaceTracer())
    if (const std::vector<int>* faces = tracer->FindSkin(Self().GetRecord())) {
      tracer_ = tracer;
      tracedFaces_ = *faces;
      return;
    }
  // Below this many faces the reading costs less than starting and waking the pool, which takes
  // from a tenth of a millisecond to several on a busy machine; a face takes about 13 us.
  constexpr int kFewestFaces = 128;
  const int count = Self().GetMemberCount();
  if (count < kFewestFaces) return;
  // The faces are made here, and each is then read by one thread alone.
  std::vector<std::unique_ptr<v5::CC5Face>> faces;
  std::vector<bool> decoded;
  tracedFaces_.assign(count, v5::kNoValue);
  for (int i = 0; i < count; ++i) {
    faces.push_back(Self().GetFace(i));
    if (!faces.back()) continue;
    tracedFaces_[i] = faces.back()->GetRecord();
    DecodeFaceRecords(Self().GetGeometry(), tracedFaces_[i], decoded);
  }
  traces_.assign(count, std::nullopt);
  ParallelFor(faces.size(), [&](std::size_t i) {
    if (faces[i]) traces_[i] = TraceFace(*faces[i]);
  });
}

bool ExpPsSkin::IsOwnFace(const v5::CC5Face& face) const {
  const int position = face.GetPosition();
  return position >= 0 && position < static_cast<int>(tracedFaces_.size()) &&
         tracedFaces_[position] == face.GetRecord() && face.GetOwnerGroup() == &Self();
}

std::optional<std::string> FaceProducerName(v5::CC5Entity& group) {
  return group.GetTypeCode() == v5::entity_type::kSolidGroup ? group.BuildOwnerFeatureName()
                                                             : group.BuildProducerName();
}

const std::optional<std::string>& ExpPsSkin::GetProducerName(v5::CC5Entity& group) {
  const auto [found, isNew] = producers_.try_emplace(group.GetRecord());
  if (isNew) found->second = FaceProducerName(group);
  return found->second;
}

std::optional<FaceTraces> ExpPsSkin::TakeTraces(const v5::CC5Face& face) {
  if (!IsOwnFace(face)) return std::nullopt;
  return TakeTracesAt(face.GetPosition());
}

std::optional<FaceTraces> ExpPsSkin::TakeTracesAt(int position) {
  if (auto taken = tracesTaken_.extract(position)) return std::move(taken.mapped());
  if (tracer_) return tracer_->Take(Self().GetRecord(), position);
  return std::exchange(traces_[position], std::nullopt);
}

std::optional<SheetAhead> ExpPsSkin::TakeSheetAhead(v5::CC5Face& face, const FaceTraces* traces) {
  if (!IsOwnFace(face)) return std::nullopt;
  const int position = face.GetPosition();
  if (position >= aheadEnd_) {
    // Later faces need what this one does, as they are of the same skin. Each batch wakes the
    // pool two or three times, which on a busy machine may cost a time slice each time; what it
    // holds until its faces are made is a few kilobytes a face.
    constexpr int kAheadFaces = 1024;
    // Fewer do not pay for waking the pool: a face's share takes some 35 us.
    constexpr int kFewestAhead = 32;
    const int end = std::min(position + kAheadFaces, static_cast<int>(tracedFaces_.size()));
    aheadEnd_ = end;
    if (end - position >= kFewestAhead) MakeSheetsAheadFrom(face, traces, end);
  }
  auto ahead = sheetsAhead_.extract(position);
  if (!ahead || !IsStillThere(ahead.mapped())) return std::nullopt;
  return std::move(ahead.mapped());
}

void ExpPsSkin::MakeSheetsAheadFrom(v5::CC5Face& first, const FaceTraces* traces, int end) {
  std::vector<std::unique_ptr<v5::CC5Face>> owned;
  std::vector<v5::CC5Face*> faces{&first};
  std::vector<const FaceTraces*> faceTraces{traces};
  std::vector<int> places{first.GetPosition()};
  std::vector<std::size_t> untraced;
  for (int i = first.GetPosition() + 1; i < end; ++i) {
    std::unique_ptr<v5::CC5Face> face = Self().GetFace(i);
    if (!face || face->GetRecord() != tracedFaces_[i]) continue;
    const FaceTraces* trace = nullptr;
    if (std::optional<FaceTraces> taken = TakeTracesAt(i)) {
      trace = &tracesTaken_.insert_or_assign(i, std::move(*taken)).first->second;
      // As the face's exporter will.
      if (trace->isBoxKnown) face->SetParameterBox(trace->box);
    }
    if (face->IsDatumPlane()) continue;
    if (!trace) untraced.push_back(faces.size());
    faces.push_back(face.get());
    faceTraces.push_back(trace);
    places.push_back(i);
    owned.push_back(std::move(face));
  }
  // The faces that the tracing thread has not reached are read here, on the pool, rather than by
  // the walk for each of its two objects of the face.
  std::vector<FaceTraces> traced(untraced.size());
  if (untraced.size() > 1)
    ParallelFor(untraced.size(),
                [&](std::size_t k) { traced[k] = TraceFace(*faces[untraced[k]]); });
  else
    for (std::size_t k = 0; k < untraced.size(); ++k) traced[k] = TraceFace(*faces[untraced[k]]);
  for (std::size_t k = 0; k < untraced.size(); ++k)
    faceTraces[untraced[k]] =
        &tracesTaken_.insert_or_assign(places[untraced[k]], std::move(traced[k])).first->second;
  std::vector<std::optional<SheetAhead>> made = MakeSheetsAhead(faces, faceTraces);
  for (std::size_t k = 0; k < made.size(); ++k)
    if (made[k]) sheetsAhead_.insert_or_assign(places[k], std::move(*made[k]));
}

void ExpPsSkin::DropSheetsAhead() {
  for (const auto& [place, ahead] : sheetsAhead_) DropSheetAhead(ahead);
  sheetsAhead_.clear();
}

int ExpPsSkin::Complete() {
  // Only a face that was not made leaves one, as when the walk was cancelled.
  DropSheetsAhead();
  auto* group = Enclosing<ExpPsMultiLumpBody>();
  if (translator_.IsCancelled()) return v5::kExported;
  if (!group) {
    for (const LostFace& face : lostFaces_)
      translator_.LogLostFace(Self(), face.record, face.message, "");
    return v5::kExported;
  }
  if (lacksFaces_) group->NoteMissingFaces(lostFaces_);
  if (sheets_.empty()) return v5::kExported;

  Bodies bodies;
  switch (translator_.GetSettings().bodyMode) {
    case ZQM_SEW_FACES:
      bodies = Sew();
      break;
    case ZQM_SEPARATE_SHEETS:
      bodies = KeepSeparate();
      break;
    case ZQM_COMBINE_REGIONS:
      CombineAsRegions();
      break;
  }
  if (auto* body = Enclosing<ExpPsBody>()) {
    for (const PK_BODY_t lump : bodies) MarkOriginatedFromSolid(lump);
    body->AddSkin(std::move(bodies));
  } else {
    group->Add(bodies, /*fromSolid=*/false);
  }
  return v5::kExported;
}

Bodies ExpPsSkin::Sew() {
  const ReaderSettings& settings = translator_.GetSettings();
  if (!translator_.HasSelectionTree())
    translator_.GetHost().messenger.Status(IsVolume() ? "Creating volume..." : "Creating sheet...");
  // To a host that wants no solids, a closed surface is still a surface.
  const bool mayClose = translator_.GetSwitches().solids && !settings.keepClosedSheets;
  const PK_BODY_sewing_type_t type = IsVolume() ? PK_BODY_sewing_solid
                                     : mayClose ? PK_BODY_sewing_any
                                                : PK_BODY_sewing_sheet;
  const Bodies bodies = SewFaces(sheets_, curves_,
                                 {.tolerance = translator_.GetTolerance(),
                                  .type = type,
                                  .facesAreMissing = lacksFaces_,
                                  .knitFirst = settings.knitBeforeSewing,
                                  .check = settings.checkSewnBodies,
                                  .repair = settings.repair});
  const std::optional<Rgb> colour =
      translator_.IsColourOutputOn() ? AppearanceOf(*Self().GetOwnerGroup()).colour : std::nullopt;
  for (const PK_BODY_t body : bodies) {
    TidyExportedBody(body, translator_.GetTidyOptions());
    if (colour) SetColourAttribute(body, *colour);
  }
  return bodies;
}

Bodies ExpPsSkin::KeepSeparate() {
  for (const PK_BODY_t sheet : sheets_) TidyExportedBody(sheet, translator_.GetTidyOptions());
  return sheets_;
}

void ExpPsSkin::CombineAsRegions() {
  const std::string name = translator_.GetPartName() + "_REGIONS";
  const PK_BODY_t body = CombineRegions(sheets_);
  if (body) SetNameAttribute(body, name);
  if (body && IsVolume()) MarkOriginatedFromSolid(body);
  const bool added = body && translator_.AddBody(body, name);
  if (!added)
    translator_.LogEntityMessage(IsVolume() ? *Self().GetOwnerGroup() : Self(),
                                 message::kNoRegions);
  translator_.GetCounters()[IsVolume() ? Slot::kSolids : Slot::kSheets].Count(added);
}

}  // namespace quilmora::reader
