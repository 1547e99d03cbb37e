// spec_object.h: the nodes of a specification tree, with their attributes and values.
#pragma once
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model-v5/spec/spec_object_data.h"
#include "model-v5/spec/spec_property.h"
#include "model-v5/spec/spec_types.h"
#include "model-v5/spec/type_table.h"
#include "model-v5/spec/value_types.h"

namespace quilmora::v5 {

class CC5SpecBlock;
class CC5SpecObject;

// Texts and blobs are views into the block. A text that the stream does not give is empty.
using SpecObjects = std::span<const CC5SpecObject* const>;

using CC5SpecValInt = std::vector<int>;
using CC5SpecValDouble = std::vector<double>;
using CC5SpecValString = std::vector<std::string_view>;
// Holds no null: a reference that the block cannot resolve is left out.
using CC5SpecValSpecObject = std::vector<const CC5SpecObject*>;

// No value, or a list of one kind. Asking for another kind gives an empty list.
class CC5SpecVal {
 public:
  bool HasValue() const { return list_.index() != 0; }
  template <class List>
  bool Holds() const {
    return std::holds_alternative<List>(list_);
  }
  std::size_t GetCount() const {
    return Ints().size() + Doubles().size() + Strings().size() + Objects().size();
  }

  std::span<const int> Ints() const { return View<CC5SpecValInt>(); }
  std::span<const double> Doubles() const { return View<CC5SpecValDouble>(); }
  std::span<const std::string_view> Strings() const { return View<CC5SpecValString>(); }
  SpecObjects Objects() const { return View<CC5SpecValSpecObject>(); }

  // The list of that kind, started empty unless the value holds one already.
  template <class List>
  List& Make() {
    return Holds<List>() ? std::get<List>(list_) : list_.emplace<List>();
  }

 private:
  template <class List>
  std::span<const typename List::value_type> View() const {
    if (const List* list = std::get_if<List>(&list_)) return *list;
    return {};
  }

  std::variant<std::monostate, CC5SpecValInt, CC5SpecValDouble, CC5SpecValString,
               CC5SpecValSpecObject>
      list_;
};

struct CC5SpecAttribute {
  std::string_view name;
  CC5SpecVal value;
  ValueType valueType{};  // Zero when the declaration gives none.
  bool isList = false;
  std::string_view textValue;  // Stored in place of a value.
  ByteView rawText;            // A list of octets, such as the label of a B-rep access object.
  std::vector<SpecRawInt> rawEntries;
  // One per reference into another container; ReadTaggedInt gives the target's id.
  std::vector<ByteView> referenceBlobs;
  std::vector<int> idPath;
  std::vector<std::string_view> texts;  // A design table's column names.
  // The items of an object list that were null or could not be resolved, each by the number of
  // objects before it, so that lists whose positions count keep them.
  std::vector<std::size_t> unresolvedAt;

  const CC5SpecObject* FindObjectOfType(SpecType type) const;
};

enum class SpecObjectKind {
  kObject = 0,
  kComponent = 1,
  kLiteral = 2,
  kData = 3,
  kOther = 7,
  kExtra = 8
};

// What the link section says about an object besides its type and parent.
struct SpecLinks {
  const CC5SpecObject* trackedLinkA = nullptr;  // The object that this one is an instance of.
  const CC5SpecObject* trackedLinkB = nullptr;
  int linkedNumber = -1;  // That object's id, or the key of the document that holds it.
  ByteView blockData;     // The reference, when it leads out of the block.
  int linkedId = -1;
  ByteView linkedBlob;
  // The object that a mirrored component stands for, when that lies in another document.
  ByteView firstReference;
  int linkValue = -1;
  int linkCode = -1;
};

struct SpecParameter {
  std::string_view name;
  // The literal's value, followed by the values that it may take.
  CC5SpecVal values;
};

// Which kind of group a line belongs to; the defaults of its line codes depend on it.
enum class ElementKind { kOther, kSurface, kCurve, kPoint, kCompound };

class CC5SpecObject {
 public:
  int GetId() const { return id_; }
  SpecObjectKind GetKind() const { return kind_; }
  std::string_view GetName() const { return name_; }
  std::string_view GetClassName() const { return className_; }
  std::string_view GetDataClassName() const { return dataClassName_; }
  std::string_view GetAlias() const { return alias_; }
  std::string_view GetLateTypeName() const { return lateTypeName_; }
  int GetInstanceNumber() const { return instanceNumber_; }
  int GetHeaderValue() const { return headerValue_; }
  // The flags byte of its header; of a literal, one bit marks the parameters that a hole or a
  // thread lists when not asked for all.
  int GetHeaderFlags() const { return headerFlags_; }
  bool IsListedParameter() const { return (headerFlags_ & kListedParameterBit) != 0; }
  const SpecUuid& GetUuid() const { return uuid_; }
  const CC5SpecBlock& GetBlock() const { return *block_; }
  // Parent links never form a cycle, whatever the stream says.
  const CC5SpecObject* GetParent() const { return parent_; }
  const SpecLinks& GetLinks() const { return links_; }

