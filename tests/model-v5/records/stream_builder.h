// stream_builder.h: builds small geometry streams of any level up to 25, in either byte order.
#pragma once
#include <algorithm>
#include <deque>

#include "common/byte_writer.h"
#include "model-v5/records/geometry_release.h"
#include "model-v5/records/record_kinds.h"

namespace quilmora::v5::fixture {

// Each record keeps a copy of this and picks its encodings from it, so the same builder calls give
// the layout of whichever level is set.
struct Format {
  int level = 16;
  ByteOrder order = ByteOrder::kLittle;
  std::uint16_t subVersion = 0;

  // Written out here, so that a slip in the reader's table of traits shows.
  bool IsPacked() const { return level >= 24 || (level == 22 && (subVersion & 2) != 0); }
  // From level 24 values are little-endian even when order is kBig; Build still writes the tag
  // lengths and the body's length in order.
  ByteOrder ValueOrder() const { return level >= 24 ? ByteOrder::kLittle : order; }
};

class Record : public ByteWriter {
 public:
  Record(const Format& format, int recordType, int recordId)
      : ByteWriter(format.ValueOrder()), type(recordType), id(recordId), format_(format) {}

  Record& Doubles(const std::vector<double>& values) {
    for (const double value : values) F64(value);
    return *this;
  }
  Record& Ints(std::initializer_list<int> values) {
    for (const int value : values) format_.IsPacked() ? Packed(value, 4) : I32(value);
    return *this;
  }
  Record& Shorts(std::initializer_list<int> values) {
    for (const int value : values) format_.IsPacked() ? Packed(value, 2) : I16(value);
    return *this;
  }
  Record& Count(int value) {
    format_.level >= 13 ? Tagged(value) : I32(value);
    return *this;
  }
  Record& Flags(std::initializer_list<std::uint8_t> bytes) {
    Raw(bytes);
    return *this;
  }
  // A clamped spline header with every multiplicity stored.
  Record& Knots(int degree, const std::vector<double>& knots, int inner = 1) {
    const int level = format_.level, count = static_cast<int>(knots.size());
    // From level 23 the header is the degree, the count and a flag byte; below that it is five
    // integers with the count in fourth place.
    level >= 23 ? Ints({degree, count}).Flags({4}) : Ints({degree, 0, 0, count, 0});
    Doubles(knots);
    if (level == 23 || level == 24) Flags({0});
    // The end knots get degree + 1, which is what clamps the spline: degree 3 over three knots
    // with inner 1 stores 4, 1, 4.
    for (int i = 0; i < count; ++i) Ints({i == 0 || i == count - 1 ? degree + 1 : inner});
    return *this;
  }

  // The four bytes are little-endian whatever order the record has.
  void Tagged(std::uint32_t value) {
    U8(0x78);
    Unsigned(value, 4, ByteOrder::kLittle);
  }
  // The lead byte is the size times 4, plus 2 for a negative value, which is stored as its
  // complement: Packed(-3, 4) writes 18, then 2 in four bytes.
  void Packed(int value, std::size_t size) {
    U8(static_cast<std::uint8_t>(size * 4 + (value < 0 ? 2 : 0)));
    Unsigned(value < 0 ? ~value : value, size);
  }

  // So that a finished record can be linked.
  operator int() const { return id; }

  int type, id;
  std::uint8_t flags = 0x03;

 private:
  Format format_;
};

// Ids count from 1 in the order of the calls, so a record's index is its id less 1.
class StreamBuilder {
 public:
  explicit StreamBuilder(Format format = {}) : format_(format) {}

  int NextId() const { return static_cast<int>(records_.size()) + 1; }

  // The returned reference outlives later calls, since a deque does not move its elements when it
  // grows at the end.
  Record& Add(int type, const std::vector<int>& links = {}) {
    Record& record = records_.emplace_back(format_, type, NextId());
    // A type with a fixed link count stores it in one byte up to level 22, 0x83 for three links,
    // and not at all from level 23.
    if (!FixedLinkCount(type))
      record.Tagged(links.size());
    else if (format_.level <= 22)
      record.U8(0x80 | links.size());
    // Up to level 22 a link is the target's id; after that it is the distance back to it, so
    // record 5 linked to 2 stores 3.
    for (const int link : links)
      format_.level <= 22 ? record.Tagged(link) : record.Packed(record.id - link, 2);
    return record;
  }

  Bytes Build() const {
    const int level = format_.level;
    Record body(format_, 0, 0);
    // A Record starts in ValueOrder, but the tag lengths follow the stream's order, so it is
    // switched here and back after the tags.
    body.SetOrder(format_.order);
    const std::string_view tag = kGeometryTags[level];
    for (int copy = level >= 22 ? 2 : 1; copy > 0; --copy) {
      body.U32(tag.size());
      body.Text(tag);
    }
    body.SetOrder(format_.ValueOrder());
    if (level >= 22) body.U16(format_.subVersion);
    body.Fill(level >= 25 ? 7 : level == 20 || level == 21 || level == 24 ? 2 : 0);
    body.Tagged(records_.size());
    if (level >= 25) body.Fill(format_.subVersion == sub_version::kCompressed25 ? 5 : 1);
    if (level >= 14) body.Tagged(0);
    body.Fill(level >= 22 ? 5 : 7);
    // Both blocks are built first because both sizes precede them; the info size comes first,
    // though the area is written first.
    const Bytes info = InfoBlock(), area = RecordArea();
    body.U32(info.size());
    body.U32(area.size());
    body.Raw(area);
    body.Raw(info);

    ByteWriter stream(format_.order);
    stream.U8(format_.order == ByteOrder::kLittle ? 1 : 0);
    stream.U32(body.Size());
    stream.Raw(body.View());
    return stream.Release();
  }

 private:
  Bytes InfoBlock() const {
    const int level = format_.level;
    Record info(format_, 0, 0);
    info.Fill(level >= 19 && level <= 22 ? 6 : 2);
    info.Fill(level == 22 || level >= 24 ? 1 : 4);
    return info.Doubles({0.001, 1e6, 0.001, 1e7}).Release();
  }

  Bytes RecordArea() const {
    Record area(format_, 0, 0);
    for (const Record& record : records_) {
      if (format_.level >= 22) {
        area.Raw({165, record.flags, static_cast<std::uint8_t>(ShortCodeOf(record.type))});
      } else {
        area.Raw({0xE5, 0x0D, record.flags});
        area.I16(record.type);
      }
      area.U32(record.Size());
      // From level 23 a packed 1 stands in place of the id, so ids are not stored there.
      format_.level >= 23 ? area.Packed(1, 2) : area.U32(record.id);
      area.Raw(record.View());
    }
    return area.Release();
  }

  Format format_;
  std::deque<Record> records_;
};

}  // namespace quilmora::v5::fixture
