// api_records.cpp: the defaults that depend on a record's kind, and the rule for names.
#include "writer-v5/support/api_records.h"

#include <algorithm>
#include <array>

#include "common/text.h"

namespace quilmora::writer {

// Blanks control characters in names, checks text and sizes a material's value list; the helpers
// share no state.
std::string SanitizeEntityName(std::string_view name) {
  std::string clean(name);
  for (char& c : clean)
    if (c == '\0' || ('\a' <= c && c <= '\r')) c = ' ';
  return clean;
}

bool IsBasicPlaneUtf8(std::string_view text) {
  // In valid UTF-8 such a byte only begins a four-byte sequence.
  const auto opensFourBytes = [](unsigned char c) { return c >= 0xF0; };
  return IsUtf8(text) && std::ranges::none_of(text, opensFourBytes);
}

AnalysisMaterial::AnalysisMaterial(AnalysisKind analysisKind) : kind(analysisKind) {
  constexpr std::array<std::size_t, 6> kValueCounts{5, 19, 14, 7, 20, 13};
  const auto index = static_cast<std::size_t>(kind);
  // A kind outside the table leaves the list empty instead of reading past its end.
  if (index < kValueCounts.size()) values.resize(kValueCounts[index]);
}

}  // namespace quilmora::writer
