// brep_names.h: generic names, the texts by which features refer to the cells of earlier results.
//
// A name is "2" and a group: "(E,<feature>,<value><groups>)" for a cell that a feature made, or
// "(S<groups>)" for one that came from several. "#<n>" repeats the group that the n-th "(" opens.
// Numbers are in upper-case hexadecimal. A name that would grow without measure comes out empty.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "model-v5/naming/brep_block.h"

namespace quilmora::v5 {

enum class NameForm { kPlain, kBackReferences };

std::string RenderNode(const CC5MfBrpNode* node, NameForm form = NameForm::kPlain);
// The plain form of a name; empty when a back-reference leads nowhere.
std::string ExpandName(std::string_view name);
// The plain name stored in an entry of a label's "_Support" or "_Limits"; empty when it has none.
std::string GetSupportName(const CC5SpecObject& support);

// Whether two plain names are equal, or the longer is a composite with a group of the shorter.
bool KeysMatch(std::string_view key, std::string_view name);
// The same, but the composite may lie inside a group, and the names may be of one length.
bool MatchNames(std::string_view a, std::string_view b);

// The features that a cell comes from, in a form that survives saving the document again.
class CC5PersistentID {
 public:
  explicit CC5PersistentID(const CC5MfBrpNode& node);

  // One list for each of the cells that were merged into this one.
  int GetCount() const { return static_cast<int>(lists_.size()); }
  std::span<const int> GetIds(int index) const;

 private:
  std::vector<std::vector<int>> lists_;
};

}  // namespace quilmora::v5
