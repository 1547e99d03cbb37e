// encoding.h: a table of nodes as text or neutral binary, and back.
#pragma once
#include <functional>

#include "common/bytes.h"
#include "kernel/transmit/node.h"

namespace quilmora::kernel::transmit {

enum class Format { kText, kBinary };

// What binary data hold in place of a value that is unset; text has a question mark.
inline constexpr int kUnsetInteger = -32764;
inline constexpr double kBinaryUnsetReal = -3.14158e13;

inline constexpr std::string_view kBinaryMark{"PS\0\0", 4};
// Binary in the byte order of the machine that wrote it.
inline constexpr std::string_view kMachineBinaryMark{"B"};
// In place of a field count: the type has its base layout.
inline constexpr int kBaseLayoutMark = 255;
// A binary pointer beyond this takes two shorts.
inline constexpr int kPointerBase = 32767;

// The kernel's share of the text header, which the frustrum writes.
inline constexpr std::string_view kHeaderPart2 = "SCH=SCH_2800191_28002;USFLD_SIZE=0;";

// Either format. A text header before the data is skipped.
void Decode(ByteView file, NodeTable& nodes);
// Takes the data in order, a piece at a time.
using DataWriter = std::function<void(std::string_view)>;

// The data that follow the header.
void Encode(NodeTable& nodes, Format format, const DataWriter& write);

}  // namespace quilmora::kernel::transmit
