// read_objects.cpp: the first pass over a specification stream: object headers and their types.
#include <fmt/core.h>

#include <utility>

#include "model-v5/spec/spec_reader.h"

namespace quilmora::v5 {
namespace {

// A type blob is a reference into a catalogue: the catalogue's identifier, then the type's index
// or, from V5R23 on, the type's own identifier.
constexpr std::size_t kCatalogIdentifierAt = 2;
// A four-byte index starts here, so such a blob needs 29 bytes; one with a 16-byte identifier at
// 26 needs 42.
constexpr std::size_t kTypeIndexAt = 25;
constexpr std::size_t kTypeIdentifierAt = 26;

constexpr int kIdListReference = 127;

ByteView Slice(ByteView blob, std::size_t offset, std::size_t size) {
  return blob.size() >= offset + size ? blob.subspan(offset, size) : ByteView();
}

int MapTypeIdentifier(int catalog, ByteView identifier) {
  if (identifier.empty()) return -1;
  // Big-endian whatever the stream's order. The second and fourth words are the keys; key1 has its
  // own statement because the words must be taken in sequence.
  ByteCursor words(identifier, ByteOrder::kBig);
  words.U32();
  const std::uint32_t key1 = words.U32();
  words.U32();
  return MapTypeCodes(catalog, key1, words.U32());
}

bool IsDefaultPlaneName(std::string_view name) {
  return name == "xy-plane" || name == "yz-plane" || name == "zx-plane";
}

}  // namespace

// False at the end of the list.
bool SpecReader::ReadObjectHeader() {
  if (in_.Accept(spec_tag::kEndOfObjects)) return false;
  const Frame frame = OpenFrame();
  const int kind = in_.ReadByte();
  // The end marker may also stand where the kind is expected, inside a frame; no entry is added in
  // that case.
  if (kind == spec_tag::kEndOfObjects) return false;

  // entryIndex_ and typeObjects_ keep pointers to entries, so entries_ must not move its elements
  // as it grows. The entry exists before it is read but is indexed by id at the end, so one that
  // fails midway is in the list and cannot be found by id.
  CC5SpecObject& object = block_.entries_.emplace_back();
  object.block_ = &block_;
  object.kind_ = static_cast<SpecObjectKind>(kind);
  switch (object.kind_) {
    case SpecObjectKind::kObject:
    case SpecObjectKind::kComponent:
    case SpecObjectKind::kOther:
      ReadObjectRecord(object);
      break;
    case SpecObjectKind::kLiteral:
      ReadObjectRecord(object);
      ReadLiteralValue(object);
      break;
    case SpecObjectKind::kData:
      ReadDataObject(object);
      break;
    case SpecObjectKind::kExtra:
      ReadExtraObject(object);
      break;
    default:
      in_.Fail(fmt::format("unknown object kind {}", kind));
  }
  // The value is dropped, but the call matters: an identifier stored in full extends the tables
  // that later short ones index.
  if (Traits().hasIndexedTypes) ReadIdentifier();
  CloseFrame(frame);
  block_.entryIndex_.emplace(object.id_, &object);
  return true;
}

void SpecReader::ReadObjectRecord(CC5SpecObject& object) {
  const Frame header = OpenFrame();
  const bool hasStrings =
      Traits().hasClassNames ? ReadNewerHeader(object) : ReadOlderHeader(object);
  if (object.name_.data() == nullptr) in_.Fail("object without a name");
  if (Traits().hasListItemTrailers) in_.Advance(1);
  if (hasStrings) SkipStrings(in_.ReadCount());
  ReadTypeReference(object);
  CloseFrame(header);

  const Frame attributes = OpenFrame();
  ReadAttributes(object);
  CloseFrame(attributes);

  // The plane is recognised by the name of its type object, not its own. ReadOlderLinks later uses
  // the flag to detect parents that have no reference of their own.
  if (object.name_ == "GSMPlane" && object.GetCatalogIndex() == catalog::kHybridShape &&
      IsDefaultPlaneName(object.typeObject_->name_))
    defaultPlanesSeen_ = true;
}

// Both headers return whether a list of strings follows.
bool SpecReader::ReadOlderHeader(CC5SpecObject& object) {
  constexpr int kHasInstanceNumber = 1;
  constexpr int kHasAlias = 2;
  object.name_ = ReadText();
  if (Traits().hasHeaderValue) object.headerValue_ = in_.ReadCompactInt();
  in_.SkipCompactInts(2);
  object.uuid_ = ReadIdentifier();
  const int flags = in_.ReadByte();
  object.headerFlags_ = flags;
  if (Traits().hasTypeTable) in_.Advance(1);
  if ((flags & kHasInstanceNumber) != 0) object.instanceNumber_ = in_.ReadCompactInt();
  if ((flags & kHasAlias) != 0) object.alias_ = ReadText();
  object.id_ = StoredId(in_.ReadBlob());
  if (Traits().padsOlderHeaders) in_.Accept(0);
  return true;
}

bool SpecReader::ReadNewerHeader(CC5SpecObject& object) {
  constexpr int kHasStrings = 0x08;
  constexpr int kInstanceMask = 0x1A;
  // This bit and the mask concern the second byte: an int follows if bit 3 is set and bits 1 and 4
  // are clear. So 0x09 reads an int, while 0x0A gives instance 0 and 0x01 gives 1, from the lowest
  // bit.
  constexpr int kInstanceFollows = 0x08;
  const int flags = in_.ReadByte();
  object.headerFlags_ = flags;
  const int instance = in_.ReadByte();
  object.className_ = ReadText();
  object.name_ = ReadText();
  object.id_ = StoredId(in_.ReadBlob());
  object.uuid_ = ReadIdentifier();
  object.instanceNumber_ =
      (instance & kInstanceMask) == kInstanceFollows ? in_.ReadCompactInt() : instance & 1;
  object.headerValue_ = in_.ReadCompactInt();
  in_.SkipCompactInts(2);
  return (flags & kHasStrings) != 0;
}

void SpecReader::ReadTypeReference(CC5SpecObject& object) {
  if (Traits().hasIndexedTypes) {
    in_.Accept(spec_tag::kIndirect);
    const int index = in_.ReadCompactInt();
    // Entries count from 1. An index outside the table leaves the object without a type and adds
    // nothing to typeObjects_.
    if (index < 1 || std::cmp_greater(index, typeEntries_.size())) return;
    TypeEntry& entry = typeEntries_[static_cast<std::size_t>(index) - 1];
    // The first object to use an entry becomes the type object for all that follow. typeObjects_
    // is thus in order of first use: if entry 7 is used first, TypeObjectAt(1) finds its object.
    if (entry.typeObject == nullptr) {
      SetCatalogAndType(object, entry.blob, entry.number);
      entry.typeObject = typeObjects_.emplace_back(&object);
    }
    object.typeObject_ = entry.typeObject;
    return;
  }
  if (in_.Accept(spec_tag::kIndirect)) {
    object.typeObject_ = TypeObjectAt(in_.ReadCompactInt());
    return;
  }
  const Reference type = ReadReference();
  if (type.IsExternal()) SetCatalogAndType(object, type.blob, *type.number);
  if (!type.IsExternal() && type.object == nullptr) return;
  // The list gets this object even when the type is another one in the block, so a later index
  // leads here and not to type.object.
  typeObjects_.push_back(&object);
  object.typeObject_ = type.object != nullptr ? type.object : &object;
}

void SpecReader::SetCatalogAndType(CC5SpecObject& object, ByteView blob, int key) const {
  object.hasCatalogReference_ = true;
  if (object.className_ == "CATSpecObject_Broken") {
    object.ownType_ = {catalog::kUnfound};
    return;
  }
  const ByteView identifier = Slice(blob, kCatalogIdentifierAt, sizeof(SpecUuid));
  int catalog = FindCatalog(identifier);
  // The caller's lookup by key is tried for an identifier equal to a default SpecUuid. If it gives
  // nothing, the first result stands. A blob that is too short gives an empty view, which compares
  // unequal and skips this.
  if (std::ranges::equal(identifier, SpecUuid{}) && options_.findCatalogIdentifier) {
    if (const std::optional<SpecUuid> linked = options_.findCatalogIdentifier(key))
      catalog = FindCatalog(*linked);
  }
  if (catalog == catalog::kUnknown) return;
  if (!Traits().hasTypeIdentifiers) {
    const ByteView index = Slice(blob, kTypeIndexAt, sizeof(std::int32_t));
    object.ownType_ = {catalog, index.empty() ? -1 : StoredId(index)};
    return;
  }
  object.ownType_ = {catalog,
                     MapTypeIdentifier(catalog, Slice(blob, kTypeIdentifierAt, sizeof(SpecUuid)))};
  // The table lacks the identifiers of some types that it knows by name.
  const TypeRow* named = FindType(catalog, object.className_);
  if (object.ownType_.index < 0 && named != nullptr) object.ownType_ = named->type;
}

// Counted from 1; null outside the list.
const CC5SpecObject* SpecReader::TypeObjectAt(int index) const {
  if (index < 1 || std::cmp_greater(index, typeObjects_.size())) return nullptr;
  return typeObjects_[static_cast<std::size_t>(index) - 1];
}

void SpecReader::ReadLiteralValue(CC5SpecObject& object) {
  constexpr int kUserAccess = 4;
  object.isUserParameter_ = in_.ReadCompactInt() == kUserAccess;
  // Only the low byte is the type: 0x0103 is read as 3.
  const auto type = static_cast<ValueType>(in_.ReadCompactInt() & 0xFF);
  if (Traits().hasLiteralTypeWord) in_.SkipCompactInts(1);
  object.literalText_ = ReadText();

  CC5SpecVal& value = object.literalValue_;
  if (type == ValueType::kDouble || type == ValueType::kDimension)
    value.Make<CC5SpecValDouble>().push_back(in_.ReadDouble());
  else if (type == ValueType::kEnum || type == ValueType::kInt)
    value.Make<CC5SpecValInt>().push_back(in_.ReadCompactInt());
  else if (type == ValueType::kString)
    value.Make<CC5SpecValString>().push_back(ReadText());
}

void SpecReader::ReadDataObject(CC5SpecObject& object) {
  const std::optional<std::string_view> name = in_.ReadString();
  const std::optional<std::string_view> className = in_.ReadString();
  if (!name && !className) in_.Fail("data object without a name");
  object.name_ = name.value_or("");
  object.dataClassName_ = className.value_or("");
  object.id_ = StoredId(in_.ReadBlob());
  in_.SkipCompactInts(2);
  if (Traits().hasFrames) in_.Advance(1);
  const std::size_t count = in_.ReadCount();
  if (Traits().hasIndexedTypes) ReadIdentifier();

  // Either name marks a location: one that a translator wrote has only the second.
  if (name == "BrpLocation" || className == "CATEarlySpecBrpLocation")
    return ReadBrpLocation(object, count);

  // Left unset for a location, which makes ReadDataLinks choose the other layout in the second
  // pass.
  object.hasPrivateData_ = true;
  for (std::size_t i = 0; i < count; ++i)
    if (!object.privateData_.emplace_back().Decode(in_)) in_.Fail("private data ends early");
  // An int may trail the data. The end marker could pass for the start of one; without the second
  // test it would be swallowed and ReadObjectHeader would miss the end of the list.
  if (const int next = in_.PeekByte(); next >= spec_tag::kRawInt && next != spec_tag::kEndOfObjects)
    in_.SkipCompactInts(1);
}

void SpecReader::ReadBrpLocation(CC5SpecObject& object, std::size_t recordCount) {
  constexpr struct {
    ValueType type;
    std::string_view name;
  } kSpecialAttributes[] = {{ValueType::kOctet, "_Name"},
                            {ValueType::kObject, "_Creating_Spec"},
                            {ValueType::kComponent, "Component"}};

  for (std::size_t record = 0; record < recordCount; ++record) {
    ReadBrpLocationMembers(object);
    // A zero ends the records early, even if recordCount promises more; the int after it is
    // consumed in both cases.
    const bool last = in_.ReadCompactInt() == 0;
    in_.SkipCompactInts(1);
    if (last) return;

    const std::size_t specialCount = in_.ReadCount();
    for (std::size_t i = 0; i < specialCount; ++i) {
      const int type = in_.ReadCompactInt();
      for (const auto& special : kSpecialAttributes) {
        // A special type found in the table gives an attribute with a name and a type but no
        // value, as its ints are skipped. A type outside the table adds nothing and takes up only
        // its own int.
        if (static_cast<int>(special.type) != type) continue;
        CC5SpecAttribute& attribute = object.attributes_.emplace_back();
        attribute.name = special.name;
        attribute.valueType = special.type;
        in_.SkipCompactInts(in_.ReadCount());
      }
    }
    in_.SkipCompactInts(2);
    // Of several records, the first has no tail: with a count of 3, records 1 and 2 go on to the
    // ints below and record 0 does not.
    if (recordCount > 1 && record == 0) continue;
    if (in_.ReadCompactInt() != 0) in_.SkipCompactInts(1);
    if (Traits().padsOldestSpecials && specialCount == 0) in_.SkipCompactInts(1);
  }
}

void SpecReader::ReadBrpLocationMembers(CC5SpecObject& object) {
  const auto readMembers = [&] {
    const std::size_t count = in_.ReadCount();
    for (std::size_t i = 0; i < count; ++i) object.members_.push_back(in_.ReadCompactInt());
    return count;
  };
  in_.ReadString();
  // Looked at before the string is read, since ReadString consumes the byte. kNone marks a
  // location without lists.
  const bool empty = in_.PeekByte() == spec_tag::kNone;
  in_.ReadString();
  // One empty record is enough: nothing here sets this back to true, and ReadDataLinks then
  // expects no reference lists.
  if (empty) object.hasReferenceLists_ = false;
  if (!Traits().hasFrames) {
    if (!empty) readMembers();
    return;
  }
  if (!empty) {
    readMembers();
    SkipDoubles(in_.ReadCount());
    SkipStrings(in_.ReadCount());
    readMembers();
    readMembers();
    if (readMembers() != 0) {
      if (in_.Accept(spec_tag::kIndirect))
        in_.SkipCompactInts(1);
      else
        in_.ReadBlob();
    }
  }
  in_.Advance(1);
}

void SpecReader::ReadExtraObject(CC5SpecObject& object) {
  object.name_ = ReadText();
  object.dataClassName_ = ReadText();
  if (Traits().hasIndexedTypes) ReadIdentifier();
  in_.SkipCompactInts(2);
  object.id_ = StoredId(in_.ReadBlob());
  in_.SkipCompactInts(1);
  const Reference type = ReadReference();
  const int number = type.number.value_or(0);
  if (type.IsExternal()) SetCatalogAndType(object, type.blob, number);
  if (in_.Accept(spec_tag::kNone)) return;

  if (Traits().hasKnowledgeProxyLength &&
      in_.GetContainerKind() == SpecContainer::kKnowledgeProxy) {
    // What passed for the reference's number is the length of the bytes that follow.
    in_.Unread();
    // The number must be put back whole: one of smallLimit or more took two bytes and needs a
    // second step back.
    if (number >= kIntCode.smallLimit) in_.Unread();
  } else if (number > 0) {
    object.literalText_ = ReadText();
    in_.SkipCompactInts(1);
  }
  object.links_.blockData = in_.ReadBytes(in_.ReadCount());
  in_.Advance(1);
}

// The first byte picks the form, and each form has its own fields to consume. A name or a plain id
// gives `object`, an id list gives `path`, and a blob followed by its number gives an external
// reference; what remains gives an empty one.
SpecReader::Reference SpecReader::ReadReference() {
  const int tag = in_.PeekByte();
  Reference reference;
  if (tag < kIdListReference) {
    // Nothing is consumed here: the byte belongs to what follows the reference.
    if (namedReferencesOff_) return reference;
    in_.ReadString();
    in_.SkipCompactInts(1);
    reference.object = block_.FindEntryById(in_.ReadCompactInt());
  } else if (tag == kIdListReference) {
    in_.Advance(1);
    in_.SkipCompactInts(1);
    in_.SkipCompactInts(in_.ReadCount());
    for (std::size_t count = in_.ReadCount(); count > 0; --count)
      reference.path.push_back(in_.ReadCompactInt());
  } else if (tag == spec_tag::kIndirect && Traits().hasRawIndirect) {
    in_.ReadInt32();
  } else {
    reference = ReadShortReference();
    if (kBlobLengthCode.Starts(tag)) reference.number = in_.ReadCompactInt();
  }
  return reference;
}

SpecReader::Reference SpecReader::ReadShortReference() {
  const int tag = in_.PeekByte();
  Reference reference;
  if (kIntCode.Starts(tag)) {
    if (const int id = in_.ReadCompactInt(); id > 0) reference.object = block_.FindEntryById(id);
  } else if (kBlobLengthCode.Starts(tag)) {
    reference.blob = in_.ReadBlob();
  } else {
    in_.Advance(1);
  }
  return reference;
}

// Four words: host, process, seconds, microseconds.
SpecUuid SpecReader::ReadIdentifier() {
  constexpr std::uint32_t kSecondsPerHour = 3600;
  constexpr std::uint32_t kMicroseconds = 1'000'000;
  const ByteOrder order = in_.GetByteOrder();
  SpecUuid identifier;
  identifier.fill(0xFF);

  if (in_.Accept(spec_tag::kNone)) {
    const ByteView blob = in_.ReadBlob();
    std::ranges::copy(blob.first(std::min(blob.size(), identifier.size())), identifier.begin());
    ByteCursor words(identifier, order);
    // A full identifier extends the tables that short ones refer to. Hours are stored without the
    // remainder, as the time of a short identifier counts from the start of its hour.
    hosts_.push_back(words.U32());
    processes_.push_back(words.U32());
    hours_.push_back(words.U32() / kSecondsPerHour);
    return identifier;
  }

  const auto time = static_cast<std::uint32_t>(in_.ReadCompactInt());
  // Two bits pick the host, three the process and three the hour: 0x53 gives host 1, process 2 and
  // hour 3, counted from 0. An index past the end of its table yields 0.
  const auto indices = static_cast<std::size_t>(in_.ReadByte());
  const auto word = [](const std::vector<std::uint32_t>& words, std::size_t index) {
    return index < words.size() ? words[index] : 0;
  };
  // With a stored hour of 5, a time of 90,000,007 gives 5 * 3600 + 90 = 18,090 seconds and 7
  // microseconds.
  const std::uint32_t words[] = {word(hosts_, indices >> 6), word(processes_, indices >> 3 & 7),
                                 time / kMicroseconds + word(hours_, indices & 7) * kSecondsPerHour,
                                 time % kMicroseconds};
  for (std::size_t i = 0; i < identifier.size(); ++i) {
    // Bytes are laid out in the stream's order, as in a blob, so short and full identifiers of the
    // same value compare equal.
    const std::size_t significance = order == ByteOrder::kLittle ? i % 4 : 3 - i % 4;
    identifier[i] = static_cast<std::uint8_t>(words[i / 4] >> 8 * significance);
  }
  return identifier;
}

}  // namespace quilmora::v5
