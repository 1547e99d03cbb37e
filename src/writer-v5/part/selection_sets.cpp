// selection_sets.cpp: a data object for each set, and one that leads to each of its members.
#include "writer-v5/part/selection_sets.h"

#include <algorithm>

#include "writer-v5/document/encoding.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

// Edit counters and times as real containers of sets carry them; readers ignore them.
constexpr FeatureStamps kManagerStamps{0x748, 0x5EE714EF, 0x5EE714EF, ShortId{0x5EE714EF, 0x49}};
// The time that a reference to a shape states for the shape.
constexpr std::uint32_t kShapeStamp = 0x49472315;
// The codes that a set's links and its paths' links announce their lists with, before V5R17.
constexpr int kSetListCode = 1, kPathListCode = 2;
constexpr int kUnresolved = -1;

void WriteRawInt(ByteWriter& out, int value) {
  out.U8(0x80);
  out.I32(value);
}

// From V5R17 a block opens with six lists of its own, and closes with a byte.
void WriteGenericLists(ByteWriter& out, int firstInt) {
  WriteCompactInt(out, 1);
  WriteCompactInt(out, firstInt);
  for (int list = 0; list < 5; ++list) WriteCompactInt(out, 0);
  out.U8(0x02);
}

Bytes SetValue(bool generic, int members) {
  ByteWriter out;
  if (generic) {
    WriteGenericLists(out, members);
  } else {
    WriteCompactInt(out, 1);
    WriteCompactInt(out, members);
  }
  WriteCompactInt(out, 0);  // The class's own ending,
  WriteCompactInt(out, 0);  // and the object's.
  return out.Release();
}

// The way down from a set to a shape, for a whole body: no element of it is named.
Bytes PathValue(bool generic) {
  constexpr int kSteps = 5;
  ByteWriter out;
  WriteCompactInt(out, 1);
  WriteRawInt(out, kUnresolved);
  if (generic) {
    for (int i = 0; i < 4; ++i) WriteCompactInt(out, 0);
    WriteCompactInt(out, kSteps);
    for (int i = 0; i < kSteps; ++i) out.Raw({kNothing, 0x81});
    out.U8(0x42);
  } else {
    WriteCompactInt(out, kSteps);
    for (int i = 0; i < kSteps; ++i) out.U8(kNothing);
  }
  WriteCompactInt(out, 0);
  return out.Release();
}

Bytes ObjectValue(bool generic) {
  ByteWriter out;
  if (generic) {
    for (int list = 0; list < 6; ++list) WriteCompactInt(out, 0);
    out.U8(0x00);
  }
  WriteCompactInt(out, 0);
  WriteCompactInt(out, 0);
  return out.Release();
}

}  // namespace

int SelectionSets::Create(std::string_view name) {
  if (name.empty() || std::ranges::find(sets_, name, &Set::name) != sets_.end())
    return status::kBadSelectionSetName;
  sets_.push_back({std::string(name), {}});
  return Count();
}

int SelectionSets::Add(int set, FeatureId shape) {
  if (set < 1 || set > Count()) return status::kBadSelectionSet;
  std::vector<FeatureId>& members = sets_[static_cast<std::size_t>(set - 1)].members;
  if (std::ranges::find(members, shape) != members.end()) return status::kBadSelectionSet;
  members.push_back(shape);
  return status::kOk;
}

FeatureList SelectionSets::Features(const DocumentRelease& release,
                                    const Guid& partContainer) const {
  const bool generic = release.HasBlocks();
  FeatureList list;
  list.Add(MakeCatalogManager(kManagerStamps, 0x1837, {}));
  // The paths follow all the sets, in the order of the sets and of their members.
  FeatureId path = list.NextId() + Count();
  for (const Set& set : sets_) {
    std::vector<DataReference> paths;
    for (std::size_t i = 0; i < set.members.size(); ++i) paths.emplace_back(path++);
    const auto members = static_cast<int>(set.members.size());
    list.Add({.name = set.name,
              .content = DataObject{"CATEarlySelSetSpec",
                                    {1, 0},
                                    {{"Set", "Set", SetValue(generic, members),
                                      DataLinks{kSetListCode, std::move(paths)}}}}});
  }
  for (const Set& set : sets_) {
    for (const FeatureId shape : set.members) {
      const ExternalRef target{0, partContainer, shape, kShapeStamp};
      list.Add({.name = "SetPathSpec",
                .content = DataObject{"CATEarlySelSetPathSpec",
                                      {1, 0},
                                      {{"SetPath", "SetPath", PathValue(generic)},
                                       {"SetObject", "SetObject", ObjectValue(generic),
                                        DataLinks{kPathListCode, {target}}}}}});
    }
  }
  return list;
}

}  // namespace quilmora::writer
