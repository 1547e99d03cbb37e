// log_renderer.h: what the translation log asks of a format. The log keeps the order of the calls
// and what both formats share; each renderer lays its own format out, so that a change to the page
// does not touch the text file.
#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quilmora::addin_v5 {

// What a file item names.
enum class LogItem { kInputFile = 1, kOutputFile = 2, kTranslatedOn = 3, kComponent = 4 };
// The alignment of a table row.
enum class LogAlign { kLeft = 0, kCenter = 1, kRight = 2 };

struct LogOption {
  std::string name;
  std::string value;
};

// The text of the file so far, and the failures that go at its top.
struct LogText {
  std::string content;
  // Where the failure list goes: after the header.
  std::size_t failuresAt = 0;
  std::string subject;  // The file or component whose section is being written.
  std::vector<std::string> failures;
  bool open = false;

  void Clear();
  // The stored file has Windows line ends, as every reader of these logs expects.
  void Put(std::string_view text);
  // Writes a line feed, `depth` tabs and the text.
  void Line(int depth, std::string_view text);
  // Lines at `depth` plus each one's offset.
  void Lines(int depth, std::initializer_list<std::pair<int, std::string_view>> lines);
  void NoteFailure(std::string_view text);
};

// One format of the log. The calls are those of CLogFile, which has already done what both
// formats share; each returns what CLogFile returns.
class LogRenderer {
 public:
  explicit LogRenderer(LogText& text) : text_(text) {}
  virtual ~LogRenderer() = default;
  LogRenderer(const LogRenderer&) = delete;
  LogRenderer& operator=(const LogRenderer&) = delete;

  virtual bool IsHtml() const = 0;
  // Forgets everything of a log before, as a new log starts.
  virtual void Reset() = 0;
  virtual bool WriteHeader(std::string_view title, std::string_view subtitle,
                           std::string_view build) = 0;
  virtual bool BeginSection(bool batch) = 0;
  virtual bool EndSection() = 0;
  virtual bool WriteFileNames(std::string_view input, std::string_view output,
                              std::string_view date) = 0;
  // The text is not empty.
  virtual bool WriteFileInfoItem(LogItem kind, std::string_view text, std::string_view label) = 0;
  virtual bool WriteOptions(const std::vector<LogOption>& options) = 0;
  virtual bool WriteTableRow(std::string_view text, LogAlign align, bool bold) = 0;
  virtual bool AddError(std::string_view identifier, std::string_view message) = 0;
  virtual bool FlushErrors() = 0;
  virtual bool AddSummaryRow(std::string_view entity, int available, int translated,
                             int failed) = 0;
  virtual bool EndSummary() = 0;
  virtual bool WriteFooter(std::string_view elapsed, std::string_view label) = 0;
  virtual bool WriteBatchSummary(int taken, int translated, int notStarted, int stopped) = 0;
  // Ends the file's text, before the failure list goes in and it is written.
  virtual void Finish() = 0;
  // The list of every failure, for the top of the log; empty when there is none.
  virtual std::string FailureList() const = 0;

 protected:
  LogText& text_;
};

std::unique_ptr<LogRenderer> MakeHtmlRenderer(LogText& text);
std::unique_ptr<LogRenderer> MakeTextRenderer(LogText& text);

// A name made safe for a page cell, broken into lines of `width` characters. `inScript`: the
// cell lies in the page's script array.
std::string PrepareCellText(std::string_view text, std::size_t width, bool inScript);

}  // namespace quilmora::addin_v5
