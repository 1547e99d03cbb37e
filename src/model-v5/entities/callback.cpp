// callback.cpp: the progress stack and the trace lines.
#include "model-v5/entities/callback.h"

#include <fmt/core.h>

namespace quilmora::v5 {

// Counts on the innermost level alone, so the walks around it keep their counts; with no level
// pushed it does nothing.
void CC5Callback::Step() {
  if (!levels_.empty()) ++levels_.back().done;
}

void CC5Callback::Pop() {
  if (!levels_.empty()) levels_.pop_back();
}

void CC5Callback::Reset() {
  depth_ = 0;
  levels_.clear();
}

void CC5Callback::Trace(int depth, std::string_view text,
                        std::optional<std::string_view> name) const {
  // A null stream silences the trace, while the callers in the header still move depth_.
  if (trace_ == nullptr) return;
  for (int i = 0; i < depth; ++i) fmt::print(trace_, "| ");
  fmt::print(trace_, "{}{}\n", text, name ? fmt::format("<{}>", *name) : "");
}

}  // namespace quilmora::v5
