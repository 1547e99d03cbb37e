// record_writer.h: one record of the geometry stream, and its numbers in a release's encoding.
#pragma once
#include <vector>

#include "common/byte_writer.h"
#include "common/vec.h"
#include "model-v5/records/record_types.h"
#include "writer-v5/geometry/stream_profile.h"

namespace quilmora::writer {

namespace record_type = v5::record_type;

namespace record_flags {
inline constexpr std::uint8_t kPlain = 0x03;
inline constexpr std::uint8_t kResult = 0x13;     // A body, or geometry that stands by itself.
inline constexpr std::uint8_t kUnbounded = 0x83;  // The face of a datum plane.
}  // namespace record_flags

// From V5R20 a number may take as few bytes as it needs, or its full width.
enum class NumberForm { kWide, kCompact };

// Its header and its links are encoded only when it is written, since they depend on its id.
struct GeometryRecord {
  int type = 0;
  std::uint8_t flags = record_flags::kPlain;
  std::vector<int> links;
  Bytes values;
};

class RecordWriter {
 public:
  explicit RecordWriter(const StreamProfile& profile) : profile_(profile) {}

  RecordWriter& Byte(int value);
  RecordWriter& Word(int value);
  RecordWriter& Dword(std::size_t value);
  RecordWriter& Float(double value);
  RecordWriter& Raw(ByteView bytes);

  // 32 and 16 bits, or packed in the releases that pack them.
  RecordWriter& Int(int value, NumberForm form = NumberForm::kWide);
  RecordWriter& Short(int value, NumberForm form = NumberForm::kWide);
  RecordWriter& SmallInt(int value) { return Int(value, NumberForm::kCompact); }
  RecordWriter& SmallShort(int value) { return Short(value, NumberForm::kCompact); }
  // A flag byte for the bytes that are not zero, then those bytes.
  RecordWriter& Tagged(std::size_t value);
  RecordWriter& Count(std::size_t value);

  // Doubles, vectors, intervals and ranges of them.
  template <class... Values>
  RecordWriter& Doubles(const Values&... values) {
    (Append(values), ...);
    return *this;
  }

  // The header, links and values of `record`; `previousId` is that of the record before it.
  RecordWriter& Record(const GeometryRecord& record, int id, int previousId);

  std::size_t Size() const { return out_.Size(); }
  ByteView View() const { return out_.View(); }
  Bytes Release() { return out_.Release(); }
  GeometryRecord Finish(int type, std::vector<int> links = {},
                        std::uint8_t flags = record_flags::kPlain);

 private:
  void Append(double value) { out_.F64(value); }
  void Append(Vec2 value) { Doubles(value.x, value.y); }
  void Append(Interval value) { Doubles(value.low, value.high); }
  void Append(const Vec3& value) { Doubles(value.x, value.y, value.z); }
  template <class Value>
  void Append(std::span<const Value> values) {
    for (const Value& value : values) Append(value);
  }

  void Packed(int value, NumberForm form);
  // The four-byte form of ids and links from V5R21: its sign is that of the value itself.
  RecordWriter& StreamDword(int value);
  void Links(const GeometryRecord& record, int id);

  const StreamProfile& profile_;
  ByteWriter out_;
};

}  // namespace quilmora::writer
