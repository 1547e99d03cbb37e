// annotation_storage.cpp: the fixed streams of the annotation storage.
#include "writer-v5/annotation/annotation_storage.h"

#include "common/byte_writer.h"
#include "writer-v5/annotation/annotation_release.h"
#include "writer-v5/annotation/fonts.h"
#include "writer-v5/geometry/stream_profile.h"

namespace quilmora::writer {
namespace {

// The managers are identified in full, by the same numbers in every part.
FeatureStamps ManagerStamps(std::uint32_t serial) {
  constexpr std::uint32_t kCreated = 0x4E0D6D43;
  return {0x2C, kCreated, kCreated, Guid{0xAD82FA52, 0x550, 0x4435E9A9, serial}};
}

}  // namespace

Bytes AnnotationGeometryStream(const DocumentRelease& release, std::uint32_t time,
                               const Guid& identifier) {
  const StreamProfile& profile = StreamProfileFor(release.Index());
  return GeometryStream(profile).Serialize(
      {time, identifier.ToBytes(), AnnotationRelease(release).GeometryStandIn(profile.build)});
}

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
  return {"Drafting CXR10"};
}

FeatureList DraftingStandard(std::span<const std::string> usedFonts) {
  FeatureList list;
  // Its one link is the document's first, the literals' catalogue.
  list.Add(MakeCatalogManager(ManagerStamps(0x94E), 0xF67, {FileRef{1}}));
  list.Add(MakeMappingTable(usedFonts));
  return list;
}

FeatureList AnnotationCatalogManager(int catalogLinkBase) {
  FeatureList list;
  // The document's first and third links, then the 3D wireframe, 2D wireframe and drafting
  // catalogues by name.
  const int base = catalogLinkBase;
  list.Add(MakeCatalogManager(
      ManagerStamps(0x957), 0x19D9,
      {FileRef{1}, FileRef{base - 2}, FileRef{3}, FileRef{base - 3}, FileRef{base - 4}}));
  return list;
}

}  // namespace quilmora::writer
