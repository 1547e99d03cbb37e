// translation_counts.cpp: labels the counters and hands them to the host.
#include "reader-v5/report/translation_counts.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <vector>

#include "common/text.h"
#include "translation/message_ids.h"

namespace quilmora::reader {

void SummaryCounters::ReportTranslationSummary(const translation::Messenger& messenger) const {
  constexpr std::size_t kLongestLabel = 19;
  // The position is the Slot's value: kPoints is 2 and takes 23000009. If kSlotCount grew without
  // a new id here, the code would still compile and the last label would be looked up under 0.
  constexpr int kLabelIds[kSlotCount] = {23000004, 23000002, 23000009, 23000016, 23000011, 23000022,
                                         23000017, 23000018, 23000019, 23000020, 23000000};
  if (std::ranges::none_of(tallies_, &Tally::found)) {
    messenger.Log(0, message::kNothingFound);
    return;
  }
  // Kept apart from the rows because those hold only pointers to the label texts.
  std::array<std::string, kSlotCount> labels;
  std::array<TranslationSummaryRow, kSlotCount> rows;
  for (std::size_t i = 0; i < kSlotCount; ++i) {
    labels[i] = Utf8Prefix(messenger.Text(kLabelIds[i]), kLongestLabel);
    rows[i] = {labels[i].c_str(), tallies_[i].found, tallies_[i].translated, tallies_[i].failed};
  }
  messenger.Summary(rows);
}

// The two reasons are noted separately, and each only if it left something out, since Text gives
// an empty string for no elements.
void SummaryCounters::ReportLeftOut(const translation::Messenger& messenger) const {
  // Not a loss: the user asked for it, but should know how much it was.
  if (!hidden.IsEmpty()) messenger.Note("Left out as hidden: " + hidden.Text());
  if (!offLayer.IsEmpty()) messenger.Note("Left out on layers not chosen: " + offLayer.Text());
}

// Kinds appear in the fixed order of the calls below, and those with a count of 0 are skipped. Two
// solids, one sheet and one other element give "2 solids, 1 sheet, 1 other element".
std::string LeftOut::Text() const {
  std::vector<std::string> parts;
  const auto add = [&](int count, std::string_view one, std::string_view many) {
    if (count > 0) parts.push_back(fmt::format("{} {}", count, count == 1 ? one : many));
  };
  add(solids, "solid", "solids");
  add(sheets, "sheet", "sheets");
  add(curves, "curve", "curves");
  add(points, "point", "points");
  add(others, "other element", "other elements");
  return fmt::format("{}", fmt::join(parts, ", "));
}

}  // namespace quilmora::reader
