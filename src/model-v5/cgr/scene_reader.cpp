// scene_reader.cpp: the nodes that hold the tree together: collections, references, materials.
#include "model-v5/cgr/scene_reader.h"

#include "common/scope_exit.h"

namespace quilmora::v5 {
namespace {

using namespace cgr;

// These values are compared with bytes of the stream, so they are fixed by the format and cannot
// be renumbered.
enum NodeTag {
  kInline = 0,
  kReference = 1,
  kSkippedBlock = 97,
  kPlainCollection = 98,
  kCurvedPipe = 99,
  kCustomRep = 100,
  kLegacySurfacicRep = 103,
  kMaterialNode = 104,
  kDiscardedCollection = 112,
  kComplementedBlock = 113,
  kShortBlock = 114,
  kOtherShortBlock = 115,
  kAttributeNode = 116,
  kWireRep = 120,
  kCollection = 147,
  kSurfacicRep = 149,
  kSecondCollection = 154,
  kThirdCollection = 163,
};

constexpr int kNoLayer = 1023;

}  // namespace

// Reads an optional zero byte and a tag, then hands over to the reader for that tag. An unknown
// tag consumes nothing more, and the end of the stream is no error. Only ReadReference passes an
// `id`, under which the new rep can be found again.
void SceneReader::ReadSceneGraphNode(CC5Rep* parent, std::optional<std::int32_t> id) {
  if (in_.AtEnd()) return;
  if (++depth_ > kDeepestScene) throw CC5CgrException("The scene graph is nested too deeply");
  const ScopeExit leave([this] { --depth_; });

  // A leaf without the block mark is given up before its content is read, and its rep stays
  // unattached; for a curved pipe the mark is optional. Attaching comes last, so a rep whose
  // reading throws never enters the tree.
  const auto leaf = [&](RepKind kind, void (SceneReader::*read)(CC5Rep&)) {
    CC5Rep& rep = NewRep(kind, parent, id);
    if (!in_.Accept(kBlockMark) && kind != RepKind::kCurvedPipe) return;
    (this->*read)(rep);
    if (!keepsGeometry_) DropGeometry(rep.body);
    AttachRep(rep, parent);
    in_.LetGoBehind();
  };

  in_.Accept(kInline);
  switch (const int tag = in_.U8()) {
    case kReference:
      return ReadReference(parent);
    case kPlainCollection:
    case kCollection:
    case kSecondCollection:
    case kThirdCollection:
      return ReadCollection(NewRep(RepKind::kCollection, parent, id), parent,
                            tag != kPlainCollection);
    case kSurfacicRep:
      return leaf(RepKind::kSurfacic, &SceneReader::ReadSurfacicRep);
    case kLegacySurfacicRep:
      return leaf(RepKind::kSurfacic, &SceneReader::ReadLegacySurfacicRep);
    case kCustomRep:
      return leaf(RepKind::kCustom, &SceneReader::ReadCustomRep);
    case kWireRep:
      return leaf(RepKind::kWire, &SceneReader::ReadWireRep);
    case kCurvedPipe:
      return leaf(RepKind::kCurvedPipe, &SceneReader::ReadCurvedPipeRep);
    case kDiscardedCollection:
      return ReadDiscardedCollection();
    case kAttributeNode:
      if (in_.Accept(kBlockMark)) ReadAttributeNode();
      return;
    case kMaterialNode:
      if (in_.Accept(kBlockMark)) SkipMaterialNode();
      return;
    case kSkippedBlock:
      if (in_.Accept(kBlockMark)) in_.Skip(std::int64_t{in_.I32()} - 3);
      return;
    case kComplementedBlock:
      if (!in_.Accept(kBlockMark)) return;
      // The length is stored as its complement and includes its own four bytes: a stored -21 means
      // 20, of which 16 are left to skip.
      if (const std::int64_t length = ~in_.I32(); length != 0) in_.Skip(length - 4);
      return;
    case kShortBlock:
    case kOtherShortBlock:
      if (const std::int64_t length = in_.ReadCompactInt(); length != 0) in_.Skip(length - 4);
      return;
  }
}

// The deque keeps references to earlier reps valid as it grows. The id is registered before the
// content is read, so a reference inside a collection can lead back to that collection;
// BuildBodies detects such a loop. A repeated id keeps its first rep.
CC5Rep& SceneReader::NewRep(RepKind kind, const CC5Rep* parent, std::optional<std::int32_t> id) {
  CC5Rep& rep = scene_.reps.emplace_back(CC5Rep{.kind = kind, .parent = parent});
  rep.body.keepsGeometry = keepsGeometry_;
  if (id) repsById_.try_emplace(*id, &rep);
  return rep;
}

// The first rep attached becomes the root and is not listed among any children. Once there is a
// root, a rep without a parent is left out of the tree.
void SceneReader::AttachRep(const CC5Rep& rep, CC5Rep* parent) {
  if (scene_.root == nullptr) {
    scene_.root = &rep;
  } else if (parent != nullptr) {
    parent->children.push_back(&rep);
  }
}

// A rep that is used several times follows its id at the first use.
void SceneReader::ReadReference(CC5Rep* parent) {
  const std::int32_t id = in_.ReadCompactInt();
  const auto known = repsById_.find(id);
  if (known == repsById_.end()) return ReadSceneGraphNode(parent, id);
  in_.Accept(0);
  // Later uses store no geometry, only a rep of kind kInstance that points at the first one. It
  // gets no id entry, so further references still find the original.
  CC5Rep& instance = NewRep(RepKind::kInstance, parent, std::nullopt);
  instance.children = {known->second};
  instance.layer = known->second->layer;
  AttachRep(instance, parent);
}

void SceneReader::ReadRepHeader(CC5Rep& rep) {
  ReadRepFields(rep);
  if (in_.U8() != 0) rep.material = ReadMaterialReference();
}

void SceneReader::ReadRepFields(CC5Rep& rep) {
  rep.attributes = ReadAttributes(in_);
  in_.I16();
  rep.sphere = ReadBoundingSphere(in_);
  if (traits_.hasIds) {
    rep.id = in_.I32();
    // A negative layer or 1023 leaves the layer unset, so GetLayers passes over this rep.
    if (const int layer = in_.I16(); layer >= 0 && layer != kNoLayer) rep.layer = layer;
    in_.U8();
  }
  // Steps back so that the next read, the material flag in ReadRepHeader, sees the last byte
  // again.
  if (traits_.headersShareAByte) in_.Skip(-1);
}

void SceneReader::ReadCollection(CC5Rep& collection, CC5Rep* parent, bool hasLength) {
  std::int64_t end = 0;
  if (hasLength) {
    in_.Accept(kBlockMark);
    // The length counts from its own first byte, so the position is taken before it is read: a
    // length of 60 stored at 100 ends the collection at 160.
    end = static_cast<std::int64_t>(in_.Position());
    end += in_.I32();
  }
  collection.flags = traits_.hasCompactNumbers ? in_.ReadCompactInt() : in_.I32();
  ReadRepHeader(collection);
  // Attribute nodes read later take this as their owner. It is not reset when the collection ends.
  if (collection.id > 0) currentElementId_ = collection.id;
  if (in_.U8() == 1) collection.matrix = ReadMatrix(in_);
  const std::int32_t count = in_.ReadCompactInt();
  // The collection is attached before its children, so it can become the root ahead of them, and
  // it keeps the children already read if a later one throws.
  AttachRep(collection, parent);
  ReadChildren(collection, count);
  if (hasLength) {
    // Moves to the stated end even if the children stopped short of it. A plain collection has no
    // length and relies on its children to consume exactly their bytes.
    in_.SetPosition(end);
    in_.Accept(0);
  }
}

void SceneReader::ReadChildren(CC5Rep& collection, std::int32_t count) {
  // A count of zero or less reads nothing, and one that is too large stops at the end of the
  // stream.
  for (; count > 0 && !in_.AtEnd(); --count) ReadSceneGraphNode(&collection, std::nullopt);
}

void SceneReader::ReadDiscardedCollection() {
  in_.Raw(4 + kAttributesSize + 2 + 16);
  if (in_.U8() == 1) ReadMatrix(in_);
  if (!traits_.hasDiscardedNodes) return in_.Skip(6);
  const std::int32_t count = in_.ReadCompactInt();
  in_.Accept(0);
  // The children must still be read to advance the stream and to register their ids, which later
  // references may use. Their parent is itself never attached.
  ReadChildren(NewRep(RepKind::kCollection, nullptr, std::nullopt), count);
}

// The colour of an element that has no mesh, such as a reference plane.
void SceneReader::ReadAttributeNode() {
  const auto start = static_cast<std::int64_t>(in_.Position());
  const std::int32_t length = in_.I32();
  if (length < 4) return;
  in_.Skip(4);
  const CC5GraphicAttributeSet set = ReadAttributes(in_);
  in_.Skip(22);
  // These record in a .cgr file too.
  if (attributeNodes_ != nullptr) {
    attributeNodes_->InsertGraphicAttribute(in_.I32(), {currentElementId_, set});
    // Without a positive element id there is no owner to give the set to, so only the entry under
    // the node's own id is made.
    if (currentElementId_ > 0) attributeNodes_->AddGraphicAttributeSet(currentElementId_, set);
  }
  in_.SetPosition(start + length);
}

// Its material record is always stored, even under an id that is known already.
void SceneReader::SkipMaterialNode() {
  in_.Raw(5);
  CC5Rep unused;
  ReadRepFields(unused);
  if (in_.U8() != 0) {
    if (in_.U8() != 0) in_.ReadCompactInt();
    in_.U8();
    // The material is thrown away, but a texture read with it stays in the scene under its key,
    // where later materials can find it.
    CC5MaterialInheritance discarded;
    ReadMaterialInto(discarded);
  }
  in_.Skip(6);
  // A negative count is taken as zero, which keeps the skip from moving backwards.
  in_.Skip(std::max<int>(in_.I16(), 0) * kTripleSize);
}

const CC5MaterialInheritance* SceneReader::ReadMaterialReference() {
  const bool shared = in_.U8() != 0;
  const std::int32_t id = shared ? in_.ReadCompactInt() : 0;
  in_.U8();
  if (!shared) return ReadMaterial();
  // Taken by reference, so the material read below is stored in the map as well. Later uses of the
  // id consume no material record.
  const CC5MaterialInheritance*& material = materialsById_[id];
  if (material == nullptr) material = ReadMaterial();
  return material;
}

const CC5MaterialInheritance* SceneReader::ReadMaterial() {
  CC5MaterialInheritance& material = scene_.materials.emplace_back();
  ReadMaterialInto(material);
  return &material;
}

void SceneReader::ReadMaterialInto(CC5MaterialInheritance& material) {
  for (Float3& triple : material.triples) triple = ReadTriple(in_);
  for (float& value : material.values) value = in_.F32();

  bool textureIsBlank = false;
  if (in_.U8() != 0) {
    in_.U8();
    const std::int32_t key = in_.ReadCompactInt();
    textureIsBlank = in_.ReadCompactInt() == 0;
    if (!textureIsBlank) material.texture = ReadTexture(key);
  }
  if (!textureIsBlank) material.textureValue = in_.ReadCompactInt();
  // After a blank texture the first byte may be absent from the stream. Then `bytes[0]` keeps its
  // default and reading starts at `bytes[1]`.
  const bool lacksFirstByte = textureIsBlank && !traits_.hasPlainMaterialByte;
  for (std::int8_t& byte : std::span(material.bytes).subspan(lacksFirstByte)) byte = in_.I8();

  material.extraTriple = ReadTriple(in_);
  for (float& value : material.textureMatrix) value = in_.F32();
  material.mode = static_cast<Inheritance>(in_.I8());
}

// The image is stored at its first use only.
const CC5TexturePixelImage* SceneReader::ReadTexture(std::int32_t key) {
  const CC5TexturePixelImage*& known = texturesByKey_[key];
  if (known != nullptr) return known;
  const auto copy = [](ByteView bytes) { return Bytes(bytes.begin(), bytes.end()); };
  CC5TexturePixelImage& image = scene_.textures.emplace_back();
  if (traits_.hasCompactNumbers) in_.U8();
  image.width = in_.ReadCompactInt();
  image.height = in_.ReadCompactInt();
  const std::size_t size = in_.ReadCount();
  image.format = in_.I8();
  in_.U8();
  for (float& value : image.values) value = in_.F32();
  image.pixels = copy(in_.Raw(size));
  image.extraData = copy(in_.Raw(in_.ReadCount()));
  // The key is filled in only once the image is complete, so a read that throws leaves it null.
  return known = &image;
}

void SceneReader::Record(std::int32_t id, std::int32_t owner, const CC5GraphicAttributeSet& set) {
  // Elements are recorded only for a part's display data; attribute nodes use `attributeNodes_`
  // and bypass this check.
  if (colours_ != nullptr) colours_->InsertGraphicAttribute(id, {owner, set});
}

void SceneReader::RecordSet(std::int32_t id, const CC5GraphicAttributeSet& set) {
  if (colours_ != nullptr) colours_->AddGraphicAttributeSet(id, set);
}

}  // namespace quilmora::v5
