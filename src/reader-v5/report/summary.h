// summary.h: counts what a translation met and made, for the host's summary.
#pragma once
#include <array>

#include "translation/messenger.h"

namespace quilmora::reader {

// In the order of the summary's rows.
enum class Slot {
  kSolids,
  kSheets,
  kPoints,
  kLines,
  kFreeFormCurves,
  kCompositeCurves,
  kArcs,
  kEllipses,
  kParabolas,
  kHyperbolas,
  kEdgeWires,
};
inline constexpr std::size_t kSlotCount = 11;

struct Tally {
  int found = 0, translated = 0, failed = 0;

  void Count(bool succeeded) {
    ++found;
    ++(succeeded ? translated : failed);
  }
};

class SummaryCounters {
 public:
  Tally& operator[](Slot slot) { return tallies_[static_cast<std::size_t>(slot)]; }

  // Sends the rows, or logs that nothing was found.
  void ReportTranslationSummary(const translation::Messenger& messenger) const;

 private:
  std::array<Tally, kSlotCount> tallies_;
};

}  // namespace quilmora::reader
