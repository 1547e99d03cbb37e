// reader_settings.cpp: reads the host's record of options into settings.
#include "reader-v5/reader_settings.h"

#include <algorithm>
#include <array>

#include "common/vec.h"

namespace quilmora::reader {
namespace {

// Only the value 1 switches an option on.
constexpr bool IsOn(int option) { return option == 1; }

// False when the host set no entity switch, even if it asked for tessellation, which is not in the
// list. Two of the switches, otherEntities and moreEntities, have no field in ReaderSettings and
// count only here.
bool ChoosesEntities(const ReaderTranslationOptions& options) {
  const std::array switches{options.solids,      options.surfaces,       options.points,
                            options.lines,       options.freeFormCurves, options.compositeCurves,
                            options.conics,      options.otherEntities,  options.edgeCurves,
                            options.moreEntities};
  // This flag has a rule of its own: any non-zero low byte turns it on, so 2 does and 256 does
  // not.
  return std::ranges::any_of(switches, IsOn) || (options.anyEntities & 0xFF) != 0;
}

std::optional<std::span<const int>> LayersOf(const ReaderTranslationOptions& options) {
  // A count of 0 means no restriction. That differs from the empty span below, which restricts the
  // import to no layer at all.
  if (options.layerCount == 0) return std::nullopt;
  if (options.layerCount < 0 || options.layers == nullptr) return std::span<const int>();
  return std::span(options.layers, static_cast<std::size_t>(options.layerCount));
}

}  // namespace

ReaderSettings SettingsOf(const ReaderTranslationOptions& options) {
  // A tolerance outside the range falls back to the low end and is not clamped to the nearer one:
  // 5e-3 becomes 1e-5, not 1e-3. The designated initialisers below must keep the order in which
  // ReaderSettings declares its fields.
  constexpr Interval kAllowedTolerance{1e-5, 1e-3};
  return {
      .tolerance =
          kAllowedTolerance.Contains(options.tolerance) ? options.tolerance : kAllowedTolerance.low,
      .choosesEntities = ChoosesEntities(options),
      .solids = IsOn(options.solids),
      .surfaces = IsOn(options.surfaces),
      .points = IsOn(options.points),
      .lines = IsOn(options.lines),
      .freeFormCurves = IsOn(options.freeFormCurves),
      .compositeCurves = IsOn(options.compositeCurves),
      .conics = IsOn(options.conics),
      .edgeCurves = IsOn(options.edgeCurves),
      .tessellation = IsOn(options.tessellation),
      .layers = LayersOf(options),
      .visibilityMode = options.visibilityMode,
      .bodyMode = options.bodyMode,
      .keepClosedSheets = IsOn(options.keepClosedSheets),
      // Unlike the other switches, any value but 0 asks for it.
      .knitBeforeSewing = options.knitBeforeSewing != 0,
      .checkSewnBodies = IsOn(options.checkSewnBodies),
      .checkFaces = IsOn(options.checkFaces),
      .repair = IsOn(options.repair),
      .simplifyGeometry = IsOn(options.simplifyGeometry),
      .fixEdges = IsOn(options.fixEdges),
      .shareGeometry = IsOn(options.shareGeometry),
      .colours = IsOn(options.colours),
      .faceLayers = IsOn(options.faceLayers),
      .flattenProduct = IsOn(options.flattenProduct),
      .hostHoldsSession = options.kernelSession == ZQM_HOST_HOLDS_SESSION,
  };
}

}  // namespace quilmora::reader
