// reading.cpp: steps over cards and records without trusting a length.
#include "writer-v4/files/reading.h"

#include <algorithm>
#include <optional>

#include "os/files.h"
#include "writer-v4/files/platform.h"

namespace quilmora::v4 {
namespace {

constexpr std::string_view kProjectTables[] = {".ATTRIBUT",
                                               ".ACTIVITY",
                                               ".BD",
                                               "PATTERN : IDENTIFICA",
                                               "PATTERN : MOTIFS",
                                               "PATTERN : MOTIF",
                                               "PATTERN : DESCRIPTIO",
                                               ".LINETYPE",
                                               ".LAYER",
                                               ".MATERIAL",
                                               ".PLOT",
                                               ".STANDARD",
                                               ".STANDARDS",
                                               ".PIPE",
                                               ".COMPAT",
                                               ".PIPE-END-TYPE",
                                               ".COMPATIBILITE",
                                               ".APT.TAB",
                                               ".P.P.TAB",
                                               ".TEXCOT : STANDARDS",
                                               ".TEXCOT : DESCRIPTIO",
                                               ".PLOT ECHELLE STD",
                                               ".PLOT FORMAT  STD"};

std::string TitleOf(ByteView text) {
  std::string title = V4_EbcdicToAscii(text.first(std::min(text.size(), kCardSize)));
  title.erase(title.find_last_not_of(' ') + 1);
  return title;
}

class Deck {
 public:
  explicit Deck(ByteView file) : in_(file, ByteOrder::kBig) {}

  std::size_t Position() const { return in_.Position(); }
  bool AtEnd() const { return in_.AtEnd(); }
  bool AtEndCard() const { return FirstWord() == kEndCardMark; }

  // Empty if the file is cut.
  ByteView HeaderBlock() {
    return in_.Remaining() < kHeaderBlockSize ? ByteView() : in_.Raw(kHeaderBlockSize);
  }

  bool SkipRecord(int shortest = 0) {
    const std::optional<std::int32_t> length = FirstWord();
    if (!length || *length < shortest) return false;
    return Skip(kCardSize + WholeCards(static_cast<std::size_t>(*length)));
  }

  bool SkipEndCard() { return AtEndCard() && Skip(kCardSize); }

 private:
  std::optional<std::int32_t> FirstWord() const {
    if (in_.Remaining() < kCardSize) return std::nullopt;
    return ByteCursor(in_).I32();
  }

  bool Skip(std::size_t size) {
    if (size > in_.Remaining()) return false;
    in_.Skip(size);
    return true;
  }

  ByteCursor in_;
};

}  // namespace

Code V4_ReadFormat(ByteView block, Format& format) {
  if (block.empty()) return Code::kFileCut;
  const std::string mark = V4_EbcdicToAscii(block.subspan(kDataMarkOffset, kIeeeMark.size()));
  if (mark != kIeeeMark && mark != kMainframeMark) return Code::kUnknownDataMark;
  const auto* known =
      std::ranges::find(kIeeeFormatBytes, block[kFormatByteOffset], &FormatByte::byte);
  format = mark == kMainframeMark                ? Format::kMainframe
           : known == std::end(kIeeeFormatBytes) ? Format::kIbm850
                                                 : static_cast<Format>(known->format);
  return Code::kOk;
}

namespace {

// The header block's code, or that of the first record that is missing.
Code CheckRecords(ByteView file, std::initializer_list<Code> missing) {
  Deck deck(file);
  Format format;
  if (const Code code = V4_ReadFormat(deck.HeaderBlock(), format); code != Code::kOk) return code;
  for (const Code code : missing)
    if (!deck.SkipRecord(1)) return code;
  return Code::kOk;
}

Code ReadEntries(Deck& deck, ExportDirectory& directory) {
  while (directory.end = deck.Position(), !deck.AtEnd() && !deck.AtEndCard()) {
    const ByteView block = deck.HeaderBlock();
    if (block.empty()) return Code::kFileCut;
    ExportEntry entry{TitleOf(block), !IsProjectTable(TitleOf(block)), deck.Position()};
    for (int records = 0; entry.isModel ? records < 3 : !deck.AtEndCard(); ++records)
      if (!deck.SkipRecord()) return Code::kFileCut;
    if (!deck.SkipEndCard()) return Code::kEntryUnfinished;
    entry.size = deck.Position() - entry.position;
    directory.entries.push_back(std::move(entry));
  }
  const bool hasModel = std::ranges::any_of(directory.entries, &ExportEntry::isModel);
  return hasModel ? Code::kOk : Code::kExportWithoutModel;
}

}  // namespace

bool IsProjectTable(std::string_view title) {
  constexpr std::size_t kNameSize = 20;
  std::string_view name = title.substr(0, kNameSize);
  name = name.substr(0, name.find_last_not_of(' ') + 1);
  return std::ranges::count(kProjectTables, name) > 0 || title.find("P.P.TABL") != title.npos;
}

Code V4_CheckFileStructure(ByteView file) {
  const Code code = CheckRecords(file, {Code::kNoFirstRecord, Code::kNoSecondRecord,
                                        Code::kNoThirdRecord, Code::kNoFourthRecord});
  return code == Code::kFileCut || code == Code::kUnknownDataMark ? Code::kNoFirstRecord : code;
}

Code V4_CheckModelFile(ByteView file) {
  if (V4_CheckFileStructure(file) == Code::kOk) return Code::kFourRecords;
  return CheckRecords(file, {Code::kNoHeaderRecord, Code::kNoDataRecord, Code::kNoIndexRecord});
}

Code V4_CheckModelFile(const os::Path& path) {
  Bytes file;
  return os::ReadFile(path, file) ? Code::kModelMissing : V4_CheckModelFile(file);
}

Code V4_ReadModelTitle(const os::Path& path, std::string& title) {
  Bytes block;
  if (os::ReadFile(path, block, kHeaderBlockSize)) return Code::kTitleNotOpened;
  if (block.size() < kHeaderBlockSize) return Code::kTitleCut;
  title = TitleOf(block);
  return Code::kOk;
}

std::vector<std::string> ExportDirectory::V4_GetExportModelTitles() const {
  std::vector<std::string> titles;
  for (const ExportEntry& entry : entries)
    if (entry.isModel) titles.push_back(entry.title);
  return titles;
}

Code V4_CheckExportFile(ByteView file, ExportDirectory& directory) {
  directory = {};
  if (file.size() < kCardSize) return Code::kFileCut;
  if (!TitleOf(file).starts_with(kExportTitle)) return Code::kNotAnExport;
  Deck deck(file);
  if (const Code code = V4_ReadFormat(deck.HeaderBlock(), directory.format); code != Code::kOk)
    return code;
  if (!deck.SkipRecord()) return Code::kFileCut;
  if (!deck.SkipEndCard()) return Code::kExportHeaderUnfinished;
  return ReadEntries(deck, directory);
}

Code V4_CheckExportFile(const os::Path& path, ExportDirectory& directory) {
  Bytes file;
  return os::ReadFile(path, file) ? Code::kExportMissing : V4_CheckExportFile(file, directory);
}

Code V4_OpenExportFile(ByteView file, ExportDirectory& directory) {
  const Code code = V4_CheckExportFile(file, directory);
  if (code != Code::kNotAnExport) return code;
  Deck deck(file);
  return ReadEntries(deck, directory);
}

}  // namespace quilmora::v4
