// reader_settings.h: the host's translation options as the import uses them, read once where the
// library receives them, so that nothing further in needs the C record's rule of "on only at 1".
#pragma once
#include <quilmora/ambrisk.h>

#include <optional>
#include <span>

namespace quilmora::reader {

struct ReaderSettings {
  double tolerance = 0;  // Metres, within the range that the interface allows.

  // What to translate.
  bool choosesEntities = false;  // False if the host chose no kind of entity at all.
  bool solids = false, surfaces = false, points = false, lines = false, freeFormCurves = false,
       compositeCurves = false, conics = false, edgeCurves = false;
  bool tessellation = false;
  // Unset for every layer; else the layers to take, which may be none. The host's own array.
  std::optional<std::span<const int>> layers;
  int visibilityMode = ZQM_SHOWN_ONLY;  // A ZQM_VisibilityMode.

  // How bodies are made.
  int bodyMode = 0;  // A ZQM_BodyMode.
  bool keepClosedSheets = false, knitBeforeSewing = false, checkSewnBodies = false;
  bool checkFaces = false, repair = false;
  bool simplifyGeometry = false, fixEdges = false, shareGeometry = false;

  // What bodies carry, and how products are laid out.
  bool colours = false, faceLayers = false, flattenProduct = false;
  bool hostHoldsSession = false;
};

ReaderSettings SettingsOf(const ReaderTranslationOptions& options);

}  // namespace quilmora::reader
