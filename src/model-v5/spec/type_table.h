// type_table.h: the feature catalogues and their types; one table for the reader and the writer.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "model-v5/spec/packed_names.h"
#include "model-v5/spec/spec_types.h"

namespace quilmora::v5 {

// As stored: four big-endian words. A type blob puts the tag byte 3 before a catalogue's.
using SpecUuid = std::array<std::uint8_t, 16>;

struct CatalogRow {
  TextSpan nameText;  // Within its table: see Name().
  SpecUuid identifier;

  std::string_view Name() const;
};

struct TypeRow {
  SpecType type;
  TextSpan nameText;
  // What documents store in place of the index from V5R23 on; empty where no document showed it.
  std::optional<SpecUuid> identifier;
  // Read from real documents rather than listed by the catalogues.
  bool learned = false;

  std::string_view Name() const;
};

// Null for the fallback codes catalog::kUnknown and kUnfound, which have no row.
const CatalogRow* FindCatalogRow(int catalog);
std::string_view CatalogName(int catalog);
// catalog::kUnknown when the 16 bytes are no catalogue's.
int FindCatalog(std::span<const std::uint8_t> identifier);

// Each is null when the table has no such row.
const TypeRow* FindType(SpecType type);
const TypeRow* FindType(int catalog, std::string_view name);

// The type index for the second and fourth words of a stored identifier; -1 when there is none.
int MapTypeCodes(int catalog, std::uint32_t key1, std::uint32_t key2);

}  // namespace quilmora::v5
