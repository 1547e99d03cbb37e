// buffers.h: the small encodings that the property, settings and tree streams share.
#pragma once
#include <string>

#include "common/byte_cursor.h"

namespace quilmora::v5 {

// The first byte of a blob that begins with a 16-byte identifier.
inline constexpr std::uint8_t kIdentifierTag = 17;

// The id of the object that a reference blob points to; 0 if it is not such a blob.
std::int32_t ReadTaggedInt(ByteView blob);

// Property streams escape their contents with the pair ';' 1. Drops each one after `start`.
Bytes RemoveMarkers(ByteView bytes, std::size_t start = 0);

// A 32-bit length and that many bytes.
std::string ReadCountedText(ByteCursor& in, bool foldToLatin1 = false);

}  // namespace quilmora::v5
