// doc_prop.cpp: reads the property stream: a header, the entries, then their keys.
#include "model-v5/container/doc_prop.h"

#include <algorithm>

#include "common/lookup.h"
#include "common/text.h"
#include "model-v5/streams/buffers.h"

namespace quilmora::v5 {
namespace {

// Every value in the stream begins with a tag.
constexpr std::uint8_t kShortTag = '!', kIntTag = '"', kUnsignedTag = '#', kKeyTag = '$';
constexpr std::uint8_t kSeparator = 0x9F, kObjectTag = 0xE0;
constexpr std::string_view kOctetTag = ";\x01";
constexpr int kSymbolClass = 2, kOctetArrayClass = 3;

void SkipShortText(ByteCursor& in) { in.Skip(in.U8()); }

void SkipHeader(ByteCursor& in) {
  const int machine = in.U8();
  if (machine == 'T' || machine == 'U') in.SetOrder(ByteOrder::kBig);
  for (int text = 0; text < 4; ++text) in.Skip(in.U32());
  // Each class is named before its first object.
  for (const std::size_t lead : {2, 18, 13}) {
    in.Skip(lead);
    SkipShortText(in);
  }
}

// Only octets lose their tags: the same two bytes are also the length, or the key, 315.
void ReadOctets(ByteCursor& in, std::size_t count, Bytes& octets) {
  in.CheckCount(static_cast<std::int64_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    if (in.StartsWith(kOctetTag)) in.Skip(kOctetTag.size());
    octets.push_back(in.U8());
  }
}

std::uint32_t WordOf(ByteView bytes, ByteOrder order) { return ByteCursor(bytes, order).U32(); }

// A body without a length: a tagged identifier, a named word, then the size of what follows the
// second word's name, which ends the body.
Bytes ReadTaggedBody(ByteCursor& in) {
  Bytes body;
  ReadOctets(in, 1, body);
  if (body[0] != kIdentifierTag) in.Fail("a property of no length has no identifier");
  ReadOctets(in, kIdentifierTag + sizeof(std::uint32_t) + 1, body);
  ReadOctets(in, body.back() + sizeof(std::uint32_t), body);
  const std::uint32_t rest = WordOf(ByteView(body).last(sizeof(std::uint32_t)), in.Order());
  ReadOctets(in, rest, body);
  return body;
}

// Counters that follow an entry, and the head of the next one.
void ReadTail(ByteCursor& in, C5PropertyRecord& record) {
  const std::size_t start = in.Position();
  // What follows a damaged first byte is read as the rest of the tail, which it most likely is.
  record.refused = in.U8() != kSeparator;
  for (int tag; (tag = in.U8()) != kSeparator;)
    in.Skip(tag == kShortTag ? 2 : tag == kIntTag || tag == kUnsignedTag ? 4 : 0);
  if (in.Remaining() >= 2 && in.Peek() == kObjectTag && in.Peek(1) == kSymbolClass) in.Skip(11);
  const std::size_t end = in.Position();
  in.Seek(start);
  const ByteView tail = in.Raw(end - start);
  record.tail.assign(tail.begin(), tail.end());
}

}  // namespace

C5PropertyRecord C5ReadPropertyRecord(ByteCursor& in) {
  C5PropertyRecord record;
  in.U8();
  record.kind = in.U8();
  if (record.kind != kOctetArrayClass) in.Fail("not a property");
  record.headerWord = in.U32();
  record.headerByte = in.U8();
  record.headerShort = in.U16();
  // Little-endian, a length's low half of 0 before a second half that is not 0 starts a body
  // that gives its own length.
  const bool tagged =
      in.Order() == ByteOrder::kLittle && record.headerShort == 0 && in.Peek() + in.Peek(1) != 0;
  if (tagged) {
    record.length = -1;
    record.body = ReadTaggedBody(in);
  } else {
    in.Seek(in.Position() - sizeof(std::uint16_t));
    record.length = in.Count(1);
    ReadOctets(in, static_cast<std::size_t>(record.length), record.body);
  }
  record.details = C5ReadPropertyDetails(record.body, in.Order());
  ReadTail(in, record);
  return record;
}

namespace {

std::vector<CC5DocPropStruct> ReadEntries(ByteCursor& in, int& refused) {
  std::vector<CC5DocPropStruct> entries;
  while (in.Peek() != kIntTag && in.Peek() != kKeyTag) {
    const C5PropertyRecord record = C5ReadPropertyRecord(in);
    // A refused record keeps its place, so that the keys that follow still name their own.
    if (record.refused) ++refused;
    entries.push_back(record.refused ? CC5DocPropStruct{}
                                     : C5ReadPropertyValue(record.body, in.Order()));
  }
  return entries;
}

}  // namespace

C5PropertyDetails C5ReadPropertyDetails(ByteView body, ByteOrder order) {
  ByteCursor in(body, order);
  C5PropertyDetails details;
  try {
    // The lead byte counts the bytes of the identifier that follows, or says that none does.
    constexpr std::uint8_t kNoIdentifier = 111;
    details.lead = in.U8();
    if (details.lead != kNoIdentifier) details.identifier = in.Raw(details.lead);
    for (std::size_t name = 0; name < details.names.size(); ++name) {
      details.words[name] = in.U32();
      // The second word is the size of all that follows it.
      if (name == 1 && details.words[1] > in.Remaining()) return details;
      details.names[name] = in.Text(in.U8());
      if (in.AtEnd()) return details;
    }
    details.size = in.U16();
    if (details.size > in.Remaining()) return details;
    if (in.Peek() == 1) {
      details.flag = in.U8();
      details.store = in.Text(in.U8());
      if (in.AtEnd()) return details;
      details.type = in.Text(in.U8());
      details.endsWithType = in.AtEnd();
      // As many real bodies do: that is no damage, and costs no exception.
      if (details.endsWithType) return details;
    } else {
      // Without a store the size is the path's own.
      in.Seek(in.Position() - 2);
    }
    // Of several paths, the last that is not empty is the one; one that would pass the end is
    // not read.
    details.complete = true;
    while (!in.AtEnd()) {
      const std::uint16_t size = in.U16();
      if (size > in.Remaining()) break;
      const std::string_view path = in.Text(size);
      details.pathSize = size;
      if (!path.empty()) details.path = path;
    }
  } catch (const FormatError&) {
    // A body may end after any field.
  }
  return details;
}

CC5DocPropStruct C5ReadPropertyValue(ByteView body, ByteOrder order) {
  const C5PropertyDetails details = C5ReadPropertyDetails(body, order);
  CC5DocPropStruct entry;
  if (details.identifier.size() == kIdentifierTag)
    std::ranges::copy(details.identifier.subspan(1), entry.id.emplace().begin());
  if (details.endsWithType) entry.storedPath = EnsureUtf8(details.type);
  if (!details.complete) return entry;
  std::string_view path = details.path;
  if (EqualsIgnoringCase(details.store, "TEAMPDM")) path = path.substr(0, path.rfind('%'));
  entry.storedPath = EnsureUtf8(BeforeNul(path));
  return entry;
}

CC5DocProp::CC5DocProp(ByteView stream) {
  ByteCursor in(stream);
  std::vector<CC5DocPropStruct> entries;
  try {
    SkipHeader(in);
    entries = ReadEntries(in, refused_);
  } catch (const FormatError&) {
    return;
  }

  // The first entry is the document itself; each of the others has a tagged key.
  status_ = DocPropStatus::kMalformed;
  if (entries.size() < 2) return;
  title_ = entries[0].storedPath;
  if (in.Remaining() <= 5 * (entries.size() - 1)) return;
  for (CC5DocPropStruct& entry : std::span(entries).subspan(1)) {
    if (in.U8() == kSeparator) return;
    entries_[in.I32()] = std::move(entry);
  }
  if (in.U8() == kSeparator) status_ = DocPropStatus::kRead;
}

const CC5DocPropStruct* CC5DocProp::FindEntry(int key) const { return FindValue(entries_, key); }

std::optional<ContainerId> CC5DocProp::FindIdentifier(int key) const {
  const CC5DocPropStruct* entry = FindEntry(key);
  return entry != nullptr ? entry->id : std::nullopt;
}

}  // namespace quilmora::v5
