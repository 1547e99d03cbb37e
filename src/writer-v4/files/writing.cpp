// writing.cpp: frames a model's records in cards.
#include "writer-v4/files/writing.h"

#include "common/text.h"
#include "os/files.h"
#include "writer-v4/files/images.h"
#include "writer-v4/files/reading.h"

namespace quilmora::v4 {
namespace {

// Builds a model file or an export file in memory as a big-endian deck of cards, then writes it
// out. DeckWriter lays down header blocks, start cards and records, and pads each part to a card
// boundary, on which the next part relies. The public functions check the model, title and format
// before anything is written. An export entry goes into a new file behind an export header, or
// behind the entries of an earlier file, whose own format then replaces the one asked for. Save
// and SaveAfter add the end card that closes the file.
constexpr std::uint8_t kFiller = 0x40;

bool IsWritable(Format format) {
  return format == Format::kIbm850 || format == Format::kMainframe || format == Format::kIso8859 ||
         format == Format::kFormat8;
}

class DeckWriter {
 public:
  explicit DeckWriter(Format format) : format_(format) {}

  ByteView View() const { return out_.View(); }

  void V4_WriteEndCard() { V4_WriteStartCard(kEndCardMark); }

  void V4_WriteExportHeader() {
    out_.Raw(V4_AsciiToEbcdic(kExportTitle));
    V4_PadRecord();
    PlatformText(std::string(56, ' ') + "PROJECT         EXPORTED");
    // The line above has 56 + 24 = 80 bytes, and this one 40 + 8 + 4 + 4 + 24 = 80. The filler and
    // the blanks stand where a model's header block has its dates and two integers, so
    // V4_ReadFormat finds the mark at the same offset in both.
    out_.Fill(40, kFiller);
    out_.Fill(8, ' ');
    FormatFields(FormatByteOf(format_), ' ');
    // The two fills below are the body of this record and must come to the length given here, or a
    // reader would miss the end card.
    V4_WriteStartCard(kHeaderBlockSize);
    out_.Fill(40, 0xFF);
    out_.Fill(200);
    V4_WriteEndCard();
  }

  void V4_WriteModelSections(const Model& model, std::string_view title, bool inExport) {
    const ModelImages images = V4_PrepareImages(
        model, format_ == Format::kMainframe ? Platform::kMainframe : Platform::kIeee);
    constexpr std::size_t kEntryOverhead = 2044;
    // Each section is padded to whole cards, and a few more frame them.
    constexpr std::size_t kFramingCards = 16;
    out_.Reserve(images.header.size() + images.data.size() + images.index.size() +
                 kFramingCards * kCardSize);
    HeaderBlock(model, title);
    out_.U32(inExport);
    out_.U32(inExport ? static_cast<std::uint32_t>(images.data.size() + images.index.size() +
                                                   kEntryOverhead)
                      : 0);
    FormatFields(inExport && format_ == Format::kIbm850 ? 0 : FormatByteOf(format_), 0);

    const std::string noMark(kWordSize, '\0');
    // The order is fixed: V4_ReadModelContent takes the third record for the index.
    Record(images.header, "");
    Record(images.data, inExport ? noMark : "TCX-2811");
    Record(images.index, inExport ? noMark : "TCX-1966");
    V4_WriteEndCard();
  }

 private:
  // The entry found is read at once, so any format but kMainframe must be listed in
  // kIeeeFormatBytes. The callers check theirs before they write sections.
  static std::uint8_t FormatByteOf(Format format) {
    if (format == Format::kMainframe) return 0;
    return std::ranges::find(kIeeeFormatBytes, static_cast<int>(format), &FormatByte::format)->byte;
  }

  // Up to the date and time.
  void HeaderBlock(const Model& model, std::string_view title) {
    // Cut to one card, since a longer title would push the mark and the format byte away from
    // their offsets.
    out_.Raw(V4_AsciiToEbcdic(ToUpper(title.substr(0, kCardSize))));
    V4_PadRecord();  // The filler is also the EBCDIC blank.
    PlatformText("CATIA   ");
    out_.Fill(20);
    out_.U32(0x4000);
    out_.U32(7);
    out_.Fill(44);
    const DateTimeText now = V4_DateTimeText(model.created);
    const std::string& date = now.stamp;
    out_.Raw(V4_AsciiToEbcdic(date + now.time + date + now.time + date + date));
  }

  // The end of a header block.
  void FormatFields(std::uint8_t formatByte, std::uint8_t rest) {
    // The mark is EBCDIC even in an "ASCI" file. As a big-endian integer the format byte comes
    // last of four: 5 would be stored as 00 00 00 05.
    out_.Raw(V4_AsciiToEbcdic(format_ == Format::kMainframe ? kMainframeMark : kIeeeMark));
    out_.U32(formatByte);
    out_.Fill(24, rest);
  }

  void PlatformText(std::string_view text) {
    if (format_ != Format::kMainframe) return out_.Text(text);
    out_.Raw(V4_AsciiToEbcdic(text));
  }

  void Record(ByteView bytes, std::string_view mark) {
    // The length takes in the mark but not the padding: 100 bytes with an 8-byte mark give 108. A
    // reader rounds up to whole cards itself.
    V4_WriteStartCard(static_cast<std::int32_t>(bytes.size() + mark.size()));
    out_.Raw(bytes);
    out_.Text(mark);
    V4_PadRecord();
  }