  SpecType GetType() const { return typeObject_ != nullptr ? typeObject_->ownType_ : SpecType{}; }
  int GetCatalogIndex() const { return GetType().catalog; }
  int GetTypeIndex() const { return GetType().index; }
  std::string_view GetTypeName() const;
  // The class name that the type object stores, which names a type that the table lacks.
  std::string_view GetStoredTypeName() const {
    return typeObject_ != nullptr ? typeObject_->className_ : std::string_view();
  }
  // Its type is an object of its own document, such as a user's enumeration, not a catalogue's.
  bool IsOfDocumentType() const;
  bool IsInCatalog(int catalog) const { return GetCatalogIndex() == catalog; }
  bool IsOfType(SpecType type) const { return GetType() == type; }
  bool IsAnyOf(std::initializer_list<SpecType> types) const {
    return std::ranges::find(types, GetType()) != types.end();
  }
  // A body that holds a solid: a MechanicalTool or a HybridBody.
  bool IsSolidBody() const { return IsAnyOf({spec_type::kMechanicalTool, spec_type::kHybridBody}); }
  // A solid body or a geometrical set.
  bool IsBody() const { return IsSolidBody() || IsOfType(spec_type::kOpenBody); }
  bool IsOrderedSet() const;

  // Attributes. The first of a name counts; one that is missing reads as an empty list.
  std::span<const CC5SpecAttribute> GetAttributes() const { return attributes_; }
  const CC5SpecAttribute* FindAttribute(std::string_view name) const;
  bool HasAttribute(std::string_view name) const { return FindAttribute(name) != nullptr; }
  const CC5SpecVal& GetValue(std::string_view name) const;
  SpecObjects GetObjects(std::string_view name) const { return GetValue(name).Objects(); }
  SpecObjects GetFeatureList() const { return GetObjects("_FtrList"); }
  const CC5SpecObject* GetObjectAttribute(std::string_view name, std::size_t index = 0) const;
  int GetIntAttribute(std::string_view name, int absent = -1) const;
  double GetDoubleAttribute(std::string_view name, double absent = -1.0) const;
  std::string_view GetStringAttribute(std::string_view name) const;

  // Literals.
  const CC5SpecVal& GetLiteralValue() const { return literalValue_; }
  std::string_view GetLiteralText() const { return literalText_; }
  bool IsUserParameter() const { return isUserParameter_; }

  // Data objects.
  std::span<const int> GetMembers() const { return members_; }
  std::span<const int> GetExtraIds() const { return extraIds_; }
  std::span<const CC5SpecObjectData> GetPrivateData() const { return privateData_; }
  const CC5SpecObjectData* FindPrivateData(std::string_view name) const;
  bool HasPrivateData() const { return hasPrivateData_; }
  // Damage to its stream came before its links or its appearance were read: what they would say,
  // whether it is shown above all, is unknown.
  bool IsPartlyRead() const { return isPartlyRead_; }

  // The feature that the object stands for.
  bool IsActive() const;
  bool IsBooleanFeature() const;
  // The nearest body or set above the object.
  const CC5SpecObject* GetOwnerBody() const;
  int GetOwnerBodyId() const;  // 0 when there is none.
  // The object itself when it is a solid body, else its owner body.
  const CC5SpecObject* GetResultBody() const { return IsSolidBody() ? this : GetOwnerBody(); }
  int GetResultBodyId() const;  // -1 when there is none.
  std::string GetDisplayName() const;
  std::string GetNameWithInstance() const;
  bool IsShownInTree() const;
  // The literals of the feature list; GetParameter reads one of them.
  std::vector<const CC5SpecObject*> CollectParameters() const;
  std::optional<SpecParameter> GetParameter() const;

