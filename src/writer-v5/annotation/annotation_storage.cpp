// annotation_storage.cpp: the fixed streams of the annotation storage.
#include "writer-v5/annotation/annotation_storage.h"

#include "common/byte_writer.h"

namespace quilmora::writer {
namespace {

constexpr FeatureStamps kManagerStamps{0x2C, 0x4E0D6D43, 0x4E0D6D43, ShortId{0x4E0D6D43, 0x49}};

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

FeatureList DraftingStandardManager() {
  FeatureList list;
  list.Add(MakeCatalogManager(kManagerStamps, 1, {}));
  return list;
}

FeatureList AnnotationCatalogManager() {
  FeatureList list;
  list.Add(MakeCatalogManager(kManagerStamps, 1, {}));
  return list;
}

}  // namespace quilmora::writer
