// fields.h: texts in the fixed-size fields of the libraries' records.
#pragma once
#include "common/text.h"

namespace quilmora::translation {

// Terminates the field, cutting between characters where it must. False if it had to cut.
template <std::size_t kSize>
bool CopyToField(char (&field)[kSize], std::string_view text) {
  const std::string_view kept = Utf8Prefix(text, kSize - 1);
  field[kept.copy(field, kSize)] = '\0';
  return kept.size() == text.size();
}

// Empty if the field is not terminated: a path cut short would name another file.
template <std::size_t kSize>
std::string FieldText(const char (&field)[kSize]) {
  const std::string_view text = BeforeNul({field, kSize});
  return std::string(text.size() < kSize ? text : "");
}

}  // namespace quilmora::translation
