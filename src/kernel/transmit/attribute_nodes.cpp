// attribute_nodes.cpp: definitions, values and the two chains that each attribute is in.
#include "kernel/transmit/attribute_nodes.h"

#include "common/text.h"
#include "kernel/transmit/encoding.h"

namespace quilmora::kernel::transmit {
namespace {

// Turns attribute nodes into attributes of entities and back, with a fixed set of system
// definitions standing for the kernel's own name and colour. In reading, each owner's chain is
// followed, and a definition node is resolved once and then remembered. In writing, each attribute
// joins the chain of its owner and is noted under its definition for a second chain, which
// FinishPart makes and lists in the part. A writer filled apart is merged in a fixed order: it
// chains by definition, LeaveOutKnown marks what is here already, the tables are joined, and
// TakeOver adopts the rest.
AttributeDefinition SystemDefinition(const char* name, int typeId, FieldType field,
                                     std::bitset<kOwnerSlotCount> owners) {
  AttributeDefinition definition;
  definition.name = name;
  definition.typeId = typeId;
  definition.fields = {field};
  definition.owners = owners;
  // A colour is kept when its owner is split, and when it is merged with one of the same colour.
  if (field == FieldType::kReal) definition.actions = {0, 0, 0, 0, 3, 5, 0, 0};
  return definition;
}

struct SystemDefinitions {
  // One bit for each slot numbered below kFinSlot: were that 3, the mask would be binary 111. It
  // depends on the order of the slots.
  static constexpr unsigned kAllButFins = (1 << kFinSlot) - 1;

