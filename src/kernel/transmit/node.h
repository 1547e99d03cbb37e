// node.h: the contents of a transmit file as a table of nodes, whose fields are found by name.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "common/vec.h"
#include "kernel/transmit/schema.h"

namespace quilmora::kernel::transmit {

// Every value is held as doubles, which hold the format's integers and characters exactly.
inline constexpr double kUnsetReal = std::numeric_limits<double>::quiet_NaN();

class NodeTable;

// Leaves new values unset, for those that are copied over at once.
template <class T>
struct UnsetAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  template <class U, class... Values>
  void construct(U* place, Values&&... values) {
    if constexpr (sizeof...(Values) == 0)
      ::new (static_cast<void*>(place)) U;
    else
      ::new (static_cast<void*>(place)) U(std::forward<Values>(values)...);
  }
};

// A handle, null by default. The getters distrust the file: a field that is absent, of another
// kind or unset, and a link to nothing or to the wrong type, all throw.
class Node {
 public:
  Node() = default;
  Node(NodeTable* table, std::size_t slot) : table_(table), slot_(slot) {}

  explicit operator bool() const { return table_ != nullptr; }
  bool operator==(const Node&) const = default;
  NodeType Type() const { return GetLayout().type; }
  // 0 for the null node.
  int Index() const;
  // From 0, in the order of the table.
  std::size_t Slot() const { return slot_; }
  const Layout& GetLayout() const;
  [[noreturn]] void Fail(std::string_view problem) const;
  void Require(bool holds, std::string_view problem) const {
    if (!holds) Fail(problem);
  }

  // All the numbers of a field, unchecked. Valid until a node is added.
  std::span<double> Numbers(std::string_view name) const { return Numbers(Find(name)); }
  std::span<double> Numbers(const Field& field) const;
  // The same for a literal name, whose field is then found once for each layout. Only a literal
  // may be given so: the text at its address must never change.
  template <std::size_t N>
  std::span<double> Numbers(const char (&literal)[N]) const {
    return Numbers(FindLiteral(literal));
  }

  double Real(std::string_view name, int i = 0) const { return Real(Find(name), i); }
  int Integer(std::string_view name, int i = 0) const { return Integer(Find(name), i); }
  template <std::size_t N>
  int Integer(const char (&literal)[N], int i = 0) const {
    return Integer(FindLiteral(literal), i);
  }
  Vec3 Vector(std::string_view name, int i = 0) const;
  std::optional<double> OptionalReal(std::string_view name) const;
  // True for '+' and false for '-'.
  bool Sense() const;
  // Of 8-bit characters.
  std::string Text(std::string_view name) const;
  // Null for a null pointer.
  Node Link(std::string_view name, int i = 0) const;
  Node Need(std::string_view name, int i = 0) const;
  Node Need(std::string_view name, NodeType type) const;

  // These return the node, so that they can be strung together.
  Node Set(std::string_view name, double value, int i = 0) const;
  Node Set(std::string_view name, const Vec3& value, int i = 0) const;
  Node Set(std::string_view name, Node target, int i = 0) const {
    return Set(name, target.Index(), i);
  }
  template <std::size_t N>
  Node Set(const char (&literal)[N], double value, int i = 0) const {
    Numbers(literal)[i] = value;
    return *this;
  }
  template <std::size_t N>
  Node Set(const char (&literal)[N], const Vec3& value, int i = 0) const {
    const std::span<double> numbers = Numbers(literal);
    for (int axis = 0; axis < 3; ++axis) numbers[3 * i + axis] = value[axis];
    return *this;
  }
  template <std::size_t N>
  Node Set(const char (&literal)[N], Node target, int i = 0) const {
    return Set(literal, target.Index(), i);
  }
  Node SetSense(bool positive) const { return Set("sense", positive ? '+' : '-'); }

 private:
  const Field& Find(std::string_view name) const;
  double Real(const Field& field, int i) const;
  int Integer(const Field& field, int i) const;
  const Field& FindLiteral(const char* literal) const {
    const Layout& layout = GetLayout();
    const int known = layout.literals.Find(literal);
    return known >= 0 ? layout.fields[static_cast<std::size_t>(known)] : FindAndKeep(literal);
  }
  const Field& FindAndKeep(const char* literal) const;

  NodeTable* table_ = nullptr;
  std::size_t slot_ = 0;
};

class NodeTable {
 public:
  NodeTable() = default;
  NodeTable(const NodeTable&) = delete;

  std::size_t Size() const { return records_.size(); }
  Node At(std::size_t slot) { return {this, slot}; }

