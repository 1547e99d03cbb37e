// raw_records.cpp: the header, the record area and the info block of a geometry stream.
#include "model-v5/records/raw_records.h"

#include "model-v5/records/record_cursor.h"
#include "model-v5/records/record_kinds.h"

namespace quilmora::v5 {
namespace {

std::vector<int> ReadTaggedList(ByteCursor& in) {
  // The count comes from the stream, so it is checked against the data before anything is
  // allocated.
  std::vector<int> values(in.CheckCount(C5FileDecodeTag(in)));
  for (int& value : values) value = static_cast<int>(C5FileDecodeTag(in));
  return values;
}

RawRecord ReadRecord(ByteCursor& in, const StreamTraits& traits, std::uint32_t previousId) {
  RawRecord record;
  std::size_t size = 0;
  if (traits.shortRecordHeaders) {
    const std::uint8_t form = in.U8();
    // Only these forms store the size in four bytes; the other short headers have a single byte
    // for it.
    const bool isLong = form >= 165 && form <= 170;
    record.flags = in.U8();
    record.type = C5GeomMapTypeCode(in.U8());
    size = isLong ? in.U32() : in.U8();
  } else {
    in.Skip(2);
    record.flags = in.U8();
    record.type = in.I16();
    size = in.U32();
  }
  if (traits.relativeIds) {
    // Ids may have a byte order of their own, so the cursor's order is put back for the fields
    // that follow.
    const ByteOrder order = in.Order();
    if (traits.littleEndianIds) in.SetOrder(ByteOrder::kLittle);
    // The sum wraps as unsigned, which lets a negative step work: 100 and a step of -3 give 97.
    record.id = previousId + static_cast<std::uint32_t>(C5ReadPackedLink(in));
    in.SetOrder(order);
  } else {
    record.id = in.U32();
  }
  // True when bits 0, 1 and 3 are set and bit 5 is clear, whatever the others hold: 0x4F passes,
  // 0x2B does not. The two bytes are not part of the record's size.
  const bool hasExtraBytes = (record.flags & 0x2B) == 0x0B;
  if (hasExtraBytes) in.Skip(2);
  record.data = in.Raw(size);
  return record;
}

std::vector<RawRecord> ReadRecordArea(ByteCursor in, std::size_t count,
                                      const StreamTraits& traits) {
  constexpr std::uint8_t kEndMark = 0x80;
  constexpr std::size_t kMinRecordSize = 5;
  std::vector<RawRecord> records;
  // A damaged count cannot reserve more than the area could hold: 1000 bytes allow for 200
  // records.
  records.reserve(std::min(count, in.Size() / kMinRecordSize));
  // The end mark or the end of the area may come before count is reached, which is no error.
  while (records.size() < count && !in.AtEnd() && in.Peek() != kEndMark)
    records.push_back(ReadRecord(in, traits, records.empty() ? 0 : records.back().id));
  return records;
}

double ReadModelLimit(ByteCursor in, const StreamTraits& traits) {
  constexpr std::uint8_t kTimeFollows = 16;
  if (in.AtEnd()) return 0;
  // Read only to move the cursor past the list, whose length varies.
  ReadTaggedList(in);
  for (int i = traits.infoHasFourValues ? 5 : 1; i > 0; --i) C5FileDecodeTag(in);
  // The marker byte exists only with infoHasOptionalTime, and is consumed even when no time
  // follows it.
  if (!traits.infoHasOptionalTime || in.U8() == kTimeFollows) in.Skip(sizeof(std::int32_t));
  in.Skip(3 * sizeof(double));
  const double limit = in.F64();
  if (!std::isfinite(limit)) in.Fail("the model's extent is not finite");
  return limit;
}

}  // namespace

GeometryPreamble ReadGeometryPreamble(ByteCursor& in) {
  GeometryPreamble preamble{in.U8() == 0 ? ByteOrder::kBig : ByteOrder::kLittle};
  in.SetOrder(preamble.order);
  // The stored end is relative to the byte behind this field, so the position is added in a
  // separate statement, after the read: 1000 read up to position 5 gives 1005.
  preamble.end = in.U32();
  preamble.end += in.Position();
  preamble.tag = in.Text(in.U32());
  return preamble;
}

GeometryStream ReadGeometryStream(ByteCursor& in, int level) {
  // The level alone tells whether a sub-version is stored; once that is read, the traits are
  // looked up again, and through the reference the returned stream gets them too.
  GeometryStream stream{.traits = StreamTraitsFor(level, 0)};
  StreamTraits& traits = stream.traits;
  if (traits.hasSubVersion) {
    in.Skip(in.U32());
    if (traits.alwaysLittleEndian) in.SetOrder(ByteOrder::kLittle);
    stream.subVersion = in.U16();
    traits = StreamTraitsFor(level, stream.subVersion);
  }
  // Taken only now, as the order may have changed since the preamble.
  stream.valueOrder = in.Order();
  in.Skip(traits.headerPadding);

  const std::size_t count = C5FileDecodeTag(in);
  if (traits.padsShowList) in.Skip(1);
  if (traits.hasExtraHeaderBlock) in.Skip(in.U32());
  if (traits.hasShowList) stream.showList = ReadTaggedList(in);
  // Without records there is no block to read, and modelLimit stays 0.
  if (count == 0) return stream;

  // The block of records has a header like a record's; the info block is its data.
  in.Skip(traits.shortRecordHeaders ? 5 : 7);
  // The info block's size is stored ahead of the records, its data behind them. A negative size
  // counts as empty, for which ReadModelLimit returns 0.
  const std::size_t infoSize = std::max(in.I32(), 0);
  stream.records = ReadRecordArea(in.Take(in.U32()), count, traits);
  stream.modelLimit = ReadModelLimit(in.Take(infoSize), traits);
  return stream;
}

}  // namespace quilmora::v5
