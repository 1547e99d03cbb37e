// tree_builder.h: writes a small specification stream, in the form of V5R19, in either byte order.
#pragma once
#include <memory>

#include "common/byte_writer.h"
#include "model-v5/spec/spec_block.h"

namespace quilmora::test {

class TreeBuilder {
 public:
  struct Ref {
    int id;
  };
  using Refs = std::vector<Ref>;
  // std::monostate declares a string attribute without a value.
  using Value = std::variant<std::monostate, int, double, std::string, std::vector<int>, Bytes,
                             Refs, std::vector<double>, std::vector<std::string>>;

  static constexpr Ref kPart{2};
  static constexpr Ref kPartBody{3};

  // Starts with the catalogue manager, the part and its part body.
  explicit TreeBuilder(ByteOrder order = ByteOrder::kLittle);

  // Appends the object to its parent's feature list.
  Ref Add(v5::SpecType type, std::string name, Ref parent, int instance = 1);
  Ref AddLiteral(v5::SpecType type, std::string name, Ref parent, Value value, int instance = 0);
  void Set(Ref object, std::string attribute, Value value);
  void Append(Ref object, std::string attribute, Ref item);
  void SetParent(Ref object, Ref parent) { At(object).parent = parent.id; }
  void Extend(Ref object, std::string property, Bytes data);
  // An extension of another code than a blob's, with its value's bytes as stored.
  void ExtendCoded(Ref object, std::string property, int code, Bytes value);
  void Hide(Ref object) { Extend(object, "VPGlobal", {0x84, 0x09, 0}); }
  // Bytes that the reader has no grammar for, at the end of the object's record.
  void Pad(Ref object, std::size_t size) { At(object).padding = size; }
  // The flags byte of the object's header.
  void SetHeaderFlags(Ref object, int flags) { At(object).headerFlags = flags; }

  Bytes Write() const;
  std::unique_ptr<v5::CC5SpecBlock> Read() const;

 private:
  struct Object {
    v5::SpecType type;
    std::string name;
    int parent, instance;
    std::vector<std::pair<std::string, Value>> attributes;
    struct Property {
      std::string name;
      int code;
      Bytes value;
    };
    std::vector<Property> properties;
    Value literal;
    std::size_t padding = 0;
    int headerFlags = 0;
  };
  class Writer;

  Object& At(Ref object) { return objects_.at(static_cast<std::size_t>(object.id) - 1); }

  ByteOrder order_;
  std::vector<Object> objects_;
};

}  // namespace quilmora::test
