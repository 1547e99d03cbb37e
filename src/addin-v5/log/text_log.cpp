// text_log.cpp: the translation log as a text file, in columns separated by tabs.
#include <fmt/format.h>

#include "addin-v5/log/log_layout.h"
#include "addin-v5/log/log_renderer.h"
#include "common/text.h"

namespace quilmora::addin_v5 {
namespace {

using namespace log_layout;

// Line breaks as the escapes that a reader of the text log can tell from real ones.
std::string OneLine(std::string_view text) {
  return ReplaceAll(ReplaceAll(std::string(text), "\r", "\\r"), "\n", "\\n");
}

// Error messages don't go into the text as they arrive. AddError gathers them in errors_, and the
// next call that reaches WriteErrorBlock writes them as one block, so that they don't break up an
// option or summary table.
class TextRenderer final : public LogRenderer {
 public:
  using LogRenderer::LogRenderer;

  bool IsHtml() const override { return false; }

  // Pending errors are dropped here, not written; the shared text is cleared by CLogFile::Reset.
  void Reset() override {
    errors_.clear();
    summaryStarted_ = false;
  }

  bool WriteHeader(std::string_view title, std::string_view subtitle,
                   std::string_view build) override {
    text_.Put(kEquals);
    if (!title.empty()) text_.Put(fmt::format("\t\t\t{}\n", title));
    for (const std::string_view line : kTextContact) text_.Put(fmt::format("{}\n", line));
    text_.Put(kEquals);
    for (const std::string_view text : {title, subtitle, build})
      if (!text.empty()) text_.Put(fmt::format("{}\n", text));
    text_.Put(kEquals);
    // Taken after the last rule, so that Close inserts the failure list between the header and the
    // first section. The offset counts the carriage returns that Put has added.
    text_.failuresAt = text_.content.size();
    return true;
  }

  bool BeginSection(bool /*batch*/) override { return true; }
  bool EndSection() override { return true; }

  bool WriteFileNames(std::string_view input, std::string_view output,
                      std::string_view date) override {
    // An empty input keeps the former subject, so later failures are still listed under it.
    if (!input.empty()) text_.subject = input;
    text_.Put(kStars);
    // The blank lines around the names are written only when all three are given.
    const bool all = !input.empty() && !output.empty() && !date.empty();
    // A line break in a file's name would pass for a line of the log.
    const std::string inputName = OneLine(input), outputName = OneLine(output);
    if (!inputName.empty())
      text_.Put(fmt::format("{}\tInput File Name  :  {}\n", all ? "\n" : "", inputName));
    if (!outputName.empty()) text_.Put(fmt::format("\tOutput File Name :  {}\n", outputName));
    if (!date.empty()) text_.Put(fmt::format("\tTranslated On    :  {}\n", date));
    if (all) text_.Put("\n");
    WriteErrorBlock();
    return true;
  }

  bool WriteFileInfoItem(LogItem kind, std::string_view text, std::string_view /*label*/) override {
    const std::string line = OneLine(text);
    switch (kind) {
      case LogItem::kInputFile:
        text_.Put(fmt::format("\tInput File Name  : {}\n", line));
        break;
      case LogItem::kOutputFile:
        text_.Put(fmt::format("\tOutput File Name : {}\n", line));
        break;
      case LogItem::kTranslatedOn:
        text_.Put(fmt::format("\tTranslated On    : {}\n", line));
        break;
      case LogItem::kComponent:
        text_.Put(kStars);
        text_.Put(fmt::format("\tComponent Name    :  {}\n", line));
        WriteErrorBlock();
        break;
    }
    return true;
  }

