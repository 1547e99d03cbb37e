// reading.cpp: steps over cards and records without trusting a length.
#include "writer-v4/files/reading.h"

#include <algorithm>
#include <optional>

#include "os/files.h"
#include "writer-v4/files/platform.h"

namespace quilmora::v4 {
namespace {

// Recognises model files and export files by walking from one start card to the next, and notes
// the title, position and size of each export entry on the way. A CardSource hides whether the
// bytes lie in memory or in a file; a Deck holds the position in it and moves on only past blocks
// and records that lie wholly inside. The checks step over a header block and then the records
// behind it, and turn the first step that fails into a Code. V4_ReadModelContent does without a
// Deck and works on bytes that begin at a model's first start card.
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

// The title lies within the first card. If it is all blanks, find_last_not_of gives npos, and npos
// + 1 wraps to 0, so the whole string is erased.
std::string TitleOf(ByteView text) {
  std::string title = V4_EbcdicToAscii(text.first(std::min(text.size(), kCardSize)));
  title.erase(title.find_last_not_of(' ') + 1);
  return title;
}

// What a deck is read from: bytes at hand, or a file of which only the cards that a walk stops at
// are read, since an export file may be as large as its models make it.
class CardSource {
 public:
  virtual ~CardSource() = default;
  virtual std::uint64_t Size() const = 0;
  // The bytes at `offset`, which lie within Size(); false if they cannot be read.
  virtual bool Read(std::uint64_t offset, std::size_t length, Bytes& bytes) const = 0;
};

class ViewSource final : public CardSource {
 public:
  explicit ViewSource(ByteView bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  bool Read(std::uint64_t offset, std::size_t length, Bytes& bytes) const override {
    const ByteView part = bytes_.subspan(offset, length);
    bytes.assign(part.begin(), part.end());
    return true;
  }

 private:
  ByteView bytes_;
};

class FileSource final : public CardSource {
 public:
  explicit FileSource(const os::InputFile& file) : file_(file) {}
  std::uint64_t Size() const override { return file_.GetSize(); }
  // A short read counts as a failure too, so after true all `length` bytes can be used.
  bool Read(std::uint64_t offset, std::size_t length, Bytes& bytes) const override {
    return !file_.Read(offset, length, bytes) && bytes.size() == length;
  }

 private:
  const os::InputFile& file_;
};

// Each move is checked against Remaining() first, so position_ never passes Size() and Remaining()
// can subtract without wrapping. The source is held by reference and must outlive the deck.
class Deck {
 public:
  explicit Deck(const CardSource& source) : source_(source) {}

  std::size_t Position() const { return position_; }
  bool AtEnd() const { return Remaining() == 0; }
  // A card that cannot be read is taken for the end of a cut file.
  bool AtEndCard() const { return FirstWord() == kEndCardMark; }

  // Empty if the file is cut.
  Bytes HeaderBlock() {
    Bytes block;
    if (Remaining() < kHeaderBlockSize || !source_.Read(position_, kHeaderBlockSize, block))
      return {};
    position_ += kHeaderBlockSize;
    return block;
  }

  // The length counts only the bytes in use, while the record fills whole cards: if a card had 80
  // bytes, a length of 100 would move on by 80 + 160 = 240. A length below `shortest` is refused
  // before the cast, which keeps negative ones out. On failure the position stays as it was.
  bool SkipRecord(int shortest = 0) {
    const std::optional<std::int32_t> length = FirstWord();
    if (!length || *length < shortest) return false;
    return Skip(kCardSize + WholeCards(static_cast<std::size_t>(*length)));
  }

  bool SkipEndCard() { return AtEndCard() && Skip(kCardSize); }

 private:
  std::uint64_t Remaining() const { return source_.Size() - position_; }

  // Looks ahead without moving, so AtEndCard can test a card that SkipRecord then steps over. It
  // wants a whole card to be left, though it reads only four bytes.
  std::optional<std::int32_t> FirstWord() const {
    Bytes word;
    if (Remaining() < kCardSize || !source_.Read(position_, sizeof(std::int32_t), word))
      return std::nullopt;
    return ByteCursor(word, ByteOrder::kBig).I32();
  }

