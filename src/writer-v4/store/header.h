// header.h: the model header record, and the texts for dates and times.
#pragma once
#include <ctime>
#include <string>

#include "common/bytes.h"
#include "writer-v4/geometry/sampling.h"

namespace quilmora::v4 {

struct Tolerances {
  double gap;        // Within a curve, a loop or an edge.
  double memberGap;  // Within a composite curve or a boundary curve on a plane.
  double halfEdge;   // Of the model's box.
  Fineness fineness;
};

// Bit 7 - j of byte i is set when layer 8i + j is filtered out.
using LayerMask = std::array<std::uint8_t, 32>;

struct V4ModelHeader {
  static constexpr std::size_t kSize = 1568;

  // `size` is the model's, in its unit, from which the tolerances follow.
  V4ModelHeader(double modelUnit, double modelSize);

  double unit;  // In millimetres.
  double size;
  Tolerances tolerances;
  std::array<int, 65> counters{};        // Of the elements made, by main type.
  std::array<int, 32> secondCounters{};  // Of the sets made, by subtype.
  int details = 0;
  bool hasColourTable = false;
  LayerMask activeFilter{};
};

// What the record says of the index and the data, once they are laid out.
struct HeaderLinks {
  std::size_t dataWords, indexWords;
  std::uint32_t master, draft, view, set, axisSystem, draftingPlane, display;  // Index positions.
};

Bytes HeaderImage(const V4ModelHeader& header, const HeaderLinks& links);

struct DateTimeText {
  std::string date;      // "126.360": years since 1900 and day of the year.
  std::string fullDate;  // "2026.360"
  std::string stamp;     // "26.360": the six characters of a file's header block.
  std::string time;      // "17.05.09"
};

DateTimeText V4_DateTimeText(std::time_t time);

}  // namespace quilmora::v4
