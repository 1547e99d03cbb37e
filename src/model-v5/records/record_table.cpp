// record_table.cpp: builds the record table from a geometry stream and resolves its links.
#include <fmt/core.h>

#include <cstring>
#include <utility>

#include "common/parallel.h"
#include "model-v5/records/geom_context.h"
#include "model-v5/records/raw_records.h"
#include "model-v5/records/record_cursor.h"
#include "model-v5/records/record_kinds.h"

namespace quilmora::v5 {
namespace {

// A large table's records are linked in runs of this many on several threads.
constexpr std::size_t kRecordsPerLargePiece = 2048;

}  // namespace

class RecordTableBuilder {
 public:
  RecordTableBuilder(C5GeomContext& context, const StreamTraits& traits)
      : context_(context), records_(context.records_), traits_(traits) {}

  void AddRecords(std::vector<RawRecord> raw, const std::function<void(ByteView)>& copied) {
    if (!std::ranges::is_sorted(raw, {}, &RawRecord::id))
      std::ranges::stable_sort(raw, {}, &RawRecord::id);
    records_.reserve(raw.size());
    starts_.reserve(raw.size());
    std::size_t size = 0;
    for (const RawRecord& record : raw) {
      records_.push_back(
          {.type = record.type, .id = record.id, .flags = record.flags, .offset = size});
      starts_.push_back(record.data);
      size += record.data.size() + kRecordPadding;
    }
    context_.data_.resize(size);
    IndexIds();

    // Each record's bytes and links are its own: they are read in pieces into each piece's list,
    // which are then joined in the order of the records.
    const std::size_t perPiece = raw.size() < kFewestRecordsApart
                                     ? std::max<std::size_t>(raw.size(), 1)
                                     : kRecordsPerLargePiece;
    std::vector<Piece> pieces((raw.size() + perPiece - 1) / perPiece);
    ParallelFor(pieces.size(), [&](std::size_t piece) {
      const std::size_t end = std::min(raw.size(), (piece + 1) * perPiece);
      for (std::size_t index = piece * perPiece; index < end; ++index)
        Link(static_cast<int>(index), pieces[piece]);
      if (copied) copied(Extent(std::span(raw).subspan(piece * perPiece, end - piece * perPiece)));
    });
    std::vector<int>& links = context_.links_;
    std::size_t linkCount = 0;
    for (const Piece& piece : pieces) linkCount += piece.links.size();
    links.reserve(linkCount);
    for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
      const auto first = static_cast<std::uint32_t>(links.size());
      links.insert(links.end(), pieces[piece].links.begin(), pieces[piece].links.end());
      const std::size_t end = std::min(raw.size(), (piece + 1) * perPiece);
      for (std::size_t index = piece * perPiece; index < end; ++index)
        records_[index].firstLink += first;
    }
    for (int index = 0; index < context_.GetRecordCount(); ++index) Classify(index);
    AddUsers();
  }

  // They follow the stream's own records, with ids above all of those.
  void AddAxisSystems(std::vector<RawRecord> raw) {
    if (records_.empty()) return;
    std::ranges::stable_sort(raw, {}, &RawRecord::id);
    const std::uint32_t lastId = records_.back().id;
    for (RawRecord& attribute : raw) {
      ByteCursor in(attribute.data, context_.valueOrder_);
      std::vector<int> links;
      for (int list = 0; list < 2; ++list)
        for (std::size_t i = in.CheckCount(C5FileDecodeTag(in)); i > 0; --i)
          if (const int link = context_.FindRecord(C5FileDecodeTag(in)); link != kNoValue)
            links.push_back(link);
      const auto body = std::ranges::find_if(
          links, [&](int link) { return records_[link].type == record_type::kBody; });
      if (body == links.end()) continue;
      records_[*body].isAxisSystem = true;
      context_.axisSystems_.push_back(context_.GetRecordCount());
      attribute.id = std::max(attribute.id + lastId, records_.back().id);
      attribute.data = in.Rest();
      C5GeomRecord& record = Append(attribute);
      record.firstLink = static_cast<std::uint32_t>(context_.links_.size());
      record.linkCount = static_cast<std::uint32_t>(links.size());
      context_.links_.insert(context_.links_.end(), links.begin(), links.end());
    }
  }

