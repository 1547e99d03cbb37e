// style_release.h: what the release number that a dimension's style states tells its reader.
#pragma once

namespace quilmora::v5::annotation {

// Styles of V5R14 (51400) and before draw the dimension lines of one mode their own way.
constexpr bool IsOldDimensionStyle(int number) {
  constexpr int kLastOldNumber = 51400;
  return number <= kLastOldNumber;
}

}  // namespace quilmora::v5::annotation