  bool WriteOptions(const std::vector<LogOption>& options) override {
    text_.Put("\n\t\tOptions\t\t\t\t\tStatus\n");
    text_.Put(kDashes);
    for (const LogOption& option : options) {
      // With tab stops of eight, the value starts at column 56 for names of up to 31 bytes. A name
      // of 6 ends at column 22, its two tabs lead to 32 and three more from Padding to 56; a name
      // of 20 ends at 36 and needs only one more.
      text_.Put(fmt::format("\t\t{}\t\t{}", option.name, Padding(option.name.size())));
      bool first = true;
      for (const std::string_view piece : ValuePieces(option.value)) {
        // Seven tabs are column 56 again, so further pieces line up under the first. An empty
        // value still has one piece, which ends the row.
        text_.Put(fmt::format("{}{}\n", first ? "" : "\t\t\t\t\t\t\t", piece));
        first = false;
      }
    }
    text_.Put(kDashes);
    return true;
  }

  bool WriteTableRow(std::string_view text, LogAlign /*align*/, bool /*bold*/) override {
    text_.Put(fmt::format("{}\n", text));
    return true;
  }

  // Each entry starts with its line feed, which leaves a blank line under the block's heading;
  // WriteErrorBlock ends the last entry. An empty message is skipped and still counts as success.
  bool AddError(std::string_view identifier, std::string_view message) override {
    if (!message.empty()) errors_ += fmt::format("\n{}\t{}", identifier, message);
    return true;
  }

  bool FlushErrors() override {
    text_.Put("\n");
    WriteErrorBlock();
    return true;
  }

  bool AddSummaryRow(std::string_view entity, int available, int translated, int failed) override {
    // The first row opens the table. Pending errors go out before the heading, and the flag stays
    // set until EndSummary so that later rows don't repeat it.
    if (!summaryStarted_) {
      WriteErrorBlock();
      text_.Put(kDashes);
      text_.Put("Entities\t\t\t\tAvailable\tTranslated\tFailed\n");
      text_.Put(kDashes);
      summaryStarted_ = true;
    }
    // A failed count of -1 means that it is worked out here: 12 available and 9 translated give 3.
    text_.Put(fmt::format("{}\t\t{}{}\t\t{}\t\t{}\n", entity, Padding(entity.size()), available,
                          translated, failed == -1 ? available - translated : failed));
    return true;
  }

  bool EndSummary() override {
    text_.Put(kDashes);
    summaryStarted_ = false;
    return true;
  }

  bool WriteFooter(std::string_view elapsed, std::string_view /*label*/) override {
    WriteErrorBlock();
    text_.Put(fmt::format("Translation Completed in {}\n", elapsed));
    text_.Put("\t----------------------End of Translation----------------------\n");
    return true;
  }

  // Only a page has a batch summary.
  bool WriteBatchSummary(int, int, int, int) override { return true; }

  // Catches errors added after the last block, even when no footer was written; with none pending
  // it adds nothing.
  void Finish() override { WriteErrorBlock(); }

  // Close inserts this list straight into the content, past LogText::Put, so the line ends are
  // converted here.
  std::string FailureList() const override {
    const std::vector<std::string>& failures = text_.failures;
    if (failures.empty()) return {};
    std::string list = failures.size() == 1 ? std::string("\t1 failure:\n")
                                            : fmt::format("\t{} failures:\n", failures.size());
    for (const std::string& failure : failures) list += fmt::format("\t{}\n", failure);
    list += kEquals;
    return ReplaceAll(list, "\n", "\r\n");
  }

 private:
  // The messages gathered since the last block, under their own heading.
  void WriteErrorBlock() {
    // With nothing pending no heading is written, so callers need not check first.
    if (errors_.empty()) return;
    text_.Put(kDashes);
    text_.Put("\t\t\t\tError Message\n");
    text_.Put(kDashes);
    text_.Put(errors_);
    text_.Put("\n");
    text_.Put(kDashes);
    // Without this the next block would repeat the same messages.
    errors_.clear();
  }

  std::string errors_;
  bool summaryStarted_ = false;
};

}  // namespace

// The renderer keeps a reference to text, which must outlive it.
std::unique_ptr<LogRenderer> MakeTextRenderer(LogText& text) {
  return std::make_unique<TextRenderer>(text);
}

}  // namespace quilmora::addin_v5
