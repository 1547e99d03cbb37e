// colour_scan.cpp: an element's colour is the first attribute word that follows its id.
#include "model-v5/cgr/colour_scan.h"

#include <algorithm>

#include "common/byte_cursor.h"

namespace quilmora::v5 {
namespace {

// The attribute byte beside a marker says what kind of element it belongs to.
constexpr int kPointByte = 5;
constexpr int kCurveByte = 20;
bool IsSkinByte(int byte) { return byte == 32 || byte == 160; }
bool IsFaceByte(int byte) { return IsSkinByte(byte) || byte == 48 || byte == 176; }

// A marker at `from` itself counts. The binary search relies on rising positions, which the
// constructor gives by pushing them in scan order.
std::optional<std::size_t> Next(const std::vector<std::size_t>& markers, std::size_t from) {
  const auto found = std::ranges::lower_bound(markers, from);
  return found == markers.end() ? std::nullopt : std::optional(*found);
}

}  // namespace

CC5ColourScan::CC5ColourScan(ByteView bytes, ByteOrder order)
    : bytes_(bytes), bigEndian_(order == ByteOrder::kBig) {
  std::size_t length = bytes.size();
  const bool hasHeader = length >= 12 && AsText(bytes).starts_with("V5");
  if (hasHeader) {
    start_ = bigEndian_ ? 64 : 73;
    // The length at byte 8 is big-endian in both orders, and can only shorten the range.
    length = std::min<std::size_t>(length, ByteCursor(bytes.subspan(8), ByteOrder::kBig).U32());
  }
  // Stops 4 bytes short, so that IdAt can read a whole id at each position below end_.
  end_ = length < 4 ? 0 : length - 4;

  // The patterns are mirrored between the orders. In little order the attribute byte stands before
  // a colour marker and is tested now; in big order it follows the marker and is left to TestByte.
  for (std::size_t p = start_; p < end_; ++p) {
    if (bigEndian_ ? Matches(p, {255, 4, 4})
                   : Matches(p, {4, 4, 255}) && (p == 0 || IsFaceByte(At(p - 1))))
      colourMarkers_.push_back(p);
    if (bigEndian_ ? Matches(p, {255, 255, 4}) || Matches(p, {4, 52, 0})
                   : Matches(p, {4, 255, 255}))
      recordMarkers_.push_back(p);
  }
  // With a header firstRecord_ stays 0, so no id counts as an announcement.
  if (!hasHeader)
    firstRecord_ =
        std::min(Next(colourMarkers_, 0).value_or(end_), Next(recordMarkers_, 0).value_or(end_));
}

bool CC5ColourScan::Matches(std::size_t position, std::array<int, 3> pattern) const {
  return std::array{At(position), At(position + 1), At(position + 2)} == pattern;
}

std::int32_t CC5ColourScan::IdAt(std::size_t position) const {
  return ByteCursor(bytes_.subspan(position), bigEndian_ ? ByteOrder::kBig : ByteOrder::kLittle)
      .I32();
}

// For a marker at 0 in little order the subtraction wraps, and At answers -1, which is no kind of
// element.
int CC5ColourScan::TestByte(std::size_t marker) const {
  return At(bigEndian_ ? marker + 3 : marker - 1);
}

// Little order stores blue first: bytes 10, 20, 30 give red 30, green 20 and blue 10. Bytes past
// the end count as 0.
CgrColour CC5ColourScan::RgbAt(std::size_t position) const {
  const auto byte = [&](std::size_t i) { return std::max(At(position + i), 0); };
  return {byte(bigEndian_ ? 0 : 2), byte(1), byte(bigEndian_ ? 2 : 0)};
}

void CC5ColourScan::IndexPartFaces(const Ids& solidFaces, const Ids& skinFaces) {
  const auto examine = [&](std::size_t position) {
    // An id counts only right after a P or Q byte.
    if (At(position - 1) != 'P' && At(position - 1) != 'Q') return;
    const std::int32_t id = IdAt(position);
    const std::optional<std::size_t> marker = Next(colourMarkers_, position);
    if (!marker) return;
    CgrColour colour = RgbAt(*marker + 4);
    // The stored byte is an opacity: 255 gives transparency 0, and 55 gives 200.
    colour.transparency = 255 - std::max(At(*marker + (bigEndian_ ? 7 : 3)), 0);
    const int byte = TestByte(*marker);
    if (IsSkinByte(byte)) {
      if (skinFaces.contains(id)) colours_[int(FaceKind::kSkin)].try_emplace(id, colour);
    } else if (byte != kPointByte && byte != kCurveByte && solidFaces.contains(id)) {
      colours_[int(FaceKind::kSolid)].try_emplace(id, colour);
    }
  };
  // The first colour found for an id wins, so the announcements come last.
  for (std::size_t p = std::max(start_, firstRecord_); p < end_; ++p) examine(p);
  for (std::size_t p = start_; p < firstRecord_; ++p) examine(p);
}

std::optional<CgrColour> CC5ColourScan::GetFaceColor(std::int32_t id, FaceKind kind) const {
  const auto& colours = colours_[static_cast<int>(kind)];
  const auto found = colours.find(id);
  return found == colours.end() ? std::nullopt : std::optional(found->second);
}

// Unlike in IndexPartFaces, a later record replaces an earlier one, so the last accepted one wins.
// But once the id has stood before firstRecord_, the next accepted record ends the search. Each
// call may walk the whole range, so looking up many ids is slow.
template <class Test>
std::optional<CgrColour> CC5ColourScan::FindRecord(std::int32_t id, Test accepts) const {
  std::optional<CgrColour> colour;
  bool announced = false;
  for (std::size_t p = start_; p < end_; ++p) {
    if (IdAt(p) != id) continue;
    const std::optional<std::size_t> marker = Next(recordMarkers_, p);
    if (marker && accepts(p, *marker)) {
      colour = RgbAt(*marker + 3);
      if (announced) break;
    }
    announced = announced || p < firstRecord_;
  }
  return colour;
}

std::optional<CgrColour> CC5ColourScan::FindColourRecord(std::int32_t id) const {
  return FindRecord(id, [this](std::size_t at, std::size_t marker) {
    return Matches(at + 4, {255, 255, 2}) && TestByte(marker) == kPointByte;
  });
}

std::optional<CgrColour> CC5ColourScan::FindColourRecordRS(std::int32_t id) const {
  return FindRecord(id, [this](std::size_t at, std::size_t marker) {
    // The id must follow an R, or an S and a byte 1. In big order a marker 4, 52, 0 also passes
    // when the byte before it is 255, whatever its test byte.
    const bool isCurve = At(at - 1) == 'R' || (At(at - 2) == 'S' && At(at - 1) == 1);
    const bool otherMarker = bigEndian_ && At(marker) == 4 && At(marker - 1) == 255;
    return isCurve && (TestByte(marker) == kCurveByte || otherMarker);
  });
}

}  // namespace quilmora::v5