  // For writing: the next index, with null pointers, zero integers and all else unset.
  Node Add(NodeType type, std::size_t variableCount = 0);
  // A node that is only an array of these values.
  template <class Range>
  Node AddArray(NodeType type, const Range& values) {
    const Field& field = WrittenLayout(type).fields.back();
    const Node node = Add(type, std::size(values) / WidthOf(field.kind));
    std::copy_n(std::begin(values), node.Numbers(field).size(), node.Numbers(field).begin());
    return node;
  }

  // Room for this many more nodes and numbers, which then need not be moved while they come.
  void Reserve(std::size_t nodes, std::size_t numbers) {
    const auto grow = [](auto& values, std::size_t more) {
      if (values.capacity() - values.size() < more)
        values.reserve(std::max(values.size() + more, values.capacity() + values.capacity() / 2));
    };
    grow(records_, nodes);
    grow(numbers_, numbers);
  }
  std::size_t NumberCount() const { return numbers_.size(); }
  // The same, with the room's pages written at once, so that nodes added later do not fault.
  void Prepare(std::size_t nodes, std::size_t numbers) {
    Reserve(nodes, numbers);
    const std::size_t recordCount = records_.size(), numberCount = numbers_.size();
    records_.resize(recordCount + nodes);
    records_.resize(recordCount);
    numbers_.resize(numberCount + numbers);
    std::fill(numbers_.begin() + static_cast<std::ptrdiff_t>(numberCount), numbers_.end(), 0.0);
    numbers_.resize(numberCount);
  }

  // Takes in the nodes of `other`, whose links name its own nodes (1 for the first), in two steps,
  // so that several tables can be copied at once. indices[slot] is the index that a node of
  // `other` has here: the next one, to append it; that of a node here of the same layout, which
  // it then fills; or minus an index, to leave it out for the node that is here already.
  //
  // Place, in order, fills nodes and appends unset ones, and returns the index of the first of
  // those; anything set on them is lost when Copy, which may run for several tables, or several
  // runs of `other`'s slots, at once, sets them with renumbered links.
  int Place(const NodeTable& other, std::span<const int> indices);
  void Copy(const NodeTable& other, std::span<const int> indices, int firstPlaced,
            std::size_t fromSlot = 0, std::size_t toSlot = SIZE_MAX);

  // For reading. The layout must live as long as the table; the numbers are left to be filled in.
  Node Insert(const Layout& layout, int index, std::size_t variableCount);
  const Layout& Keep(Layout layout) { return layouts_.emplace_back(std::move(layout)); }
  // Among the inserted nodes; null if there is none.
  Node Find(int index);

 private:
  friend class Node;

  struct Record {
    const Layout* layout;
    int index;
    std::size_t first, variableCount;
  };

  // A written type's layout and the numbers of a new node of it, found once a table.
  struct Blank {
    const Layout* layout = nullptr;
    std::vector<double> fixed;
    double variable = 0;
  };

  Node Append(const Layout& layout, int index, std::size_t variableCount, const Blank* blank);
  void CopyNode(const NodeTable& other, std::size_t slot, std::span<const int> indices);
  const Blank& BlankOf(NodeType type);

  std::vector<Record> records_;
  std::vector<double, UnsetAllocator<double>> numbers_;
  // Each inserted node's slot by its index: the indices of a file run from 1 with few gaps, so
  // those up to about twice the count so far are looked up directly (the slot plus 1, 0 for none),
  // and only the rest in the map.
  std::vector<std::size_t> denseSlots_;
  std::unordered_map<int, std::size_t> slots_;
  std::deque<Layout> layouts_;
  std::vector<Blank> blanks_;  // By type.
};

inline int Node::Index() const { return table_ ? table_->records_[slot_].index : 0; }
inline const Layout& Node::GetLayout() const { return *table_->records_[slot_].layout; }

inline std::span<double> Node::Numbers(const Field& field) const {
  const NodeTable::Record& record = table_->records_[slot_];
  const std::size_t count =
      field.count == Field::kVariable ? record.variableCount : std::max(field.count, 1);
  return {table_->numbers_.data() + record.first + field.offset, count * WidthOf(field.kind)};
}

// Links the nodes in order, with nulls at the ends, and returns the first. The names are literals;
// `previous` may be empty.
template <std::size_t N, std::size_t M>
Node Chain(std::span<const Node> nodes, const char (&next)[N], const char (&previous)[M]) {
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    nodes[i - 1].Set(next, nodes[i]);
    if constexpr (M > 1) nodes[i].Set(previous, nodes[i - 1]);
  }
  return nodes.empty() ? Node{} : nodes.front();
}
// Links the nodes in a closed ring, and returns the first.
template <std::size_t N, std::size_t M>
Node Ring(std::span<const Node> nodes, const char (&next)[N], const char (&previous)[M]) {
  Chain(std::array{nodes.back(), nodes.front()}, next, previous);
  return Chain(nodes, next, previous);
}

}  // namespace quilmora::kernel::transmit
