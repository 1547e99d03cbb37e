// own_appearance.cpp: the colour, transparency, layer and visibility stored on an object itself.
#include "model-v5/spec/spec_block.h"

namespace quilmora::v5 {
namespace {

using Names = std::initializer_list<std::string_view>;

// The size of the word in which older releases keep the visibility of lines and meshes.
constexpr std::size_t kWordSize = 4;

bool IsNamed(const CC5SpecProperty& property, Names names) {
  return std::ranges::find(names, property.name) != names.end();
}

bool IsGlobalShown(const CC5SpecProperty& global) {
  const VisibilityMode mode = global.GetVisibilityMode();
  return mode != VisibilityMode::kHidden && mode != VisibilityMode::kHiddenUnpickable;
}

// The two sizes use bit 0 in opposite senses: in a word a set bit means shown, in a single byte it
// means hidden. A first byte of 1 is thus shown in four bytes and hidden in one. Any other size,
// none included, counts as shown.
bool IsWireShown(ByteView data) {
  if (data.size() == kWordSize) return (data[0] & 1) != 0;
  return data.size() != 1 || (data[0] & 1) == 0;
}

// Empty when neither an older mesh property nor an older point property decides.
std::optional<bool> IsMeshOrPointShown(const CC5SpecObject& object) {
  const CC5SpecProperty* mesh = object.FindExtension("MeshVisuAttr");
  // Here bit 1 decides, not bit 0 as for wires. A mesh property of another size does not decide,
  // and the point property is asked next.
  if (mesh != nullptr && mesh->data.size() == kWordSize) return (mesh->data[0] & 2) != 0;
  const CC5SpecProperty* point = object.FindExtension("PointVisuAttr");
  if (point == nullptr || point->data.empty()) return std::nullopt;
  // The length tag sets the sense of the bit: under kRawInt a set bit means shown, under any other
  // tag it means hidden.
  return ((point->data[0] & 1) != 0) == (point->lengthTag == spec_tag::kRawInt);
}

}  // namespace

// The order of the object's extensions decides, not that of `properties`: the first one that has a
// listed name and a colour layout wins. A listed name without that layout is passed over.
std::optional<Rgb> CC5SpecObject::GetColor(Names properties) const {
  for (const CC5SpecProperty& property : GetNamedExtensions())
    if (property.HasColourLayout() && IsNamed(property, properties)) return property.GetRGB();
  return std::nullopt;
}

std::optional<Rgb> CC5SpecObject::GetAnyColor() const {
  return GetColor({"VPPoint", "VPLine", "VPMesh", "VPGlobal"});
}

std::optional<Rgb> CC5SpecObject::GetAssemblyColor() const {
  const std::span<const CC5SpecProperty> named = GetNamedExtensions();
  const auto property = std::ranges::find_if(named, &CC5SpecProperty::IsAsmColourSet);
  return property != named.end() ? property->GetRGB() : std::nullopt;
}

// The first VPAsm or VPMesh property settles the answer whatever its state, so callers must look
// at the state before they use the amount.
SpecTransparency CC5SpecObject::GetTransparency() const {
  for (const CC5SpecProperty& property : GetNamedExtensions())
    if (IsNamed(property, {"VPAsm", "VPMesh"})) return property.GetTransparency();
  return {};
}

// Unlike the look-up of the first property, this one goes on past a property whose transparency
// does not apply, so a later one can still answer.
std::optional<int> CC5SpecObject::GetOwnMeshTransparency() const {
  for (const CC5SpecProperty& property : GetNamedExtensions()) {
    if (!IsNamed(property, {"VPMesh", "MeshVisuAttr1"})) continue;
    if (const SpecTransparency found = property.GetTransparency(); found.Applies())
      return found.amount;
  }
  return std::nullopt;
}

// A property without an alpha value makes the object opaque: it ends the search.
std::optional<int> CC5SpecObject::GetTransparency(Names properties) const {
  for (const CC5SpecProperty& property : GetNamedExtensions()) {
    if (!IsNamed(property, properties)) continue;
    const SpecTransparency found = property.GetTransparency();
    if (found.state != SpecTransparency::State::kNotInherited) return found.amount;
  }
  return std::nullopt;
}

int CC5SpecObject::GetLayer() const {
  const CC5SpecProperty* global = FindExtension("VPGlobal");
  // A layer of -1 means none: the property is missing, has another layout or holds no layer.
  return global != nullptr && global->HasLayerLayout() ? global->GetLayer().value_or(-1) : -1;
}

int CC5SpecObject::GetLayerStrict() const {
  const CC5SpecProperty* global = FindExtension("VPGlobal");
  return global != nullptr && global->data.size() >= kWordSize ? GetLayer() : -1;
}

VisibilityMode CC5SpecObject::GetVisibilityMode() const {
  if (isPartlyRead_) return VisibilityMode::kUnknown;
  if (const CC5SpecProperty* global = FindExtension("VPGlobal")) return global->GetVisibilityMode();
  // An extension without a name ends the look-up before it could find one: nothing is known.
  if (GetNamedExtensions().size() < extensions_.size()) return VisibilityMode::kUnknown;
  // Reached only when each extension has a name and none is VPGlobal, so the release's own default
  // is the answer.
  return block_->Traits().defaultsToShown ? VisibilityMode::kShown : VisibilityMode::kUnknown;
}

bool CC5SpecObject::IsVisible() const {
  if (isPartlyRead_) return false;  // Unknown, so not claimed to be shown.
  if (const CC5SpecProperty* global = FindExtension("VPGlobal")) return IsGlobalShown(*global);
  // An empty line property counts as a missing one, and the older mesh and point properties are
  // asked instead.
  if (const CC5SpecProperty* line = FindExtension("LineicVisuAttr"); line && !line->data.empty()) {
    const ByteView data = line->data;
    if (data.size() != kWordSize) return IsWireShown(data);
    // The word is hidden only if all four tests fail: bytes 1 1 1 1 are hidden, 2 1 1 1 are shown.
    // IsWireShown reads the same word by bit 0 alone and would call the first of these shown, so
    // the two must not be merged.
    return data[0] == 2 || data[1] == 0 || data[2] == 2 || data[3] == 0;
  }
  // Without a property that decides, the object counts as visible.
  return IsMeshOrPointShown(*this).value_or(true);
}

bool CC5SpecObject::IsVisibleAsWire() const {
  if (const CC5SpecProperty* global = FindExtension("VPGlobal")) return IsGlobalShown(*global);
  if (const CC5SpecProperty* line = FindExtension("LineicVisuAttr"); line && !line->data.empty())
    return IsWireShown(line->data);
  if (const std::optional<bool> shown = IsMeshOrPointShown(*this)) return *shown;
  const CC5SpecProperty* mesh = FindExtension("MeshVisuAttr");
  // Here the mesh property is missing or is not a word, because a word has already decided above.
  // Of the sizes left, only a single byte with bit 0 set hides the object.
  return mesh == nullptr || IsWireShown(mesh->data);
}

}  // namespace quilmora::v5
