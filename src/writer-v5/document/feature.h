// feature.h: one object of a specification tree, as plain values that any release can store.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model-v5/spec/value_types.h"
#include "writer-v5/document/feature_classes.h"

namespace quilmora::writer {

// A feature's place in its list, from 1; 0 is none.
using FeatureId = int;

struct FeatureRef {
  FeatureId id;
  int version = 0;                  // Of the feature referred to; stored in lists only.
  std::string_view attribute = {};  // When the reference is to what that attribute holds.
};

// An object of another container, in this document (link 0) or in a linked one.
struct ExternalRef {
  int link;
  Guid container;
  int object;
  std::uint32_t created;
  // From V5R23 an object of a catalogue may be named by its identifier instead of its number.
  std::optional<Guid> objectId = {};
};

// An object of another container of this document, by that container's identity.
struct ContainerRef {
  Guid container;
  int object;
};

// A whole file, such as a catalogue, by the key of its link.
struct FileRef {
  int link;
};

using v5::ValueType;

// The first byte of an attribute's declaration. Bit 5 makes it a list.
namespace attribute_flags {
inline constexpr std::uint8_t kPlain = 0x00;
inline constexpr std::uint8_t kNeutral = 0xC0;
inline constexpr std::uint8_t kOutput = 0xC8;
inline constexpr std::uint8_t kInput = 0xD4;
inline constexpr std::uint8_t kList = 0x20;
inline constexpr std::uint8_t kNeutralList = kNeutral | kList;
inline constexpr std::uint8_t kInputList = kInput | kList;
}  // namespace attribute_flags

// The optional third byte of a declaration.
namespace attribute_options {
inline constexpr std::uint8_t kWithFacets = 0x01;
inline constexpr std::uint8_t kAsText = 0x02;
inline constexpr std::uint8_t kInherited = 0x04;
inline constexpr std::uint8_t kOverridden = 0x20;
}  // namespace attribute_options

struct Attribute {
  using Value = std::variant<std::monostate, int, std::string, Bytes, std::vector<double>,
                             std::vector<std::string>, FeatureRef, std::vector<FeatureRef>,
                             ExternalRef, std::vector<FileRef>, double, std::vector<int>>;

  std::string_view name;
  int version;
  std::uint8_t flags;
  ValueType type;
  std::uint8_t options = 0;
  Value value = {};
  std::string_view className = {};  // That a feature must have to be the value.
  // In a stream of blocks, each write lists the value's texts in the stream's table again, as
  // a repeated add does; references still name their first place.
  bool relistsTexts = false;

  Attribute With(Value newValue) const;
};

// A named value outside the class: appearance, and marks such as "IsRoot".
struct Property {
  std::string_view name;
  std::variant<std::monostate, int, Bytes, std::string> value = {};
};

// The value of a parameter.
struct Literal {
  int flags;
  ValueType type;
  int state;
  std::optional<std::string_view> magnitude;
  std::variant<int, double, std::string> value;
};

// Names a face of the feature `support` by its number in that feature's naming scope.
struct BrepLocation {
  int item;
  FeatureId support;
};

// An identifier relative to one that the stream has already given in full.
struct ShortId {
  std::uint32_t serial = 0;
  std::uint8_t base = 0;
};

struct FeatureStamps {
  int version = 0;
  std::uint32_t modified = 0;
  std::uint32_t created = 0;
  std::variant<ShortId, Guid> id = {};
};

struct HeaderFlags {
  std::uint8_t old = 0;      // Through V5R18. Bit 0 announces an instance number.
  std::uint8_t current = 0;  // From V5R19. Bit 3 does.
};

using Origin = std::variant<std::monostate, FeatureId, ExternalRef>;

// An object that keeps its values in blocks laid out by classes of their own, which no catalogue
// defines: selection sets, annotations.
struct NoReference {};  // A place in a list that names nothing.
using DataReference = std::variant<FeatureId, ExternalRef, NoReference>;
struct DataLinks {
  int code;  // Announces the list in streams without blocks.
  std::vector<DataReference> references;
  // Classes of two lists keep one of each, such as a datum target's label and sizes.
  std::optional<std::vector<DataReference>> second = {};
};
struct DataBlock {
  std::string_view name;
  std::string_view className;
  Bytes value;  // As the class lays it out, and after the last block the object's closing number.
  std::optional<DataLinks> links = {};
  // The texts that the block holds after `value`, each in the names of the stream and followed by
  // more of the value.
  struct Text {
    std::string text;
    Bytes after = {};
  };
  std::vector<Text> texts = {};
};
struct DataObject {
  std::string_view className;
  std::array<int, 2> codes;
  std::vector<DataBlock> blocks;
};

struct Feature {
  FeatureClass type = {};
  std::string name = {};
  FeatureStamps stamps = {};
  HeaderFlags flags = {};
  int instance = 0;

  FeatureId owner = 0;
  // An owner in another container, in place of `owner`: what a material is applied to.
  std::optional<ContainerRef> ownerElsewhere = {};
  FeatureId root = 0;  // The part, for features that name it beside their owner.
  // What an instance derives from, and its rank among the like instances of one owner.
  Origin origin = {};
  int rank = 0;

  bool isExtension = false;  // Stored as an extension of another object, such as a material's.

  std::vector<Attribute> attributes = {};
  std::vector<Property> properties = {};
  std::variant<std::monostate, Literal, BrepLocation, DataObject> content = {};

  // Throws if the attribute is not declared.
  Attribute::Value& ValueOf(std::string_view attribute);
  void Append(std::string_view listAttribute, FeatureRef item);
  Property* FindProperty(std::string_view property);
};

// The features of one container, in the order of the stream.
class FeatureList {
 public:
  FeatureId NextId() const { return static_cast<FeatureId>(features_.size()) + 1; }
  FeatureId Add(Feature feature);
  // Valid until the next Add. Throws for an unknown id.
  Feature& operator[](FeatureId id) { return features_.at(static_cast<std::size_t>(id - 1)); }
  // A list item that carries the feature's version.
  FeatureRef Versioned(FeatureId id) { return {id, (*this)[id].stamps.version}; }
  const std::vector<Feature>& All() const { return features_; }

 private:
  std::vector<Feature> features_;
};

inline constexpr FeatureId kCatalogManagerId = 1;
// The part or the product.
inline constexpr FeatureId kRootId = 2;

// The object that opens a stream and lists the catalogues it uses.
Feature MakeCatalogManager(const FeatureStamps& stamps, int linksVersion,
                           std::vector<FileRef> links);

}  // namespace quilmora::writer
