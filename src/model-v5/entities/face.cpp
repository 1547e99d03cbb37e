// face.cpp: a face's surface, loops, extent and sense.
#include "model-v5/entities/face.h"

#include "model-v5/entities/part_entities.h"
#include "model-v5/records/topology_records.h"

namespace quilmora::v5 {

// Reads a face from its links, where link 0 is the surface and the later ones are the loops. The
// surface and the parameter box are made on first use and kept. The box comes from the outer loop,
// and the limits, the validity test and the walk of the loops all depend on it. Export walks the
// surface and then the loops, between the two passes of the face's own exporter.
CC5Surface* CC5Face::GetSurface() {
  // The optional holds a pointer, so a surface that could not be made is remembered as null and
  // not tried again.
  if (!surface_)
    surface_ = C5CreateSurfaceEntity(GetPart(), GetGeometry().GetLink(GetRecord(), 0), this);
  return surface_->get();
}

int CC5Face::GetSurfaceType() { return GetSurface() ? GetSurface()->GetGeometricType() : kNoValue; }

int CC5Face::GetLoopCount() const { return GetGeometry().GetLinkCount(GetRecord()) - 1; }

std::unique_ptr<CC5Loop> CC5Face::GetLoop(int index) {
  if (index < 0 || index >= GetLoopCount()) return nullptr;
  const int record = GetGeometry().GetLink(GetRecord(), index + 1);
  const auto* data = GetGeometry().Get<LoopRecord>(record);
  if (data == nullptr) return nullptr;
  // Sized for all loops at once, because each loop is given its own element to fill, and a later
  // resize could move the elements away from loops already made.
  if (loopEnds_.empty()) loopEnds_.resize(GetLoopCount());
  return Adopt(std::make_unique<CC5Loop>(GetPart(), record, this, *data, loopEnds_[index]));
}

std::optional<UvBox> CC5Face::GetParameterBox() {
  if (isMeasured_) return box_;
  // Set first: asked again while it is measured, or after a measure that threw, it has none.
  isMeasured_ = true;
  box_ = GetPart().MeasureFaceBox(GetRecord(), [&]() -> std::optional<UvBox> {
    const std::unique_ptr<CC5Loop> outer = GetLoop(0);
    std::optional<UvBox> box = outer ? outer->GetUVBox() : std::nullopt;
    // An empty u range counts as no box, so callers need only test the optional.
    return box && !box->u.IsEmpty() ? box : std::nullopt;
  });
  return box_;
}

std::optional<UvBox> CC5Face::GetLimits() {
  if (GetSurface() == nullptr) return {};
  if (GetPart().GetSettings().useStoredSurfaceBox && GetParameterBox()) return box_;
  return GetSurface()->GetLimits();
}

const poly::PatchBlock* CC5Face::ToPolyBlock(std::optional<UvBox> box) {
  return GetSurface() ? GetSurface()->ToPolyBlock(box ? box : GetLimits()) : nullptr;
}

std::optional<bool> CC5Face::IsReversedInSkin() const {
  if (!IsOwnedBy(entity_type::kSkin)) return {};
  const int skin = GetOwnerGroup()->GetRecord();
  const std::span<const int> faces = GetGeometry().GetLinks(skin);
  const auto* shell = GetGeometry().Get<ShellRecord>(skin);
  // A face that is not among the links gets the position faces.size(), which the bound check below
  // refuses.
  const std::size_t position =
      position_ >= 0 ? position_ : std::ranges::find(faces, GetRecord()) - faces.begin();
  if (shell == nullptr || position >= std::min(faces.size(), shell->senses.size())) return {};
  return shell->senses[position] == -1;
}

bool CC5Face::IsDatumPlane() {
  const bool isInSolid = GetOwnerGroup() && GetOwnerGroup()->IsOwnedBy(entity_type::kBody);
  // A face whose boundary cannot be read is not valid either, but that is a loss.
  return GetTypeCode() == entity_type::FaceOf(record_type::kPlane) && !isInSolid && !IsValid() &&
         GetParameterBox();
}

bool CC5Face::IsValid() {
  // Datum planes: two more bits may be set.
  constexpr unsigned kDatumFlags = 0x83, kIgnoredFlags = 0x50;
  constexpr double kUnbounded = 1999999;
  const C5GeomRecord* record = GetGeometry().GetRecord(GetRecord());
  // The ignored bits are cleared before comparing, so 0x83, 0x93, 0xC3 and 0xD3 all match, but
  // 0x81 does not.
  if (record == nullptr || (record->flags & ~kIgnoredFlags) == kDatumFlags) return false;
  const std::optional<UvBox> box = GetParameterBox();
  // One bounded direction is enough: 10 by 2000000 is valid, 2000000 by 2000000 is not.
  return box && (box->u.Length() < kUnbounded || box->v.Length() < kUnbounded);
}

int CC5Face::Export() {
  int surfaceResult = kExported;
  const int result = ExportAround([&] {
    CC5Surface* surface = GetSurface();
    // The loss is reported but the walk goes on: a surface without a box is still exported, and
    // IsValid then skips the loops.
    if (surface == nullptr || !GetParameterBox()) GetPart().ReportLost(GetRecord(), *this);
    if (surface != nullptr && surface->GetExportEntity() != nullptr)
      surfaceResult = surface->Export();
    int last = kExported;
    if (surfaceResult == kExported && IsValid())
      for (int i = 0; i < GetLoopCount(); ++i) last = ExportMember(GetLoop(i), i + 1);
    return last;
  });
  // A surface that fails decides the result, even when both passes of the face's exporter succeed.
  return surfaceResult == kExported ? result : surfaceResult;
}

CC5OffsetFace::BaseSurface CC5OffsetFace::GetBaseSurface() {
  constexpr int kMaxOffsets = 256;  // Ends a cycle.
  BaseSurface base;
  int record = GetGeometry().GetLink(GetRecord(), 0);
  for (int i = 0; i < kMaxOffsets; ++i) {
    const auto* offset = GetGeometry().Get<OffsetRecord>(record);
    if (offset == nullptr) {
      base.surface = C5CreateSurfaceEntity(GetPart(), record, this);
      break;
    }
    // Signed distances add up: offsets of 2 and -0.5 on the way down give 1.5. Link 1 leads to the
    // surface that is offset.
    base.distance += offset->distance;
    record = GetGeometry().GetLink(record, 1);
  }
  return base;
}

}  // namespace quilmora::v5
