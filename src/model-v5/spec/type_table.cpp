// type_table.cpp: the catalogue and type tables and their look-ups.
#include "model-v5/spec/type_table.h"

#include <algorithm>

namespace quilmora::v5 {
namespace {

// Takes 32 hexadecimal digits without separators, two to a byte and the high one first: "AC" gives
// 10 * 16 + 12 = 172. Letters have to be capitals, because digit() counts from 'A'; a small 'a'
// would come out as 42.
constexpr SpecUuid Uuid(std::string_view hex) {
  const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  SpecUuid bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(digit(hex[2 * i]) * 16 + digit(hex[2 * i + 1]));
  return bytes;
}

struct CatalogSource {
  std::string_view name;
  SpecUuid identifier;
  // An exclusive bound: 27 slots admit the indices 0 to 26. The numbers from the bound upwards are
  // free for learned types without a stored index.
  int typeSlots;  // No document stores a type index past them.
};

// A row's position is its catalogue's index, so the row at position 9 has to be the one for
// catalog::kPartDesign. A row put in the middle would renumber all that follow.
constexpr CatalogSource kCatalogSources[] = {
    {"CC5_CATHybridShape_feat", Uuid("809BE8250000584B36FA40D80008119E"), 223},
    {"CC5_CATUdfDesign_feat", Uuid("AC9603670000005A37F35C4900000001"), 27},
    {"CC5_WF3D_feat", Uuid("09DC64110000003C35DC47D800000001"), 6},
    {"CC5_AxisSystem_feat", Uuid("8301432B000001B13918213200000001"), 3},
    {"CC5_KWERuleBase_feat", Uuid("8086F2320000092637A85DF100051DC4"), 102},
    {"CC5_Literals_feat", Uuid("8086F01C00006EF135DAEBC0000B71B7"), 935},
    {"CC5_Material_feat", Uuid("690B9E1600001C2335DD39050004C6F9"), 10},
    {"CC5_BrepAccess_feat", Uuid("808998C700004E46364C066900098F57"), 10},
    {"CC5_MechMod_feat", Uuid("09DC64110000011E35DC47A100000001"), 138},
    {"CC5_PartDesign_feat", Uuid("09DC6411000000E935DC497800000001"), 96},
    {"CC5_ProductModel_feat", Uuid("09DC64110000011835DC4AA700000001"), 49},
    {"CC5_PRTSKETCH_feat", Uuid("09DC64110000010335DC485300000001"), 5},
    {"CC5_WF2D_feat", Uuid("09DC6411000000EB35DC480000000001"), 66},
    {"CC5_CATSiMuStUpDocument_feat", Uuid("8094279300000CC5374EB4CB0007A06C"), 37},
    {"CC5_CloudEditor_feat", Uuid("47C377F70000016B3C6922BB00000001"), 21},
    {"CC5_DraftCatalog_feat", Uuid("5F9B5476000000DE35EFA7BF00000001"), 286},
    {"CC5_TechnoResult_feat", Uuid("0000000000000C2C412B100D00000003"), 9},
    {"CC5_PartDesignTR_feat", Uuid("0000000000000C10412B10B400000005"), 5},
    {"CC5_AnalysisMaterial_feat", Uuid("80926F310000263D38A3DB44000A0813"), 89},
    {"CC5_MaterialExt_feat", Uuid("80A9235500001388388C53D800072D45"), 3},
    {"CC5_ObjectSpecsModeler_feat", Uuid("AC9606A2000001F53769F5C900000001"), 12},
    {"CC5_CoMaterialStartUps_feat", Uuid("D035803700000B143D6C4F8D00000010"), 14},
    {"CC5_MWFBoreCreateCatalog_catfct", Uuid("E9DF4E6400000B043FD0669700000001"), 3},
    {"CC5_CamCatalog_feat", Uuid("B341DCFB000002153C6146340000000E"), 38},
    {"CC5_CATSmNewCatalogueStartUps_feat", Uuid("80FFF4F9000037723CBAA215000758BE"), 1036},
    {"CC5_CATShfFeature_feat", Uuid("AC9607D50000012337287F5D00000001"), 56},
    {"CC5_CATShmModeler_feat", Uuid("AC9607D5000000C537287F1800000001"), 15},
    {"CC5_CATAsdWeld_feat", Uuid("B349A257000004A13CB591DA00000002"), 4},
    {"CC5_CATAssyFeat_feat", Uuid("94EB72E6000000E9395B4BA600000001"), 19},
    {"CC5_CATRmaCatalog_feat", Uuid("722230EF000012B045ACE64300000026"), 44},
    {"CC5_CATObjectSceneStUp_feat", Uuid("80A2BE370000312D37D91AF400050A8E"), 2},
    {"CC5_CATNewScenesStUp_CATfct", Uuid("47C7F87E000013C43EE0A87500000001"), 4},
    {"CC5_CATSmdCatalogueStartUps_feat", Uuid("80FFF4F9000037B23CBAA730000296AB"), 2041},
};
// Compares the number of rows only; their order has to be kept in step with the constants by hand.
static_assert(std::size(kCatalogSources) == catalog::kUnknown);
constexpr CatalogSource kLearnedCatalogSources[] = {
#include "learned_catalogs.inc"
};
// The 1 taken off stands for kUnfound, which lies between the listed and the learned catalogues:
// 41 - 33 - 1 = 7 rows, in the order of the constants from kBodyInWhite on.
static_assert(std::size(kLearnedCatalogSources) == catalog::kLastLearned - catalog::kUnknown - 1);

// Listed catalogues keep their indices; learned ones follow the two fallback codes.
constexpr const CatalogSource& SourceOf(int catalog) {
  // Valid for listed and learned catalogues only. A fallback code would give the subscript -2 or
  // -1, which constant evaluation rejects, so a type row filed under one does not compile.
  return catalog::IsListed(catalog) ? kCatalogSources[catalog]
                                    : kLearnedCatalogSources[catalog - catalog::kBodyInWhite];
}

struct TypeSource {
  SpecType type;
  std::string_view name;
  std::optional<SpecUuid> identifier;
  bool learned = false;
};

// Without digits the identifier stays empty instead of becoming sixteen zero bytes, so
// MapTypeCodes passes over the row.
constexpr TypeSource Row(int catalog, int index, std::string_view name, std::string_view hex = {}) {
  if (hex.empty()) return {{catalog, index}, name, std::nullopt};
  return {{catalog, index}, name, Uuid(hex)};
}

constexpr TypeSource kListedTypes[] = {
#include "model-v5/spec/type_table.inc"
};
// A learned type whose index no document stores.
constexpr int kUnplaced = -1;
constexpr TypeSource kLearnedTypes[] = {
#include "learned_types.inc"
};

// One table in the order of the look-ups; a learned row never stands for a listed one.
constexpr auto kTypeSources = [] {
  // Built in three steps whose order matters: mark the learned rows, give the unplaced ones an
  // index, sort. Sorting first would order those rows by the placeholder -1.
  std::array<TypeSource, std::size(kListedTypes) + std::size(kLearnedTypes)> rows{};
  auto next = std::ranges::copy(kListedTypes, rows.begin()).out;
  for (TypeSource learned : kLearnedTypes) {
    learned.learned = true;
    *next++ = learned;
  }
  // Every stored index lies within its catalogue's slots (checked below), so the indices past them
  // are free but for those that earlier unplaced rows took: none that a document stores for another
  // type. Counted, since searching the rows for each would outrun a compiler's constant evaluation.
  std::array<int, catalog::kLastLearned + 1> placed{};
  // In a catalogue of 96 slots the first unplaced row gets index 96 and the next 97. Each
  // catalogue has a counter of its own.
  for (TypeSource& row : rows)
    if (row.type.index == kUnplaced)
      row.type.index = SourceOf(row.type.catalog).typeSlots + placed[row.type.catalog]++;
  std::ranges::sort(rows, {}, &TypeSource::type);
  return rows;
}();
// In a sorted table equal types would be neighbours, so looking at adjacent pairs is enough to
// prove that each type has one row, the one that FindType(SpecType) lands on.
static_assert(std::ranges::adjacent_find(kTypeSources, {}, &TypeSource::type) ==
              kTypeSources.end());
// Every index that a document stores lies within its catalogue's slots.
constexpr bool IsWithinSlots(const TypeSource& row) {
  // Tested on the source rows, where an unplaced one still carries -1. In kTypeSources it already
  // has an index at or past the slots and would fail.
  return row.type.index == kUnplaced ||
         (row.type.index >= 0 && row.type.index < SourceOf(row.type.catalog).typeSlots);
}
static_assert(std::ranges::all_of(kListedTypes, IsWithinSlots) &&
              std::ranges::all_of(kLearnedTypes, IsWithinSlots));

template <class Source>
constexpr std::array<std::string_view, 1> NameOf(const Source& source) {
  return {source.name};
}

// Every catalogue in one table, each at its position (see PositionOf).
constexpr auto kCatalogSourcesInOrder = [] {
  std::array<CatalogSource, std::size(kCatalogSources) + std::size(kLearnedCatalogSources)> rows{};
  // The inner copy returns the place after the last listed row, so the learned rows start at
  // position 33.
  std::ranges::copy(kLearnedCatalogSources, std::ranges::copy(kCatalogSources, rows.begin()).out);
  return rows;
}();
// The slot counts are left behind here: they serve only the checks and the numbering at compile
// time. PositionOf relies on the rows keeping their order.
constexpr auto kCatalogs =
    PackRows<CatalogRow, TextSizeOf(kCatalogSourcesInOrder, NameOf<CatalogSource>)>(
        kCatalogSourcesInOrder, [](const CatalogSource& source, auto& text) {
          return CatalogRow{text.Add(source.name), source.identifier};
        });
constexpr int kFallbackCodes = catalog::kBodyInWhite - catalog::kUnknown;

// The position of a catalogue's row; -1 for the fallback codes and beyond the table.
constexpr int PositionOf(int catalog) {
  // Listed catalogues sit at their own index; a learned one moves down by the two fallback codes,
  // so 35 is at position 33 and 41 at 39. For 42 the position would be 40, the number of rows, and
  // the result is -1.
  if (catalog::IsListed(catalog)) return catalog;
  const int position = catalog - kFallbackCodes;
  return catalog >= catalog::kBodyInWhite && position < static_cast<int>(kCatalogs.rows.size())
             ? position
             : -1;
}
constexpr auto kTypes = PackRows<TypeRow, TextSizeOf(kTypeSources, NameOf<TypeSource>)>(
    kTypeSources, [](const TypeSource& source, auto& text) {
      return TypeRow{source.type, text.Add(source.name), source.identifier, source.learned};
    });
// Checked again after packing, since TypesOf and FindType search these rows by halving and would
// miss types in an unsorted table.
static_assert(std::ranges::is_sorted(kTypes.rows, {}, &TypeRow::type));

// An empty span when the catalogue has no types. The rows come in rising order of index.
std::span<const TypeRow> TypesOf(int catalog) {
  return std::ranges::equal_range(kTypes.rows, catalog, {},
                                  [](const TypeRow& row) { return row.type.catalog; });
}

template <class Test>
const TypeRow* FindRow(std::span<const TypeRow> rows, Test test) {
  const auto row = std::ranges::find_if(rows, test);
  return row == rows.end() ? nullptr : &*row;
}

// `index` runs from 0 to 3. For the identifier of CC5_WF3D_feat, word 1 is the bytes 00 00 00 3C,
// which is 60.
std::uint32_t Word(const SpecUuid& identifier, std::size_t index) {
  std::uint32_t word = 0;
  for (const std::uint8_t byte : std::span(identifier).subspan(4 * index, 4))
    word = word << 8 | byte;
  return word;
}

}  // namespace

// nameText is a place within the text of one table, so each row type looks in its own: catalogue
// rows in kCatalogs, type rows in kTypes.
std::string_view CatalogRow::Name() const { return kCatalogs.text[nameText]; }
std::string_view TypeRow::Name() const { return kTypes.text[nameText]; }

const CatalogRow* FindCatalogRow(int catalog) {
  const int position = PositionOf(catalog);
  return position >= 0 ? &kCatalogs.rows[static_cast<std::size_t>(position)] : nullptr;
}

std::string_view CatalogName(int catalog) {
  if (const CatalogRow* row = FindCatalogRow(catalog)) return row->Name();
  // Any other number without a row, such as -1 or 42, is named as unknown too.
  return catalog == catalog::kUnfound ? "CC5_FEAT_UNFOUND" : "CC5_FEAT_UNKNOWN";
}

int FindCatalog(std::span<const std::uint8_t> identifier) {
  // The lengths are compared as well, so a span that still has the tag byte in front matches
  // nothing.
  const auto row = std::ranges::find_if(kCatalogs.rows, [identifier](const CatalogRow& candidate) {
    return std::ranges::equal(candidate.identifier, identifier);
  });
  if (row == kCatalogs.rows.end()) return catalog::kUnknown;
  const int position = static_cast<int>(row - kCatalogs.rows.begin());
  // The reverse of PositionOf: position 33 becomes catalogue 35, stepping over the fallback codes.
  return catalog::IsListed(position) ? position : position + kFallbackCodes;
}

const TypeRow* FindType(SpecType type) {
  const auto row = std::ranges::lower_bound(kTypes.rows, type, {}, &TypeRow::type);
  // lower_bound stops at the first row that is not less than `type`, which may be another type or
  // the end, hence both tests.
  return row != kTypes.rows.end() && row->type == type ? &*row : nullptr;
}

const TypeRow* FindType(int catalog, std::string_view name) {
  // A learned name may repeat a listed one at another index; the listed one is the type's.
  const TypeRow* learned = nullptr;
  for (const TypeRow& row : TypesOf(catalog)) {
    if (row.Name() != name) continue;
    if (!row.learned) return &row;
    // Only remembered, as a listed row of the same name may follow at a higher index. Among
    // learned rows the one with the lowest index wins.
    if (learned == nullptr) learned = &row;
  }
  return learned;
}

// Words 0 and 2 of the identifier play no part in the match. For a learned type that was never
// placed, the result is the index made up for it, at or past the catalogue's slots.
int MapTypeCodes(int catalog, std::uint32_t key1, std::uint32_t key2) {
  const TypeRow* found = FindRow(TypesOf(catalog), [=](const TypeRow& row) {
    return row.identifier && Word(*row.identifier, 1) == key1 && Word(*row.identifier, 3) == key2;
  });
  return found != nullptr ? found->type.index : -1;
}

}  // namespace quilmora::v5