  void V4_WriteStartCard(std::int32_t length) {
    out_.I32(length);
    V4_PadRecord();
  }

  // Measures from the start of the deck, which works because every earlier part was padded as
  // well. A card that is exactly full gets nothing added.
  void V4_PadRecord() { out_.Fill(WholeCards(out_.Size()) - out_.Size(), kFiller); }

  Format format_;
  ByteWriter out_{ByteOrder::kBig};
};

void Save(DeckWriter& deck, const os::Path& path, Code notOpened, Code notWritten) {
  // Follows the end card of the last entry or header; a second one in a row is where ReadEntries
  // stops.
  deck.V4_WriteEndCard();
  Require(!os::CheckWritable(path), notOpened);
  Require(!os::WriteFile(path, deck.View()), notWritten);
}

// The first `kept` bytes of the file that `path` names, then the deck, in its place: the file
// is copied a piece at a time, since its models may be as large as a disk.
void SaveAfter(const os::InputFile& earlier, std::uint64_t kept, DeckWriter& deck,
               const os::Path& path) {
  deck.V4_WriteEndCard();
  Require(!os::CheckWritable(path), Code::kExportNotOpened);
  os::DraftFile draft;
  Require(!draft.Open(path), Code::kExportNotOpened);
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  Bytes piece;
  // `kept` ends before the old file's closing end card, so the new entry takes that card's place.
  // For 2.5 MiB the pieces are 1, 1 and 0.5 MiB; a short read stops the copy.
  for (std::uint64_t at = 0; at < kept; at += piece.size()) {
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, kept - at));
    Require(!earlier.Read(at, length, piece) && piece.size() == length, Code::kExportNotOpened);
    Require(!draft.Write(piece), Code::kExportNotWritten);
  }
  Require(!draft.Write(deck.View()), Code::kExportNotWritten);
  // Comes last, once every piece and the deck have been written without an error.
  Require(!draft.Keep(), Code::kExportNotWritten);
}

// As a reader will list it.
std::string StoredTitle(std::string_view title) {
  std::string stored = V4_EbcdicToAscii(V4_AsciiToEbcdic(ToUpper(title.substr(0, kCardSize))));
  return stored.erase(stored.find_last_not_of(' ') + 1);
}

}  // namespace

void V4_WriteModelFileAs(const Model& model, const os::Path& path, std::string_view title,
                         Format codePage) {
  Require(model.kind == 4, Code::kModelKind);
  Require(codePage == Format::kIbm850 || codePage == Format::kIso8859, Code::kCodePage);
  Require(!Trim(title).empty(), Code::kBadTitle);
  DeckWriter deck(codePage);
  deck.V4_WriteModelSections(model, title, false);
  Save(deck, path, Code::kModelNotOpened, Code::kModelNotWritten);
}

void V4_WriteModelFile(const Model& model, std::string_view title, Format codePage,
                       const os::Path& folder) {
  // A separator would lead out of the folder.
  Require(os::StoredFileName(title) == title && BeforeNul(title) == title, Code::kBadTitle);
  V4_WriteModelFileAs(model, folder / (ToUpper(title) + ".model"), title, codePage);
}

void V4_WriteExportFile(const Model& model, const os::Path& path, std::string_view title,
                        ExportMode mode, Format format) {
  Require(IsWritable(format), Code::kExportFormat);
  // A reader would take a model of such a title for a project table.
  Require(!Trim(title).empty() && !IsProjectTable(StoredTitle(title)), Code::kBadTitle);

  // Only the cards that lead from entry to entry are read of an earlier file.
  os::InputFile old;
  ExportDirectory directory;
  const std::error_code unread = old.Open(path);
  // Any other error counts as an existing file, so it ends in kExportNotOpened below and is not
  // taken for a free path.
  const bool exists = unread != std::errc::no_such_file_or_directory;
  Require(exists || mode != ExportMode::kAppend, Code::kNothingToAppendTo);
  if (exists) {
    Require(!unread, Code::kExportNotOpened);
    // This runs for kReplace too, so a file that is not recognised as an export is never replaced.
    // One without models is accepted.
    const Code state = V4_CheckExportFile(old, directory);
    Require(state == Code::kOk || state == Code::kExportWithoutModel, state);
    Require(mode != ExportMode::kCreate, Code::kExportExists);
  }

  const bool appends = exists && mode != ExportMode::kReplace;
  DeckWriter deck(appends ? directory.format : format);
  if (appends) {
    // Has to precede V4_WriteModelSections, because the earlier file's format may be one that can
    // be read but not written.
    Require(IsWritable(directory.format), Code::kExportFormat);
    Require(!std::ranges::count(directory.V4_GetExportModelTitles(), StoredTitle(title)),
            Code::kTitleInUse);
    deck.V4_WriteModelSections(model, title, true);
    return SaveAfter(old, directory.end, deck, path);
  }
  deck.V4_WriteExportHeader();
  deck.V4_WriteModelSections(model, title, true);
  Save(deck, path, Code::kExportNotOpened, Code::kExportNotWritten);
}

}  // namespace quilmora::v4
