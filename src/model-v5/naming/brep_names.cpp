// brep_names.cpp: writes, expands and compares generic names.
#include "model-v5/naming/brep_names.h"

#include <fmt/core.h>

#include <charconv>
#include <climits>
#include <unordered_set>

#include "common/lookup.h"
#include "common/text.h"

namespace quilmora::v5 {
namespace {

using Node = const CC5MfBrpNode*;

// Nodes are shared, so a plain name can be exponentially longer than its stream.
constexpr std::size_t kMaxNameSize = 1 << 20;
// Bounds the recursion of WriteLocation, which finds members by id and so could come back to an
// object that it is still writing.
constexpr int kMaxDepth = 2000;
// A value of this size is a number; a longer one is that much header and then a text.
constexpr std::size_t kNumberSize = 4;

bool IsLeaf(Node node) { return node != nullptr && node->kind == CC5MfBrpNode::kLeaf; }
bool IsComposite(Node node) { return node != nullptr && node->kind == CC5MfBrpNode::kComposite; }

// The leaves that a composite stands for; of the composites of one feature only the first counts.
// `budget` is spent on the work, and is 0 if it ran out.
std::vector<Node> CollectLeaves(const CC5MfBrpNode& composite, std::size_t& budget) {
  // Each pass puts the members of a composite in its place and carries the leaves over in order,
  // until no composite is left.
  std::vector<Node> list = {&composite};
  while (std::ranges::any_of(list, IsComposite)) {
    std::vector<Node> rebuilt;
    std::unordered_set<int> features;
    for (const Node& entry : list) {
      const std::span<const Node> members =
          IsComposite(entry) ? std::span(entry->children) : std::span(&entry, 1);
      // The extra 1 charges for a composite without members too, and taking the smaller value
      // keeps the unsigned budget from wrapping below 0.
      budget -= std::min(budget, members.size() + 1);
      if (budget == 0) return {};
      for (const Node member : members) {
        if (!IsLeaf(member) && !IsComposite(member)) continue;
        // The insertion has to come first: a leaf is kept in any case, but must still register its
        // feature. Of leaf 5, composite 5, composite 7 and composite 7, leaf 5 and the first
        // composite 7 remain.
        if (features.insert(member->GetSpecNode()).second || IsLeaf(member))
          rebuilt.push_back(member);
      }
    }
    list = std::move(rebuilt);
  }
  return list;
}

template <class Values>
std::uint32_t NumberOf(const Values& values) {
  // Little-endian, so 2A 01 00 00 gives 0x12A; the caller makes sure that there are four values.
  // The cast to an unsigned byte keeps a value above 7F from spreading its sign over the higher
  // bits.
  std::uint32_t number = 0;
  for (std::size_t i = 0; i < kNumberSize; ++i)
    number |= std::uint32_t{static_cast<std::uint8_t>(values[i])} << 8 * i;
  return number;
}

// What follows "(E,<feature>".
template <class Values>
std::string ValueText(const Values& values) {
  if (values.size() < kNumberSize) return {};
  if (values.size() == kNumberSize)
    return NumberOf(values) == 0 ? ",*" : fmt::format(",*{:X}", NumberOf(values));
  std::string text = ",";
  // Behind the header, a character from '0' up is written as its distance from '0' and a '-' as
  // itself; others are passed over. "3-:" becomes ",3-A".
  for (std::size_t i = kNumberSize; i < values.size(); ++i) {
    const int value = static_cast<std::uint8_t>(values[i]);
    if (value >= '0') text += fmt::format("{:X}", value - '0');
    if (value == '-') text += '-';
  }
  return text;
}

std::string LeafStart(int feature) {
  // The cast writes a negative feature as its 32-bit pattern, so -1 gives FFFFFFFF. The group is
  // left open for the caller to close.
  return fmt::format("(E,{:X}", static_cast<unsigned>(feature));
}

// Writes one name by walking the nodes depth first. Groups are numbered as they are opened, which
// is how ExpandName counts them when it reads the name back. One budget covers the text and the
// work of CollectLeaves; once it is used up the text is incomplete, so Render returns none of it.
class NodeWriter {
 public:
  explicit NodeWriter(NameForm form) : form_(form) {}

  std::string Render(Node node) {
    Write(node);
    return budget_ > 0 ? std::move(text_) : std::string();
  }

