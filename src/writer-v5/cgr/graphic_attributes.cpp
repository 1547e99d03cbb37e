// graphic_attributes.cpp: a rendering material as a rep's header stores it: its colours and
// coefficients, its texture, five small values, the blend colour and the texture's planes.
#include "writer-v5/cgr/graphic_attributes.h"

#include <stdexcept>

namespace quilmora::writer::cgr {
namespace {

void Id(CgrBytes& out, std::int32_t id) {
  out.U8(0xFF);
  out.I32(id);
}

void Texture(CgrBytes& out, const VisualTexture& texture, AttributeIds ids, CgrRelease release) {
  out.U8(1);
  // One byte for the instance ids of rep-collection mode, while they fit in one.
  if (ids.shortTextureIds) {
    out.Compact(static_cast<std::uint32_t>(ids.next++));
  } else {
    Id(out, ids.next++);
  }
  // Not blank; from index 4 a byte that every texture carries follows.
  out.Hex(release.HasTextureByte() ? "FF0001DAFA03" : "FFFF01DAFA");
  Id(out, texture.xSize);
  Id(out, texture.ySize);
  Id(out, static_cast<std::int32_t>(texture.pixels.size()));
  // The pixel's format, one less than its components, as real textures hold it: 3 for four
  // components, 2 for three.
  out.U8(static_cast<std::uint8_t>(TextureComponents(texture) - 1));
  out.U8(1);
  out.F32(texture.xPixelSize);
  out.F32(texture.yPixelSize);
  out.Raw(texture.pixels);
  if (texture.path.empty()) return out.U8(0);
  Id(out, static_cast<std::int32_t>(texture.path.size()));
  out.Raw(AsBytes(texture.path));
}

}  // namespace

void CheckMaterial(const VisualMaterial& material) {
  if (material.texture && TextureComponents(*material.texture) == 0)
    throw std::invalid_argument("a texture's pixels are no whole number of components");
}

void WriteMaterial(CgrBytes& out, const std::optional<VisualMaterial>& material, AttributeIds ids,
                   CgrRelease release) {
  if (!material) return out.U8(0);
  const VisualMaterial& m = *material;
  // Present; shared under its id, which later reps could name; then a byte 1.
  out.Hex("0101");
  Id(out, ids.next++);
  out.U8(1);
  for (const Float3* colour : {&m.ambientColor, &m.diffuseColor, &m.specularColor})
    out.Floats(*colour);
  out.Floats(std::array{m.specularExponent, m.ambient, m.diffuse, m.specular, m.transparency,
                        m.reflectivity});
  out.U8(m.texture.has_value());
  if (m.texture) Texture(out, *m.texture, ids, release);
  out.U8(0);
  out.U8(m.words[0]);
  out.U8(m.words[1]);
  out.U8(5);
  for (std::size_t i = 2; i < m.words.size(); ++i) out.U8(m.words[i]);
  out.U8(0);
  out.Floats(m.blendColor);
  for (const Float4* plane : {&m.planeS, &m.planeT, &m.planeR, &m.planeQ}) out.Floats(*plane);
  out.U8(1);
}

}  // namespace quilmora::writer::cgr