  // The object's own appearance (own_appearance.cpp).
  std::span<const CC5SpecProperty> GetExtensions() const { return extensions_; }
  // The extensions that look-ups see: those before the first without a name, which ends them.
  std::span<const CC5SpecProperty> GetNamedExtensions() const;
  const CC5SpecProperty* FindExtension(std::string_view name) const;
  bool HasExtension(std::string_view name) const { return FindExtension(name) != nullptr; }
  // The colour of the first property with one of these names that holds a colour.
  std::optional<Rgb> GetColor(std::initializer_list<std::string_view> properties) const;
  std::optional<Rgb> GetLineColor() const { return GetColor({"VPLine"}); }
  std::optional<Rgb> GetMeshColor() const { return GetColor({"VPMesh"}); }
  std::optional<Rgb> GetOwnMeshColor() const { return GetColor({"VPMesh", "MeshVisuAttr1"}); }
  std::optional<Rgb> GetAnyColor() const;
  std::optional<Rgb> GetAssemblyColor() const;
  SpecTransparency GetTransparency() const;
  std::optional<int> GetOwnMeshTransparency() const;
  std::optional<int> GetTransparency(std::initializer_list<std::string_view> properties) const;
  std::optional<int> GetMeshOrGlobalTransparency() const {
    return GetTransparency({"VPMesh", "VPGlobal"});
  }
  int GetLayer() const;  // -1 when there is none.
  int GetLayerStrict() const;
  VisibilityMode GetVisibilityMode() const;
  bool IsVisible() const;
  bool IsVisibleAsWire() const;

  // The appearance that it inherits (inherited_appearance.cpp).
  std::optional<Rgb> GetFeatureColor() const;
  std::optional<int> GetFeatureTransparency() const;
  std::optional<Rgb> FindBodyMeshColor() const;
  std::optional<Rgb> FindAncestorBodyMeshColor() const;
  std::optional<int> FindBodyMeshTransparency() const;
  std::optional<Rgb> FindMeshColorUpward() const;
  std::optional<int> FindMeshTransparencyUpward() const;
  std::optional<Rgb> FindInheritedColor(std::string_view property) const;
  std::optional<int> FindInheritedTransparency() const;
  int FindInheritedLayer() const;
  // Both answer the default code when nothing is set, and nothing for an object outside a part.
  std::optional<int> FindInheritedLineCode(LineAttribute code, bool edge) const;
  std::optional<int> GetEntityLineCode(LineAttribute code, bool edge, ElementKind kind) const;

 private:
  friend class SpecReader;
  friend class SpecTreeBuilder;  // Builds trees in memory, for tests of their readers.

  const CC5SpecBlock* block_ = nullptr;
  int id_ = 0;
  SpecObjectKind kind_ = SpecObjectKind::kObject;
  int instanceNumber_ = 0;
  int headerValue_ = -1;
  SpecUuid uuid_{};
  std::string_view name_, className_, dataClassName_, alias_, lateTypeName_, literalText_;

  // The first object of each type carries the type for all the others.
  const CC5SpecObject* typeObject_ = nullptr;
  SpecType ownType_;
  static constexpr int kListedParameterBit = 2;
  int headerFlags_ = 0;
  bool hasCatalogReference_ = false;  // Its type was stored as a catalogue's, or as broken.
  const CC5SpecObject* parent_ = nullptr;
  SpecLinks links_;

  std::vector<CC5SpecAttribute> attributes_;
  std::vector<CC5SpecProperty> extensions_;
  CC5SpecVal literalValue_;
  std::vector<int> members_, extraIds_;
  std::vector<CC5SpecObjectData> privateData_;
  bool isUserParameter_ = false;
  bool hasPrivateData_ = false;
  bool isPartlyRead_ = false;
  bool hasReferenceLists_ = true;
};

}  // namespace quilmora::v5
