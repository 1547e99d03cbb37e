// geometry_stream.cpp: the header, the record area, the info block and the attribute area.
#include "writer-v5/geometry/geometry_stream.h"

#include "writer-v5/document/container_file.h"
#include "writer-v5/geometry/datum_plane.h"

namespace quilmora::writer {
namespace {

// Keeps the records by id and writes them out as one stream: header, records, info block and, if
// there are axis systems, their attributes. TakeIds reserves ids whose records are set later,
// while Add appends a record at once. On writing, FindUsedRecords finds what the bodies reach,
// which settles both the count in the header and the records that go out. Two sizes near the start
// depend on the records, so Write puts zeros there and overwrites them at the end. Serialize keeps
// the records, and SerializeOnce frees them as it goes.
constexpr int kLittleEndian = 1;

void WriteText(RecordWriter& out, std::string_view text) {
  out.Dword(text.size()).Raw(AsBytes(text));
}

void WriteMeasured(RecordWriter& out, const RecordWriter& part) {
  out.Dword(part.Size()).Raw(part.View());
}

void WriteHeader(RecordWriter& out, const StreamProfile& profile, std::size_t recordCount,
                 bool hasAttributes, bool showsPlanes) {
  constexpr int kContents = 0x0017, kHasAttributes = 0x0100;
  WriteText(out, profile.tag);
  if (profile.stream.hasSubVersion) {
    WriteText(out, profile.tag);
    out.Word(profile.subVersion);
  }
  out.Raw(AsBytes(profile.signature));

  RecordWriter count(profile);
  count.Tagged(recordCount);
  if (profile.stream.padsShowList)
    WriteMeasured(out, count.Byte(0));
  else
    out.Raw(count.View());

  if (profile.stream.hasShowList) {
    // The ids come from the constants in kDefaultPlanes, so the list is right only for a stream
    // that began with AddDefaultPlanes.
    out.Tagged(showsPlanes ? kDefaultPlanes.size() : 0);
    if (showsPlanes)
      for (const DefaultPlane& plane : kDefaultPlanes) out.Tagged(plane.body);
  }
  out.Word(kContents | (hasAttributes ? kHasAttributes : 0));

  // The record area and the info block share a header like a record's.
  if (profile.stream.shortRecordHeaders)
    out.Byte(0xA8).Byte(0x06).Byte(0x7A);
  else
    out.Byte(0xE5).Byte(0x0D).Byte(0x06).Word(1);
}

RecordWriter InfoBlock(const StreamProfile& profile, int lastId, const StreamIdentity& identity) {
  constexpr double kResolution = 0.001, kModelSize = 1e6;
  constexpr double kHalfDegree = 0.0087266463, kSmallestAngle = 0.0001;
  constexpr int kInfoVersion = 21;
  // The last id also counts ids that have no record, so it can be larger than the record count in
  // the header.
  const StandInInfo own{lastId, profile.build, kInfoVersion, kModelSize, kModelLimit};
  const StandInInfo& info = identity.standIn ? *identity.standIn : own;

  RecordWriter out(profile);
  out.Tagged(0).Tagged(info.nextObject);
  if (profile.stream.infoHasFourValues) {
    out.Tagged(profile.extendedRecords ? 0 : kDefaultPlanes.size());
    out.Tagged(0).Tagged(0).Tagged(0);
  }
  out.Int(static_cast<int>(identity.time));
  out.Doubles(kResolution, info.modelSize, kResolution, info.modelLimit, kHalfDegree,
              kSmallestAngle);
  out.Tagged(info.version).Tagged(info.version).Raw(identity.identifier);
  if (info.build != 0) out.Tagged(info.build);
  out.Word(0);
  return out;
}

// The blocks of the attribute area.
enum AttributeBlock { kDictionary = 700, kDictionaryEntry, kInstances, kInstance };

// The length stands before the contents, so nested blocks have to be built from the innermost
// outwards.
void WriteBlock(RecordWriter& out, AttributeBlock block, std::size_t number,
                const RecordWriter& contents) {
  constexpr int kBlockVersion = 179;
  WriteMeasured(out.Dword(number).Word(block).Word(kBlockVersion), contents);
}

RecordWriter AxisSystemInstance(const StreamProfile& profile, const AxisSystemAttribute& axes) {
  // Refers to the single dictionary entry, number 1, that WriteAttributeArea writes.
  constexpr int kDictionaryIndex = 1;
  RecordWriter links(profile), values(profile), instance(profile);
  links.Tagged(1).Tagged(axes.body).Tagged(axes.cells.size());
  for (const int cell : axes.cells) links.Tagged(cell);
  values.Doubles(axes.frame.origin, axes.frame.x, axes.frame.y, axes.frame.z);

  instance.Tagged(kDictionaryIndex);
  if (profile.stream.hasAttributeIndex) {
    instance.Raw(links.View()).Raw(values.View()).Byte(0);
  } else {
    WriteMeasured(instance, links);
    WriteMeasured(instance, values);
  }
  return instance;
}

void WriteAttributeArea(RecordWriter& out, const StreamProfile& profile,
                        std::span<const AxisSystemAttribute> axisSystems) {
  const bool hasIndex = profile.stream.hasAttributeIndex;
  RecordWriter entry(profile), dictionary(profile);
  WriteText(entry, "CATCGMBODY");
  WriteText(entry, "CATCGMCoordSystemBodyAttr");
  hasIndex ? entry.SmallInt(1) : entry.Dword(1);
  WriteBlock(dictionary.Tagged(1), kDictionaryEntry, 1, entry);
  WriteBlock(out, kDictionary, 0, dictionary);

  // With an index the instances have no headers: their lengths follow them.
  RecordWriter instances(profile), index(profile), list(profile);
  for (std::size_t i = 0; i < axisSystems.size(); ++i) {
    const RecordWriter instance = AxisSystemInstance(profile, axisSystems[i]);
    if (hasIndex) {
      instances.Raw(instance.View());
      // The length has one byte here, so an instance must stay below 256 bytes.
      index.Byte(0x02).Byte(static_cast<int>(instance.Size())).Byte(0x59).Byte(0xC1);
    } else {
      WriteBlock(instances, kInstance, i + 1, instance);
    }
  }
  list.Tagged(axisSystems.size()).Dword(axisSystems.size());
  if (hasIndex) {
    WriteMeasured(list, instances);
    WriteMeasured(list, index);
  } else {
    list.Raw(instances.View());
  }
  WriteBlock(out, kInstances, 0, list);
}

}  // namespace

int GeometryStream::TakeIds(int count) {
  // records_ is indexed by id and has an entry for id 0 that stays unused, so its size is lastId_
  // + 1. Growing both by `count` keeps this true. The new entries are empty until they are set.
  const int first = lastId_ + 1;
  records_.resize(records_.size() + count);
  lastId_ += count;
  return first;
}

int GeometryStream::Add(GeometryRecord record) {
  records_.emplace_back(std::move(record));
  return ++lastId_;
}

std::vector<bool> GeometryStream::FindUsedRecords() const {
  std::vector<bool> used(records_.size());
  // Walks from the bodies along the links; what no body reaches is neither counted nor written.
  // The test of `used` deals with a record that is linked twice and stops a cycle from running on.
  // A linked id must have its record by now, since its links are read in turn.
  std::vector<int> waiting;
  for (int id = 1; id <= LastId(); ++id)
    if (records_[id] &&
        (records_[id]->type == record_type::kBody || records_[id]->type == record_type::kCloudBody))
      waiting.push_back(id);
  while (!waiting.empty()) {
    const int id = waiting.back();
    waiting.pop_back();
    if (used[id]) continue;
    used[id] = true;
    waiting.insert(waiting.end(), Get(id).links.begin(), Get(id).links.end());
  }
  return used;
}

void GeometryStream::Write(const StreamIdentity& identity,
                           std::vector<std::optional<GeometryRecord>>* spent, ByteSink& out) const {
  const StreamProfile& profile = Profile();
  const std::vector<bool> used = FindUsedRecords();
  const auto recordCount = static_cast<std::size_t>(std::ranges::count(used, true));
  // Built before the header, which carries its size, although it is written after the records.
  const RecordWriter info = InfoBlock(profile, LastId(), identity);
  RecordWriter head(profile);
  WriteHeader(head, profile, recordCount, !axisSystems_.empty(), !identity.standIn);
  head.Dword(info.Size());
  // The sizes of the whole and of the records are written over these once the records are.
  RecordWriter start(profile);
  start.Byte(kLittleEndian).Dword(0).Raw(head.View());
  const std::size_t recordsSizeAt = start.Size();
  start.Dword(0);
  out.Append(start.View());

  // In pieces of a few MB, which take the room that the records written give back.
  constexpr std::size_t kPieceSize = std::size_t{4} << 20;
  std::size_t recordsSize = 0;
  RecordWriter records(profile);
  // Release empties the writer, so the size has to be added to the total before it.
  const auto flush = [&] {
    recordsSize += records.Size();
    out.Append(records.View());
    records.Release();
  };
  for (int id = 1, previousId = 0; id <= LastId(); ++id) {
    if (!used[id]) continue;
    // A record is written with the id of the one written before it, not with id - 1. If only 3 and
    // 5 are used, these are 0 and 3.
    records.Record(Get(id), id, std::exchange(previousId, id));
    // A record can go as soon as it is written: the search for used records is over, and nothing
    // further down reads it again.
    if (spent) (*spent)[id].reset();
    if (records.Size() >= kPieceSize) flush();
  }
  flush();

  RecordWriter tail(profile);
  tail.Raw(info.View());
  if (profile.endsWithEmptyLists) tail.Tagged(0).Tagged(0);
  if (!axisSystems_.empty()) WriteAttributeArea(tail, profile, axisSystems_);
  // From V5R21 the two empty lists come last, each with a mark and its length.
  for (int list = 0; profile.stream.relativeIds && list < 2; ++list)
    tail.Byte(1).Dword(1).Tagged(0);
  out.Append(tail.View());

  // The whole counts from past its own size.
  RecordWriter whole(profile), ofRecords(profile);
  // The 5 bytes left out are the byte-order mark and this size itself. With 105 bytes of start,
  // 1000 of records and 50 of tail, the value is 1150.
  whole.Dword(start.Size() - 5 + recordsSize + tail.Size());
  ofRecords.Dword(recordsSize);
  out.Overwrite(1, whole.View());
  out.Overwrite(recordsSizeAt, ofRecords.View());
}

Bytes GeometryStream::Serialize(const StreamIdentity& identity) const {
  MemorySink out;
  Write(identity, nullptr, out);
  return out.Release();
}

// To be called once, as the last use of the stream. Afterwards lastId_ no longer matches the size
// of records_, so no record may be looked up, added or written.
void GeometryStream::SerializeOnce(ByteSink& out, const StreamIdentity& identity) {
  Write(identity, &records_, out);
  // The ids keep their count; the room for their records goes.
  records_ = decltype(records_)();  // Not `= {}`, which would keep the room.
}

}  // namespace quilmora::writer
