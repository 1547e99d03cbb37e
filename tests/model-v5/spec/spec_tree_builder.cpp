// spec_tree_builder.cpp: fills the block's tables as the stream reader does.
#include "spec_tree_builder.h"

#include "common/overloaded.h"

namespace quilmora::v5 {

// Assembles a CC5SpecBlock from calls instead of parsed bytes. Add, AddData and AddLiteral each go
// through Enter, which appends and indexes an entry; Set, SetReference and Extend then hang
// attributes and properties on the object returned. Texts and blobs are moved into the builder's
// deques, whose elements stay put as they grow, and the block keeps only views of them. Parents
// and object values are plain pointers, so an object has to be added before another can refer to
// it.
SpecTreeBuilder::SpecTreeBuilder(SpecContainer kind)
    : block_(std::make_unique<CC5SpecBlock>(Bytes{}, kind)) {
  // The block was constructed over no bytes, so the status and error left by that are replaced
  // with those of a finished read.
  block_->status_ = SpecReadStatus::kDone;
  block_->error_.clear();
}

// The index and the callers hold the entry's address, so entries_ must not move its elements as it
// grows. A repeated id appends a second entry and redirects the index to it.
CC5SpecObject& SpecTreeBuilder::Enter(int id) {
  CC5SpecObject& object = block_->entries_.emplace_back();
  object.block_ = block_.get();
  object.id_ = id;
  block_->entryIndex_[id] = &object;
  return object;
}

CC5SpecObject& SpecTreeBuilder::Add(int id, std::string name, SpecType type,
                                    const CC5SpecObject* parent) {
  CC5SpecObject& object = Enter(id);
  object.name_ = Keep(std::move(name));
  object.ownType_ = type;
  // Being its own type object, the entry needs no separate one to carry ownType_.
  object.typeObject_ = &object;
  object.parent_ = parent;
  block_->objects_.push_back(&object);
  return object;
}

CC5SpecObject& SpecTreeBuilder::AddData(int id, std::string name, std::string typeName,
                                        std::vector<Data> data) {
  CC5SpecObject& object = Enter(id);
  object.kind_ = SpecObjectKind::kData;
  object.name_ = Keep(std::move(name));
  object.dataClassName_ = Keep(std::move(typeName));
  object.hasPrivateData_ = true;
  for (Data& block : data) {
    CC5SpecObjectData& out = object.privateData_.emplace_back();
    out.name = Keep(std::move(block.name));
    out.refs = std::move(block.refs);
    out.names = std::move(block.names);
    out.ints = std::move(block.ints);
    // Counted from out.ints, since block.ints has just been moved from: three integers give three
    // default raw values.
    out.rawValues.resize(out.ints.size());
    out.doubles = std::move(block.doubles);
    for (std::string& text : block.strings) out.strings.push_back(Keep(std::move(text)));
    for (Bytes& blob : block.blobs) out.blobs.push_back(KeepBytes(std::move(blob)));
    out.referenceTexts = std::move(block.referenceTexts);
    out.referenceSizes = std::move(block.referenceSizes);
  }
  block_->dataObjects_.push_back(&object);
  return object;
}

// Literals enter neither objects_ nor dataObjects_; they are found through the entries and the
// index.
CC5SpecObject& SpecTreeBuilder::AddLiteral(int id, std::string value) {
  CC5SpecObject& object = Enter(id);
  object.kind_ = SpecObjectKind::kLiteral;
  object.name_ = Keep("Literal");
  object.literalValue_.Make<CC5SpecValString>().push_back(Keep(std::move(value)));
  return object;
}

// Appends without looking for the name, so setting it twice leaves two attributes.
void SpecTreeBuilder::Set(CC5SpecObject& object, std::string name, std::optional<Value> value) {
  CC5SpecAttribute& attribute = object.attributes_.emplace_back();
  attribute.name = Keep(std::move(name));
  if (!value) return;
  std::visit(
      Overloaded{
          [&](const std::vector<int>& ints) { attribute.value.Make<CC5SpecValInt>() = ints; },
          [&](const std::vector<double>& doubles) {
            attribute.value.Make<CC5SpecValDouble>() = doubles;
          },
          [&](const std::vector<std::string>& strings) {
            auto& list = attribute.value.Make<CC5SpecValString>();
            for (const std::string& text : strings) list.push_back(Keep(text));
          },
          [&](const Objects& objects) { attribute.value.Make<CC5SpecValSpecObject>() = objects; }},
      *value);
}

void SpecTreeBuilder::SetReference(CC5SpecObject& object, std::string name, int key, Bytes blob) {
  CC5SpecAttribute& attribute = object.attributes_.emplace_back();
  attribute.name = Keep(std::move(name));
  attribute.valueType = ValueType::kExternal;
  attribute.value.Make<CC5SpecValInt>().push_back(key);
  // One blob for the one key pushed above, which keeps the two lists in step.
  attribute.referenceBlobs.push_back(KeepBytes(std::move(blob)));
}

void SpecTreeBuilder::Extend(CC5SpecObject& object, std::string name, Bytes data, int value) {
  CC5SpecProperty& property = object.extensions_.emplace_back();
  property.name = Keep(std::move(name));
  property.data = KeepBytes(std::move(data));
  property.value = value;
}

}  // namespace quilmora::v5
