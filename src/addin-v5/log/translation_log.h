// translation_log.h: the log of a translation run, as an HTML page or a text file.
//
// Callers choose the order of the sections; the log owns what both formats share, its renderer
// the layout and the escaping of every text. Every failure is also listed at its top, so that none
// hides behind a page's file selector. Texts are UTF-8; an empty text stands for an absent one. The
// log is built in memory and written whole when it closes, so it is whole or as it was.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "addin-v5/log/log_renderer.h"
#include "os/paths.h"

namespace quilmora::addin_v5 {

class CLogFile {
 public:
  static constexpr int kText = 0;
  static constexpr int kHtml = 1;

  using Item = LogItem;
  using Align = LogAlign;
  using Option = LogOption;

  CLogFile();
  CLogFile(const CLogFile&) = delete;
  CLogFile& operator=(const CLogFile&) = delete;
  // An HTML page that was not closed is finished.
  ~CLogFile();

  // kHtml, or any other value for text; before the log is opened.
  void SetFormat(int format);
  int GetFormat() const { return format_; }
  bool IsHtml() const { return format_ == kHtml; }
  bool IsOpen() const { return text_.open; }

  // Starts a new, empty log. False when its file could not be written.
  bool Open(const os::Path& path);
  // Where the log records that its file could not be written; it outlives the log.
  void ReportWriteFailureTo(bool* failed) { writeFailed_ = failed; }
  // The documents that the run read, which the log never replaces: a failure to write instead.
  // The list outlives the log, and may grow while it is open.
  void NeverReplace(const std::vector<os::Path>* documents) { documents_ = documents; }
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
  // HTML only: refused for fewer than two files or a count out of range. `taken` counts every
  // file of the batch; those `notStarted` (a cancelled batch) did not fail.
  bool WriteBatchSummary(int taken, int translated, int notStarted = 0, int stopped = 0);
  // Writes the file. False, and the file as it was, if it cannot be written whole.
  bool Close();

  // A name made safe for a page cell, broken into lines of `width` characters. `inScript`: the
  // cell lies in the page's script array.
  static std::string PrepareText(std::string_view text, std::size_t width, bool inScript) {
    return PrepareCellText(text, width, inScript);
  }

 private:
  void Reset();

  int format_ = kHtml;
  os::Path path_;
  LogText text_;
  std::unique_ptr<LogRenderer> renderer_;
  bool* writeFailed_ = nullptr;
  const std::vector<os::Path>* documents_ = nullptr;
  bool closed_ = true;
};

}  // namespace quilmora::addin_v5