 private:
  // The stretch of the stream that holds the records.
  static ByteView Extent(std::span<const RawRecord> records) {
    const std::uint8_t* first = nullptr;
    const std::uint8_t* last = nullptr;
    for (const RawRecord& record : records) {
      if (record.data.empty()) continue;
      first = first ? std::min(first, record.data.data()) : record.data.data();
      last = std::max(last, record.data.data() + record.data.size());
    }
    return first ? ByteView(first, last) : ByteView();
  }

  C5GeomRecord& Append(const RawRecord& raw) {
    Bytes& data = context_.data_;
    C5GeomRecord& record = records_.emplace_back(C5GeomRecord{.type = raw.type,
                                                              .id = raw.id,
                                                              .flags = raw.flags,
                                                              .offset = data.size(),
                                                              .size = raw.data.size()});
    starts_.push_back(raw.data);
    data.insert(data.end(), raw.data.begin(), raw.data.end());
    data.resize(data.size() + kRecordPadding);
    return record;
  }

  // Links are found by id once or more for every record: a table by id spares a search each.
  void IndexIds() {
    if (records_.empty()) return;
    const std::uint32_t first = records_.front().id;
    const std::uint64_t span = std::uint64_t{records_.back().id} - first + 1;
    // Real tables leave most ids of the part's history unused, up to about 40 a record.
    if (span > 16 * records_.size() + 65536) return;
    context_.firstId_ = first;
    context_.byId_.assign(span, kNoValue);
    // Of records with the same id, the first is the one found.
    for (int index = context_.GetRecordCount() - 1; index >= 0; --index)
      context_.byId_[records_[index].id - first] = index;
  }

  ByteCursor LinkCursor(int index) const {
    return ByteCursor(starts_[index],
                      traits_.littleEndianIds ? ByteOrder::kLittle : context_.valueOrder_);
  }

  std::uint32_t ReadLinkId(ByteCursor& in, const C5GeomRecord& record) const {
    if (!traits_.relativeIds) return C5FileDecodeTag(in);
    return record.id - static_cast<std::uint32_t>(C5ReadPackedLink(in));
  }

  // The curve of an edge is the first one on which its start point lies.
  std::uint32_t FindImpliedCurve(std::uint32_t pointId) const {
    const int point = context_.FindRecord(pointId);
    if (point == kNoValue) return 0;
    ByteCursor in = LinkCursor(point);
    C5FileDecodeTag(in);
    return ReadLinkId(in, records_[point]);
  }

  // What a piece of records links to, found on one thread.
  struct Piece {
    std::vector<int> links;
    std::vector<std::uint32_t> ids;  // Of the links being read.
  };

  void ReadLinkIds(ByteCursor& in, const C5GeomRecord& record, std::vector<std::uint32_t>& ids) {
    const std::optional<int> fixed = FixedLinkCount(record.type);
    if (fixed && !traits_.relativeIds) in.Skip(1);
    const std::size_t count = fixed ? *fixed : in.CheckCount(C5FileDecodeTag(in));
    const bool isImplied = record.type == record_type::kEdge && traits_.impliedEdgeCurve;
    ids.assign(count, 0);
    for (std::size_t i = isImplied ? 1 : 0; i < count; ++i) ids[i] = ReadLinkId(in, record);
    if (isImplied) ids[edge_link::kCurve] = FindImpliedCurve(ids[edge_link::kStartPoint]);
  }

