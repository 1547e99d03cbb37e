// read_attributes.cpp: attribute declarations and their values in a specification stream.
#include <fmt/core.h>

#include "model-v5/spec/spec_reader.h"

namespace quilmora::v5 {
namespace {

// The bits of a declaration's type blob: byte 0, the value type, byte 2.
constexpr int kIsList = 0x20;
// This and the two flags below are tested in byte 2 of the blob, while kIsList is tested in byte
// 0.
constexpr int kHasFacets = 0x01;
constexpr int kIsText = 0x02;
constexpr int kHasSecondString = 0x10;

// Types that never carry a value that we read, but whose "no value" mark differs.
constexpr auto kMarkedUnlessFaceted = static_cast<ValueType>(27);
// Another code of an object reference.
constexpr std::uint8_t kObjectAlias = 31;

// Folding the alias here spares every later test a second code. Other codes pass unchecked, so the
// result may be a value without an enumerator, and code that branches on it needs a default.
ValueType StoredValueType(std::uint8_t stored) {
  return stored == kObjectAlias ? ValueType::kObject : static_cast<ValueType>(stored);
}

bool IsIntType(ValueType type) {
  return type == ValueType::kBoolean || type == ValueType::kOctet || type == ValueType::kInt;
}

// Leaves out kAnyObject, which ReadReferenceValue tests for separately.
bool IsObjectType(ValueType type) {
  return type == ValueType::kObject || type == ValueType::kComponent;
}

// Facets are the limits, choices and notes of a value: a list of counts, of which a negative one
// may announce strings and a positive one doubles. Bit i says whether entry i may.
struct FacetLayout {
  unsigned strings;
  unsigned doubles;
};

// Bits count from the right. With a value, an integer type allows strings at entries 4 and 6
// (0b1010000) and doubles at 0, 2 and 5 (0b100101). A string value allows strings at 2, 3, 4 and
// 6, and a double allows both everywhere. A wrong bit leaves announced items unread, and all later
// reads start at the wrong place.
FacetLayout FacetLayoutOf(ValueType type, bool hasValue) {
  constexpr unsigned kAll = ~0U;
  if (!hasValue) return {0b1010000, IsIntType(type) ? 0b100000U : 0b100001U};
  if (type == ValueType::kDouble) return {kAll, kAll};
  if (type == ValueType::kString) return {0b1011100, 0b100000};
  return {0b1010000, 0b100101};
}

// An object that was not found leaves no null in the list, only its position among those found.
// For A, missing, missing, B, the list is A, B and the positions are 1, 1.
void AddObject(CC5SpecAttribute& attribute, const CC5SpecObject* object) {
  CC5SpecValSpecObject& objects = attribute.value.Make<CC5SpecValSpecObject>();
  if (object != nullptr)
    objects.push_back(object);
  else
    attribute.unresolvedAt.push_back(objects.size());
}

void AddBlob(CC5SpecAttribute& attribute, ByteView blob) {
  if (!blob.empty()) attribute.referenceBlobs.push_back(blob);
}

}  // namespace

void SpecReader::ReadAttributes(CC5SpecObject& object) {
  constexpr std::size_t kMaxAttributes = 10001;
  // The size is tested first, so at the limit the loop stops without consuming an end mark.
  while (object.attributes_.size() < kMaxAttributes && !in_.Accept(spec_tag::kNone)) {
    // The reference is good for this pass only, since the next emplace_back may move the elements.
    CC5SpecAttribute& attribute = object.attributes_.emplace_back();
    ReadAttribute(attribute);
    // A string follows each attribute. It is not kept, but it must be consumed for the next
    // declaration to start in the right place.
    in_.ReadString();
    // The catalogue manager's one attribute; its list swallows the end mark.
    if (attribute.name == "catalogLinks") return;
  }
}

void SpecReader::ReadAttribute(CC5SpecAttribute& attribute) {
  const std::optional<std::string_view> name = in_.ReadString();
  if (!name) in_.Fail("attribute without a name");
  attribute.name = *name;
  in_.SkipCompactInts(1);
  const ByteView type = in_.ReadBlob();
  attribute.isList = !type.empty() && (type[0] & kIsList) != 0;
  // A short blob is accepted: a missing type byte gives the zero ValueType, and a missing third
  // byte means that no flag is set.
  attribute.valueType = type.size() > 1 ? StoredValueType(type[1]) : ValueType{};
  const int flags = type.size() > 2 ? type[2] : 0;
  SkipStrings((flags & kHasSecondString) != 0 ? 2 : 1);

  // A blob of exactly one byte declares no value. An empty blob does not stop here.
  if (type.size() == 1) return;
  // The order matters: the text flag overrides both list and type, and a list is told apart before
  // its item type, so a list of objects is read here and not skipped as a single object is.
  if ((flags & kIsText) != 0)
    attribute.textValue = ReadText();
  else if (attribute.isList)
    ReadListValue(attribute);
  else if (attribute.valueType == ValueType::kExternal)
    ReadReferenceValue(attribute);
  else if (IsObjectType(attribute.valueType))
    in_.Advance(1);  // The value follows the links, when every object is known.
  else
    ReadSingleValue(attribute, (flags & kHasFacets) != 0);
}

// Reads the value, if there is one, and then the facets that may follow it. The mark for "no
// value" is consumed by the first test, so `hasValue` must be passed on to those who need it.
void SpecReader::ReadSingleValue(CC5SpecAttribute& attribute, bool hasFacets) {
  const ValueType type = attribute.valueType;
  const bool hasValue = !in_.Accept(spec_tag::kNone);
  // The mark goes back because it belongs to what follows: this type returns below without reading
  // more, and ReadAttributes then reads its string from there.
  if (!hasValue && hasFacets && type == kMarkedUnlessFaceted) in_.Unread();

  if (IsIntType(type)) {
    if (!hasFacets) {
      if (hasValue) ReadIntItem(attribute);
      return;
    }
    // With facets, a boolean that has a value keeps just that value. In the other cases the list
    // receives the facet counts: a first integer of 5 with counts 2 and 0 gives 2, 0, while a
    // boolean 1 gives 1.
    CC5SpecValInt& ints = attribute.value.Make<CC5SpecValInt>();
    const int first = hasValue ? in_.ReadCompactInt() : 0;
    const bool keepsFirst = hasValue && type == ValueType::kBoolean;
    if (keepsFirst) ints.push_back(first);
    ReadFacets(type, hasValue, keepsFirst ? nullptr : &ints);
    return;
  }
  if (type == ValueType::kDouble) {
    if (hasValue) attribute.value.Make<CC5SpecValDouble>().push_back(in_.ReadDouble());
  } else if (type == ValueType::kString) {
    if (hasValue) attribute.value.Make<CC5SpecValString>().push_back(ReadText());
  } else {
    // Other types read neither a value nor facets.
    return;
  }
  if (hasFacets) ReadFacets(type, hasValue, nullptr);
}

// Each count is kept, if asked for, whether or not items follow it. For a double, counts of -2, 3
// and 0 skip two strings, three doubles and nothing.
void SpecReader::ReadFacets(ValueType type, bool hasValue, CC5SpecValInt* counts) {
  const FacetLayout layout = FacetLayoutOf(type, hasValue);
  const std::size_t entryCount = in_.ReadCount();
  for (std::size_t i = 0; i < entryCount; ++i) {
    const std::int64_t count = in_.ReadCompactInt();
    if (counts != nullptr) counts->push_back(static_cast<int>(count));
    // A shift by 32 or more would be undefined, so entries from 31 on share the top bit, which is
    // set only in the layout that allows everything.
    const unsigned bit = 1U << std::min<std::size_t>(i, 31);
    if (count < 0 && (layout.strings & bit) != 0) SkipStrings(static_cast<std::size_t>(-count));
    if (count > 0 && (layout.doubles & bit) != 0) SkipDoubles(static_cast<std::size_t>(count));
  }
}

void SpecReader::ReadIntItem(CC5SpecAttribute& attribute) {
  int value = 0;
  // The value is stored in any case, the raw bytes only when the reader reports them, so
  // rawEntries may be shorter than the list of values.
  if (SpecRawInt raw{}; ReadIntWithBytes(in_, value, raw)) attribute.rawEntries.push_back(raw);
  attribute.value.Make<CC5SpecValInt>().push_back(value);
}

void SpecReader::ReadListValue(CC5SpecAttribute& attribute, bool collectTexts) {
  if (in_.Accept(spec_tag::kNone)) return;
  const std::size_t count = in_.ReadCount();
  // The extra integer is there only if the list has items.
  if (count != 0) in_.SkipCompactInts(1);

  // Emptying the list first lets a named value replace what the declaration gave, where it would
  // otherwise be appended.
  const auto readItems = [&]<class List>(List& list, auto readItem) {
    list.clear();
    for (std::size_t i = 0; i < count; ++i) readItem(list);
  };
  CC5SpecVal& value = attribute.value;
  switch (attribute.valueType) {
    case ValueType::kDouble:
      return readItems(value.Make<CC5SpecValDouble>(),
                       [&](auto& list) { list.push_back(in_.ReadDouble()); });
    case ValueType::kString:
      return readItems(value.Make<CC5SpecValString>(),
                       [&](auto& list) { list.push_back(ReadText()); });
    case ValueType::kBoolean:
    case ValueType::kInt:
      // The list argument is unused because ReadIntItem reaches the same list through the
      // attribute.
      return readItems(value.Make<CC5SpecValInt>(), [&](auto&) { ReadIntItem(attribute); });
    case ValueType::kOctet:
      return ReadOctetList(attribute, count);
    case ValueType::kAnyObject:
      if (Traits().hasOlderObjectLists) return ReadOlderObjectList(attribute, count, collectTexts);
      return readItems(value.Make<CC5SpecValSpecObject>(),
                       [&](auto&) { ReadObjectListItem(attribute, collectTexts); });
    case ValueType::kObject:
    case ValueType::kComponent:
    case ValueType::kExternal:
      return ReadReferenceList(attribute, count);
    default:
      return;
  }
}

void SpecReader::ReadOctetList(CC5SpecAttribute& attribute, std::size_t count) {
  const int first = in_.PeekByte();
  // The first byte tells the two forms apart: outside the range of codes above kRawInt up to
  // kNone, the items are plain bytes, one each. Otherwise they are coded and only skipped, as
  // single bytes with link codes and as compact integers without.
  const bool plain = first <= spec_tag::kRawInt || first > spec_tag::kNone;
  if (plain)
    attribute.rawText = in_.ReadBytes(count);
  else if (Traits().hasLinkCodes)
    in_.Advance(count);
  else
    in_.SkipCompactInts(count);
}

// A string with one digit for each item, at every other place, says which items are only texts.
void SpecReader::ReadOlderObjectList(CC5SpecAttribute& attribute, std::size_t count,
                                     bool collectTexts) {
  constexpr int kLocal = 251;
  constexpr int kNumbered = 252;
  const std::string_view kinds = ReadText();
  // Without the string there are no items to read, and the method leaves before it clears the
  // earlier value.
  if (kinds.empty()) return;
  attribute.value.Make<CC5SpecValSpecObject>().clear();
  // The positions refer to the list just emptied, so both must be cleared together.
  attribute.unresolvedAt.clear();
  for (std::size_t i = 0; i < count; ++i) {
    Reference item;
    std::string_view text;
    // Item i looks at place 2i: in "0 1 0" the second item, at place 2, is only a text. Items
    // beyond the end of the string are read as references.
    if (2 * i < kinds.size() && kinds[2 * i] > '0' && kinds[2 * i] <= '9') {
      in_.ReadString();
    } else if (in_.Accept(kLocal)) {
      const int tag = in_.PeekByte();
      // The reference may be absent after this mark. If the next byte starts neither an integer
      // nor a blob, nothing is consumed and the item stays unresolved.
      if (kIntCode.Starts(tag) || kBlobLengthCode.Starts(tag)) item = ReadReference();
    } else if (in_.Accept(kNumbered)) {
      in_.SkipCompactInts(1);
      item = ReadShortReference();
    } else {
      // The mark stands before the reference but announces a text after it, so it has to be
      // remembered across the read.
      const bool hasText = in_.Accept(spec_tag::kIndirect);
      item = ReadReference();
      if (hasText) text = ReadText();
    }
    // Each item adds one text, even an empty one, to keep the texts in step with the items.
    if (collectTexts) attribute.texts.push_back(text);
    AddBlob(attribute, item.blob);
    AddObject(attribute, item.object);
  }
}

void SpecReader::ReadObjectListItem(CC5SpecAttribute& attribute, bool collectTexts) {
  constexpr int kValue = 5;
  constexpr int kNumbered = 7;
  constexpr int kText = 10;
  // Without trailers an item is a bare reference, which is consumed to keep the place but not
  // stored.
  if (!Traits().hasListItemTrailers) {
    ReadReference();
    return;
  }
  const int form = in_.ReadByte();
  // This form has no trailing integer, so it must return before the common end, and it adds no
  // object.
  if (form == kText) return SkipStrings(1);

  Reference item;
  std::string_view text;
  if (form == kValue) {
    if (!in_.Accept(spec_tag::kNone)) ReadReferenceValue(attribute);
  } else if (form == kNumbered) {
    if (!in_.Accept(spec_tag::kNone)) {
      in_.SkipCompactInts(1);
      item.blob = ReadShortReference().blob;
    }
  } else {
    item = ReadReference();
    text = ReadText();
  }
  in_.SkipCompactInts(1);
  AddObject(attribute, item.object);
  if (!collectTexts) return;
  attribute.texts.push_back(text);
  AddBlob(attribute, item.blob);
}

void SpecReader::ReadReferenceList(CC5SpecAttribute& attribute, std::size_t count) {
  constexpr int kLastNameTag = 120;
  constexpr int kZero = spec_tag::kRawInt + 1;
  const bool earlyTrailers = Traits().hasEarlyTrailers;
  const bool external = attribute.valueType == ValueType::kExternal;
  for (std::size_t i = 0; i < count; ++i) {
    const int tag = in_.PeekByte();
    // A low tag cannot start an object reference here: the list ends early, whatever its count,
    // and the byte stays unread for the next reader.
    if (!external && tag <= kLastNameTag) return;
    ReadReferenceValue(attribute);
    if (earlyTrailers) {
      const int next = in_.PeekByte();
      // In this form the trailer is optional and known only by its first byte. kRawInt counts as
      // one only in lists of objects.
      if (next == kZero || (next == spec_tag::kRawInt && !external)) in_.SkipCompactInts(1);
    } else if (Traits().hasListItemTrailers && (external || tag != spec_tag::kNone)) {
      in_.SkipCompactInts(1);
    }
  }
}

// Shared by declarations, list items and named values. For a type that is no kind of reference it
// consumes nothing.
void SpecReader::ReadReferenceValue(CC5SpecAttribute& attribute) {
  if (attribute.valueType == ValueType::kExternal) {
    // The list is made before the mark is tested, so an external reference without a value still
    // holds an empty list of integers.
    CC5SpecValInt& keys = attribute.value.Make<CC5SpecValInt>();
    if (in_.Accept(spec_tag::kNone)) return;
    keys.push_back(in_.ReadCompactInt());
    attribute.referenceBlobs.push_back(in_.ReadBlob());
  } else if (IsObjectType(attribute.valueType) || attribute.valueType == ValueType::kAnyObject) {
    Reference reference = ReadReference();
    if (!reference.path.empty()) attribute.idPath = std::move(reference.path);
    // An absent number compares as less than 0, so the look-up runs only for a positive one, and
    // its result then replaces the object even if nothing was found.
    if (reference.number > 0) reference.object = block_.FindEntryById(*reference.number);
    AddObject(attribute, reference.object);
    AddBlob(attribute, reference.blob);
  }
}

// Gives values to attributes already declared, so ReadAttributes must have run for this object: an
// unknown name fails the read. If two attributes share a name, the first gets the value.
void SpecReader::ReadNamedValues(CC5SpecObject& object) {
  while (!in_.Accept(spec_tag::kNone)) {
    const std::optional<std::string_view> name = in_.ReadString();
    if (!name) in_.Fail("value without a name");
    const auto attribute = std::ranges::find(object.attributes_, *name, &CC5SpecAttribute::name);
    if (attribute == object.attributes_.end())
      in_.Fail(fmt::format("value of the undeclared attribute \"{}\"", *name));

    if (in_.Accept(spec_tag::kIndirect)) {
      const Reference reference = ReadReference();
      in_.ReadString();
      // The test comes after the reference and its string are consumed, so a value that is not
      // wanted still leaves the stream at the next name.
      if (!IsObjectType(attribute->valueType)) continue;
      AddObject(*attribute,
                reference.number ? block_.FindEntryById(*reference.number) : reference.object);
    } else if (attribute->isList) {
      // Only the "paramout" list of a design table collects the texts of its items.
      ReadListValue(*attribute, name == "paramout" && object.IsOfType(spec_type::kDesignTable));
    } else {
      ReadReferenceValue(*attribute);
    }
  }
}

}  // namespace quilmora::v5