 private:
  void Write(Node node) {
    while (IsComposite(node) && node->children.size() == 1) node = node->children.front();
    if (budget_ == 0 || !(IsLeaf(node) || (IsComposite(node) && !node->children.empty()))) return;
    if (const int group = Lookup(groups_, node); group != 0)
      return Append(fmt::format("#{:X}", group));
    ++groupCount_;
    // Entered once single-child composites are unwrapped and before the children are written, so
    // that the number is the one of this group's own "(".
    if (form_ == NameForm::kBackReferences) groups_[node] = groupCount_;

    if (IsComposite(node)) {
      Append("(S");
      for (const Node leaf : CollectLeaves(*node, budget_)) Write(leaf);
      return Append(")");
    }
    const std::size_t valueCount = node->values.size();
    Append(LeafStart(node->GetSpecNode()) + ValueText(node->values));
    if (valueCount == kNumberSize) Append(")");
    for (const Node child : node->children) Write(child);
    if (!node->children.empty() || valueCount == 0 || valueCount > kNumberSize) Append(")");
  }

  void Append(std::string_view text) {
    text_ += text;
    budget_ -= std::min(budget_, text.size());
  }

  NameForm form_;
  std::string text_ = "2";
  std::size_t budget_ = kMaxNameSize;
  std::unordered_map<Node, int> groups_;
  int groupCount_ = 0;
};

// Older documents store a name as a tree of data objects: the first id of each is its feature, the
// others are its members.
bool WriteLocation(const CC5SpecObject& location, int depth, std::string& text) {
  const std::span<const int> ids = location.GetExtraIds();
  if (depth > kMaxDepth || text.size() > kMaxNameSize) return false;
  const int feature = ids.empty() ? 0 : ids.front();
  // A composite needs feature 0 and at least two members: ids 0, 12, 13 start "(S", but 0, 12
  // start "(E,0".
  const bool leaf = ids.size() < 3 || feature != 0;
  text += leaf ? LeafStart(feature) + ValueText(location.GetMembers()) : "(S";
  if (!ids.empty() && !(leaf && location.GetMembers().size() == kNumberSize)) {
    for (const int id : ids.subspan(1)) {
      const CC5SpecObject* member = location.GetBlock().FindDataObjectById(id);
      if (member != nullptr && !WriteLocation(*member, depth + 1, text)) return false;
    }
  }
  text += ')';
  return true;
}

// A short label leaves the features out of its groups and lists them beside it.
std::string InsertFeatures(std::string_view label, SpecObjects features) {
  // Goes from left to right: "2(E,*2)" with feature 5 becomes "2(E,5,*2)". The result is empty
  // unless there are exactly as many "(E" as features.
  std::string name;
  for (const CC5SpecObject* feature : features) {
    const std::size_t leaf = label.find("(E");
    if (leaf == std::string_view::npos) return {};
    name.append(label.substr(0, leaf)).append(LeafStart(feature->GetId()));
    label.remove_prefix(leaf + 2);
  }
  return label.find("(E") == std::string_view::npos ? name.append(label) : std::string();
}

// The groups that stand side by side at the start of `text`.
std::vector<std::string_view> TopLevelGroups(std::string_view text) {
  std::vector<std::string_view> groups;
  std::size_t start = 0;
  int depth = 0;
  // Stops at a ")" that closes more than was opened, as the end of a composite does once GroupsOf
  // has cut off its "2(S".
  for (std::size_t i = 0; i < text.size() && depth >= 0; ++i) {
    if (text[i] == '(' && depth++ == 0) start = i;
    if (text[i] == ')' && --depth == 0) groups.push_back(text.substr(start, i + 1 - start));
  }
  return groups;
}

bool IsCompositeName(std::string_view name) { return name.starts_with("2(S"); }

// The members of a composite, or the one group of any other name.
std::vector<std::string_view> GroupsOf(std::string_view name) {
  // "2(S(E,5)(E,7))" gives "(E,5)" and "(E,7)", while "2(E,5)" gives "(E,5)". The name must not be
  // empty, or substr throws.
  return TopLevelGroups(name.substr(IsCompositeName(name) ? 3 : 1));
}

template <class Groups>
bool SharesGroup(const Groups& groups, std::string_view name) {
  const std::vector<std::string_view> own = GroupsOf(name);
  return std::ranges::find_first_of(own, groups) != own.end();
}

void AppendIds(Node node, std::vector<int>& ids, std::size_t& budget) {
  if (node == nullptr || budget == 0) return;
  --budget;
  // As in NodeWriter, a composite with several children is flattened first; one with a single
  // child falls through to the last loop.
  if (IsComposite(node) && node->children.size() > 1) {
    for (const Node leaf : CollectLeaves(*node, budget)) AppendIds(leaf, ids, budget);
    return;
  }
  if (IsLeaf(node)) {
    const std::string& values = node->values;
    ids.push_back(node->GetSpecNode());
    if (values.size() == kNumberSize && NumberOf(values) != 0)
      ids.push_back(static_cast<int>(std::min<std::uint32_t>(NumberOf(values), INT_MAX)));
    for (std::size_t i = kNumberSize; i < values.size() && budget > 0; ++i, --budget)
      if (const int value = static_cast<std::uint8_t>(values[i]); value >= '0')
        ids.push_back(value - '0');
  } else if (!IsComposite(node)) {
    return;
  }
  for (const Node child : node->children) AppendIds(child, ids, budget);
}

}  // namespace

std::string RenderNode(const CC5MfBrpNode* node, NameForm form) {
  return NodeWriter(form).Render(node);
}

std::string ExpandName(std::string_view name) {
  struct Group {
    std::size_t start, size = 0;
  };
  std::vector<Group> groups;
  std::vector<std::size_t> open;
  std::string plain;
  for (std::size_t i = 0; i < name.size();) {
    if (name[i] == '#') {
      const std::size_t end = std::min(name.find_first_of("#()", i + 1), name.size());
      std::size_t number = 0;
      std::from_chars(name.data() + i + 1, name.data() + end, number, 16);
      // The number stays 0 when no digits follow the "#". A size of 0 marks a group that is still
      // open and so cannot be copied into itself. Length is tested before the copy, which can
      // double the text.
      if (number < 1 || number > groups.size() || groups[number - 1].size == 0 ||
          plain.size() > kMaxNameSize)
        return {};
      // In "2(S(E,5)#2)" the second "(" stands at offset 3 and its group is 5 long, so "(E,5)" is
      // copied. Copied brackets take no numbers, just as NodeWriter counts none for a reference.
      plain += plain.substr(groups[number - 1].start, groups[number - 1].size);
      i = end;
      continue;
    }
    if (name[i] == '(') {
      open.push_back(groups.size());
      groups.push_back({plain.size()});
    }
    plain += name[i++];
    if (plain.back() == ')' && !open.empty()) {
      groups[open.back()].size = plain.size() - groups[open.back()].start;
      open.pop_back();
    }
  }
  return plain;
}

std::string GetSupportName(const CC5SpecObject& support) {
  if (support.IsOfType(spec_type::kShortBrpLocation)) {
    const CC5SpecAttribute* label = support.FindAttribute("_Label");
    if (label == nullptr) return {};
    // The features must go in before the name is expanded: copies made by expansion would add "(E"
    // groups for which the list has no feature.
    return ExpandName(
        InsertFeatures(BeforeNul(AsText(label->rawText)), support.GetObjects("_SpecList")));
  }
  std::string name = "2";
  return support.GetKind() == SpecObjectKind::kData && WriteLocation(support, 0, name) ? name : "";
}

bool KeysMatch(std::string_view key, std::string_view name) {
  if (key.empty() || name.empty()) return false;
  if (key.size() == name.size()) return key == name;
  if (key.size() < name.size()) std::swap(key, name);
  // The longer name is now in `key`: "2(S(E,5)(E,7))" matches "2(E,7)". Different names of one
  // length were already turned down.
  return IsCompositeName(key) && SharesGroup(GroupsOf(key), name);
}

bool MatchNames(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return false;
  if (a == b) return true;
  if (a.size() < b.size()) std::swap(a, b);
  if (IsCompositeName(a)) return SharesGroup(GroupsOf(a), b);

  // "2(E,5(S<x><y>))" also stands for "(E,5<x>)" and "(E,5<y>)".
  const std::size_t composite = a.find("(S(");
  if (composite == std::string_view::npos || composite == 0) return false;
  std::vector<std::string> cuts;
  // For "2(E,5(S(E,7)(E,9)))" the composite is at 5, so the part before it is "(E,5" and the cuts
  // are "(E,5(E,7))" and "(E,5(E,9))". The name "2(E,5(E,9))" then matches the second.
  for (const std::string_view member : TopLevelGroups(a.substr(composite + 2)))
    cuts.push_back(fmt::format("{}{})", a.substr(1, composite - 1), member));
  return SharesGroup(cuts, b);
}

CC5PersistentID::CC5PersistentID(const CC5MfBrpNode& node) {
  std::size_t budget = kMaxNameSize;
  Node top = &node;
  while (IsComposite(top) && top->children.size() == 1) top = top->children.front();
  for (const Node leaf : IsComposite(top) ? CollectLeaves(*top, budget) : std::vector{top})
    AppendIds(leaf, lists_.emplace_back(), budget);
  // Lists cut short by the budget are all dropped, and one empty list takes their place, so
  // GetCount is at least 1.
  if (budget == 0 || lists_.empty()) lists_.assign(1, {});
}

std::span<const int> CC5PersistentID::GetIds(int index) const {
  if (index < 0 || index >= GetCount()) return {};
  return lists_[static_cast<std::size_t>(index)];
}

}  // namespace quilmora::v5
