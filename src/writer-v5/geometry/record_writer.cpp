// record_writer.cpp: the number encodings, and the headers and links of records.
#include "writer-v5/geometry/record_writer.h"

#include <stdexcept>

#include "model-v5/records/record_kinds.h"

namespace quilmora::writer {
namespace {

// A packed number opens with four times the count of the bytes that follow; a small one is itself
// held in the upper six bits. A negative number is stored complemented.
constexpr int kPackedSmall = 0x01;
constexpr int kPackedNegative = 0x02;
constexpr int kPackedSmallLimit = 64;
constexpr int kPackedShortLimit = 4096;
constexpr std::uint32_t kPackedLinkLimit =
    0xFFFFFF;  // Of the two-byte form, whose tag holds four bits.

constexpr int PackedTag(int byteCount) { return 4 * byteCount; }

// The first byte of a header from V5R20 on is this plus the size of the id.
constexpr int kWideLengthHeader = 164;

}  // namespace

RecordWriter& RecordWriter::Byte(int value) {
  out_.U8(static_cast<std::uint8_t>(value));
  return *this;
}

RecordWriter& RecordWriter::Word(int value) {
  out_.U16(static_cast<std::uint16_t>(value));
  return *this;
}

RecordWriter& RecordWriter::Dword(std::size_t value) {
  out_.U32(static_cast<std::uint32_t>(value));
  return *this;
}

RecordWriter& RecordWriter::Float(double value) {
  out_.F32(static_cast<float>(value));
  return *this;
}

RecordWriter& RecordWriter::Raw(ByteView bytes) {
  out_.Raw(bytes);
  return *this;
}

void RecordWriter::Packed(int value, NumberForm form) {
  const int sign = value < 0 ? kPackedNegative : 0;
  const auto magnitude = static_cast<std::uint32_t>(value < 0 ? ~value : value);
  if (form == NumberForm::kWide) {
    Byte(PackedTag(4) | sign).Dword(magnitude);
    return;
  }
  if (magnitude < kPackedSmallLimit) {
    Byte(static_cast<int>(magnitude) << 2 | sign | kPackedSmall);
    return;
  }
  const int size = magnitude <= 0xFF ? 1 : magnitude <= 0xFFFF ? 2 : 3;
  if (magnitude > kPackedLinkLimit) throw std::length_error("record ids exceed 24 bits");
  Byte(PackedTag(size) | sign);
  for (int i = 0; i < size; ++i) Byte(static_cast<int>(magnitude >> (8 * i) & 0xFF));
}

RecordWriter& RecordWriter::Int(int value, NumberForm form) {
  if (profile_.values.packedIntegers)
    Packed(value, form);
  else
    out_.I32(value);
  return *this;
}

RecordWriter& RecordWriter::Short(int value, NumberForm form) {
  if (!profile_.values.packedIntegers) return Word(value);
  if (form == NumberForm::kWide || value >= kPackedShortLimit)
    return Byte(PackedTag(2)).Word(value);
  if (value > 0xFF) return Byte((value >> 8) << 4 | PackedTag(1)).Byte(value);
  Packed(value, form);
  return *this;
}

RecordWriter& RecordWriter::Tagged(std::size_t value) {
  constexpr int kSmall = 0x80, kFirstByte = 0x08;
  if (value < kSmall) return Byte(kSmall | static_cast<int>(value));
  const auto byte = [value](int i) { return static_cast<int>(value >> (8 * i) & 0xFF); };
  int mask = 0;
  for (int i = 0; i < 4; ++i)
    if (byte(i) != 0) mask |= kFirstByte << i;
  Byte(mask);
  for (int i = 0; i < 4; ++i)
    if (byte(i) != 0) Byte(byte(i));
  return *this;
}

RecordWriter& RecordWriter::Count(std::size_t value) {
  return profile_.values.taggedCounts ? Tagged(value) : Dword(value);
}

RecordWriter& RecordWriter::StreamDword(int value) {
  return Byte(PackedTag(4)).Dword(static_cast<std::uint32_t>(value));
}

void RecordWriter::Links(const GeometryRecord& record, int id) {
  const v5::StreamTraits& traits = profile_.stream;
  if (!traits.relativeIds || !v5::FixedLinkCount(record.type)) Tagged(record.links.size());
  const bool skipsCurve = traits.impliedEdgeCurve && record.type == record_type::kEdge;
  for (const int link : std::span(record.links).subspan(skipsCurve ? 1 : 0)) {
    if (traits.relativeIds)
      StreamDword(id - link);
    else
      Tagged(link);
  }
}

// Headers from V5R20 on state a four-byte length, and from V5R21 the id as its difference from the
// one before; a reference to a later record is negative.
RecordWriter& RecordWriter::Record(const GeometryRecord& record, int id, int previousId) {
  RecordWriter links(profile_), idField(profile_);
  links.Links(record, id);
  if (profile_.stream.relativeIds)
    idField.StreamDword(id - previousId);
  else
    idField.Dword(id);

  const std::size_t length = links.Size() + record.values.size();
  const int idSize = static_cast<int>(idField.Size());
  if (!profile_.stream.shortRecordHeaders) {
    Byte(0xE5).Byte(0x0D).Byte(record.flags).Word(record.type).Dword(length);
  } else {
    Byte(kWideLengthHeader + idSize).Byte(record.flags).Byte(v5::ShortCodeOf(record.type));
    Dword(length);
  }
  return Raw(idField.View()).Raw(links.View()).Raw(record.values);
}

GeometryRecord RecordWriter::Finish(int type, std::vector<int> links, std::uint8_t flags) {
  return {.type = type, .flags = flags, .links = std::move(links), .values = Release()};
}

}  // namespace quilmora::writer
