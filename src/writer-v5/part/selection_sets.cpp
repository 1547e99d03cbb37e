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

// A face's number in its shape's naming, as its element's name: the digits, least significant
// first.
std::string ElementName(int number) {
  std::string digits = std::to_string(number);
  std::ranges::reverse(digits);
  return digits;
}

// The reference to one element of a shape: a small record, as hexadecimal digits in the letters
// that stand for them (0 to 9 as A to J, A to F as K to P).
std::string ElementReference(int shape, const std::string& name) {
  ByteWriter record;
  const auto n = static_cast<std::uint32_t>(name.size());
  constexpr std::uint32_t kRecordBase = 21, kNameBase = 4, kVersion = 1, kForm = 4;
  record.Text("EbrP");
  record.U32(kVersion);
  record.U32(n + kRecordBase);
  record.U8('E');
  record.U32(kForm);
  record.U32(static_cast<std::uint32_t>(shape));
  record.U32(n + kNameBase);
  record.U8(static_cast<std::uint8_t>(n));
  record.Raw({0, 0, 0});
  record.Text(name);
  std::string letters;
  for (const std::uint8_t byte : record.Release())
    for (const int nibble : {byte >> 4, byte & 0xF})
      letters += static_cast<char>(nibble < 10 ? 'A' + nibble : 'K' + nibble - 10);
  return letters;
}

// The texts that name an element of a shape by its faces' references: a face; an edge between
// two faces, by both; an edge on a sheet's border, by its face.
std::string ElementTexts(int shape, bool edge, std::span<const int> faces) {
  const auto reference = [&](int face) { return ElementReference(shape, ElementName(face)); };
  const auto sized = [](const std::string& text) { return std::to_string(text.size()) + "."; };
  if (!edge) return "B9.S." + sized(reference(faces[0])) + reference(faces[0]) + "0.";
  if (faces.size() == 1)
    return "B7.B." + sized(reference(faces[0])) + reference(faces[0]) + "0.0.0.1.";
  std::string texts = "B7.I.";
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const std::string one = "7.S." + sized(reference(faces[i])) + reference(faces[i]) + "0.";
    texts += sized(one) + one;
  }
  return texts + "0.";
}

// The way down from a set to an element of a shape: the shape's number and the element's texts.
Bytes ElementPathValue(bool generic, int shape, const std::string& texts) {
  constexpr std::array<std::uint8_t, 17> kPathClass{0x03, 0xF0, 0x40, 0x75, 0xB5, 0x00,
                                                    0x00, 0x05, 0x2C, 0x41, 0x63, 0xD9,
                                                    0x34, 0x00, 0x00, 0x02, 0x88};
  ByteWriter names;
  names.Text(texts);
  names.U8(5);
  names.Text("CATIA");
  const Bytes behind = names.Release();
  ByteWriter record;
  record.U8(0x11);
  record.Raw(kPathClass);
  record.U32(static_cast<std::uint32_t>(behind.size()));
  record.U16(static_cast<std::uint16_t>(behind.size() - 2));
  record.U32(static_cast<std::uint32_t>(shape));
  record.Raw(behind);

  constexpr int kSteps = 5;
  ByteWriter out;
  WriteCompactInt(out, 1);
  WriteCompactInt(out, 1);
  if (generic)
    for (int i = 0; i < 4; ++i) WriteCompactInt(out, 0);
  WriteCompactInt(out, kSteps);
  WriteCompactInt(out, 0);
  WriteBlob(out, record.Release());
  for (int i = 1; i < kSteps; ++i) {
    if (generic) WriteCompactInt(out, 0);
    out.U8(kNothing);
  }
  if (generic) {
    WriteCompactInt(out, 0);
    out.U8(0x42);
  }
  WriteCompactInt(out, 0);  // The class's own ending,
  WriteCompactInt(out, 0);  // and the object's.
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

int SelectionSets::Add(int set, FeatureId shape, int face) {
  if (face == 0) return AddMember(set, {shape});
  return AddMember(set, {shape, Element::kFace, {face}});
}

int SelectionSets::AddEdge(int set, FeatureId shape, std::span<const int> faces) {
  return AddMember(set, {shape, Element::kEdge, {faces.begin(), faces.end()}});
}

int SelectionSets::AddMember(int set, Member member) {
  if (set < 1 || set > Count()) return status::kBadSelectionSet;
  std::vector<Member>& members = sets_[static_cast<std::size_t>(set - 1)].members;
  if (std::ranges::find(members, member) != members.end()) return status::kBadSelectionSet;
  members.push_back(std::move(member));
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
    for (const auto& [shape, element, faces] : set.members) {
      if (element != Element::kShape) {
        const std::string texts = ElementTexts(shape, element == Element::kEdge, faces);
        list.Add({.name = "SetPathSpec",
                  .content = DataObject{
                      "CATEarlySelSetPathSpec",
                      {1, 0},
                      {{"SetPath", "SetPath", ElementPathValue(generic, shape, texts)}}}});
        continue;
      }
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
