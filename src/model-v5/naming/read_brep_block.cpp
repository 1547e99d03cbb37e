// read_brep_block.cpp: the scope, node and attribute records of a B-rep naming stream.
#include "common/byte_cursor.h"
#include "common/lookup.h"
#include "model-v5/naming/brep_block.h"
#include "model-v5/naming/naming_traits.h"

namespace quilmora::v5 {
namespace {

// Walks over the nodes recurse; no history is anywhere near this long.
constexpr int kMaxHeight = 2000;

}  // namespace

// Reads in two phases. Read copies the records into the block and leaves node ids as cursors,
// because nodes_ may move its elements while it grows; Finish then turns the ids into pointers and
// cuts cycles. Finish also runs after a failed Read and links whatever had been read by then.
class CC5MfBrpBlock::Reader {
 public:
  Reader(CC5MfBrpBlock& block, ByteView bytes) : block_(block), in_(bytes) {}

  void Read(int release) {
    constexpr std::size_t kHeaderSize = 7;
    constexpr std::size_t kMinRecordSize = 20;
    // The version is taken as a signed byte, so one from 80 up is negative and has none of the
    // traits that depend on the version.
    traits_ = NamingTraitsFor(static_cast<std::int8_t>(in_.Peek()), release);
    in_.SetOrder(in_.Peek(2) == 1 ? ByteOrder::kLittle : ByteOrder::kBig);
    in_.Skip(kHeaderSize);
    for (std::size_t count = in_.Count(kMinRecordSize); count > 0; --count) ReadScope();
    // Nodes come after the scopes because ReadNode looks up its scope by key.
    for (std::size_t count = in_.Count(kMinRecordSize); count > 0; --count) ReadNode();
    if (traits_.hasGraph) ReadGraph();
  }

  // Turns the ids that were read into links.
  void Finish() {
    // The index must be complete before children are looked up, since a node can refer to one
    // further on. Of nodes with the same id the last is found.
    for (const CC5MfBrpNode& node : block_.nodes_) {
      block_.nodeById_[node.id] = &node;
      block_.nodeByFirstRef_.emplace(node.GetFirstId(), &node);
    }
    for (std::size_t i = 0; i < block_.nodes_.size(); ++i)
      block_.nodes_[i].children = FindNodes(childIds_[i]);
    for (std::size_t i = 0; i < block_.scopes_.size(); ++i)
      block_.scopes_[i].nodes = FindNodes(scopeNodeIds_[i]);
    CutCycles();
  }

 private:
  // A 16-bit count; a negative one counts as none.
  std::size_t ShortCount() { return static_cast<std::size_t>(std::max<int>(in_.I16(), 0)); }
  // Ids of features and geometry are little-endian in every stream.
  int StoredId() { return static_cast<int>(in_.Unsigned(4, ByteOrder::kLittle)); }
  // Node ids are left in the stream until every node is known.
  ByteCursor IdList(std::size_t count) { return in_.Take(4 * count); }

  void ReadScope() {
    constexpr std::size_t kUnusedSize = 15;
    CC5MfBrpScope scope;
    in_.Skip(2);
    scope.key = in_.I32();
    in_.Skip(kUnusedSize);
    scope.specId = StoredId();
    scope.object = block_.tree_.FindObjectById(scope.specId);
    if (traits_.hasExtraIds) in_.Skip(1);
    const ByteCursor nodeIds = IdList(traits_.hasWideNodeCount ? in_.U32() : in_.U16());
    if (traits_.hasExtraIds) IdList(ShortCount());
    for (std::size_t count = ShortCount(); count > 0; --count)
      if (in_.I16() != 0) scope.brepIds.push_back(StoredId());
    if (traits_.hasWideNodeCount) IdList(ShortCount());
    if (traits_.hasScopeTrailer) in_.Skip(4);

    scopeNodeIds_.push_back(nodeIds);
    // The indexes take pointers while more scopes are still to be added, so scopes_ must not move
    // its elements as it grows. A repeated key leads later nodes to the newest scope.
    const CC5MfBrpScope& kept = block_.scopes_.emplace_back(std::move(scope));
    block_.scopeByKey_[kept.key] = &kept;
    if (kept.FirstId() != 0) block_.scopesByBrepId_[kept.FirstId()].push_back(&kept);
    if (kept.specId != 0) block_.scopesBySpecId_[kept.specId].push_back(&kept);
  }

