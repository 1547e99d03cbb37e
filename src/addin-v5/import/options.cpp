// options.cpp: what each option character turns on in the reader.
#include "addin-v5/import/options.h"

namespace quilmora::addin_v5 {

// Reads the option characters and maps them to the reader's numeric options; the delegated
// constructor first fills all positions with '0', so "101" sets only the first and the third.
OptionCharacters::OptionCharacters(std::string_view text) : OptionCharacters() {
  for (std::size_t i = 0; i < text.size() && i < text_.size(); ++i) text_[i] = text[i];
}

ReaderTranslationOptions ToTranslationOptions(const OptionCharacters& options, bool batch) {
  using P = OptionCharacters;
  const auto on = [&](P::Position position) { return options.IsSet(position) ? 1 : 0; };
  const bool sew = options.IsSet(P::kSewOption);
  const int wires = on(P::kWires);
  // Repair is 1 except in a batch with sewing, where it follows the validation character: sewing
  // on and validation off gives 0 there, but 1 outside a batch. The wires character alone drives
  // four fields, from lines to conics.
  return ReaderTranslationOptions{
      .tolerance = 0.0001,
      .solids = on(P::kSolid),
      .surfaces = on(P::kSheet),
      .points = on(P::kRefEntity),
      .lines = wires,
      .freeFormCurves = wires,
      .compositeCurves = wires,
      .conics = wires,
      .otherEntities = 1,
      .bodyMode = sew ? ZQM_SEW_FACES : ZQM_SEPARATE_SHEETS,
      .simplifyGeometry = 1,
      .fixEdges = 1,
      .shareGeometry = 1,
      .colours = on(P::kColor),
      .faceLayers = 1,
      .visibilityMode = options.IsSet(P::kProcessHidden) ? ZQM_SHOWN_AND_HIDDEN : ZQM_SHOWN_ONLY,
      .repair = batch && sew ? on(P::kValidateBody) : 1,
      .checkSewnBodies = sew && options.IsSet(P::kValidateBody) ? 1 : 0,
      .reserved27 = {0, 0, 2},
      .checkFaces = 1,
  };
}

}  // namespace quilmora::addin_v5