  bool Skip(std::size_t size) {
    if (size > Remaining()) return false;
    position_ += size;
    return true;
  }

  const CardSource& source_;
  std::size_t position_ = 0;
};

}  // namespace

// The mark is EBCDIC in both kinds of file, so it is decoded before it is compared. For "ASCI" the
// format byte is looked up in kIeeeFormatBytes, and a byte not listed there counts as kIbm850;
// "DATA" means kMainframe whatever the byte. `format` is set only on success.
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
Code CheckRecords(const CardSource& file, std::initializer_list<Code> missing) {
  Deck deck(file);
  Format format;
  if (const Code code = V4_ReadFormat(deck.HeaderBlock(), format); code != Code::kOk) return code;
  // The codes stand in record order, so the first step that fails picks its own code. A length
  // below 1 does not count as a record here.
  for (const Code code : missing)
    if (!deck.SkipRecord(1)) return code;
  return Code::kOk;
}

Code ReadEntries(Deck& deck, ExportDirectory& directory) {
  // `end` is set before each test. When the loop stops it marks the closing end card or the end of
  // the file, and after an error the start of the entry that failed. V4_WriteExportFile appends at
  // this position.
  while (directory.end = deck.Position(), !deck.AtEnd() && !deck.AtEndCard()) {
    const Bytes block = deck.HeaderBlock();
    if (block.empty()) return Code::kFileCut;
    ExportEntry entry{TitleOf(block), !IsProjectTable(TitleOf(block)), deck.Position()};
    // A model has exactly three records, while a table runs on to its end card. In a cut table no
    // end card comes, and SkipRecord fails instead, which ends the loop.
    for (int records = 0; entry.isModel ? records < 3 : !deck.AtEndCard(); ++records)
      if (!deck.SkipRecord()) return Code::kFileCut;
    if (!deck.SkipEndCard()) return Code::kEntryUnfinished;
    // Counted from behind the header block and including the end card, so the slice begins with a
    // start card, as V4_ReadModelContent needs.
    entry.size = deck.Position() - entry.position;
    directory.entries.push_back(std::move(entry));
  }
  // The entries stay in the directory even without a model: V4_WriteExportFile accepts
  // kExportWithoutModel and goes on to use them.
  const bool hasModel = std::ranges::any_of(directory.entries, &ExportEntry::isModel);
  return hasModel ? Code::kOk : Code::kExportWithoutModel;
}

}  // namespace

// The first 20 characters, less trailing blanks, must equal a listed name: ".PLOT" is a table,
// ".PLOT 2" is not. "P.P.TABL" counts anywhere in the title, even behind the 20th character. A
// blank title matches nothing and so belongs to a model.
bool IsProjectTable(std::string_view title) {
  constexpr std::size_t kNameSize = 20;
  std::string_view name = title.substr(0, kNameSize);
  name = name.substr(0, name.find_last_not_of(' ') + 1);
  return std::ranges::count(kProjectTables, name) > 0 || title.find("P.P.TABL") != title.npos;
}

namespace {

Code CheckFileStructure(const CardSource& file) {
  const Code code = CheckRecords(file, {Code::kNoFirstRecord, Code::kNoSecondRecord,
                                        Code::kNoThirdRecord, Code::kNoFourthRecord});
  return code == Code::kFileCut || code == Code::kUnknownDataMark ? Code::kNoFirstRecord : code;
}

Code CheckModelFile(const CardSource& file) {
  // Four records are tried first, because the walk for three would also succeed on a file that has
  // four.
  if (CheckFileStructure(file) == Code::kOk) return Code::kFourRecords;
  return CheckRecords(file, {Code::kNoHeaderRecord, Code::kNoDataRecord, Code::kNoIndexRecord});
}

Code CheckExportFile(const CardSource& file, ExportDirectory& directory) {
  directory = {};
  Bytes title;
  if (file.Size() < kCardSize || !file.Read(0, kCardSize, title)) return Code::kFileCut;
  // Compared before the header block is parsed, so a file that begins with an entry gives
  // kNotAnExport, the one code on which V4_OpenExportFile goes on.
  if (!TitleOf(title).starts_with(kExportTitle)) return Code::kNotAnExport;
  Deck deck(file);
  if (const Code code = V4_ReadFormat(deck.HeaderBlock(), directory.format); code != Code::kOk)
    return code;
  if (!deck.SkipRecord()) return Code::kFileCut;
  if (!deck.SkipEndCard()) return Code::kExportHeaderUnfinished;
  return ReadEntries(deck, directory);
}

}  // namespace

Code V4_CheckFileStructure(ByteView file) { return CheckFileStructure(ViewSource(file)); }

Code V4_CheckModelFile(ByteView file) { return CheckModelFile(ViewSource(file)); }

Code V4_CheckModelFile(const os::Path& path) {
  os::InputFile file;
  return file.Open(path) ? Code::kModelMissing : CheckModelFile(FileSource(file));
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
  return CheckExportFile(ViewSource(file), directory);
}

Code V4_CheckExportFile(const os::InputFile& file, ExportDirectory& directory) {
  const FileSource source(file);
  return CheckExportFile(source, directory);
}

Code V4_CheckExportFile(const os::Path& path, ExportDirectory& directory) {
  os::InputFile file;
  return file.Open(path) ? Code::kExportMissing : V4_CheckExportFile(file, directory);
}

Code V4_OpenExportFile(ByteView file, ExportDirectory& directory) {
  const Code code = V4_CheckExportFile(file, directory);
  // Other failures stand, so a file with the export title is not tried as bare entries. The new
  // deck starts again at byte 0, where the first entry's header block is expected.
  if (code != Code::kNotAnExport) return code;
  const ViewSource source(file);
  Deck deck(source);
  return ReadEntries(deck, directory);
}

Code V4_ReadModelContent(ByteView records, ModelContent& content) {
  content = {};
  std::size_t position = 0;
  ByteView index;
  for (int record = 0; record < 3; ++record) {
    if (records.size() - position < kCardSize) return Code::kNoIndexRecord;
    const std::int32_t length = ByteCursor(records.subspan(position, 4), ByteOrder::kBig).I32();
    // The test above leaves at least one card, so the subtraction cannot wrap, and the length is
    // compared with what is left, not added to the position first.
    if (length <= 0 ||
        WholeCards(static_cast<std::size_t>(length)) > records.size() - position - kCardSize)
      return Code::kNoIndexRecord;
    index = records.subspan(position + kCardSize, static_cast<std::size_t>(length));
    position += kCardSize + WholeCards(static_cast<std::size_t>(length));
  }
  // Each entry: its length in words, 191, the type word (type in the high byte), two reserved
  // words, the layer. The entries end at a zero length or at the record's closing word.
  constexpr std::size_t kEntryHeader = 40, kWord = 8;
  // An entry's length may carry `at` past the end, so `at` is compared with the size before the
  // subtraction. An 8-byte closing word is too short to be taken for a 40-byte entry header.
  for (std::size_t at = 0; at <= index.size() && index.size() - at >= kEntryHeader;) {
    ByteCursor entry(index.subspan(at, kEntryHeader), ByteOrder::kBig);
    const std::uint16_t words = entry.U16();
    entry.U16();
    const std::uint16_t typeWord = entry.U16();
    // Fewer than 5 words cannot hold the header, and a length of zero would leave `at` in place
    // for ever.
    if (words * kWord < kEntryHeader) break;
    // A type word of 0x1903 gives type 25. One of 0x3000 gives 48, which has no flag and is passed
    // over, though its layer is still marked.
    const std::size_t type = typeWord >> 8;
    if (type < content.types.size()) content.types[type] = true;
    content.layers[index[at + 10]] = true;
    at += words * kWord;
  }
  return Code::kOk;
}

}  // namespace quilmora::v4
