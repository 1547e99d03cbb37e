// encoding.h: the variable-length codes of feature streams, and their dictionary of names.
#pragma once
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/byte_writer.h"
#include "writer-v5/document/release.h"

namespace quilmora::writer {

// Stands for "no value", and closes a list.
inline constexpr std::uint8_t kNothing = 0xFE;

void WriteCompactInt(ByteWriter& out, int value);
void WriteCompactDouble(ByteWriter& out, double value);
void WriteBlob(ByteWriter& out, ByteView bytes);
// A text spelled out, and a reference to the name of that number (the first is 1).
void WriteNewName(ByteWriter& out, std::string_view text);
void WriteNameReference(ByteWriter& out, int number);
// A 32-bit length and the characters, as the streams outside the feature tree store a text.
void WriteCountedText(ByteWriter& out, std::string_view text);
// A size: one byte up to 244, else 04 FD and a compact code of its sixteenths beyond 244, whose
// two bytes are most significant first whatever the stream's order. Returns the bytes written.
int WriteSmallCount(ByteWriter& out, int value);
// Where a release takes two bytes for a small size: itself plus 2, and 01.
int WriteSmallCountForRelease(ByteWriter& out, int value, const DocumentRelease& release);
// The bytes of a name as hexadecimal digits, FE and FF each written as "_".
std::string HexEncodeName(std::string_view name);

// The texts of one stream, numbered in the order of their first use.
class NameDictionary {
 public:
  struct Entry {
    int number;
    bool isNew;
  };

  Entry Enter(std::string_view text);
  const std::deque<std::string>& Names() const { return names_; }

 private:
  std::deque<std::string> names_;  // A deque, because the keys below point into it.
  std::unordered_map<std::string_view, int> numbers_;
};

}  // namespace quilmora::writer
