// translation_counts.h: counts what a translation met and made, for the host's summary.
#pragma once
#include <algorithm>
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

// What the options left out on purpose, by kind.
struct LeftOut {
  int solids = 0, sheets = 0, curves = 0, points = 0, others = 0;

  bool IsEmpty() const { return solids + sheets + curves + points + others == 0; }
  // As "2 solids, 1 sheet".
  std::string Text() const;
};

class SummaryCounters {
 public:
  Tally& operator[](Slot slot) { return tallies_[static_cast<std::size_t>(slot)]; }

  // Sends the rows, or logs that nothing was found.
  void ReportTranslationSummary(const translation::Messenger& messenger) const;
  // Says what the filters left out, whether or not anything else was found.
  void ReportLeftOut(const translation::Messenger& messenger) const;
  // Whether the walk met nothing to translate, failing or not.
  bool FoundNothing() const { return std::ranges::none_of(tallies_, &Tally::found); }

  LeftOut hidden;    // Because they are hidden.
  LeftOut offLayer;  // Because they lie on layers that were not chosen.

 private:
  std::array<Tally, kSlotCount> tallies_;
};

}  // namespace quilmora::reader
