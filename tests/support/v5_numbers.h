// v5_numbers.h: the forms of the ids and links in a geometry stream that relates them. Real files
// give them the fewest bytes, complemented when negative, and never the four-byte form.
#pragma once
#include "model-v5/records/geom_context.h"
#include "model-v5/records/raw_records.h"
#include "model-v5/records/record_cursor.h"
#include "model-v5/records/record_kinds.h"

namespace quilmora::test {

struct NumberForms {
  long numbers = 0, negative = 0, notFewest = 0, fourByte = 0;
  long headers = 0, longHeaders = 0, longButShort = 0;  // Records with a four-byte length.
};

namespace detail {

inline int FewestBytes(std::int32_t value) {
  const auto magnitude = static_cast<std::uint32_t>(value < 0 ? ~value : value);
  return magnitude < 64 ? 0 : magnitude <= 0xFF ? 1 : magnitude <= 0xFFFF ? 2 : 3;
}

inline void AddNumber(NumberForms& forms, ByteCursor& in) {
  const std::uint8_t tag = in.Peek();
  const std::int32_t value = v5::C5ReadPackedInt(in);
  ++forms.numbers;
  forms.negative += value < 0;
  const int bytesAfterTag = (tag & 1) != 0 ? 0 : tag >> 2;
  forms.notFewest += bytesAfterTag != FewestBytes(value);
  forms.fourByte += tag == 0x10;
}

}  // namespace detail

// Adds those of `stream` to `forms`; a stream whose ids are absolute adds nothing. Throws
// FormatError on a damaged stream.
inline void CountNumberForms(ByteView stream, NumberForms& forms) {
  constexpr int kFirstRelativeLevel = 23;
  const int level = v5::C5GeomReadStreamLevel(stream);
  if (level < kFirstRelativeLevel) return;
  ByteCursor in(stream);
  v5::ReadGeometryPreamble(in);
  const v5::GeometryStream read = v5::ReadGeometryStream(in, level);
  // A record's header follows the data of the one before it: form, flags, type, length, id.
  for (std::size_t i = 1; i < read.records.size(); ++i) {
    const ByteView before = read.records[i - 1].data;
    ByteCursor header(ByteView(before.data() + before.size(), read.records[i].data.data()),
                      ByteOrder::kLittle);
    const std::uint8_t form = header.U8();
    const bool isLong = form >= 165 && form <= 170;
    header.Skip(2 + (isLong ? 4 : 1));
    forms.longHeaders += isLong;
    ++forms.headers;
    forms.longButShort += isLong && read.records[i].data.size() <= 0xFF;
    detail::AddNumber(forms, header);
  }
  for (const v5::RawRecord& record : read.records) {
    ByteCursor links(record.data, ByteOrder::kLittle);
    const std::optional<int> fixed = v5::FixedLinkCount(record.type);
    std::size_t count = fixed ? *fixed : v5::C5FileDecodeTag(links);
    if (record.type == v5::record_type::kEdge && read.traits.impliedEdgeCurve) --count;
    for (std::size_t link = 0; link < count; ++link) detail::AddNumber(forms, links);
  }
}

}  // namespace quilmora::test
