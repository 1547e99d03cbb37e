// object_stream.cpp: every item is a tag byte and its value; a class is named at its first use.
#include "writer-v5/document/object_stream.h"

#include <algorithm>

#include "common/text.h"
#include "writer-v5/document/encoding.h"

namespace quilmora::writer {

// Writes a tagged byte stream: a platform byte and fixed header texts first, then nested objects
// and their values. Begin opens an object and End closes it, so every Begin needs its End, except
// the root's, which Finish writes. Classes are numbered in order of first use, and that list lasts
// as long as the stream.
ObjectStream::ObjectStream(std::uint8_t platform) {
  out_.U8(platform);
  for (const std::string_view text : {"DASSAULT-SYSTEMES", "CATIA", "041803"})
    WriteCountedText(out_, text);
  WriteCountedText(out_, std::string(80, '\0'));
}

void ObjectStream::Begin(Holding holding, std::string_view className) {
  const auto position = std::ranges::find(classes_, className) - classes_.begin();
  if (position == std::ssize(classes_)) {
    classes_.push_back(className);
    out_.U8(0);
    Text(className);
  }
  // Numbers count from one. A new class was just appended at `position`, so the third distinct
  // class gets 3, and so does each later use of it.
  Word(static_cast<std::uint8_t>(holding), static_cast<std::uint32_t>(position + 1));
  out_.U8(0);
}

void ObjectStream::Word(std::uint8_t tag, std::uint32_t value) {
  out_.U8(tag);
  out_.U32(value);
}

void ObjectStream::Counted(std::uint8_t tag, ByteView bytes) {
  // The length is one byte, so callers must pass at most 255 bytes; Text cuts its input to fit.
  out_.Raw({tag, static_cast<std::uint8_t>(bytes.size())});
  out_.Raw(bytes);
}

void ObjectStream::Short(std::uint16_t value) {
  out_.U8(0x21);
  out_.U16(value);
}

void ObjectStream::Text(std::string_view text) { Counted(0x34, AsBytes(Utf8Prefix(text, 255))); }

void ObjectStream::Octets(ByteView bytes) { Counted(0x3B, bytes); }

void ObjectStream::UnicodeString(std::string_view text) {
  Begin(Holding::kMember, "CATUnicodeString");
  if (text.size() == 8) {  // This one length has a tag of its own.
    out_.U8(0x20);
    out_.Text(text);
  } else {
    Text(text);
  }
  End();
}

void ObjectStream::OctetArray(ByteView bytes) {
  Begin(Holding::kPointer, "CATOctetArray");
  Int(static_cast<std::uint32_t>(bytes.size()));
  // Each byte becomes an item of its own: after the count, a byte 0x07 is written as 3B 01 07.
  for (std::size_t i = 0; i < bytes.size(); ++i) Octets(bytes.subspan(i, 1));
  End();
}

Bytes ObjectStream::Finish(std::string_view userMark) {
  End();
  Counted(0x36, AsBytes(userMark));
  return out_.Release();
}

}  // namespace quilmora::writer
