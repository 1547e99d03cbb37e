// model.h: a V4 model in memory: its element table, names and workspaces.
#pragma once
#include <deque>
#include <unordered_set>

#include "writer-v4/error.h"
#include "writer-v4/store/element.h"
#include "writer-v4/store/header.h"

namespace quilmora::v4 {

// The rows with which every model starts.
namespace skeleton {
inline constexpr Element kModel = 1, kStandards = 2, kMaster = 3, kDraft = 4, kView = 5, kSet = 6,
                         kAxisSystem = 7, kDraftingPlane = 8, kDisplay = 9;
}

// Types as callers think of them, where they are not the row's main type.
namespace logical {
inline constexpr int kBoundary = 12, kComposite = 24;
}

inline constexpr std::size_t kLongestName = 72;

// Made by V4_OpenModel. Rows are never removed, and references to them stay valid.
class Model {
 public:
  Model(int modelKind, const V4ModelHeader& modelHeader, std::time_t time)
      : kind(modelKind), created(time), header(modelHeader) {}

  Element LastElement() const { return static_cast<Element>(rows_.size()); }
  bool Has(Element element) const { return element >= 1 && element <= LastElement(); }
  V4ElementRow& operator[](Element element) { return rows_.at(element - 1); }
  const V4ElementRow& operator[](Element element) const { return rows_.at(element - 1); }
  // The row, or `code` thrown if there is none.
  V4ElementRow& At(Element element, Code code);
  bool Is(Element element, Type type) const {
    return Has(element) && (*this)[element].type == type;
  }

  // Appends a row to the ring of `owner`, or with 0 starts a ring.
  Element AddRow(V4ElementRow row, Element owner);
  // The same with the next sequence number that `counter`, a workspace or the model element, gives.
  Element AddCounted(V4ElementRow row, Element owner, Element counter);
  // Appends a row to the current set and counts it.
  Element V4_AddElement(V4ElementRow row);
  // The same for a row and its companion, which is then the next element.
  Element V4_AddElement(V4ElementRow row, V4ElementRow companion);
  // Takes a row out of its owner's ring and out of the file.
  void Absorb(Element element);
  int NextSequence(Element counter);

  void V4_AddLinkWord(Element from, Element target, LinkKind linkKind);
  // Puts `b` in front of `a` in the ring of `a`. An element linked to itself starts a ring.
  void V4_LinkRing(Element a, Element b, LinkKind linkKind);

  // Registers a name, in upper case and without leading blanks, and returns it so.
  std::string V4_CheckName(std::string_view name, bool isDefault = false);
  bool HasName(const std::string& stored) const { return names_.contains(stored); }
  // The block for a given name or, if that is empty, for the next default name of the type.
  Block NameBlock(std::string_view name, Type type);
  // As stored, with its padding; empty if the element has none.
  std::string V4_GetElementName(Element element) const;
  // The logical type and subtype.
  std::pair<int, int> V4_GetElementType(Element element) const;
  // Null if the element has none that builders use.
  const Geometry* V4_GetElementGeometry(Element element) const;
  bool IsInsideBox(const Vec3& point) const;

  // Where new elements go: the current detail or the master workspace, and its current set.
  Element Workspace() const { return detail ? detail : skeleton::kMaster; }
  Element CurrentSet() const { return detail ? detailSet : masterSet; }

  const int kind;  // 4, or 3 for the earlier level.
  const std::time_t created;
  V4ModelHeader header;
  Element masterSet = 0, detail = 0, detailSet = 0, activeFilter = 0;
  std::array<Element, 2> solidSetInUse{};  // In the master workspace, and in details.
  int skeletonSequence = 0;

 private:
  std::span<Link, 2> RingOf(Element element, LinkKind linkKind);

  std::deque<V4ElementRow> rows_;
  std::unordered_set<std::string> names_;
};

}  // namespace quilmora::v4
