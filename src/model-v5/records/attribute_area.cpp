// attribute_area.cpp: finds the axis systems among the attributes that follow the records.
#include "model-v5/records/raw_records.h"
#include "model-v5/records/record_cursor.h"
#include "model-v5/records/record_types.h"

namespace quilmora::v5 {
namespace {

// Walks the attribute area: a dictionary of attribute classes, then a list of instances, each
// tagged with its class's number in the dictionary. C5GeomFindCoordSystemAttributes has the
// dictionary read to learn the number of the axis system class, then collects the bodies of the
// instances that bear it. One cursor runs through both, so fields must be consumed in stored
// order, wanted or not, and StreamTraits decides between the layouts.
constexpr std::string_view kAxisSystemClass = "CATCGMCoordSystemBodyAttr";
// Lists, entries and instances start alike: an id, a type, a word and a length.
constexpr std::size_t kItemHeaderSize = 12;

bool C5GeomIsAttributeName(std::string_view text) {
  constexpr std::string_view kPrefixes[] = {"CATCGM",
                                            "CATDebugBodyName",
                                            "CATSM",
                                            "CATSHM",
                                            "CATCldDisplayModesDomain",
                                            "CATMapModeler",
                                            "CATStoTagLinksAttrId",
                                            "CATCollabDesignGNDatumAttribute",
                                            "NoAppDef",
                                            "SHMAttribute",
                                            "StampDataeCATSmMapStampl"};
  return std::ranges::any_of(kPrefixes, [&](auto prefix) { return text.starts_with(prefix); });
}

// Lists of unknown form may precede the dictionary, so it is found by its first name.
bool SeekDictionary(ByteCursor& in) {
  // The first text to match is the first entry's domain, 29 bytes in: 12 of list header, 1 for the
  // count, 8 skipped and two lengths of 4.
  constexpr std::size_t kFirstNameOffset = 29, kMinTail = 24;
  const std::string_view rest = AsText(in.Rest());
  for (std::size_t at = kFirstNameOffset; at + kMinTail < rest.size(); ++at) {
    if (!C5GeomIsAttributeName(rest.substr(at))) continue;
    in.Skip(at - kFirstNameOffset);
    return true;
  }
  return false;
}

// Reads 32 bits in the order of the dictionary's lengths and counts.
std::size_t ReadLength(ByteCursor& in, const StreamTraits& traits) {
  return in.Unsigned(4, traits.alwaysLittleEndian ? ByteOrder::kLittle : in.Order());
}

// The number, from 1, of the axis systems' entry; 0 when there is none.
std::uint32_t ReadDictionary(ByteCursor& in, const StreamTraits& traits) {
  in.Skip(kItemHeaderSize);
  std::uint32_t found = 0;
  const std::uint32_t count = C5FileDecodeTag(in);
  for (std::uint32_t entry = 0; entry < count; ++entry) {
    in.Skip(kItemHeaderSize - 4);
    const std::size_t length = in.U32();
    const std::string_view domain = in.Text(ReadLength(in, traits));
    const std::string_view name = in.Text(ReadLength(in, traits));
    // In full form an entry takes 12 bytes besides its texts: two lengths and a closing word. A
    // shorter length, such as 40 for texts of 6 and 25 bytes, means that the word is packed.
    if (traits.packedAttributeValues && length < domain.size() + name.size() + 12)
      C5ReadPackedInt(in);
    else
      in.Skip(4);
    // The first match counts, but the loop runs on, because the instance list starts where the
    // dictionary ends.
    if (found == 0 && name.substr(0, name.find('\0')) == kAxisSystemClass) found = entry + 1;
  }
  return found;
}

// An odd tag holds the value itself, so 11 gives 5. An even tag is followed by two bytes if its
// low three bits are 100, otherwise by one.
std::size_t ReadCompactNumber(ByteCursor& in) {
  const unsigned tag = in.U8();
  if (HasBit(tag, 0)) return tag >> 1;
  return in.Unsigned(HasBit(tag, 1) || !HasBit(tag, 2) ? 1 : 2, ByteOrder::kLittle);
}

}  // namespace

std::vector<RawRecord> C5GeomFindCoordSystemAttributes(ByteCursor in,
                                                       const GeometryPreamble& preamble,
                                                       const StreamTraits& traits) {
  if (AsText(in.Rest()).find(kAxisSystemClass) == std::string_view::npos) return {};
  in.SetOrder(preamble.order);
  if ((traits.scansForAttributes && !SeekDictionary(in)) || in.Position() >= preamble.end)
    return {};
  const std::uint32_t wanted = ReadDictionary(in, traits);
  if (wanted == 0) return {};

  in.Skip(kItemHeaderSize);
  C5FileDecodeTag(in);
  const std::size_t count = ReadLength(in, traits);
  ByteCursor instances;
  // With an index, the instance bodies stand together in one block, and the index after it gives
  // their sizes. Otherwise each body follows its own header.
  if (traits.hasAttributeIndex) {
    instances = in.Take(in.U32());
    in.Skip(4);
  }
  std::vector<RawRecord> found;
  for (std::size_t i = 0; i < count; ++i) {
    // An indexed instance has no stored id, so its place among the instances of every class
    // serves: the third gets 3 even if the first two are passed over.
    RawRecord record{record_type::kAxisSystem, static_cast<std::uint32_t>(i + 1)};
    ByteCursor instance;
    if (traits.hasAttributeIndex) {
      instance = instances.Take(ReadCompactNumber(in));
      ReadCompactNumber(in);
      ReadCompactNumber(in);
    } else {
      record.id = in.U32();
      in.Skip(4);
      instance = in.Take(in.U32());
    }
    if (C5FileDecodeTag(instance) != wanted) continue;
    if (!traits.hasAttributeIndex) instance.Skip(4);
    record.data = instance.Rest();
    found.push_back(record);
  }
  return found;
}

}  // namespace quilmora::v5
