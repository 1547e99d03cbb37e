// translation_log.h: the log of a translation run, as an HTML page or a text file.
//
// Callers choose the order of the sections; the log owns their layout and the escaping of every
// text. A page keeps each file's section in a script array, so that a batch page can show one file
// at a time; every failure is also listed at its top, so that none hides behind the file selector.
// Texts are UTF-8; an empty text stands for an absent one. The log is built in memory and written
// whole when it closes, so it is whole or as it was.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "os/paths.h"

namespace quilmora::addin_v5 {

class CLogFile {
 public:
  static constexpr int kText = 0;
  static constexpr int kHtml = 1;

  // What a file item names.
  enum class Item { kInputFile = 1, kOutputFile = 2, kTranslatedOn = 3, kComponent = 4 };
  // The alignment of a table row.
  enum class Align { kLeft = 0, kCenter = 1, kRight = 2 };

  struct Option {
    std::string name;
    std::string value;
  };

  CLogFile();
  CLogFile(const CLogFile&) = delete;
  CLogFile& operator=(const CLogFile&) = delete;
  // An HTML page that was not closed is finished.
  ~CLogFile();

  // kHtml, or any other value for text.
  void SetFormat(int format) { format_ = format; }
  int GetFormat() const { return format_; }
  bool IsHtml() const { return format_ == kHtml; }
  bool IsOpen() const { return open_; }

  // Starts a new, empty log. False when its file could not be written.
  bool Open(const os::Path& path);
  // Where the log records that its file could not be written; it outlives the log.
  void ReportWriteFailureTo(bool* failed) { writeFailed_ = failed; }
  bool WriteHeader(std::string_view title, std::string_view subtitle, std::string_view build);
  // A batch section adds the file selector to the page, once.
  bool BeginSection(bool batch);
  bool WriteFileNames(std::string_view input, std::string_view output, std::string_view date);
  bool WriteFileInfoItem(Item kind, std::string_view text, std::string_view label = {});
  bool WriteOptions(const std::vector<Option>& options);
  bool WriteTableRow(std::string_view text, Align align, bool bold);
  // A row that says what failed; it is also listed at the top of the log.
  bool AddFailure(std::string_view text);
  bool AddError(std::string_view identifier, std::string_view message);
  bool FlushErrors();
  // A failed count of -1 means available less translated.
  bool AddSummaryRow(std::string_view entity, int available, int translated, int failed);
  bool EndSummary();
  bool EndSection();
  bool WriteFooter(std::string_view elapsed, std::string_view label = {});
  // HTML only: refused for fewer than two files or a count out of range.
  bool WriteBatchSummary(int taken, int translated);
  // Writes the file. False, and the file as it was, if it cannot be written whole.
  bool Close();

  // A name made safe for a page cell, broken into lines of `width` characters. `inScript`: the
  // cell lies in the page's script array.
  static std::string PrepareText(std::string_view text, std::size_t width, bool inScript);

 private:
  void Reset();
  // Writes a line feed, `depth` tabs and the text straight to the file.
  void FileLine(int depth, std::string_view text);
  // Lines at `depth` plus each one's offset.
  void FileLines(int depth, std::initializer_list<std::pair<int, std::string_view>> lines);
  void Put(std::string_view text);
  // Appends a line of the page's script array: a line feed, tabs, the text and a backslash.
  void BufferLine(std::string& buffer, int depth, std::string_view text);
  void BufferLines(std::string& buffer, int depth,
                   std::initializer_list<std::pair<int, std::string_view>> lines);
  // A message for the script array.
  std::string EscapeText(std::string_view text, bool withBreaks) const;
  void MovePendingErrors();
  void WriteErrorBlock();
  // The head of the page's summary table, before its first row.
  void BufferSummaryHead();
  void WriteSelector();
  void WriteClosingBlock();
  void WriteScript();
  void NoteFailure(std::string_view text);
  // The list of every failure, for the top of the log.
  std::string FailureList() const;

  int format_ = kHtml;
  os::Path path_;
  std::string content_;
  // Where the failure list goes: after the header.
  std::size_t failuresAt_ = 0;
  std::string subject_;  // The file or component whose section is being written.
  std::vector<std::string> failures_;
  bool* writeFailed_ = nullptr;
  std::string errors_;
  std::string page_;
  std::string summary_;
  int streamDepth_ = 0;
  int bufferDepth_ = 3;
  bool errorTableStarted_ = false;
  bool summaryStarted_ = false;
  bool open_ = false;
  bool closed_ = true;
  bool sectionEnded_ = false;
  bool filesPartWritten_ = false;
  bool batchPage_ = false;
  std::vector<std::string> files_;  // Script texts for the file selector.
};

}  // namespace quilmora::addin_v5
