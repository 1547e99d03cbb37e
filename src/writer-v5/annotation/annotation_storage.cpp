// annotation_storage.cpp: the fixed streams of the annotation storage.
#include "writer-v5/annotation/annotation_storage.h"

#include "common/byte_writer.h"
#include "writer-v5/annotation/annotation_release.h"

namespace quilmora::writer {
namespace {

// The managers are identified in full, by numbers beside the storage's own.
FeatureStamps ManagerStamps(Guid storage, std::uint32_t offset) {
  constexpr std::uint32_t kCreated = 0x4E0D6D43;
  storage.serial += offset;
  return {0x2C, kCreated, kCreated, storage};
}

}  // namespace

Bytes AnnotationTailStream(const DocumentRelease& release) {
  const AnnotationRelease::NamingTail form = AnnotationRelease(release).EmptyNaming();
  ByteWriter out;
  out.U8(form.version);
  out.U8(0x00);
  out.U8(0x01);
  out.Fill(form.zeros);
  return out.Release();
}

std::vector<std::string> DraftingFlags(const DocumentRelease& release) {
  if (AnnotationRelease(release).HasLaterDraftingFlags())
    return {"MirrorConts_OK", "Drafting CXR16"};
  return {"Drafting CXR10", "MirrorConts_OK"};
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
