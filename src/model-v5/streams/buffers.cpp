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
  start = std::min(start, bytes.size());
  Bytes result(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(start));
  result.reserve(bytes.size());
  // A pair that a removal brings together stays, as it was not in the stream.
  for (std::size_t i = start; i < bytes.size(); ++i) {
    if (bytes[i] == ';' && i + 1 < bytes.size() && bytes[i + 1] == 1)
      ++i;
    else
      result.push_back(bytes[i]);
  }
  return result;
}

std::string ReadCountedText(ByteCursor& in, bool foldToLatin1) {
  const std::string_view text = in.Text(in.U32());
  return foldToLatin1 ? FoldToLatin1(text) : std::string(text);
}

}  // namespace quilmora::v5
