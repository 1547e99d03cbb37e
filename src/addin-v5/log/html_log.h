// html_log.h: the translation log as an HTML page. Each file's section goes into a script array,
// so that a batch page can show one file at a time; the failures are listed at the top.
#pragma once
#include "addin-v5/log/log_renderer.h"

namespace quilmora::addin_v5 {

class HtmlRenderer final : public LogRenderer {
 public:
  explicit HtmlRenderer(LogText& text);

  bool IsHtml() const override { return true; }
  void Reset() override;
  bool WriteHeader(std::string_view title, std::string_view subtitle,
                   std::string_view build) override;
  bool BeginSection(bool batch) override;
  bool EndSection() override;
  bool WriteFileNames(std::string_view input, std::string_view output,
                      std::string_view date) override;
  bool WriteFileInfoItem(LogItem kind, std::string_view text, std::string_view label) override;
  bool WriteOptions(const std::vector<LogOption>& options) override;
  bool WriteTableRow(std::string_view text, LogAlign align, bool bold) override;
  bool AddError(std::string_view identifier, std::string_view message) override;
  bool FlushErrors() override;
  bool AddSummaryRow(std::string_view entity, int available, int translated, int failed) override;
  bool EndSummary() override;
  bool WriteFooter(std::string_view elapsed, std::string_view label) override;
  bool WriteBatchSummary(int taken, int translated, int notStarted, int stopped) override;
  void Finish() override;
  std::string FailureList() const override;

 private:
  // Appends a line of the page's script array: a line feed, tabs, the text and a backslash.
  static void BufferLine(std::string& buffer, int depth, std::string_view text);
  static void BufferLines(std::string& buffer, int depth,
                          std::initializer_list<std::pair<int, std::string_view>> lines);
  // A message for the script array.
  static std::string EscapeText(std::string_view text, bool withBreaks);
  // Closes the buffer's table when it was begun, and moves the buffer onto the page.
  void MoveBuffered(std::string& buffer, bool& tableStarted);
  void MovePendingErrors();
  // The error table, and the summary when it was begun.
  void MoveOpenTables();
  // The head of the page's summary table, before its first row.
  void BufferSummaryHead();
  void WriteSelector();
  void WriteClosingBlock();
  void WriteScript();

  std::string errors_;
  std::string page_;
  std::string summary_;
  int streamDepth_ = 0;
  int bufferDepth_ = 3;
  bool errorTableStarted_ = false;
  bool summaryStarted_ = false;
  bool sectionEnded_ = false;
  bool filesPartWritten_ = false;
  bool batchPage_ = false;
  std::vector<std::string> files_;  // Script texts for the file selector.
};

}  // namespace quilmora::addin_v5