  // Touches only this record, its bytes and the piece's lists: the ids and types of the others are
  // only read. Its first link is counted from the piece's first until the pieces are joined.
  void Link(int index, Piece& piece) {
    C5GeomRecord& record = records_[index];
    ByteCursor in = LinkCursor(index);
    try {
      ReadLinkIds(in, record, piece.ids);
    } catch (const FormatError&) {
      // Without links or values, the record costs only the entities that need it.
      piece.ids.clear();
      in.Seek(in.Size());
      record.isDamaged = true;
    }
    const ByteView values = in.Rest();
    // At once: an element-wise copy costs more than the rest of the record's linking.
    if (!values.empty())
      std::memcpy(context_.data_.data() + record.offset, values.data(), values.size());
    record.size = values.size();
    record.firstLink = static_cast<std::uint32_t>(piece.links.size());
    for (const std::uint32_t id : piece.ids)
      if (const int link = context_.FindRecord(id); link != kNoValue) piece.links.push_back(link);
    record.linkCount = static_cast<std::uint32_t>(piece.links.size() - record.firstLink);
  }

  // Once all links are known, in the order of the records.
  void Classify(int index) {
    C5GeomRecord& record = records_[index];
    for (const int link : context_.LinksOf(record)) ++records_[link].userCount;
    if (record.type == record_type::kBody) context_.bodies_.push_back(index);
    if (record.type == record_type::kCloudBody) context_.cloudBodies_.push_back(index);
    if (record.type == record_type::kSpiral &&
        (record.linkCount == 0 ||
         context_.FindLinkOfType(index, record_type::kLawSpline) != kNoValue))
      record.type = record_type::kHelix;
  }

  // Each record's users, in the order of their indices, once all links are known.
  void AddUsers() {
    std::uint32_t first = 0;
    for (C5GeomRecord& record : records_) {
      record.firstUser = first;
      first += std::exchange(record.userCount, 0);
    }
    context_.users_.resize(first);
    for (int index = 0; index < context_.GetRecordCount(); ++index) {
      for (const int link : context_.GetLinks(index)) {
        C5GeomRecord& used = records_[link];
        context_.users_[used.firstUser + used.userCount++] = index;
      }
    }
  }

  C5GeomContext& context_;
  std::vector<C5GeomRecord>& records_;
  const StreamTraits& traits_;
  std::vector<ByteView> starts_;  // Each record's data with its links, in the stream.
};

int C5GeomReadStreamLevel(ByteView stream) {
  try {
    ByteCursor in(stream);
    return C5GeomLevelFromTag(ReadGeometryPreamble(in).tag);
  } catch (const FormatError&) {
    return 0;
  }
}

GeometryStatus C5GeomContext::Read(ByteView bytes, const std::function<void(ByteView)>& copied) {
  const std::uint64_t reads = readCount_ + 1;
  *this = {};
  readCount_ = reads;
  ByteCursor in(bytes);
  GeometryPreamble preamble;
  GeometryStream stream;
  try {
    preamble = ReadGeometryPreamble(in);
    streamOrder_ = preamble.order;
    level_ = C5GeomLevelFromTag(preamble.tag);
    if (!IsReadableGeometryLevel(level_)) {
      error_ = "it was saved by a release that cannot be read; the latest that can is V5R26";
      return GeometryStatus::kUnsupportedRelease;
    }
    stream = ReadGeometryStream(in, level_);
  } catch (const FormatError& error) {
    error_ = fmt::format("its geometry is damaged at {}", error.what());
    return GeometryStatus::kDamaged;
  }
  subVersion_ = stream.subVersion;
  valueOrder_ = stream.valueOrder;
  modelLimit_ = stream.modelLimit;
  showList_ = std::move(stream.showList);
  std::ranges::sort(showList_);

  RecordTableBuilder builder(*this, stream.traits);
  builder.AddRecords(std::move(stream.records), copied);
  try {
    builder.AddAxisSystems(C5GeomFindCoordSystemAttributes(in, preamble, stream.traits));
  } catch (const FormatError& error) {
    error_ = fmt::format("its axis systems are damaged at {}", error.what());
  }
  values_.resize(records_.size());
  if (copied) copied(bytes);
  return GeometryStatus::kOk;
}

}  // namespace quilmora::v5
