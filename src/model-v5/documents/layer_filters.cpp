// layer_filters.cpp: picks the layer settings out of a container of standard values.
#include "model-v5/documents/layer_filters.h"

#include <algorithm>
#include <charconv>

#include "common/byte_writer.h"
#include "common/text.h"
#include "model-v5/streams/buffers.h"

namespace quilmora::v5 {
namespace {

// Holds what the two integer tags and the single text tag carry. For other kinds both members stay
// empty, although their bytes are consumed.
struct Value {
  std::optional<int> number;
  std::string text;
};

}  // namespace

class CC5StdBlock::Parser {
 public:
  // The text view and the cursor cover the same bytes: keys are searched for in the one and read
  // through the other.
  Parser(ByteView bytes, bool fold) : bytes_(AsText(bytes)), in_(bytes), fold_(fold) {}

  void Read(CC5StdBlock& block) {
    // Searches for keys start here, so that a mention of a key further up is not taken for its
    // value.
    values_ = bytes_.find("_VAL");
    if (!FindRoot() || values_ == std::string_view::npos) return;

    // Each key that is found overwrites the filter from the one before, so the last one present
    // decides.
    for (const std::string_view key :
         {"CATLayersAndFilters.Current.Filter", "CATStdLayersAndFilters.Current.Filter",
          "CATDftStdLayersAndFilters.Current.Filter"})
      if (FindKey(key)) block.currentFilter_ = ReadEntry().text;
    if (FindKey("CATStdLayersAndFilters.Current.Layer"))
      block.currentLayer_ = ReadEntry().number.value_or(-1);

    // Layers store the number first and the name second; filters store the name and then the
    // expression. A layer without a number gets -1.
    for (auto& [number, name] : ReadItems("CATStdLayersAndFilters.Layers", "CATLayer"))
      block.layers_.push_back({number.number.value_or(-1), std::move(name.text)});
    for (auto& [name, expression] :
         ReadItems("CATStdLayersAndFilters.LayersFilters", "CATLayersFilter"))
      if (!name.text.empty())
        block.filters_.push_back({std::move(name.text), std::move(expression.text)});
  }

 private:
  std::string Text() { return ReadCountedText(in_, fold_); }

  bool FindRoot() {
    in_.Skip(8);
    if (in_.I32() == 0) return false;
    do {
      const std::string name = Text();
      if (name == "CATStdLayersAndFilters" || name == "CATDftStdLayersAndFilters") return true;
    } while (in_.Peek() != '_');
    return false;
  }

  // Leaves the cursor on the length that precedes the key.
  bool FindKey(std::string_view key) {
    // The search includes the length in front of the key. "CATStdLayersAndFilters.Layers" also
    // begins "CATStdLayersAndFilters.LayersFilters", but their lengths of 29 and 36 tell them
    // apart.
    ByteWriter counted;
    counted.U32(static_cast<std::uint32_t>(key.size()));
    counted.Text(key);
    const std::size_t position = bytes_.find(AsText(counted.View()), values_);
    if (position != std::string_view::npos) in_.Seek(position);
    return position != std::string_view::npos;
  }

  // A key and its value; a structured entry has none. Sets listEnded_ at the start of the items.
  Value ReadEntry() {
    constexpr int kPlain = 0;
    constexpr int kStructured = 1;
    Text();
    const int kind = in_.U8();
    if (kind == kPlain) return ReadValue(false);
    if (kind != kStructured) return {};
    Text();
    const int form = in_.U8();
    if (form != 1 && form != 2) return {};
    in_.Skip(4);
    listEnded_ = form == 1 || AtItems();
    // Another entry follows, so the rest of this one is consumed to leave the cursor at the start
    // of the next.
    if (!listEnded_) {
      in_.Skip(1 + 4);
      Text();
      in_.Skip(4);
    }
    return {};
  }

  bool AtItems() const { return in_.Peek() == 'N' || in_.Peek() == 14; }

  Value ReadValue(bool inItem) {
    constexpr std::size_t kItemDoubles = 7;
    in_.Skip(4 + 1);
    const int tag = in_.U8();
    // The count is read for every tag, even where the value does not need it.
    const std::uint32_t count = in_.U32();
    Value value;
    switch (tag) {
      case std_value_tag::kInt:
        value.number = in_.I32();
        break;
      case std_value_tag::kBoundedInt:
        value.number = in_.I32();
        in_.Skip(9);
        break;
      case std_value_tag::kText:
        value.text = Text();
        break;
      case std_value_tag::kDouble:
        in_.Skip(sizeof(double));
        break;
      case std_value_tag::kIntTriple:
        in_.Skip(12);
        break;
      case std_value_tag::kDoubles:
        // Inside an item the count is ignored and seven doubles, or 56 bytes, are skipped.
        // Elsewhere a count of 2 skips 16 bytes.
        in_.Skip((inItem ? kItemDoubles : count) * sizeof(double));
        break;
      case std_value_tag::kTexts:
        for (std::uint32_t i = 0; i < count; ++i) Text();
        break;
      default:
        // Outside an item, an unknown tag has no count, so the cursor goes back over the four
        // bytes just read.
        if (!inItem && tag != std_value_tag::kNone) in_.Seek(in_.Position() - sizeof(count));
    }
    return value;
  }

