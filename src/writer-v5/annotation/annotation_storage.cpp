// annotation_storage.cpp: the fixed streams of the annotation storage.
#include "writer-v5/annotation/annotation_storage.h"

#include "common/byte_writer.h"

namespace quilmora::writer {
namespace {

// The managers are identified in full, by numbers beside the storage's own.
FeatureStamps ManagerStamps(Guid storage, std::uint32_t offset) {
  constexpr std::uint32_t kCreated = 0x4E0D6D43;
  storage.serial += offset;
  return {0x2C, kCreated, kCreated, storage};
}

struct TailForm {
  std::uint8_t version;
  std::size_t zeros;
};

TailForm TailFormOf(const DocumentRelease& release) {
  if (release.number <= 19) return {0x0A, 22};
  if (release.number == 20) return {0x0C, 22};
  if (release.number <= 22) return {0x0D, 26};
  if (release.number == 23) return {0x0E, 30};
  return {0x0F, 30};
}

}  // namespace

Bytes AnnotationTailStream(const DocumentRelease& release) {
  const TailForm form = TailFormOf(release);
  ByteWriter out;
  out.U8(form.version);
  out.U8(0x00);
  out.U8(0x01);
  out.Fill(form.zeros);
  return out.Release();
}

FeatureList DraftingStandardManager(const Guid& storage) {
  FeatureList list;
  // Its one link is the document's first, the literals' catalogue.
  list.Add(MakeCatalogManager(ManagerStamps(storage, 5), 0xF67, {FileRef{1}}));
  return list;
}

FeatureList AnnotationCatalogManager(const Guid& storage) {
  FeatureList list;
  list.Add(MakeCatalogManager(ManagerStamps(storage, 14), 0x19D9, {}));
  return list;
}

}  // namespace quilmora::writer
