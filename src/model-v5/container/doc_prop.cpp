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
Bytes ReadOctets(ByteCursor& in) {
  Bytes octets(in.Count(1));
  for (std::uint8_t& octet : octets) {
    if (in.StartsWith(kOctetTag)) in.Skip(kOctetTag.size());
    octet = in.U8();
  }
  return octets;
}

// Counters that follow an entry, and the head of the next one.
void SkipTail(ByteCursor& in) {
  if (in.U8() != kSeparator) in.Fail("an entry does not end");
  for (int tag; (tag = in.U8()) != kSeparator;)
    in.Skip(tag == kShortTag ? 2 : tag == kIntTag || tag == kUnsignedTag ? 4 : 0);
  if (in.Peek() == kObjectTag && in.Peek(1) == kSymbolClass) in.Skip(11);
}

std::vector<CC5DocPropStruct> ReadEntries(ByteCursor& in) {
  std::vector<CC5DocPropStruct> entries;
  while (in.Peek() != kIntTag && in.Peek() != kKeyTag) {
    in.U8();
    if (in.U8() != kOctetArrayClass) in.Fail("not a property");
    in.Skip(5);
    const Bytes body = ReadOctets(in);
    entries.push_back(C5ReadPropertyValue(body, in.Order()));
    SkipTail(in);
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
      details.names[name] = in.Text(in.U8());
    }
    details.size = in.U16();
    if (in.Peek() == 1) {
      details.flag = in.U8();
      details.store = in.Text(in.U8());
      details.type = in.Text(in.U8());
      details.endsWithType = in.AtEnd();
      // As many real bodies do: that is no damage, and costs no exception.
      if (details.endsWithType) return details;
    } else {
      // Without a store the size is the path's own.
      in.Seek(in.Position() - 2);
    }
    details.path = in.Text(in.U16());
    details.complete = true;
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
    entries = ReadEntries(in);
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
