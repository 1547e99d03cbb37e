// encoding.h: the variable-length codes of feature streams.
#pragma once
#include <string>
#include <string_view>

#include "common/byte_writer.h"
#include "writer-v5/document/release.h"

namespace quilmora::writer {

// Stands for "no value", and closes a list.
inline constexpr std::uint8_t kNothing = 0xFE;

void WriteCompactInt(ByteWriter& out, int value);
void WriteCompactDouble(ByteWriter& out, double value);
void WriteBlob(ByteWriter& out, ByteView bytes);
// A text spelled out.
void WriteNewName(ByteWriter& out, std::string_view text);
// A count code: one byte below 254, else 32 and the four bytes of the value less 51. A stream's
// texts are numbered from 52, so its first text is named by 34.
void WriteCount(ByteWriter& out, int value);
// A 32-bit length and the characters, as the streams outside the feature tree store a text.
void WriteCountedText(ByteWriter& out, std::string_view text);
// A size: one byte up to 244, else 04 FD and a compact code of its sixteenths beyond 244, whose
// two bytes are most significant first whatever the stream's order. Returns the bytes written.
int WriteSmallCount(ByteWriter& out, int value);
// Where a release takes two bytes for a small size: itself plus 2, and 01.
int WriteSmallCountForRelease(ByteWriter& out, int value, const DocumentRelease& release);
// The bytes of a name as hexadecimal digits, FE and FF each written as "_".
std::string HexEncodeName(std::string_view name);

}  // namespace quilmora::writer
