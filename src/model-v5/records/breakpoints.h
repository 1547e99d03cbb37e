// breakpoints.h: the spans of a piecewise curve, and parameters that are local to them.
#pragma once
#include <vector>

#include "common/vec.h"

namespace quilmora::v5 {

// Spans count from 1; `local` is measured from the span's first breakpoint.
struct SpanParameter {
  int span = 1;
  double local = 0;
};

struct Breakpoints {
  std::vector<double> values;  // At least two, increasing.
  int spanOffset = 0;          // Spans added in front since other records numbered them.

  int GetSpanCount() const { return static_cast<int>(values.size()) - 1; }
  Interval GetRange() const { return {values.front(), values.back()}; }
  Interval GetSpan(int span) const { return {values[span - 1], values[span]}; }

  // Parameters beyond either end fall in the nearest span.
  SpanParameter FindSpan(double t) const {
    const auto next = std::upper_bound(values.begin() + 1, values.end() - 1, t);
    return {static_cast<int>(next - values.begin()), t - next[-1]};
  }
  // A place as other records give it. Spans beyond either end give that end.
  double SpanToGlobal(SpanParameter stored) const {
    const long long span = 0LL + stored.span + spanOffset;
    if (span < 1) return values.front();
    return span > GetSpanCount() ? values.back() : values[span - 1] + stored.local;
  }
};

}  // namespace quilmora::v5