  AttributeDefinition name =
      SystemDefinition("SDL/TYSA_NAME", 8017, FieldType::kString, kAllButFins);
  AttributeDefinition unicodeName =
      SystemDefinition("SDL/TYSA_UNAME", 8038, FieldType::kUnicode, kAllButFins);
  AttributeDefinition colour =
      SystemDefinition("SDL/TYSA_COLOUR", 8001, FieldType::kReal, 1 << kFaceSlot | 1 << kEdgeSlot);
  AttributeDefinition partColour =
      SystemDefinition("SDL/TYSA_COLOUR_2", 8040, FieldType::kReal,
                       1 << kAssemblySlot | 1 << kInstanceSlot | 1 << kBodySlot);
};

// Built at the first call and never moved. DefinitionNode uses the address of a definition as its
// key, so these have to stay where they are.
const SystemDefinitions& System() {
  static const SystemDefinitions definitions;
  return definitions;
}

// The table is indexed by the field type less 1, so its order must follow the numbering of
// FieldType. Integers stand in it twice, so a node's type alone does not tell the field's type.
NodeType ValuesType(FieldType type) {
  using enum NodeType;
  constexpr NodeType kByFieldType[] = {kIntegers,   kReals, kCharacters, kPoints,   kVectors,
                                       kDirections, kAxes,  kTags,       kIntegers, kUnicode};
  return kByFieldType[static_cast<int>(type) - 1];
}

// The format's 8-bit texts name no encoding; they are taken as Latin-1.
FieldValue ReadValues(Node node, FieldType type) {
  FieldValue value;
  // WriteValues gives no node for an empty value, so a null link reads back as one.
  if (!node) return value;
  node.Require(node.Type() == ValuesType(type), "the values are of the wrong type");
  const int count = static_cast<int>(node.Numbers("values").size());
  if (node.Type() == NodeType::kCharacters || node.Type() == NodeType::kUnicode) {
    // Latin-1 codes equal the first 256 of Unicode, so both kinds of text can share this path: the
    // byte 0xE9 becomes U+00E9, which is C3 A9 in UTF-8.
    std::u16string units;
    for (int i = 0; i < count; ++i) units += static_cast<char16_t>(node.Integer("values", i));
    value.text = ToUtf8(units);
  } else if (node.Type() == NodeType::kIntegers || node.Type() == NodeType::kTags) {
    for (int i = 0; i < count; ++i) value.integers.push_back(node.Integer("values", i));
  } else {
    value.reals.assign(node.Numbers("values").begin(), node.Numbers("values").end());
  }
  return value;
}

bool IsAscii(std::string_view text) {
  // Taken as unsigned, because a plain char may be signed: 0xC3 would then be -61 and pass for
  // ASCII.
  return std::ranges::all_of(text, [](unsigned char byte) { return byte < 0x80; });
}

Node WriteValues(NodeTable& nodes, const FieldValue& value, FieldType type) {
  const NodeType nodeType = ValuesType(type);
  if (!value.integers.empty()) return nodes.AddArray(nodeType, value.integers);
  if (!value.reals.empty()) return nodes.AddArray(nodeType, value.reals);
  if (value.text.empty()) return {};
  // Most names are ASCII, each of whose bytes is its own unit.
  if (IsAscii(value.text)) return nodes.AddArray(nodeType, std::string_view(value.text));
  std::u16string units = ToUtf16(value.text);
  // An 8-bit text can't hold units above 0xFF, so each becomes an underscore. U+00E9 is kept; a
  // character beyond U+FFFF is two units and becomes two underscores.
  if (type == FieldType::kString)
    std::ranges::replace_if(
        units, [](char16_t unit) { return unit > 0xFF; }, u'_');
  return nodes.AddArray(nodeType, units);
}

}  // namespace

const AttributeReader::Meaning& AttributeReader::MeaningOf(Node node) {
  // The entry is made before it is filled, so a definition that clashes is remembered too, with a
  // null definition, and its attributes are dropped without another look.
  const auto [entry, isNew] = meanings_.try_emplace(node.Slot());
  Meaning& meaning = entry->second;
  if (!isNew) return meaning;

  for (const double type : node.Numbers("fields")) {
    // Checked before the cast, because ValuesType uses the type as an index. NaN fails both
    // comparisons.
    node.Require(type >= static_cast<int>(FieldType::kInteger) &&
                     type <= static_cast<int>(FieldType::kUnicode),
                 "a field type is unknown");
    meaning.fields.push_back(static_cast<FieldType>(static_cast<int>(type)));
  }
  const std::string name = node.Need("identifier", NodeType::kDefinitionName).Text("string");
  // Both name definitions lead to the kernel's one name, and both colour definitions to its one
  // colour. A system name with other fields than expected returns with a null definition and so
  // never becomes a definition of its own.
  for (const auto& [system, predefined] : {std::pair(&System().name, definitions_.Name()),
                                           {&System().unicodeName, definitions_.Name()},
                                           {&System().colour, definitions_.Colour()},
                                           {&System().partColour, definitions_.Colour()}}) {
    if (name != system->name) continue;
    if (meaning.fields == system->fields) meaning.definition = predefined;
    return meaning;
  }

  // The session's definition wins. Only the fields have to agree, since they decide how values are
  // stored; type id, actions and owners are not compared.
  if (const AttributeDefinition* existing = definitions_.Find(name)) {
    if (existing->fields == meaning.fields) meaning.definition = existing;
    return meaning;
  }
  AttributeDefinition& made = definitions_.Create(name);
  made.fields = meaning.fields;
  made.typeId = node.Integer("type_id");
  for (int i = 0; i < std::ssize(made.actions); ++i)
    made.actions[i] = static_cast<std::uint8_t>(node.Integer("actions", i));
  for (int slot = 0; slot < kOwnerSlotCount; ++slot)
    made.owners[slot] = node.Integer("legal_owners", slot);
  meaning.definition = &made;
  return meaning;
}

void AttributeReader::ReadOne(Node node, const Entity* owner) {
  // `types` are the fields as the file declares them. ReadValues needs those and not the
  // definition's, because the 8-bit and the Unicode name share one definition.
  const auto& [definition, types] = MeaningOf(node.Need("definition", NodeType::kDefinition));
  if (!definition || !definition->Allows(owner->Class())) return;
  std::vector<FieldValue> fields;
  for (int i = 0; i < std::ssize(types); ++i)
    fields.push_back(ReadValues(node.Link("fields", i), types[i]));

  const bool isColour = definition == definitions_.Colour();
  if (isColour && !IsColour(fields[0].reals)) {
    refusedColours_.emplace_back(owner, fields[0].reals);
    return;
  }
  // An owner has one name and one colour. The first stays, except that a Unicode name replaces
  // what is there: whichever of the two names comes first in the chain, the full text is kept.
  // Other attributes may occur more than once.
  if (isColour || definition == definitions_.Name()) {
    if (const Attribute* earlier = FindAttribute(owner, definition)) {
      if (types[0] == FieldType::kUnicode) store_.Edit(earlier).fields = std::move(fields);
      return;
    }
  }
  AddAttribute(store_, owner, definition).fields = std::move(fields);
}

void AttributeReader::Read(Node ownerNode, const Entity* owner) {
  for (Node node = ownerNode.Link("attributes"); node; node = node.Link("next")) {
    // The marks cover all owners, not just this chain, so they stop a chain that runs in a circle
    // as well as two chains that share a node.
    node.Require(!seen_[node.Slot()], "it is twice in a chain of attributes");
    seen_[node.Slot()] = true;
    if (node.Type() == NodeType::kAttribute) ReadOne(node, owner);
  }
}

// Makes the node at the first use of a definition. The entry outlives FinishPart, so later parts
// refer to the same node.
Node AttributeWriter::DefinitionNode(const AttributeDefinition& definition) {
  Written& written = definitionNodes_[&definition];
  if (written.definition) return written.definition;
  const Node node = written.definition =
      nodes_.Add(NodeType::kDefinition, definition.fields.size());
  written.identifier = nodes_.AddArray(NodeType::kDefinitionName, AsBytes(definition.name));
  node.Set("identifier", written.identifier).Set("type_id", definition.typeId);
  std::ranges::copy(definition.actions, node.Numbers("actions").begin());
  for (int slot = 0; slot < kOwnerSlotCount; ++slot)
    node.Set("legal_owners", definition.owners[slot], slot);
  for (int i = 0; i < std::ssize(definition.fields); ++i)
    node.Set("fields", static_cast<int>(definition.fields[i]), i);
  return node;
}

Node AttributeWriter::WriteOne(const AttributeDefinition& definition,
                               std::span<const FieldValue> fields) {
  const Node definitionNode = DefinitionNode(definition);
  const Node node =
      nodes_.Add(NodeType::kAttribute, fields.size()).Set("definition", definitionNode);
  // The definition passed in decides the type, not the value. That is how Write gets an 8-bit and
  // a Unicode node from the same name.
  for (int i = 0; i < std::ssize(fields); ++i)
    node.Set("fields", WriteValues(nodes_, fields[i], definition.fields[i]), i);
  // The map is sorted by node index, so the chains are listed in a repeatable order.
  ofDefinition_[definitionNode.Index()].push_back(node);
  return node;
}

void AttributeWriter::Write(const Entity* owner, Node ownerNode, int& lastId) {
  if (owner->attributes.empty()) return;
  std::vector<Node> written;
  for (const Attribute* attribute : owner->attributes) {
    const std::vector<FieldValue>& fields = attribute->fields;
    if (attribute->definition == definitions_.Name()) {
      // Older readers know only the 8-bit name.
      written.push_back(WriteOne(System().name, fields));
      if (!IsAscii(fields[0].text)) written.push_back(WriteOne(System().unicodeName, fields));
    } else if (attribute->definition != definitions_.Colour()) {
      written.push_back(WriteOne(*attribute->definition, fields));
    } else if (IsColour(fields[0].reals)) {
      const bool onTopology = System().colour.Allows(owner->Class());
      written.push_back(WriteOne(onTopology ? System().colour : System().partColour, fields));
    }
  }
  // Ids go on from the highest so far: with `lastId` 7, two attributes get 8 and 9, and 9 is
  // handed back.
  for (const Node node : written) node.Set("node_id", ++lastId).Set("owner", ownerNode);
  ownerNode.Set("attributes", Chain(written, "next", "previous"));
}

void AttributeWriter::LeaveOutKnown(const AttributeWriter& local, std::span<int> indices) const {
  for (const auto& [definition, written] : local.definitionNodes_) {
    const auto known = definitionNodes_.find(definition);
    if (known == definitionNodes_.end()) continue;
    // A negative entry means that the node is not to be placed, and its size is the index of the
    // node here that replaces it.
    indices[written.definition.Slot()] = -known->second.definition.Index();
    indices[written.identifier.Slot()] = -known->second.identifier.Index();
  }
}

void AttributeWriter::TakeOver(const AttributeWriter& local, std::span<const int> indices) {
  // The sign no longer matters here: placed or left out, the size of the entry is an index in this
  // table. Indices start at 1 and slots at 0, hence the 1 taken off.
  const auto here = [&](Node node) { return nodes_.At(std::abs(indices[node.Slot()]) - 1); };
  for (const auto& [definition, written] : local.definitionNodes_)
    definitionNodes_.try_emplace(definition, here(written.definition), here(written.identifier));
  // Chaining has left only the head in each of the lists of `local`. If its definition had index 3
  // and indices[2] is -12, the head joins list 12 here.
  for (const auto& [definition, attributes] : local.ofDefinition_)
    ofDefinition_[std::abs(indices[definition - 1])].push_back(here(attributes.front()));
}

void AttributeWriter::ChainByDefinition() {
  for (auto& [definition, attributes] : ofDefinition_)
    attributes = {Chain(attributes, "next_of_type", "previous_of_type")};
}

void AttributeWriter::FinishPart(Node part) {
  constexpr int kBlockLength = 20, kPointerList = 4;
  if (ofDefinition_.empty()) return;
  ChainByDefinition();
  std::vector<Node> blocks;
  int count = 0;
  for (const auto& [definition, attributes] : ofDefinition_) {
    // With 45 definitions the blocks get 20, 20 and 5 entries. The block's own count is set again
    // with each entry, so it is right wherever the list ends.
    const int place = count++ % kBlockLength;
    if (place == 0) blocks.push_back(nodes_.Add(NodeType::kListBlock, kBlockLength));
    blocks.back().Set("entries", attributes.front(), place).Set("n_entries", place + 1);
  }
  const Node first = Chain(blocks, "next_block", "");
  const Node list = nodes_.Add(NodeType::kList);
  list.Set("list_type", kPointerList).Set("notransmit", true).Set("owner", part);
  list.Set("list_length", count).Set("block_length", kBlockLength).Set("list_block", first);
  list.Set("finger_index", 1).Set("finger_block", first);
  part.Set("attribute_chains", list);
  // The next part must list only its own attributes.
  ofDefinition_.clear();
}

}  // namespace quilmora::kernel::transmit
