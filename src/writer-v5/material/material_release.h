// material_release.h: how the features of a material set differ by release, as the real files of
// each release hold them. V5R13 and V5R15 each stand apart in a few values.
#pragma once
#include <cstdint>

#include "writer-v5/document/release.h"

namespace quilmora::writer {

// A declared integer attribute named "Version": its own version, flags and value.
struct VersionAttribute {
  int version;
  std::uint8_t flags;
  int value;
  bool inherited = false;
};

struct MaterialRelease {
  int index;  // The release index.

  explicit constexpr MaterialRelease(const DocumentRelease& release) : index(release.Index()) {}

  // Of the material feature.
  constexpr VersionAttribute MaterialVersion() const {
    const int value = index == 3 ? 140 : index <= 5 ? 100 : index <= 9 ? 150 : 180;
    const int version = index == 3 ? 0x328AE : index == 5 ? 0xDB32 : index <= 4 ? 0xDB2D : 0x7653;
    return {version, static_cast<std::uint8_t>(index == 3 || index >= 6 ? 0xC4 : 0xD4), value};
  }
  constexpr int MaterialInstance() const { return index <= 3 ? -1 : 1; }

  // Of the rendering feature.
  constexpr std::uint8_t RenderingFlags() const { return HasEarlyRenderingFlags() ? 0x25 : 1; }
  constexpr VersionAttribute RenderingVersion() const {
    if (index == 3) return {0x328AE, 0xC4, 130};
    if (index >= 6) return {0x5164, 0xD4, 130};
    return {0xDB32, 0xD4, 100, true};
  }
  constexpr int GainVersion() const { return index == 3 ? 0x1DAB : 0x2D86; }
  constexpr std::uint8_t GainFlags() const { return HasEarlyRenderingFlags() ? 0xC4 : 0xD4; }
  constexpr bool HasFlaggedTextureType() const { return index >= 7; }
  // Car paint and shaders, from V5R12.
  constexpr bool HasCarPaint() const { return index >= 2; }

  constexpr std::uint8_t DraftingFlags() const { return index == 0 ? 5 : 1; }

  // Of the analysis feature and its values.
  constexpr std::uint8_t IsotropicFlags() const { return index == 0 ? 0x15 : 0x11; }
  // The sons list holds plain links and the support list owned ones, not the other way round.
  constexpr bool HasLinkedSons() const { return index >= 7; }
  constexpr bool HasSecondFormShear() const { return index >= 7; }
  constexpr std::uint8_t PlainThermalFlags() const { return index >= 4 ? 0x14 : 0; }
  constexpr std::uint8_t DensityFlags() const { return index >= 4 && index <= 6 ? 4 : 0; }
  constexpr bool HasOrthotropicValues() const { return index >= 1; }
  // The strain limits, and a thermal expansion along each axis.
  constexpr bool HasAxisValues() const { return index >= 4; }
  // The yield strength, written as a shear modulus.
  constexpr bool HasYieldAsShear() const { return index == 1; }

  // Of the positioned material.
  constexpr bool HasLatePositioned() const { return index >= 7; }
  constexpr std::uint8_t PositionedFlags() const { return index == 0 ? 20 : 4; }
  constexpr VersionAttribute PositionedVersion() const {
    return {index <= 5 ? 0xDB32 : 0x7658, static_cast<std::uint8_t>(index == 5 ? 0xD4 : 0xC4), 100};
  }

 private:
  // V5R12 and V5R13 flag the rendering and its gain alike.
  constexpr bool HasEarlyRenderingFlags() const { return index == 2 || index == 3; }
};

}  // namespace quilmora::writer
