// layers.cpp: the container is a small typed dictionary: its types, then its values.
#include "writer-v5/part/layers.h"

#include <fmt/core.h>

#include <algorithm>

#include "model-v5/documents/layer_filters.h"
#include "writer-v5/document/encoding.h"
#include "writer-v5/support/api_records.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

namespace tag = v5::std_value_tag;

// Builds the container as one byte stream, in which each section and list states its count before
// its contents. StandardWriter turns names, fields and tagged values into bytes; WriteTypes lays
// down the two record types, and LayerTable::Write follows them with the values. Registering
// layers comes before filtering on them, because CreateFilter turns its layers into an expression
// at once and drops those not yet in the table.
class StandardWriter {
 public:
  // A section of `count` things.
  void Section(std::string_view mark, std::size_t count) {
    out.Text(mark);
    Count(count);
  }
  void Count(std::size_t count) { out.U32(static_cast<std::uint32_t>(count)); }
  // Every name of the standard is qualified by its root.
  void Name(std::string_view name) {
    WriteCountedText(out, name.empty() ? std::string(kRoot) : fmt::format("{}.{}", kRoot, name));
  }

  void Value(int value) {
    Tag(tag::kInt, 1);
    out.I32(value);
  }
  void Value(std::string_view text) {
    Tag(tag::kText, 1);
    WriteCountedText(out, text);
  }
  // The limits follow the value, after a byte that gives their type.
  void Range(int value, int lowest, int highest) {
    Tag(tag::kBoundedInt, 1);
    out.I32(value);
    out.U8(tag::kInt);
    out.I32(lowest);
    out.I32(highest);
  }
  void NoValue() { Tag(tag::kNone, 0); }

  // Key and Field return the writer so that the value can be chained straight after the name it
  // belongs to.
  StandardWriter& Key(std::string_view name) {
    Name(name);
    out.U8(0);
    return *this;
  }
  StandardWriter& Field(std::string_view name) {
    out.U8(1);
    WriteCountedText(out, name);
    return *this;
  }
  // Writes only the head of the list. The caller must follow it with exactly `count` items, since
  // nothing marks the list's end.
  void List(std::string_view name, std::string_view itemType, std::size_t count) {
    Name(name);
    Field(itemType);
    out.U8(1);
    Count(0);
    Section("N", count);
  }

  static constexpr std::string_view kRoot = "CATStdLayersAndFilters";
  ByteWriter out;

 private:
  // `count` is the number of values that follow: 1 for a value, 0 for none.
  void Tag(std::uint8_t value, std::size_t count) {
    Count(1);
    out.Raw({0, value});
    Count(count);
  }
};

constexpr std::string_view kLayerType = "CATLayer", kFilterType = "CATLayersFilter";

// The two types, with the default of each field.
void WriteTypes(StandardWriter& writer) {
  writer.Section("_TYP", 2);
  writer.Name(kFilterType);
  writer.Count(1);
  writer.Count(2);
  writer.Field("Name").Value("NoNameDefined");
  writer.Field("Value").Value("Layer = 0");
  writer.Name(kLayerType);
  writer.Count(1);
  writer.Count(3);
  writer.Field("Number").Range(0, 0, kLastLayer);
  writer.Field("Name").Value("NoNameDefined");
  writer.Field("Comment").Value("NoComment");
}

// Layers 1, 2 and 3 give "(Layer=1 + (Layer=2 + Layer=3))".
std::string FilterExpression(std::span<const int> layers, bool shown) {
  const std::string_view test = shown ? "Layer=" : "Layer!=";
  std::string expression;
  // Needs at least one layer, or the size less one would wrap round. Each layer but the last opens
  // a bracket, and all are closed at the end; hiding 2 and 3 gives "(Layer!=2 & Layer!=3)", and a
  // single layer has no brackets.
  for (const int layer : layers.first(layers.size() - 1))
    expression += fmt::format("({}{} {} ", test, layer, shown ? '+' : '&');
  return fmt::format("{}{}{}{}", expression, test, layers.back(),
                     std::string(layers.size() - 1, ')'));
}

}  // namespace

