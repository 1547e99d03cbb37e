// reading.h: recognises existing V4 files and lists their titles. Of their elements only the
// index is read, for the layers and types that a model holds.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "os/paths.h"
#include "writer-v4/error.h"
#include "writer-v4/files/cards.h"

namespace quilmora::os {
class InputFile;
}

namespace quilmora::v4 {

// kOk for a header block and three records, but not four.
[[nodiscard]] Code V4_CheckModelFile(ByteView file);
// Reads only the cards that lead from record to record.
[[nodiscard]] Code V4_CheckModelFile(const os::Path& path);
// kOk for a header block and four records.
[[nodiscard]] Code V4_CheckFileStructure(ByteView file);
// Without trailing blanks, as all titles here.
[[nodiscard]] Code V4_ReadModelTitle(const os::Path& path, std::string& title);

// The format that a header block names: kUnknownDataMark unless it is "ASCI" or "DATA".
[[nodiscard]] Code V4_ReadFormat(ByteView headerBlock, Format& format);

// An export file tells its tables from its models by their titles.
bool IsProjectTable(std::string_view title);

struct ExportEntry {
  std::string title;
  bool isModel = true;                 // Otherwise a project table.
  std::size_t position = 0, size = 0;  // Of its records and its end card.
};

struct ExportDirectory {
  Format format = Format::kIbm850;
  std::vector<ExportEntry> entries;
  std::size_t end = 0;  // Of the last entry.

  std::vector<std::string> V4_GetExportModelTitles() const;
};

// The layers and element types that a model's index names: the types below 36, which are those that
// an import chooses among.
struct ModelContent {
  std::array<bool, 256> layers{};
  std::array<bool, 36> types{};
};

// `records` are a model's three records, from the start card of the first, as a model file holds
// them behind its header block or an export file within a model entry. kNoIndexRecord when the
// third is missing or cut short.
[[nodiscard]] Code V4_ReadModelContent(ByteView records, ModelContent& content);

// kOk if the file holds a model. It may start with its entries, without the export header.
[[nodiscard]] Code V4_OpenExportFile(ByteView file, ExportDirectory& directory);
// The same, but the export header must be there.
[[nodiscard]] Code V4_CheckExportFile(ByteView file, ExportDirectory& directory);
// Reads only the cards that lead from entry to entry.
[[nodiscard]] Code V4_CheckExportFile(const os::InputFile& file, ExportDirectory& directory);
[[nodiscard]] Code V4_CheckExportFile(const os::Path& path, ExportDirectory& directory);

}  // namespace quilmora::v4
