// summary.cpp: labels the counters and hands them to the host.
#include "reader-v5/report/summary.h"

#include <algorithm>

#include "common/text.h"
#include "reader-v5/report/messages.h"

namespace quilmora::reader {

void SummaryCounters::ReportTranslationSummary(const translation::Messenger& messenger) const {
  constexpr std::size_t kLongestLabel = 19;
  // Matched to Slot by position, so a change to the order there needs the same change here.
  constexpr int kLabelIds[kSlotCount] = {23000004, 23000002, 23000009, 23000016, 23000011, 23000022,
                                         23000017, 23000018, 23000019, 23000020, 23000000};
  // A failed element also counts as found, so a run with nothing but failures still gets its
  // table.
  if (std::ranges::none_of(tallies_, &Tally::found)) {
    messenger.Log(0, message::kNothingFound);
    return;
  }
  // The rows point into these strings, so the labels must stay in place until Summary returns. All
  // slots get a row, even those that are zero.
  std::array<std::string, kSlotCount> labels;
  std::array<TranslationSummaryRow, kSlotCount> rows;
  for (std::size_t i = 0; i < kSlotCount; ++i) {
    labels[i] = Utf8Prefix(messenger.Text(kLabelIds[i]), kLongestLabel);
    rows[i] = {labels[i].c_str(), tallies_[i].found, tallies_[i].translated, tallies_[i].failed};
  }
  messenger.Summary(rows);
}

}  // namespace quilmora::reader
