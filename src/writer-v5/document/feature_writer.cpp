// feature_writer.cpp: the bytes of a feature's header, attributes, links and properties.
#include "writer-v5/document/feature_writer.h"

#include <stdexcept>

#include "common/overloaded.h"

namespace quilmora::writer {
namespace {

// The first byte of an object record.
constexpr std::uint8_t kObjectKind = 0, kLiteralKind = 2, kDataKind = 3, kExtensionKind = 7;
// Announces a class by its number, or a reference to an attribute.
constexpr std::uint8_t kIndirect = 0xFD;

// What follows the code byte of a link record, from V5R18.
constexpr int kLinkLateType = 0x01, kLinkType = 0x02, kLinkOrigin = 0x04, kLinkRank = 0x08,
              kLinkOwner = 0x10, kLinkRoot = 0x40;
// Before that the byte holds these, and a small class number in its high half.
constexpr int kOldLinkOrigin = 0x01, kOldLinkRank = 0x02, kOldLinkOwner = 0x04;
// The high half of a byte holds at most 15; larger class numbers follow separately.
constexpr int kLargestPackedType = 15;

// What the value of a property is.
constexpr int kNoProperty = 0, kMarkProperty = 2, kTimeProperty = 3, kBytesProperty = 13,
              kTextProperty = 14;

// Shared, because a location's object record and its link record must name the same block.
constexpr std::string_view kLocationData = "data", kLocationClass = "BrpLocation";

void WriteInts(ByteWriter& out, std::initializer_list<int> values) {
  for (const int value : values) WriteCompactInt(out, value);
}

void WriteStamp(ByteWriter& out, std::uint32_t stamp) {
  // A stamp from 0x80000000 up turns negative here and so takes the escape, which keeps all its 32
  // bits.
  WriteCompactInt(out, static_cast<int>(stamp));
}

void WriteFeatureOrNothing(ByteWriter& out, FeatureId id) {
  if (id == 0) return out.U8(kNothing);
  WriteCompactInt(out, id);
}

// The blob makes an id five bytes long whatever its value: EA for a length of 4, then the number.
void WriteIdBlob(ByteWriter& out, FeatureId id) {
  ByteWriter blob;
  blob.I32(id);
  WriteBlob(out, blob.View());
}

void WriteIdentifier(ByteWriter& out, const std::variant<ShortId, Guid>& id) {
  // The leading FE tells a full identifier from a short one, whose serial is a compact integer and
  // never begins with that byte.
  if (const Guid* full = std::get_if<Guid>(&id)) {
    out.U8(kNothing);
    WriteBlob(out, full->ToBytes());
  } else {
    WriteStamp(out, std::get<ShortId>(id).serial);
    out.U8(std::get<ShortId>(id).base);
  }
}

// Points at an object, by number or by identifier, in another container or in a catalogue.
void WriteLocator(ByteWriter& out, const Guid& container,
                  const std::variant<std::uint32_t, Guid>& object, std::string_view application,
                  std::uint32_t stamp) {
  // The key is built first because its size is written twice ahead of it.
  ByteWriter key;
  if (const Guid* id = std::get_if<Guid>(&object)) {
    key.Raw({0x02, 0x10});
    key.Raw(id->ToBytes());
  } else {
    key.U8(0x09);
    key.U32(std::get<std::uint32_t>(object));
  }
  ByteWriter blob;
  blob.Raw({0x11, 0x03});
  blob.Raw(container.ToBytes());
  // The outer length also covers the 16-bit length that follows. A key by number has 1 + 4 = 5
  // bytes, which gives 7 here and 5 behind it.
  blob.U32(static_cast<std::uint32_t>(key.Size() + sizeof(std::uint16_t)));
  blob.U16(static_cast<std::uint16_t>(key.Size()));
  blob.Raw(key.View());
  blob.U8(static_cast<std::uint8_t>(application.size()));
  blob.Text(application);
  blob.U32(12);  // The length of the rest.
  // Seven bytes of fill, one for the stamp's size and four for the stamp make up the 12.
  blob.Fill(7);
  blob.U8(sizeof stamp);
  blob.U32(stamp);
  WriteBlob(out, blob.View());
}

void WriteLocator(ByteWriter& out, const ExternalRef& ref, std::string_view application) {
  // An identifier takes precedence, and the object's number is then not written.
  if (ref.objectId)
    return WriteLocator(out, ref.container, *ref.objectId, application, ref.created);
  WriteLocator(out, ref.container, static_cast<std::uint32_t>(ref.object), application,
               ref.created);
}

}  // namespace

void WriteBlock(ByteWriter& out, Block block, ByteView content) {
  // Two bytes of mark and kind and four of length. The length counts the frame itself, so 10 bytes
  // of content give 16.
  constexpr std::size_t kFrameSize = 6;
  out.Raw({0x7C, static_cast<std::uint8_t>(block)});
  out.U32(static_cast<std::uint32_t>(kFrameSize + content.size()));
  out.Raw(content);
}

// Writes a text or the number it already has. A flat stream spells a new text out on the spot; a
// stream of blocks writes its number even the first time and leaves the characters to WriteNames.
// With `again`, a known text enters the block table once more, though the number written stays
// that of its first place.
void FeatureWriter::WriteName(ByteWriter& out, std::string_view text, bool again) {
  // A flat stream gives the empty text no number.
  if (!release_.HasBlocks() && text.empty()) return WriteNewName(out, text);
  int index = names_.Find(text);
  if (index < 0 || (again && release_.HasBlocks())) {
    // Has to be read before Add, which moves the counter on.
    const int number = names_.Counter();
    names_.Add(text);
    texts_.emplace_back(text);
    // A reader takes the count code of n as the stream's (n - 51)-th text.
    constexpr int kFirstText = 52;
    // Ties the document's table to the texts of this stream: the third text added must have the
    // number 52 + 3 - 1 = 54. A table that already held something would put every reference off.
    if (number != kFirstText + static_cast<int>(texts_.size()) - 1)
      throw std::logic_error("a stream's table of names did not start empty");
    if (index >= 0) return WriteCount(out, index);
    index = number;
    if (!release_.HasBlocks()) return WriteNewName(out, text);
  }
  WriteCount(out, index);
}

// Has to be called after everything that uses WriteName, since a text added later would have a
// number but no entry. The order of texts_ is what gives the entries their numbers.
void FeatureWriter::WriteNames(ByteWriter& out) const {
  ByteWriter table;
  WriteCompactInt(table, static_cast<int>(texts_.size()));
  for (const std::string& name : texts_) WriteNewName(table, name);
  WriteBlock(out, Block::kNames, table.View());
}

void FeatureWriter::WriteTypeTable(ByteWriter& out) const {
  // Releases without a type table still get a block in its place, holding a single "nothing".
  if (!release_.HasTypeTable()) return WriteBlock(out, Block::kNoTypes, Bytes{kNothing});
  ByteWriter table;
  WriteCompactInt(table, static_cast<int>(types_.size()));
  for (const FeatureClass& type : types_) {
    // KeyOf throws if the catalogue has no link by identity. The pointer is never null here,
    // because WriteType leaves classes without a catalogue out of types_.
    WriteCompactInt(table, links_.KeyOf(*type.catalog));
    WriteTypeBlob(table, type);
    WriteBlob(table, {});
    WriteCompactInt(table, 0);
  }
  WriteBlock(out, Block::kTypes, table.View());
}

void FeatureWriter::WriteObject(ByteWriter& out, const Feature& feature, FeatureId id) {
  Section(out, Block::kObject, [&](ByteWriter& object) {
    const Literal* literal = std::get_if<Literal>(&feature.content);
    // What the feature holds decides its record. Locations and data objects have layouts of their
    // own; all others share a header and attributes, and a literal adds its value behind them.
    if (const BrepLocation* location = std::get_if<BrepLocation>(&feature.content)) {
      object.U8(kDataKind);
      WriteLocation(object, *location, id);
    } else if (std::holds_alternative<DataObject>(feature.content)) {
      object.U8(kDataKind);
      WriteDataObject(object, feature, id);
    } else {
      // A literal keeps its own kind even if it is also marked as an extension.
      object.U8(literal ? kLiteralKind : feature.isExtension ? kExtensionKind : kObjectKind);
      Section(object, Block::kHeader,
              [&](ByteWriter& header) { WriteHeader(header, feature, id); });
      Section(object, Block::kAttributes, [&](ByteWriter& list) {
        for (const Attribute& attribute : feature.attributes) WriteDeclaration(list, attribute);
        // The manager has its one attribute, and readers look for no end behind it.
        if (id != kCatalogManagerId) list.U8(kNothing);
      });
    }
    if (literal) WriteLiteral(object, *literal);
    if (!release_.HasTypeTable()) return;
    // A second identifier, left null: in full once, then relative to that one.
    if (id == kCatalogManagerId) return WriteIdentifier(object, Guid{});
    WriteIdentifier(object, ShortId{0, 0x49});
  });
}

void FeatureWriter::WriteHeader(ByteWriter& out, const Feature& feature, FeatureId id) {
  const auto writeStamps = [&] {
    WriteCompactInt(out, feature.stamps.version);
    WriteStamp(out, feature.stamps.modified);
    WriteStamp(out, feature.stamps.created);
  };
  // The two layouts hold much the same fields in a different order. Only the newer one gives the
  // class's name, and each has its own flags.
  if (release_.HasClassNames()) {
    out.U8(feature.type.catalog ? 0 : kLinkLateType);
    out.U8(feature.flags.current);
    WriteName(out, feature.type.name);
    WriteName(out, feature.name);
    WriteIdBlob(out, id);
    WriteIdentifier(out, feature.stamps.id);
    // A reader learns from this bit whether a number follows, so an instance number without the
    // bit is not stored. The old layout does the same with bit 0 of its own flags.
    if (feature.flags.current & 0x08) WriteCompactInt(out, feature.instance);
    writeStamps();
  } else {
    WriteName(out, feature.name);
    writeStamps();
    WriteIdentifier(out, feature.stamps.id);
    out.U8(feature.flags.old);
    if (release_.HasTypeTableMark()) out.U8(0);
    if (feature.flags.old & 0x01) WriteCompactInt(out, feature.instance);
    WriteIdBlob(out, id);
  }
  // The short writers end the codes with 0x00, the others with 0x02; readers skip the byte.
  if (release_.HasBlocks()) out.U8(form_ == StreamForm::kShort ? 0x00 : 0x02);
  // The containers that extend the feature: none.
  if (!release_.HasClassNames()) WriteCompactInt(out, 0);
  // Here a class gets its number on first use, which is why a feature's header must be written
  // before its links.
  WriteType(out, feature.type);
}

void FeatureWriter::WriteType(ByteWriter& out, const FeatureClass& type) {
  // A class of no catalogue gets no number: -1 stands for it beside a type table, 0 elsewhere.
  if (!type.catalog) return WriteCompactInt(out, release_.HasTypeTable() ? -1 : 0);
  // The first class met gets 1 and the next new one 2. try_emplace leaves a known class with the
  // number it has.
  const auto [entry, isNew] =
      typeNumbers_.try_emplace({type.catalog, type.index}, static_cast<int>(types_.size()) + 1);
  if (isNew) {
    types_.push_back(type);
    // types_ must have grown before this call, because RegisterClass compares the number with its
    // size.
    if (classes_) entry->second = RegisterClass(type.name);
  }
  // With a type table the number is enough. Without one, the first use gives the class in full
  // with its catalogue's key, and later uses give FD and the number.
  if (release_.HasTypeTable()) {
    WriteCompactInt(out, entry->second);
  } else if (isNew) {
    WriteTypeBlob(out, type);
    WriteCompactInt(out, links_.KeyOf(*type.catalog));
  } else {
    out.U8(kIndirect);
    WriteCompactInt(out, entry->second);
  }
}

void FeatureWriter::WriteTypeBlob(ByteWriter& out, const FeatureClass& type) const {
  // Identifier and index each go with their own stamp; mixing the pairs would describe another
  // state of the class.
  if (release_.HasTypeIdentifiers())
    WriteLocator(out, type.catalog->id, type.id, "", type.idStamp);
  else
    WriteLocator(out, type.catalog->id, type.index, "", type.indexStamp);
}

int FeatureWriter::RegisterClass(std::string_view name) {
  // A name that is already there is not added again. Its older number then differs from the size
  // of types_, and the check below throws.
  if (classes_->Find(name) < 0) classes_->Add(name);
  // A reader numbers the classes of the type table from 1 in their order there.
  const int number = classes_->Find(name);
  if (number != static_cast<int>(types_.size()))
    throw std::logic_error("a stream's table of classes did not start empty");
  return number;
}

int FeatureWriter::TypeNumber(const FeatureClass& type) const {
  // Throws for a class that no header has been written for.
  return typeNumbers_.at({type.catalog, type.index});
}

void FeatureWriter::WriteDeclaration(ByteWriter& out, const Attribute& attribute) {
  WriteName(out, attribute.name);
  WriteCompactInt(out, attribute.version);
  const std::uint8_t form[] = {attribute.flags, static_cast<std::uint8_t>(attribute.type),
                               attribute.options};
  // The options byte is left out when it is 0, so the blob's length of 2 or 3 tells whether it is
  // there.
  WriteBlob(out, ByteView(form, attribute.options == 0 ? 2 : 3));
  WriteName(out, attribute.className);
  // The value stands inside the declaration, before the facets and the closing "nothing".
  WriteValue(out, attribute);
  if (attribute.options & attribute_options::kWithFacets) {
    // Seven counted groups, of which only the sixth holds anything: the number 1.
    WriteInts(out, {7, 0, 0, 0, 0, 0, 1});
    WriteCompactDouble(out, 1);
    WriteCompactInt(out, 0);
  }
  out.U8(kNothing);
}

void FeatureWriter::WriteListHead(ByteWriter& out, std::size_t count) const {
  WriteCompactInt(out, static_cast<int>(count));
  // An empty list is the count 0 alone; a second number follows only when there are items.
  if (count != 0) WriteCompactInt(out, 0);
}

void FeatureWriter::WriteItemVersion(ByteWriter& out, int version) const {
  // Flat streams have no place for an item's version, so all lists go through here instead of
  // writing it themselves.
  if (release_.HasBlocks()) WriteCompactInt(out, version);
}

void FeatureWriter::WriteValue(ByteWriter& out, const Attribute& attribute) {
  // Taken from the declaration and not from the value, because a single external reference may be
  // the value of a list attribute. It is then stored as a list of one.
  const bool isList = attribute.flags & attribute_flags::kList;
  std::visit(Overloaded{
                 [&](int value) { WriteCompactInt(out, value); },
                 [&](double value) { WriteCompactDouble(out, value); },
                 [&](const std::string& text) { WriteName(out, text); },
                 [&](const Bytes& bytes) {
                   // The bytes follow the list's head unencoded, one for each counted item, unlike
                   // the lists of numbers below.
                   WriteListHead(out, bytes.size());
                   out.Raw(bytes);
                 },
                 [&](const std::vector<double>& values) {
                   WriteListHead(out, values.size());
                   for (const double value : values) WriteCompactDouble(out, value);
                 },
                 [&](const std::vector<int>& values) {
                   WriteListHead(out, values.size());
                   for (const int value : values) WriteCompactInt(out, value);
                 },
                 [&](const std::vector<std::string>& texts) {
                   WriteListHead(out, texts.size());
                   for (const std::string& text : texts)
                     WriteName(out, text, attribute.relistsTexts);
                 },
                 [&](const ExternalRef& ref) {
                   if (isList) WriteListHead(out, 1);
                   WriteCompactInt(out, ref.link);
                   WriteLocator(out, ref, "CATIA");
                   if (isList) WriteItemVersion(out, 0);
                 },
                 [&](const std::vector<FileRef>& refs) {
                   WriteListHead(out, refs.size());
                   for (const FileRef ref : refs) {
                     WriteCompactInt(out, ref.link);
                     WriteBlob(out, kGenericLocator);
                     WriteItemVersion(out, 0);
                   }
                 },
                 // References to features follow with the links, when all ids are known.
                 [&](const auto&) { out.U8(kNothing); },
             },
             attribute.value);
}

void FeatureWriter::WriteLiteral(ByteWriter& out, const Literal& literal) {
  WriteInts(out, {literal.flags, static_cast<int>(literal.type), literal.state});
  // No magnitude and an empty one differ: the first is "nothing", the second goes through
  // WriteName as an empty text.
  if (literal.magnitude)
    WriteName(out, *literal.magnitude);
  else
    out.U8(kNothing);
  std::visit(Overloaded{[&](int value) { WriteCompactInt(out, value); },
                        [&](double value) { WriteCompactDouble(out, value); },
                        [&](const std::string& text) { WriteName(out, text); }},
             literal.value);
}

void FeatureWriter::WriteLocation(ByteWriter& out, const BrepLocation& location, FeatureId id) {
  WriteName(out, "");
  WriteName(out, "CATEarlySpecBrpLocation");
  WriteIdBlob(out, id);
  WriteInts(out, {1, 0});
  if (release_.HasBlocks()) out.U8(0);
  WriteCompactInt(out, 1);  // One data block.
  if (release_.HasTypeTable()) WriteIdentifier(out, Guid{0xFFFFFFFF, 0x0635B85E, 0, 0x14});
  WriteName(out, kLocationData);
  WriteName(out, kLocationClass);

  // The item's number is stored as text: a length, three zeros and the digits.
  const std::string digits = location.item == 0 ? "" : std::to_string(location.item);
  const int length = static_cast<int>(digits.size());
  // Counts the numbers that make up the text: its length, three zeros and the digits. Item 12 has
  // length 2 and count 6, and is written as 6, then 2, 0, 0, 0, 49, 50.
  const int count = length + 4;
  if (release_.HasBlocks()) WriteInts(out, {0, 0, 0, 0});
  WriteInts(out, {count, length, 0, 0, 0});
  // Each digit is stored as its character code, so "1" becomes the integer 49.
  for (const char digit : digits) WriteCompactInt(out, digit);
  if (release_.HasBlocks()) out.Raw({0x81, 0x20});

  // The block's two members: that text, and the feature that made the face.
  constexpr int kBlockVersion = 3072, kItemForm = 3;
  WriteInts(out, {kBlockVersion, 0, 2, static_cast<int>(ValueType::kOctet), count});
  // One form for each number of the text, so the loop must run as often as the count says.
  for (int i = 0; i < count; ++i) WriteCompactInt(out, kItemForm);
  WriteInts(out, {static_cast<int>(ValueType::kObject), 1, kItemForm, 0, count + 1, 0});
}

void FeatureWriter::WriteDataObject(ByteWriter& out, const Feature& feature, FeatureId id) {
  const DataObject& object = std::get<DataObject>(feature.content);
  WriteName(out, feature.name);
  WriteName(out, object.className);
  WriteIdBlob(out, id);
  WriteInts(out, {object.codes[0], object.codes[1]});
  if (release_.HasBlocks()) out.U8(0);
  // The block count precedes all blocks; a reader needs it because nothing marks their end.
  WriteCompactInt(out, static_cast<int>(object.blocks.size()));
  if (release_.HasTypeTable()) WriteIdentifier(out, ShortId{0, 0x49});
  for (const DataBlock& block : object.blocks) {
    WriteName(out, block.name);
    WriteName(out, block.className);
    // Copied as it stands, so the caller must have encoded it for the release being written.
    out.Raw(block.value);
    for (const DataBlock::Text& text : block.texts) {
      // Texts are kept apart from the raw value because their numbers depend on the names the
      // stream has already met, which is known only now.
      WriteName(out, text.text);
      out.Raw(text.after);
    }
  }
}

void FeatureWriter::WriteDataReference(ByteWriter& out, const DataReference& reference) {
  if (const FeatureId* id = std::get_if<FeatureId>(&reference)) return WriteCompactInt(out, *id);
  if (std::holds_alternative<NoReference>(reference)) return out.U8(kNothing);
  const ExternalRef& external = std::get<ExternalRef>(reference);
  // The locator comes before the link here and for an origin, while an attribute's value has the
  // link first.
  WriteLocator(out, external, "CATIA");
  WriteCompactInt(out, external.link);
}

void FeatureWriter::WriteDataLinks(ByteWriter& out, const DataObject& object) {
  // No owner and no type: a link code of 0 says so from V5R18, a second "nothing" before.
  if (release_.HasLinkCodes()) out.U8(0);
  out.U8(kNothing);
  if (!release_.HasLinkCodes()) out.U8(kNothing);
  if (!release_.HasBlocks()) {
    // Only the classes that keep references have a list, and it is announced.
    for (const DataBlock& block : object.blocks) {
      // A flat stream passes over a block without links, whereas a stream of blocks lists it and
      // marks it as having no references.
      if (!block.links) continue;
      WriteInts(out, {block.links->code, static_cast<int>(block.links->references.size())});
      for (const DataReference& reference : block.links->references)
        WriteDataReference(out, reference);
      if (!block.links->second) continue;
      // The second list repeats the code of the first, as a flat stream announces each list on its
      // own.
      WriteInts(out, {block.links->code, static_cast<int>(block.links->second->size())});
      for (const DataReference& reference : *block.links->second)
        WriteDataReference(out, reference);
    }
    return;
  }
  constexpr std::uint8_t kNoReferences = 0x01, kEndOfReferences = 0x02;
  // Counts all blocks, with or without references, so every turn of the loop must write an entry.
  WriteCompactInt(out, static_cast<int>(object.blocks.size()));
  for (const DataBlock& block : object.blocks) {
    WriteName(out, block.name);
    WriteName(out, block.className);
    if (!block.links) {
      out.U8(kNoReferences);
      continue;
    }
    WriteCompactInt(out, static_cast<int>(block.links->references.size()));
    for (const DataReference& reference : block.links->references)
      WriteDataReference(out, reference);
    const std::vector<DataReference> none;
    // A block without a second list gets an empty one, stored as the count 0. value_or returns a
    // copy, which the reference keeps alive to the end of this turn.
    const std::vector<DataReference>& second = block.links->second.value_or(none);
    WriteCompactInt(out, static_cast<int>(second.size()));
    for (const DataReference& reference : second) WriteDataReference(out, reference);
    out.U8(kEndOfReferences);
  }
}

void FeatureWriter::WriteLinks(ByteWriter& out, const Feature& feature) {
  Section(out, Block::kLinks, [&](ByteWriter& links) {
    // Mirrors the choice made in WriteObject: a location or data object has a link record of its
    // own and none of the sections below.
    if (const BrepLocation* location = std::get_if<BrepLocation>(&feature.content))
      return WriteLocationLinks(links, *location, feature.owner);
    if (const DataObject* object = std::get_if<DataObject>(&feature.content))
      return WriteDataLinks(links, *object);
    // A class without a catalogue has no number to look up, so it must not reach WriteLinkHead,
    // where TypeNumber would throw.
    if (feature.type.catalog)
      WriteLinkHead(links, feature);
    else
      WriteManagerLinks(links);
    Section(links, Block::kReferences, [&](ByteWriter& list) { WriteReferences(list, feature); });
  });
}

void FeatureWriter::WriteManagerLinks(ByteWriter& out) {
  // The manager's class is named by its text in both forms, since it has no number; the older form
  // fills the other places with "nothing".
  if (release_.HasLinkCodes())
    out.U8(kLinkLateType);
  else
    out.Raw({kOldLinkOwner, kNothing, kNothing});
  WriteName(out, feature_class::kCatalogManager.name);
  if (!release_.HasLinkCodes()) out.Raw({kNothing, kNothing});
}

void FeatureWriter::WriteLinkHead(ByteWriter& out, const Feature& feature) const {
  const int type = TypeNumber(feature.type);
  const bool derived = !std::holds_alternative<std::monostate>(feature.origin);
  // An owner in another container sets the same bit as one in this list. A feature should have
  // only one of the two, because the code further down writes each that is present.
  const bool owned = feature.owner != 0 || feature.ownerElsewhere;
  const auto bit = [](bool present, int value) { return present ? value : 0; };

  if (release_.HasLinkCodes()) {
    const int code =
        bit(feature.rank, kLinkRank) | bit(owned, kLinkOwner) | bit(feature.root, kLinkRoot);
    // The byte behind the code is 1 when the class's number follows and 0 when the origin does. A
    // derived feature therefore does not name its class here.
    if (release_.HasTypeTable()) {
      // The class now counts as an origin, and a byte says which of the two follows.
      out.Raw({static_cast<std::uint8_t>(code | kLinkOrigin), !derived});
      if (!derived) WriteCompactInt(out, type);
    } else {
      // Class and origin have separate bits here, and the number is always written. An owned
      // feature with a rank but no origin or root has the code 02 + 08 + 10 = 1A.
      out.U8(static_cast<std::uint8_t>(code | kLinkType | bit(derived, kLinkOrigin)));
      WriteCompactInt(out, type);
    }
  } else {
    // Class 3 with a rank and an owner fits in one byte, 36. For class 16 the high half stays 0,
    // and FD and the number follow.
    const bool packed = type <= kLargestPackedType;
    out.U8(static_cast<std::uint8_t>(bit(packed, type << 4) | bit(derived, kOldLinkOrigin) |
                                     bit(feature.rank, kOldLinkRank) | bit(owned, kOldLinkOwner)));
    if (!packed) {
      out.U8(kIndirect);
      WriteCompactInt(out, type);
    }
  }

  // From here on the order is fixed: origin, rank, owner, root. The bits above say only which of
  // them are present, so each test must agree with the one that set its bit.
  if (const ExternalRef* external = std::get_if<ExternalRef>(&feature.origin)) {
    WriteLocator(out, *external, "");
    WriteCompactInt(out, external->link);
  } else if (derived) {
    WriteCompactInt(out, std::get<FeatureId>(feature.origin));
  }
  if (feature.rank) WriteCompactInt(out, feature.rank);
  if (feature.owner) WriteCompactInt(out, feature.owner);
  if (const std::optional<ContainerRef>& elsewhere = feature.ownerElsewhere) {
    WriteBlob(out, elsewhere->container.ToBytes());
    WriteCompactInt(out, elsewhere->object);
  }
  // The older code byte has no bit for the root, so the place is always filled there, with
  // "nothing" when there is none.
  if (feature.root || !release_.HasLinkCodes()) WriteFeatureOrNothing(out, feature.root);
}

void FeatureWriter::WriteReferences(ByteWriter& out, const Feature& feature) {
  // Only attributes that hold references appear, each under its name. An empty list is still named
  // and has the count 0, while an unset value is passed over.
  for (const Attribute& attribute : feature.attributes) {
    if (const auto* ref = std::get_if<FeatureRef>(&attribute.value)) {
      WriteName(out, attribute.name);
      // FD before the id announces that the name of an attribute follows it; without the mark a
      // reader would take that name for the next entry.
      if (!ref->attribute.empty()) out.U8(kIndirect);
      WriteCompactInt(out, ref->id);
      if (!ref->attribute.empty()) WriteName(out, ref->attribute);
    } else if (const auto* list = std::get_if<std::vector<FeatureRef>>(&attribute.value)) {
      WriteName(out, attribute.name);
      // Has the same head as the lists in WriteValue, and each item's version goes only into
      // streams of blocks.
      WriteListHead(out, list->size());
      for (const FeatureRef& item : *list) {
        WriteCompactInt(out, item.id);
        WriteItemVersion(out, item.version);
      }
    }
  }
  out.U8(kNothing);
}

void FeatureWriter::WriteLocationLinks(ByteWriter& out, const BrepLocation& location,
                                       FeatureId owner) {
  if (release_.HasLinkCodes()) out.U8(kLinkOwner);
  if (!release_.HasTypeTable()) out.U8(kNothing);
  // The owner is written without a test for 0, so a location must have one.
  WriteInts(out, {owner, 1});
  if (release_.HasBlocks()) {
    // The block is named again as in the object record; by now both texts are in the table, and
    // only their numbers are written.
    WriteName(out, kLocationData);
    WriteName(out, kLocationClass);
    WriteInts(out, {1, location.support, 0});
    out.U8(0x06);
  } else {
    WriteInts(out, {1, location.support, 1, 0});
  }
}

void FeatureWriter::WriteProperties(ByteWriter& out, const Feature& feature) {
  // Flat streams expect these three on every feature, though without a value.
  const bool withAuthor = !release_.HasBlocks() &&
                          !std::holds_alternative<BrepLocation>(feature.content) &&
                          !std::holds_alternative<DataObject>(feature.content);
  // The count has to include the three that are added below: a feature with two properties of its
  // own has 5 in a flat stream and 2 in a stream of blocks.
  WriteCompactInt(out, static_cast<int>(feature.properties.size()) + (withAuthor ? 3 : 0));
  if (withAuthor) {
    WriteName(out, "CreationDate");
    if (release_.HasTimedCreationDate()) WriteCompactInt(out, kTimeProperty);
    WriteCompactInt(out, 0);
    const bool typed = release_.HasTypedAuthorProperties();
    for (const std::string_view name : {"Identifier", "OwnerName"}) {
      WriteName(out, name);
      WriteCompactInt(out, typed ? kTextProperty : kNoProperty);
    }
  }
  for (const Property& property : feature.properties) {
    WriteName(out, property.name);
    // A number for the kind precedes each value and tells a reader how to take what follows. A
    // mark with the value 1 is written as 2 and 1, the bytes 83 82, while a property without a
    // value ends after its kind.
    std::visit(Overloaded{[&](std::monostate) { WriteCompactInt(out, kNoProperty); },
                          [&](int value) {
                            WriteInts(out, {kMarkProperty, value});
                          },
                          [&](const Bytes& bytes) {
                            WriteCompactInt(out, kBytesProperty);
                            WriteBlob(out, bytes);
                          },
                          [&](const std::string& text) {
                            WriteCompactInt(out, kTextProperty);
                            // Goes into the stream's names like any other text, so a repeated one
                            // costs only its number.
                            WriteName(out, text);
                          }},
               property.value);
  }
}

}  // namespace quilmora::writer
