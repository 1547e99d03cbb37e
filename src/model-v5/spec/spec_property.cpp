// spec_property.cpp: decodes the byte records of visual properties.
#include "model-v5/spec/spec_property.h"

namespace quilmora::v5 {
namespace {

// Byte 1 says which fields follow it, in this order.
constexpr int kHasColour = 0x01;
constexpr int kHasAlpha = 0x02;
constexpr int kHasLayer = 0x04;
constexpr int kHasLineType = 0x08;
constexpr int kHasLineThickness = 0x10;
// Flags above this value announce a last byte of extended flags.
constexpr int kPlainFlags = 0x20;
// In "VPGlobal" the top two bits belong to the layer.
constexpr int kFlagMask = 0x3F;
// GetVisibilityMode reports hidden only when both bits, 0x01 and 0x08, are set; one of them alone
// still counts as shown.
constexpr int kHiddenFlags = 0x09;

constexpr std::size_t kFlagsAt = 1;
constexpr std::size_t kFieldsAt = 2;
constexpr std::size_t kColourSize = 3;
constexpr int kAssemblyColourKind = 132;
constexpr int kMaxLayer = 1000;
constexpr int kOpaque = 255;

// A record of fewer than two bytes yields 0, so non-zero flags prove that data[0], data[1] and
// data.back() can be read.
int Flags(const CC5SpecProperty& property) {
  return property.data.size() > kFlagsAt ? property.data[kFlagsAt] : 0;
}

// The tag of a short blob is kLongBlob + 1 plus its size, so sizes 5 to 9 match the tags kLongBlob
// + 6 to kLongBlob + 10.
bool IsShortBlobOf(int lengthTag, int minSize, int maxSize) {
  const int size = lengthTag - spec_tag::kLongBlob - 1;
  return minSize <= size && size <= maxSize;
}

}  // namespace

bool CC5SpecProperty::HasColourLayout() const {
  return lengthTag == spec_tag::kRawInt || IsShortBlobOf(lengthTag, 5, 9);
}

bool CC5SpecProperty::HasLayerLayout() const { return IsShortBlobOf(lengthTag, 3, 4); }

bool CC5SpecProperty::IsAsmColourSet() const {
  // Without the mask, layer bits would pass for extended flags: 0xC1 is above kPlainFlags, but
  // masked it is 0x01, a plain colour flag.
  const int flags = Flags(*this) & kFlagMask;
  if (name != "VPAsm" || (flags & kHasColour) == 0) return false;
  return flags > kPlainFlags ? (data.back() & kHasColour) != 0 : data[0] == kAssemblyColourKind;
}

std::optional<Rgb> CC5SpecProperty::GetRGB() const {
  // The raw integer holds its colour backwards: bytes 0, 10, 20, 30 give red 30, green 20, blue
  // 10, and the first byte is ignored.
  if (lengthTag == spec_tag::kRawInt && data.size() == 4) return Rgb{data[3], data[2], data[1]};
  if (data.size() < kFieldsAt + kColourSize) return std::nullopt;
  return Rgb{data[kFieldsAt], data[kFieldsAt + 1], data[kFieldsAt + 2]};
}

std::optional<int> CC5SpecProperty::GetLayer() const {
  const int flags = Flags(*this);
  if ((flags & kHasLayer) == 0 || data.size() <= kFieldsAt) return std::nullopt;
  // The top two flag bits count 256s: flags 0x44 with a layer byte of 10 give 10 + 256 = 266. The
  // largest sum is 1023, hence the check against kMaxLayer.
  const int layer = data[kFieldsAt] + 256 * (flags >> 6);
  return layer > kMaxLayer ? -1 : layer;
}

SpecTransparency CC5SpecProperty::GetTransparency() const {
  using enum SpecTransparency::State;
  const int flags = Flags(*this) & kFlagMask;
  // Alpha is at byte 2, or at byte 5 behind a colour; a record cut short gives -1 and so counts as
  // having no transparency.
  const int alpha = ByteAt(kFieldsAt + ((flags & kHasColour) != 0 ? kColourSize : 0));
  if ((flags & kHasAlpha) == 0 || alpha < 0) return {};
  if (flags <= kPlainFlags) return {kOwn, kOpaque - alpha};
  return {(data.back() & kHasAlpha) != 0 ? kInherited : kNotInherited, kOpaque - alpha};
}

std::optional<int> CC5SpecProperty::GetLineCode(LineAttribute code) const {
  const int flags = Flags(*this);
  const int wanted = code == LineAttribute::kThickness ? kHasLineThickness : kHasLineType;
  const int enabled = flags > kPlainFlags ? data.back() : flags;
  // With extended flags the attribute must be both stored and switched on in the last byte; with
  // plain flags the two tests are the same.
  if ((enabled & flags & wanted) == 0 || (flags & kHasLayer) != 0) return std::nullopt;

  std::size_t at = kFieldsAt;
  if ((flags & kHasColour) != 0) at += kColourSize;
  if ((flags & kHasAlpha) != 0) ++at;
  // Type is stored before thickness: flags 0x1B put colour at 2, alpha at 5, type at 6 and
  // thickness at 7.
  if (code == LineAttribute::kThickness && (flags & kHasLineType) != 0) ++at;
  if (at >= data.size()) return std::nullopt;
  return data[at];
}

VisibilityMode CC5SpecProperty::GetVisibilityMode() const {
  using enum VisibilityMode;
  constexpr int kUnpickable = 0x02;
  const int flags = Flags(*this);
  // Bit 0x02 counts only while 0x20 is clear, so 0x0B is hidden and unpickable, but 0x2B is just
  // hidden.
  const bool unpickable = (flags & (kUnpickable | kPlainFlags)) == kUnpickable;
  if ((flags & kHiddenFlags) == kHiddenFlags) return unpickable ? kHiddenUnpickable : kHidden;
  return unpickable ? kShownUnpickable : kShown;
}

int CC5SpecProperty::GetExtendedFlags() const {
  return Flags(*this) > kPlainFlags ? data.back() : -1;
}

}  // namespace quilmora::v5
