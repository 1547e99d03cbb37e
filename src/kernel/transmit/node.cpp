// node.cpp: checked access to the fields of nodes.
#include "kernel/transmit/node.h"

#include <fmt/core.h>

#include "kernel/store/error.h"

namespace quilmora::kernel::transmit {

void Node::Fail(std::string_view problem) const {
  kernel::Fail(PK_ERROR_corrupt_file, fmt::format("node {}: {}", Index(), problem));
}

const Field& Node::Find(std::string_view name) const {
  for (const Field& field : GetLayout().fields)
    if (field.name == name) return field;
  Fail(fmt::format("has no {}", name));
}

// Keeps the field's position in the layout, found as its distance from the first field, so the
// next call with this literal skips the search by name.
const Field& Node::FindAndKeep(const char* literal) const {
  const Field& field = Find(literal);
  GetLayout().literals.Keep(literal, static_cast<std::size_t>(&field - GetLayout().fields.data()));
  return field;
}

// Here `i` counts numbers and not vectors. Infinities are refused along with NaN.
double Node::Real(const Field& field, int i) const {
  const std::span<double> numbers = Numbers(field);
  if (i >= std::ssize(numbers) || !std::isfinite(numbers[i]))
    Fail(fmt::format("{} is unset", field.name));
  return numbers[i];
}

int Node::Integer(const Field& field, int i) const {
  const double value = Real(field, i);
  // Checked before the cast, which is undefined for values that do not fit. The bound is
  // symmetric, so -2147483648 is refused too. A fraction is cut off.
  Require(std::abs(value) <= std::numeric_limits<int>::max(), "an integer is out of range");
  return static_cast<int>(value);
}

// `i` counts whole vectors: 2 reads the numbers 6, 7 and 8.
Vec3 Node::Vector(std::string_view name, int i) const {
  return {Real(name, 3 * i), Real(name, 3 * i + 1), Real(name, 3 * i + 2)};
}

std::optional<double> Node::OptionalReal(std::string_view name) const {
  const std::span<double> numbers = Numbers(name);
  // An empty variable field counts as unset, like NaN. Infinity is neither, and fails in Real.
  return numbers.empty() || std::isnan(numbers[0]) ? std::nullopt : std::optional(Real(name));
}

bool Node::Sense() const {
  const int sense = Integer("sense");
  Require(sense == '+' || sense == '-', "the sense is neither + nor -");
  return sense == '+';
}

std::string Node::Text(std::string_view name) const {
  Require(Find(name).kind == Kind::kCharacter, "a text is not made of characters");
  std::string text;
  // Through int, because casting a double such as 200 straight to a signed char is undefined.
  for (const double code : Numbers(name)) text += static_cast<char>(static_cast<int>(code));
  return text;
}

// Index 0 is the null pointer. Others are looked up among inserted nodes, so links can be followed
// in a table that was read, but not in one built with Add.
Node Node::Link(std::string_view name, int i) const {
  const int index = Integer(name, i);
  const Node target = index == 0 ? Node{} : table_->Find(index);
  if (index != 0 && !target) Fail(fmt::format("{} points to the missing node {}", name, index));
  return target;
}

Node Node::Need(std::string_view name, int i) const {
  const Node target = Link(name, i);
  if (!target) Fail(fmt::format("{} is null", name));
  return target;
}

Node Node::Need(std::string_view name, NodeType type) const {
  const Node target = Need(name);
  if (target.Type() != type) Fail(fmt::format("{} points to a node of the wrong type", name));
  return target;
}

// `i` is not checked, so a variable field must have been given enough room when its node was
// added.
Node Node::Set(std::string_view name, double value, int i) const {
  Numbers(name)[i] = value;
  return *this;
}

Node Node::Set(std::string_view name, const Vec3& value, int i) const {
  const std::span<double> numbers = Numbers(name);
  for (int axis = 0; axis < 3; ++axis) numbers[3 * i + axis] = value[axis];
  return *this;
}

Node NodeTable::Append(const Layout& layout, int index, std::size_t variableCount,
                       const Blank* blank) {
  const std::size_t first = numbers_.size();
  records_.push_back({&layout, index, first, variableCount});
  // The last field is the one that repeats. It is asked for only when there is a count, so a
  // layout without fields can pass. With 5 fixed numbers and 4 vectors the node takes 5 + 12 = 17.
  const std::size_t tail = variableCount ? variableCount * WidthOf(layout.fields.back().kind) : 0;
  const auto fixed = static_cast<std::size_t>(layout.fixedSize);
  // Grown unset, then written once.
  numbers_.resize(first + fixed + tail);
  // Taken after the resize, which may move the numbers.
  double* const out = numbers_.data() + first;
  if (blank) {
    std::copy_n(blank->fixed.data(), fixed, out);
    std::fill_n(out + fixed, tail, blank->variable);
  } else {
    std::fill_n(out, fixed + tail, 0.0);
  }
  return At(records_.size() - 1);
}

// Null pointers and zero integers; characters '?' and reals unset.
const NodeTable::Blank& NodeTable::BlankOf(NodeType type) {
  // Filled on the first use of each type, with the layout pointer marking it as done. The
  // reference holds until a later call enlarges the list, so use it at once.
  const auto slot = static_cast<std::size_t>(type);
  if (slot >= blanks_.size()) blanks_.resize(slot + 1);
  Blank& blank = blanks_[slot];
  if (blank.layout) return blank;
  blank.layout = &WrittenLayout(type);
  blank.fixed.assign(blank.layout->fixedSize, 0);
  for (const Field& field : blank.layout->fields) {
    double value = 0;
    if (field.kind == Kind::kCharacter) value = '?';
    if (field.kind == Kind::kReal || field.kind == Kind::kVector) value = kUnsetReal;
    if (field.count == Field::kVariable)
      blank.variable = value;
    else
      std::fill_n(blank.fixed.begin() + field.offset,
                  WidthOf(field.kind) * std::max(field.count, 1), value);
  }
  return blank;
}

Node NodeTable::Add(NodeType type, std::size_t variableCount) {
  const Blank& blank = BlankOf(type);
  // Indices follow the slots, with slot 0 as index 1. Place counts on this when it finds a node by
  // its index.
  return Append(*blank.layout, static_cast<int>(records_.size()) + 1, variableCount, &blank);
}

namespace {

std::size_t SizeOf(const Layout& layout, std::size_t variableCount) {
  return layout.fixedSize + variableCount * WidthOf(layout.fields.back().kind);
}

}  // namespace

int NodeTable::Place(const NodeTable& other, std::span<const int> indices) {
  // Parts old nodes from new ones. If the table holds 10 nodes, indices of 11, 3, -5 and 12 append
  // node 11, fill node 3, leave one out in favour of node 5, and append node 12.
  const int firstPlaced = static_cast<int>(Size()) + 1;
  std::size_t end = numbers_.size();
  for (std::size_t slot = 0; slot < other.Size(); ++slot) {
    const int index = indices[slot];
    const Record& from = other.records_[slot];
    if (index >= firstPlaced) {
      if (static_cast<std::size_t>(index) != Size() + 1)
        kernel::Fail(PK_ERROR_failed, "nodes are placed out of order");
      records_.push_back({from.layout, index, end, from.variableCount});
      end += SizeOf(*from.layout, from.variableCount);
    } else if (index > 0) {
      // The numbers are overwritten in place, so layout and variable count must match or they
      // would run into the next node.
      const Record& onto = records_.at(static_cast<std::size_t>(index) - 1);
      if (onto.layout != from.layout || onto.variableCount != from.variableCount)
        kernel::Fail(PK_ERROR_failed, "a node is filled from one of another layout");
      CopyNode(other, slot, indices);
    }
  }
  // Room for all appended nodes is made in one step, so Copy never has to move the numbers while
  // other threads write to them.
  numbers_.resize(end);
  return firstPlaced;
}

void NodeTable::Copy(const NodeTable& other, std::span<const int> indices, int firstPlaced,
                     std::size_t fromSlot, std::size_t toSlot) {
  // Filled nodes are passed over, as Place has already copied them.
  for (std::size_t slot = fromSlot; slot < std::min(toSlot, other.Size()); ++slot)
    if (indices[slot] >= firstPlaced) CopyNode(other, slot, indices);
}

// Copies the numbers whole and then renumbers the pointers. If indices[2] is -5, a link to node 3
// becomes a link to node 5; null links stay 0.
void NodeTable::CopyNode(const NodeTable& other, std::size_t slot, std::span<const int> indices) {
  const Record& from = other.records_[slot];
  const Record& onto = records_[static_cast<std::size_t>(indices[slot]) - 1];
  const double* const in = other.numbers_.data() + from.first;
  double* const out = numbers_.data() + onto.first;
  std::copy_n(in, SizeOf(*from.layout, from.variableCount), out);
  for (const Field& field : from.layout->fields) {
    if (field.kind != Kind::kPointer) continue;
    const std::size_t count =
        field.count == Field::kVariable ? from.variableCount : std::max(field.count, 1);
    for (std::size_t i = field.offset; i < field.offset + count; ++i)
      if (out[i] != 0) out[i] = std::abs(indices[static_cast<std::size_t>(out[i]) - 1]);
  }
}

Node NodeTable::Insert(const Layout& layout, int index, std::size_t variableCount) {
  const Node node = Append(layout, index, variableCount, nullptr);
  // The new node is not registered yet, so Find can meet only an earlier one with this index.
  // Appending first lets the error name the node.
  node.Require(index > 0 && !Find(index), "its index is repeated or not positive");
  const auto at = static_cast<std::size_t>(index);
  constexpr std::size_t kLeastDense = 4096;
  // The count includes the new node: the first one is stored densely up to index 4097, and from
  // 4098 goes to the map. Doubling keeps regrowth rare.
  if (at >= denseSlots_.size() && at < 2 * records_.size() + kLeastDense)
    denseSlots_.resize(std::max(at + 1, 2 * denseSlots_.size()), 0);
  if (at < denseSlots_.size())
    denseSlots_[at] = node.Slot() + 1;
  else
    slots_.emplace(index, node.Slot());
  return node;
}

Node NodeTable::Find(int index) {
  const auto at = static_cast<std::size_t>(index);
  // A 0 here does not settle it: an index put in the map early stays there even when the dense
  // list later grows past it, so the search goes on.
  if (index > 0 && at < denseSlots_.size() && denseSlots_[at] != 0) return At(denseSlots_[at] - 1);
  if (slots_.empty()) return {};
  const auto found = slots_.find(index);
  return found == slots_.end() ? Node{} : At(found->second);
}

}  // namespace quilmora::kernel::transmit
