// spec_reader.h: the grammar of a specification stream; only CC5SpecBlock uses it.
//
// A stream is read in three passes over its objects: their headers and attribute declarations
// (read_objects.cpp, read_attributes.cpp), their links and reference values (read_links.cpp), and
// their extensions (spec_reader.cpp).
#pragma once
#include <optional>
#include <vector>

#include "model-v5/spec/spec_block.h"

namespace quilmora::v5 {

// Ids are little-endian whatever the stream's byte order; 0 for a blob that is too short.
int StoredId(ByteView blob);

// Reads the magic, and sets the level, byte order and release of the stream.
void ReadSpecHeader(CC5SpecStream& in);

class SpecReader {
 public:
  SpecReader(CC5SpecBlock& block, const SpecReadOptions& options)
      : block_(block), in_(block.stream_), options_(options) {}

  // False when the stream is too old to be read; throws a FormatError when it is damaged.
  bool Read();
  // After damage: marks the entries that were not read whole.
  static void MarkPartlyRead(CC5SpecBlock& block);

 private:
  // What a reference item names: an object of this block, or something in another container.
  struct Reference {
    const CC5SpecObject* object = nullptr;
    std::optional<int> number;  // The key of that container's document.
    ByteView blob;
    std::vector<int> path;

    bool IsExternal() const { return number.has_value(); }
  };
  struct TypeEntry {
    int number;
    ByteView blob;
    const CC5SpecObject* typeObject = nullptr;
  };
  // Where a record ends; empty in a stream without frames.
  using Frame = std::optional<std::size_t>;
  struct LinkFields;

  const SpecTraits& Traits() const { return in_.Traits(); }
  std::string_view ReadText() { return in_.ReadString().value_or(std::string_view()); }
  void SkipStrings(std::size_t count);
  void SkipDoubles(std::size_t count);
  Frame OpenFrame();
  void CloseFrame(Frame end);

  // spec_reader.cpp
  void ReadStringTable();
  void ReadTypeTable();
  void ReadExtensions(CC5SpecObject& object);
  void ReadExtensionValue(CC5SpecProperty& property);
  // One value of a list in which each value is led by its code.
  void SkipCodedValue(int code);
  void ReadDataExtensions(CC5SpecObject& object);
  void CutParentCycles();

  // read_objects.cpp
  bool ReadObjectHeader();
  void ReadObjectRecord(CC5SpecObject& object);
  bool ReadOlderHeader(CC5SpecObject& object);
  bool ReadNewerHeader(CC5SpecObject& object);
  void ReadTypeReference(CC5SpecObject& object);
  void SetCatalogAndType(CC5SpecObject& object, ByteView blob, int key) const;
  const CC5SpecObject* TypeObjectAt(int index) const;
  void ReadLiteralValue(CC5SpecObject& object);
  void ReadDataObject(CC5SpecObject& object);
  void ReadBrpLocation(CC5SpecObject& object, std::size_t recordCount);
  void ReadBrpLocationMembers(CC5SpecObject& object);
  void ReadExtraObject(CC5SpecObject& object);
  Reference ReadReference();
  Reference ReadShortReference();
  SpecUuid ReadIdentifier();

  // read_attributes.cpp
  void ReadAttributes(CC5SpecObject& object);
  void ReadAttribute(CC5SpecAttribute& attribute);
  void ReadSingleValue(CC5SpecAttribute& attribute, bool hasFacets);
  void ReadFacets(ValueType type, bool hasValue, CC5SpecValInt* counts);
  void ReadIntItem(CC5SpecAttribute& attribute);
  void ReadListValue(CC5SpecAttribute& attribute, bool collectTexts = false);
  void ReadOctetList(CC5SpecAttribute& attribute, std::size_t count);
  void ReadOlderObjectList(CC5SpecAttribute& attribute, std::size_t count, bool collectTexts);
  void ReadObjectListItem(CC5SpecAttribute& attribute, bool collectTexts);
  void ReadReferenceList(CC5SpecAttribute& attribute, std::size_t count);
  void ReadReferenceValue(CC5SpecAttribute& attribute);
  void ReadNamedValues(CC5SpecObject& object);

  // read_links.cpp
  void ReadLinks(CC5SpecObject& object);
  LinkFields ReadLinkFields(CC5SpecObject& object, int code, bool indexed);
  static void AssignLinks(CC5SpecObject& object, int code, const LinkFields& fields,
                          bool indexedTypes);
  void ReadOlderLinks(CC5SpecObject& object);
  const CC5SpecObject* ReadOlderPrototype(CC5SpecObject& object, int flags);
  void ReadDataLinks(CC5SpecObject& object);
  void ReadExtraIds(CC5SpecObject& object);
  void ReadPrivateDataLinks(CC5SpecObject& object, int linkKind);
  void ReadPrivateDataReferences(CC5SpecObjectData& data, bool primary);

  CC5SpecBlock& block_;
  CC5SpecStream& in_;
  const SpecReadOptions& options_;
  std::vector<TypeEntry> typeEntries_;
  std::vector<const CC5SpecObject*> typeObjects_;
  // The words that identifiers written in full register for the short ones after them.
  std::vector<std::uint32_t> hosts_, processes_, hours_;
  bool defaultPlanesSeen_ = false;
  bool namedReferencesOff_ = false;
};

}  // namespace quilmora::v5