  // The first two attributes of each item of a list, if its items are of this class.
  std::vector<std::pair<Value, Value>> ReadItems(std::string_view key, std::string_view className) {
    std::vector<std::pair<Value, Value>> items;
    if (!FindKey(key)) return items;
    listEnded_ = false;
    // The entry of the key itself is read first, then further ones until the items begin or a '_'
    // shows that there are none to come.
    do ReadEntry();
    while (!listEnded_ && !AtItems() && in_.Peek() != '_');
    in_.Skip(1);

    for (std::size_t count = in_.Count(8); count > 0; --count) {
      const std::string itemClass = Text();
      // Compares what follows the last dot. Without a dot, rfind gives npos, and adding 1 wraps to
      // 0, so the whole name is compared. A different class ends the list and keeps the items read
      // so far.
      if (std::string_view(itemClass).substr(itemClass.rfind('.') + 1) != className) break;
      auto& [first, second] = items.emplace_back();
      const std::size_t attributeCount = in_.Count(1);
      for (std::size_t i = 0; i < attributeCount; ++i) {
        in_.Skip(1);
        Text();
        Value value = ReadValue(true);
        // Further attributes are still read, because the cursor must reach the next item.
        if (i < 2) (i == 0 ? first : second) = std::move(value);
      }
    }
    return items;
  }

  std::string_view bytes_;
  ByteCursor in_;
  bool fold_;
  std::size_t values_ = 0;
  bool listEnded_ = false;
};

CC5StdBlock::CC5StdBlock(ByteView bytes, bool foldToLatin1) {
  Parser(bytes, foldToLatin1).Read(*this);
}

int CC5StdBlock::GetCurrentFilterIndex() const {
  constexpr struct {
    std::string_view key;
    std::string_view name;
  } kBuiltIn[] = {{"None", "No filter applied"},
                  {"All", "All visible"},
                  {"Current", "Only Current layer visible"}};
  const auto indexOf = [this](std::string_view name) {
    return static_cast<std::size_t>(std::ranges::find(filters_, name, &CC5StdLayersFilter::name) -
                                    filters_.begin());
  };
  // A filter that has the stored name comes first; the built-in keys are tried after that.
  if (const std::size_t index = indexOf(currentFilter_); index < filters_.size())
    return static_cast<int>(index);
  for (std::size_t i = 0; i < std::size(kBuiltIn); ++i) {
    if (currentFilter_ != kBuiltIn[i].key) continue;
    const std::size_t index = indexOf(kBuiltIn[i].name);
    // A built-in filter is expected among the first three. For "All", an "All visible" at index 2
    // gives 2; if it is missing or stands at index 5, the result is 1.
    return static_cast<int>(index < std::min(filters_.size(), std::size(kBuiltIn)) ? index : i);
  }
  return -1;
}

bool CC5StdBlock::Allows(int layer) const {
  // The -1 for an unknown filter turns into a huge index, fails the range check below and so lets
  // all layers through.
  const auto index = static_cast<std::size_t>(GetCurrentFilterIndex());
  if (layer < 0 || index >= filters_.size() || filters_[index].expression == "*") return true;
  const std::string_view expression = filters_[index].expression;
  if (expression == "$") return layer == currentLayer_;

  // One "!=" turns the whole expression into a list of exclusions.
  const bool excludes = expression.find("!=") != std::string_view::npos;
  const std::vector<std::string_view> terms = Split(expression, '=');
  bool listed = false;
  // The part before the first '=' holds no number. For "!=3" the parts are "!" and "3", so layer 3
  // is refused and layer 4 allowed.
  for (const std::string_view term : std::span(terms).subspan(1)) {
    int number = -1;
    const std::string_view digits = Trim(term);
    // Reading stops at the first character that is not a digit, so an operator after the number
    // does no harm. Without digits the number stays -1, which matches no layer, as negative ones
    // have already returned.
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    listed = listed || number == layer;
  }
  return listed != excludes;
}

}  // namespace quilmora::v5
