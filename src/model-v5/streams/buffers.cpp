// buffers.cpp: reference blobs, escape markers and counted texts.
#include "model-v5/streams/buffers.h"

#include <algorithm>

#include "common/text.h"

namespace quilmora::v5 {

std::int32_t ReadTaggedInt(ByteView blob) {
  constexpr std::size_t kIdOffset = 25;
  ByteCursor in(blob);
  if (in.Size() <= kIdOffset || in.Peek() != kIdentifierTag) return 0;
  in.Seek(kIdOffset);
  // A blob may end within the id; the missing bytes are its high ones.
  return static_cast<std::int32_t>(in.Unsigned(std::min<std::size_t>(in.Remaining(), 4)));
}

Bytes RemoveMarkers(ByteView bytes, std::size_t start) {
  const std::string_view text = AsText(bytes);
  start = std::min(start, text.size());
  const std::string result =
      std::string(text.substr(0, start)) + ReplaceAll(text.substr(start), ";\x01", "");
  return {result.begin(), result.end()};
}

std::string ReadCountedText(ByteCursor& in, bool foldToLatin1) {
  const std::string_view text = in.Text(in.U32());
  return foldToLatin1 ? FoldToLatin1(text) : std::string(text);
}

}  // namespace quilmora::v5
