// spec_stream.cpp: the compact integers, tagged doubles and shared strings of a specification
// stream.
#include "model-v5/spec/spec_stream.h"

#include "common/text.h"
#include "model-v5/streams/buffers.h"

namespace quilmora::v5 {

void CC5SpecStream::SkipCompactInts(std::size_t count) {
  while (count-- > 0) ReadCompactInt();
}

std::size_t CC5SpecStream::ReadCount() { return in_.CheckCount(std::max(ReadCompactInt(), 0)); }

double CC5SpecStream::ReadDouble() {
  constexpr int kRaw = 230;
  constexpr int kOne = 231;
  constexpr int kMinusOne = 233;
  const int tag = ReadByte();
  if (tag == kRaw) return in_.F64();
  if (tag == kOne) return 1.0;
  return tag == kMinusOne ? -1.0 : 0.0;
}

ByteView CC5SpecStream::ReadBlob() {
  return ReadBytes(in_.CheckCount(ReadCompactInt(kBlobLengthCode)));
}

std::optional<std::string_view> CC5SpecStream::ReadString() {
  if (!kStringLengthCode.Starts(PeekByte())) {
    // Counted from 1. The bytes above the back-references mean "no string" and decode to 0.
    const auto index = static_cast<std::uint32_t>(ReadCompactInt(kStringIndexCode));
    if (index < 1 || index > strings_.size()) return std::nullopt;
    return strings_[index - 1];
  }
  const int length = ReadCompactInt(kStringLengthCode);
  if (length <= 0 && !traits_.hasEmptyStrings) return "";
  std::string_view text = in_.Text(static_cast<std::size_t>(std::max(length, 0)));
  if (foldLatin1_) text = folded_.emplace_back(FoldToLatin1(text));
  return strings_.emplace_back(text);
}

}  // namespace quilmora::v5