  void ReadNode() {
    CC5MfBrpNode node;
    in_.Skip(2);
    node.id = in_.I32();
    const std::size_t length = in_.U32();
    const std::size_t end = in_.Position() + length;
    node.scope = Lookup(block_.scopeByKey_, in_.I32());
    const ByteCursor childIds = IdList(ShortCount());
    node.kind = in_.U8();
    node.values = in_.Text(ShortCount());
    node.codeCount = in_.Raw(ShortCount()).size();
    if (traits_.hasExtraIds) {
      in_.Skip(traits_.padsExtraIds ? 2 : 1);
      if (ByteCursor keys = IdList(ShortCount()); !keys.AtEnd()) node.graphKey = keys.I32();
    }
    for (std::size_t count = ShortCount(); count > 0; --count) {
      // The first entry without an id ends the list, whatever the count says: flags 1, 0 with a
      // count of 3 give one id and a -1.
      const bool stored = in_.I16() > 0;
      node.refIds.push_back(stored ? StoredId() : -1);
      if (!stored) break;
    }
    // Fields that go beyond the stated length are an error, but a record may be longer than what
    // is read here; the rest is skipped.
    if (in_.Position() > end) in_.Fail("naming node is longer than its record");
    in_.Seek(end);

    // Both lists grow together at the very end, so a node that fails half-way leaves no entry in
    // either and the indexes still agree.
    childIds_.push_back(childIds);
    block_.nodes_.push_back(std::move(node));
  }

  void ReadGraph() {
    in_.Skip(in_.U32());
    for (int count = in_.I32(); count > 0; --count) {
      in_.Skip(2);
      const int key = in_.I32();
      // A cursor of its own for each entry keeps attributes that are not read to the end from
      // shifting the next one.
      ByteCursor entry = in_.Take(in_.U32());
      if (!entry.AtEnd()) ReadAttribute(key, entry);
    }
  }

  // Of all the kinds of attribute, only colours are of use.
  void ReadAttribute(int key, ByteCursor& entry) {
    constexpr int kColourKind = 6;
    constexpr std::size_t kColourSize = 18;
    const auto block = [&entry] {
      return entry.Raw(static_cast<std::size_t>(std::max<int>(entry.I16(), 0)));
    };
    ByteView kind;
    // The last block that is not empty gives the kind.
    for (int count = entry.I16(); count > 0; --count)
      if (const ByteView bytes = block(); !bytes.empty()) kind = bytes;
    entry.Skip(4);
    const ByteView value = block();

    // A later entry for the same key replaces the earlier one even when it is no colour.
    block_.graphColours_.erase(key);
    if (kind.size() != 4 || ByteCursor(kind).I32() != kColourKind || value.size() != kColourSize)
      return;
    // The channels are the low bytes of 4-byte fields at 2, 6 and 10: offsets 2, 6, 10 in
    // little-endian order and 5, 9, 13 in big-endian.
    const std::size_t red = entry.Order() == ByteOrder::kLittle ? 2 : 5;
    block_.graphColours_[key] = {value[red], value[red + 4], value[red + 8]};
  }

  std::vector<const CC5MfBrpNode*> FindNodes(ByteCursor ids) const {
    std::vector<const CC5MfBrpNode*> nodes(ids.Remaining() / 4);
    for (const CC5MfBrpNode*& node : nodes) node = block_.FindNode(ids.I32());
    return nodes;
  }

  // Drops each link that leads back up, or that would make a chain too long to walk.
  void CutCycles() {
    constexpr int kUnseen = -1;
    // An open node has the limit as its height, so a single comparison catches both a link back
    // into the path and a chain that is too long. The walk keeps its own stack because the depth
    // is not yet bounded.
    constexpr int kOpen = kMaxHeight;
    std::vector<CC5MfBrpNode>& nodes = block_.nodes_;
    std::vector<int> heights(nodes.size(), kUnseen);
    struct Visit {
      std::size_t node, nextChild = 0;
      int height = 0;
    };
    std::vector<Visit> path;
    const auto enter = [&](std::size_t node) {
      heights[node] = kOpen;
      path.push_back({node});
    };
    for (std::size_t root = 0; root < nodes.size(); ++root) {
      if (heights[root] == kUnseen) enter(root);
      while (!path.empty()) {
        Visit& visit = path.back();
        std::vector<const CC5MfBrpNode*>& children = nodes[visit.node].children;
        if (visit.nextChild == children.size()) {
          // The longest chain below the node: in a chain of three the heights are 0, 1 and 2 from
          // the bottom up.
          heights[visit.node] = visit.height;
          path.pop_back();
          continue;
        }
        const CC5MfBrpNode*& child = children[visit.nextChild];
        if (child != nullptr) {
          const auto index = static_cast<std::size_t>(child - nodes.data());
          if (heights[index] == kUnseen) {
            // Entering may move the elements of `path` and leave `visit` dangling, hence the jump.
            // nextChild is not advanced, so the same child is looked at again once its height is
            // known.
            enter(index);
            continue;
          }
          if (heights[index] >= kMaxHeight)
            child = nullptr;
          else
            visit.height = std::max(visit.height, heights[index] + 1);
        }
        ++visit.nextChild;
      }
    }
  }

  CC5MfBrpBlock& block_;
  ByteCursor in_;
  NamingTraits traits_{};
  std::vector<ByteCursor> scopeNodeIds_, childIds_;
};

CC5MfBrpBlock::CC5MfBrpBlock(ByteView bytes, int release, CC5SpecBlock& tree) : tree_(tree) {
  Reader reader(*this, bytes);
  try {
    reader.Read(release);
  } catch (const FormatError& error) {
    // The error is kept as text and the records read before it remain in use.
    error_ = error.what();
  }
  reader.Finish();
}

}  // namespace quilmora::v5
