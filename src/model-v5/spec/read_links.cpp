// read_links.cpp: the second pass over a specification stream: each object's type and parent.
#include "model-v5/container/index.h"
#include "model-v5/spec/spec_reader.h"
#include "model-v5/streams/buffers.h"

namespace quilmora::v5 {
namespace {

// What follows a link code, one letter for each item:
//   I  the index of the type object        T  a reference to the type
//   P  the first reference (the parent, or the prototype when there are more)
//   S  the second reference                Q  the third reference
//   N  the id of the second object, after a string and an int
//   s  a string, i  an int, l  a list of ints and an optional flag byte: all dropped
// `numbered` names the reference whose number identifies a target in another container.
struct LinkLayout {
  int code;
  std::string_view items;
  char numbered = 0;
};

// The letters stand in stream order, so "PSii" reads two references and then drops two ints. Codes
// 2, 10 and 16 have no row because ReadLinkFields handles them before it searches the table.
constexpr LinkLayout kLinkLayouts[] = {
    {1, "s"},          {4, "TP"},     {5, "sP"},           {6, "IP", 'P'},    {14, "IPS", 'P'},
    {18, "IP", 'P'},   {20, "TPS"},   {22, "IPS", 'P'},    {26, "IPS"},       {28, "PSii"},
    {30, "IPSQ", 'Q'}, {54, "TPN"},   {62, "IPsiSQ", 'Q'}, {66, "IP", 'P'},   {80, "TPS"},
    {82, "IPS", 'P'},  {84, "TPS"},   {85, "sTPS"},        {86, "IPSQ", 'Q'}, {90, "IlP"},
    {92, "TPSQ"},      {94, "IPiSQ"},
};
// ReadLinkFields recognises this layout by its address, so it must be bound by reference there and
// not copied.
constexpr LinkLayout kOtherLinkLayout{0, "TN"};

// The flags of a link section of a stream without link codes; the type index is in the bits above.
constexpr int kHasPrototype = 1;
constexpr int kHasLinkValue = 2;
constexpr int kHasParent = 4;
constexpr int kTypeIndexShift = 3;
constexpr int kFlagsWithoutNamedReferences = 244;

// How the link section of a data object starts.
constexpr int kDataWithOwner = 16;
constexpr int kDataWithOwnerAndType = 20;

bool IsOneOf(int value, std::initializer_list<int> values) {
  return std::ranges::find(values, value) != values.end();
}

int IdOf(const CC5SpecObject* object, int absent) {
  return object != nullptr ? object->GetId() : absent;
}

}  // namespace

// What ReadLinkFields takes from the stream before AssignLinks interprets it. The same slot means
// different things by code: `second` is the parent for code 20 but a tracked link for code 30.
struct SpecReader::LinkFields {
  Reference type, first, second, third;
  int target = -1;
};

void SpecReader::ReadLinks(CC5SpecObject& object) {
  int code = in_.ReadByte();
  if (code == spec_tag::kNone) return;
  bool indexed = true;
  if (Traits().hasIndexedTypes && !IsOneOf(code, {1, 5, 85})) {
    // The bit that announced the type index has become a byte of its own.
    const bool hasIndex = in_.ReadByte() != 0;
    // Without an index, these four codes move up to a layout that has one, and `indexed` makes the
    // reader pass over its I: a stored 20 is read as 22, as P and S alone.
    if (!hasIndex && IsOneOf(code, {20, 28, 60, 84})) {
      code += 2;
      indexed = false;
    } else if (hasIndex || code != 92) {
      // Other codes move down: 24 with an index becomes 22, and 6 without one becomes 4. A 92
      // without an index stays as it is, since its own row begins with a type reference.
      code -= 2;
    }
  }
  AssignLinks(object, code, ReadLinkFields(object, code, indexed), Traits().hasIndexedTypes);

  const Frame values = OpenFrame();
  ReadNamedValues(object);
  CloseFrame(values);
}

SpecReader::LinkFields SpecReader::ReadLinkFields(CC5SpecObject& object, int code, bool indexed) {
  LinkFields fields;
  if (code == 2) {
    if (in_.PeekByte() == spec_tag::kLongBlob)
      ReadReference();
    else
      fields.type.object = TypeObjectAt(in_.ReadCompactInt());
    return fields;
  }
  if (code == 10 || code == 16) {
    if (in_.Accept(spec_tag::kNone)) return fields;
    if (in_.PeekByte() == spec_tag::kLongBlob)
      fields.type = ReadReference();
    else
      in_.SkipCompactInts(1);
    fields.first = ReadReference();
    return fields;
  }

  const auto known = std::ranges::find(kLinkLayouts, code, &LinkLayout::code);
  const LinkLayout& layout = known != std::end(kLinkLayouts) ? *known : kOtherLinkLayout;
  if (&layout == &kOtherLinkLayout && Traits().hasIndexedTypes) in_.Accept(0);
  // N matches three of these tests, and their order is its stream order: string, int, then the id.
  // Moving one of them would misread code 54 and the unlisted codes.
  for (const char item : layout.items) {
    if (item == 'I' && indexed) fields.type.object = TypeObjectAt(in_.ReadCompactInt());
    if (item == 'T') fields.type = ReadReference();
    if (item == 'P') fields.first = ReadReference();
    if (item == 'S') fields.second = ReadReference();
    if (item == 'Q') fields.third = ReadReference();
    if (item == 's' || item == 'N') in_.ReadString();
    if (item == 'i' || item == 'N') in_.SkipCompactInts(1);
    if (item == 'N') fields.second.object = block_.FindEntryById(in_.ReadCompactInt());
    if (item == 'l') {
      // The sign of the count is dropped, so -3 skips three ints. Widening first keeps the
      // absolute value of the smallest int representable.
      in_.SkipCompactInts(static_cast<std::size_t>(std::abs(std::int64_t{in_.ReadCompactInt()})));
      if (in_.PeekByte() < spec_tag::kRawInt) in_.Advance(1);
    }
  }
  if (code == 84 && !Traits().hasIndexedTypes) in_.SkipCompactInts(1);
  // These codes introduce a type, whose place in typeObjects_ is the index that later objects
  // give. The push happens even when no type object was found, with this object standing in, so
  // that later indexes do not shift.
  if (code == 20 || code == 80) {
    if (fields.type.IsExternal()) {
      object.ownType_ = {catalog::kUnfound};
      object.hasCatalogReference_ = true;
    }
    typeObjects_.push_back(fields.type.object != nullptr ? fields.type.object : &object);
  }

  const Reference& target = layout.numbered == 'Q' ? fields.third : fields.first;
  // For these two codes, a target in this block gives its own id, and failing that the reference's
  // number or -1. The other numbered layouts leave -1 for a target that is not external; a number
  // of 0 there means that the real one is taken from the blob.
  if (code == 14 || code == 22)
    fields.target = IdOf(target.object, target.number.value_or(-1));
  else if (layout.numbered != 0 && target.IsExternal())
    fields.target = *target.number != 0 ? *target.number : ReadTaggedInt(target.blob);
  return fields;
}

void SpecReader::AssignLinks(CC5SpecObject& object, int code, const LinkFields& fields,
                             bool indexedTypes) {
  SpecLinks& links = object.links_;
  const auto& [type, first, second, third, target] = fields;
  links.linkCode = code;
  links.firstReference = first.blob;
  if (code == 10 || code == 16) {
    // The parent is taken only beside an external type; otherwise parent_ keeps its earlier value.
    if (!type.IsExternal()) return;
    links.linkedBlob = type.blob;
    object.parent_ = first.object;
    return;
  }
  if (type.object != nullptr) object.typeObject_ = type.object;
  if ((code == 14 || code == 22) && second.IsExternal()) {
    links.linkedId = *second.number;
    links.linkedBlob = second.blob;
  }
  switch (code) {
    case 18:
    case 82:
      if (!object.IsOfType(spec_type::kMechanicalPart)) object.parent_ = first.object;
      if (indexedTypes && code == 18) links.trackedLinkA = first.object;
      links.linkedBlob = first.blob;
      links.linkedId = target;
      break;
    // The parent is the second reference here. For code 22, linkedNumber gets the id or number of
    // the first; code 20 has no numbered reference, so its linkedNumber becomes -1.
    case 20:
    case 22:
      links.linkedNumber = target;
      object.parent_ = second.object;
      (code == 20 ? links.linkedBlob : links.blockData) = first.blob;
      break;
    case 54:
    case 84:
    case 85:
    case 86:
      object.parent_ = second.object;
      break;
    case 80:
      if (type.object == nullptr) object.typeObject_ = &object;
      object.parent_ = first.object;
      break;
    default:
      // The third reference serves as parent when the first names no object in this block. Layouts
      // without a Q leave it empty, so code 28 then ends with no parent.
      object.parent_ = first.object != nullptr ? first.object : third.object;
      links.trackedLinkA = second.object;
      if (third.IsExternal()) links.linkedBlob = third.blob;
      links.linkedId = target;
  }
}

void SpecReader::ReadOlderLinks(CC5SpecObject& object) {
  if (object.kind_ == SpecObjectKind::kExtra) return in_.Advance(1);
  // A leading kNone is skipped unless kRawInt comes next; in that case it is itself the flags byte
  // and is put back.
  if (in_.Accept(spec_tag::kNone) && in_.PeekByte() == spec_tag::kRawInt) in_.Unread();
  const int flags = in_.ReadByte();
  // ReadReference consults this until the end of the named values, where it is cleared for the
  // next object.
  namedReferencesOff_ = flags == kFlagsWithoutNamedReferences;

  // A flags byte of 44 gives index 5, with a parent. Indexes 0 and 1 may instead announce, through
  // kIndirect, a full int that replaces them.
  int index = flags >> kTypeIndexShift;
  const bool indexGiven = index <= 1 && in_.Accept(spec_tag::kIndirect);
  const auto typeCount = static_cast<int>(typeObjects_.size());
  const int asked = indexGiven ? in_.ReadCompactInt() : index / 2;
  // An index out of range falls back to the last type: with 12 types, 40 becomes 12. `asked` keeps
  // the value as read, because the tests for a new type and an implied parent need it.
  if (indexGiven) index = asked < 0 || asked > typeCount ? typeCount : asked;

  const CC5SpecObject* type = object.typeObject_;
  const bool newType = indexGiven ? asked == 0 : index == 0;
  bool typed = false;
  if (newType) {
    const Reference reference = ReadReference();
    if (reference.IsExternal()) {
      object.ownType_ = {catalog::kUnfound};
      object.hasCatalogReference_ = true;
    }
    object.links_.linkedNumber = IdOf(reference.object, -1);
    if (type == nullptr) type = reference.object;
    typed = reference.IsExternal();
  } else if (indexGiven || asked <= typeCount) {
    // For flags of 44, streams that halve indexes look up type 2 and others type 5. An index given
    // as a full int is not halved.
    const bool halved = !indexGiven && Traits().halvesTypeIndexes;
    if (const CC5SpecObject* found = TypeObjectAt(halved ? asked : index)) type = found;
  }
  typed = typed || type != nullptr;

  SpecLinks& links = object.links_;
  if (typed) {
    const CC5SpecObject* prototype = ReadOlderPrototype(object, flags);
    if (newType) typeObjects_.push_back(type != nullptr ? type : &object);
    // An external prototype has no object but leaves its blob in blockData, which keeps the type
    // from being taken for the prototype.
    if (prototype == nullptr && links.blockData.empty()) prototype = type;
    if (type != &object) links.trackedLinkA = prototype;
    if (type != nullptr) object.lateTypeName_ = type->lateTypeName_;
  } else {
    links.trackedLinkB = ReadReference().object;
    object.lateTypeName_ = ReadText();
  }
  if (object.typeObject_ == nullptr) object.typeObject_ = type != nullptr ? type : &object;

  const bool hasParent = (flags & kHasParent) != 0;
  // With 10 types and flags of 188, the index is 23 and `asked` is 11, past the list. If no type
  // is known and a default plane was seen in the first pass, no parent reference is read, and the
  // one just stored in trackedLinkB is the parent.
  const bool parentImplied = hasParent && !typed && defaultPlanesSeen_ && typeCount < asked;
  if (parentImplied) {
    object.parent_ = links.trackedLinkB;
  } else if (hasParent) {
    const Reference parent = ReadReference();
    object.parent_ = parent.object;
    if (parent.IsExternal())
      links.linkedId = *parent.number != 0 ? *parent.number : ReadTaggedInt(parent.blob);
    links.linkedBlob = parent.blob;
  }

  if (const int tag = in_.PeekByte(); kIntCode.Starts(tag) || kBlobLengthCode.Starts(tag))
    ReadReference();
  else if (!parentImplied || tag >= spec_tag::kRawInt)
    in_.Advance(1);
  OpenFrame();
  ReadNamedValues(object);
  namedReferencesOff_ = false;
}

const CC5SpecObject* SpecReader::ReadOlderPrototype(CC5SpecObject& object, int flags) {
  Reference prototype;
  SpecLinks& links = object.links_;
  if ((flags & kHasPrototype) != 0) {
    prototype = ReadReference();
    links.linkedNumber = IdOf(prototype.object, prototype.number.value_or(links.linkedNumber));
    links.blockData = links.firstReference = prototype.blob;
  }
  if ((flags & kHasLinkValue) != 0) {
    links.linkValue = in_.ReadCompactInt();
    if (links.linkValue == 0) {
      in_.Unread();
      if (in_.ReadByte() < spec_tag::kRawInt) in_.SkipCompactInts(2);
    }
    if (constexpr int kOne = spec_tag::kRawInt + 2; in_.Accept(kOne)) in_.SkipCompactInts(1);
  }
  return prototype.object;
}

void SpecReader::ReadDataLinks(CC5SpecObject& object) {
  const int linkKind = Traits().hasLinkCodes ? in_.ReadByte() : -1;
  object.links_.linkCode = linkKind;
  if (object.hasPrivateData_) return ReadPrivateDataLinks(object, linkKind);

  const bool indexedTypes = Traits().hasIndexedTypes;
  // Accept comes first, so a kNone byte is consumed whatever the kind. With indexed types, kinds
  // 0, 2 and 128 have no int in its place.
  if (!in_.Accept(spec_tag::kNone) && !(indexedTypes && IsOneOf(linkKind, {0, 2, 128})))
    in_.SkipCompactInts(1);
  if (linkKind != 0 && !indexedTypes) in_.SkipCompactInts(1);

  if (!Traits().hasFrames) {
    // ReadBrpLocationMembers clears hasReferenceLists_ for an empty location, whose lists are then
    // not expected here or below.
    for (int list = 0; object.hasReferenceLists_ && list < 2; ++list) {
      in_.SkipCompactInts(1);
      ReadExtraIds(object);
    }
    return;
  }
  in_.SkipCompactInts(linkKind == kDataWithOwnerAndType ? 2 : 1);
  SkipStrings(2);
  if (object.hasReferenceLists_) {
    ReadExtraIds(object);
    ReadExtraIds(object);
  }
  in_.Advance(1);
}

void SpecReader::ReadExtraIds(CC5SpecObject& object) {
  // An unresolved reference adds 0 rather than nothing, so the ids keep their places in the list.
  for (std::size_t count = in_.ReadCount(); count > 0; --count)
    object.extraIds_.push_back(IdOf(ReadReference().object, 0));
}

void SpecReader::ReadPrivateDataLinks(CC5SpecObject& object, int linkKind) {
  const bool present = !in_.Accept(spec_tag::kNone);
  if (!Traits().hasLinkCodes) {
    in_.SkipCompactInts(present && Traits().hasGenericData ? 2 : 1);
  } else if (linkKind == kDataWithOwner) {
    in_.SkipCompactInts(1);
  } else if (linkKind == kDataWithOwnerAndType) {
    if (in_.PeekByte() == spec_tag::kLongBlob)
      ReadReference();
    else
      in_.SkipCompactInts(1);
    in_.SkipCompactInts(1);
  }

  if (Traits().hasFrames) {
    // The stored count may differ from the number of records that the first pass decoded; the
    // smaller one bounds the span.
    const std::size_t count = std::min(in_.ReadCount(), object.privateData_.size());
    for (CC5SpecObjectData& data : std::span(object.privateData_).first(count)) {
      SkipStrings(2);
      if (constexpr int kNoReferences = 1; in_.Accept(kNoReferences)) continue;
      ReadPrivateDataReferences(data, true);
      ReadPrivateDataReferences(data, false);
      in_.Advance(1);
    }
    return;
  }
  // The class code tells how many lists of references a class has.
  constexpr int kLastCodeWithOneList = 1000;
  for (CC5SpecObjectData& data : object.privateData_) {
    const int lists = data.classCode > kLastCodeWithOneList ? 2 : data.classCode > 0 ? 1 : 0;
    for (int list = 0; list < lists; ++list) {
      // A nonzero int announces a list. A zero is put back for whatever follows.
      if (in_.ReadCompactInt() != 0)
        ReadPrivateDataReferences(data, true);
      else
        in_.Unread();
    }
  }
}

// A primary list fills names, texts, sizes and refs; any other adds to names alone. referenceTexts
// and referenceSizes grow together, but refs has its own condition, so its positions need not
// match theirs.
void SpecReader::ReadPrivateDataReferences(CC5SpecObjectData& data, bool primary) {
  constexpr std::size_t kContainerIdAt = 2;
  const std::size_t count = in_.ReadCount();
  for (std::size_t i = 0; i < count; ++i) {
    if (primary && i == 1) data.secondReferencePresent = in_.PeekByte() != spec_tag::kNone;
    const Reference item = ReadReference();
    // An optional without a value compares below any number, so a reference without one falls
    // through to the id of its object.
    const int id = item.number > 0 ? *item.number : IdOf(item.object, -1);
    if (id > 0) data.names.push_back(id);
    if (!primary) continue;
    if (id > 0) {
      ContainerId container{};
      if (item.blob.size() >= kContainerIdAt + container.size())
        std::ranges::copy(item.blob.subspan(kContainerIdAt, container.size()), container.begin());
      data.referenceTexts.push_back(C5FileFormatId(container));
      data.referenceSizes.push_back(item.blob.size());
    }
    if (const int ref = ReadTaggedInt(item.blob); ref > 0) data.refs.push_back(ref);
  }
}

}  // namespace quilmora::v5
