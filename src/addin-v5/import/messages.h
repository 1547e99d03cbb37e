// messages.h: how a translation tells the user what happened: the status line, a message box
// outside a batch, and a row of the log.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "addin-v5/log/translation_log.h"
#include "addin-v5/shell/corvantis_app.h"
#include "host/runs.h"

namespace quilmora::addin_v5 {

// The text of a status code, and whether it is shown as a message (set) or only as status.
struct CodeText {
  std::string text;
  bool flag = true;
  // False for a code without a text of its own, whose text only says that the run failed.
  bool ownText = true;
};

// The text of a code of the V5 reader; codes without one of their own get a general text.
CodeText ReaderErrorText(int code);

enum class WriterOutputKind { kOther = 0, kPart = 1, kProduct = 2 };
struct WriterError {
  CodeText message;
  bool shown = true;
  // The output is incomplete and must go.
  bool deletesOutput = false;
};
// The text of a code of the V5 writer, for an output of this kind.
WriterError WriterErrorText(int code, WriterOutputKind kind);
// The log row of a code of the V5 writer for one component of an exported assembly; none for a
// code that has no row of its own there.
std::optional<std::string_view> ComponentErrorText(int code);

class Messages {
 public:
  struct Channels {
    host::Prompt* prompt = nullptr;
    std::string_view caption = kImportCaption;
    // The status line; an empty text clears it.
    std::function<void(std::string_view)> status;
    // The current log; null when none is open.
    std::function<CLogFile*()> log;
    std::function<bool()> isBatch;
  };

  explicit Messages(Channels channels) : channels_(std::move(channels)) {}

  // A step of the import: with the flag, a box outside a batch or a log row in one.
  void ShowStatusMessage(std::string_view text, bool flag) const;
  // The text of a status code.
  void ShowErrorMessage(std::string_view text, bool flag) const;
  // `reason`, when the translator gave one, stands in for the text of a code without its own.
  void ReportReaderError(int code, std::string_view reason = {}) const;
  // Deletes the output where the code says that it is incomplete.
  void ReportWriterError(int code, WriterOutputKind kind, const os::Path& output,
                         std::string_view reason = {}) const;

 private:
  void Status(std::string_view text) const;
  void Box(std::string_view text) const;
  void Row(std::string_view text) const;
  void ShowError(std::string_view shown, std::string_view logged, bool flag) const;
  void ShowFailure(const CodeText& message, std::string_view reason) const;
  bool IsBatch() const { return channels_.isBatch && channels_.isBatch(); }

  Channels channels_;
};

}  // namespace quilmora::addin_v5