bool LayerTable::HasLayerNamed(std::string_view name) const {
  return std::ranges::find(layers_, name, &Layer::name) != layers_.end();
}

bool LayerTable::IsRegistered(int number) const {
  // Layers 0 and 1 are in the table from the start but do not count as registered.
  return number > 1 && std::ranges::find(layers_, number, &Layer::number) != layers_.end();
}

void LayerTable::RegisterLayer(int number, std::string_view name) {
  std::string base = name.size() <= kMaxLayerNameSize ? SanitizeEntityName(name) : "";
  if (number == 1 && !base.empty()) layers_[1].name = base;
  // Registering a number again keeps its first name.
  if (number <= 1 || IsRegistered(number)) return;

  // If "Walls" is taken, layer 5 becomes "Layer 5"; if that is taken too, the loop below gives
  // "Layer 5_1".
  if (base.empty() || HasLayerNamed(base)) base = fmt::format("Layer {}", number);
  std::string unique = base;
  for (int suffix = 1; HasLayerNamed(unique); ++suffix) unique = fmt::format("{}_{}", base, suffix);
  layers_.push_back({number, std::move(unique)});
}

std::vector<int> LayerTable::Registered(std::span<const int> layers) const {
  std::vector<int> registered;
  // Order and duplicates are kept, so CreateFilter can compare sizes to learn whether a layer was
  // dropped.
  for (const int layer : layers)
    if (IsRegistered(layer)) registered.push_back(layer);
  return registered;
}

int LayerTable::CreateFilter(std::span<const int> layers, std::string_view name, int visibility) {
  // The container cannot hold a filter without a name.
  if (name.empty() || layers.empty()) return status::kBadFilter;
  if (visibility != kShown && visibility != kHidden) return status::kBadVisibility;
  // The three built-in filters count too, so "None", "All" and "Current" are refused.
  if (std::ranges::find(filters_, name, &Filter::name) != filters_.end())
    return status::kFilterExists;
  const std::vector<int> registered = Registered(layers);
  if (registered.empty()) return status::kBadFilter;
  filters_.push_back({std::string(name), FilterExpression(registered, visibility == kShown)});
  // The filter is stored even when incomplete: of layers 5 and 6 with only 5 registered, it tests
  // "Layer=5" alone.
  return registered.size() == layers.size() ? status::kOk : status::kFilterIncomplete;
}

Bytes LayerTable::Write() const {
  StandardWriter writer;
  writer.Section("_STD", 1);
  writer.Count(1);
  writer.Name("");
  WriteCountedText(writer.out, "CATLayersAndFilters");
  writer.Section("_ENM", 0);
  WriteTypes(writer);

  // Four keys and two lists make up the six; adding an entry means raising this count.
  writer.Section("_VAL", 6);
  writer.Key("Current.Filter").Value("All");
  writer.Key("").NoValue();
  writer.Key("Current").NoValue();
  writer.List("Layers", kLayerType, layers_.size());
  for (const Layer& layer : layers_) {
    writer.Name(kLayerType);
    // Two of the type's three fields are stored; "Comment" is left out.
    writer.Count(2);
    writer.Field("Number").Value(layer.number);
    writer.Field("Name").Value(layer.name);
  }
  writer.List("LayersFilters", kFilterType, filters_.size());
  for (const Filter& filter : filters_) {
    writer.Name(kFilterType);
    writer.Count(2);
    writer.Field("Name").Value(filter.name);
    writer.Field("Value").Value(filter.expression);
  }
  writer.Key("Current.Layer").Value(kUnset);
  writer.out.Text("_END");
  return writer.out.Release();
}

}  // namespace quilmora::writer
