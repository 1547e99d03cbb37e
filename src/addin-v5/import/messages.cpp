// messages.cpp: the texts of the translators' codes, and the three ways a message goes.
#include "addin-v5/import/messages.h"

#include <fmt/format.h>
#include <quilmora/interop.h>

#include <filesystem>

namespace quilmora::addin_v5 {

// Turns the numeric codes of the V5 reader and writer into texts and sends them to the status
// line, a message box or a row of the log. The two Report methods look a code up in its table and
// hand the result to ShowFailure, which picks the wording, and then to ShowError, which picks the
// channels from the flag and IsBatch. ShowStatusMessage is a separate, shorter route, which the
// reader's -6011 also takes. A channel that is not set is passed over.
CodeText ReaderErrorText(int code) {
  switch (code) {
    case -6011:
      return {"Error in reading CATIA V5 file.", true};
    case TVX_EXCEPTION:
      return {"Exception occurred during translation.", true};
    case TVX_EMPTY_PRODUCT:
      return {
          "Input Product file does not contain any referenced component(s) or referenced "
          "file(s) does not exist",
          true};
    case TVX_NOTHING_TO_TRANSLATE:
      return {"None of the selected entities are available/translated.", true};
    case TVX_RELEASE_NOT_SUPPORTED:
      return {
          "Unsupported version. Quilmora supports input CATIA files of Version 5 with "
          "release 6 to release 26.",
          true};
    case TVX_KERNEL_NOT_STARTED:
      return {"Cannot start Parasolid session.", true};
    case TVX_NO_SCHEMA_FOLDER:
      return {"Schema folder does not exist in the installation path.", true};
    case TVX_NO_MESSAGE_CATALOGUE:
      return {"Error message text file Ambrisk.txt does not exist in the installation path.", true};
    case TVX_OUTPUT_NOT_WRITTEN:
      return {"Unable to create output file", true};
    case TVX_BAD_OUTPUT_PATH:
      return {
          "Output file not specified or does not have write permission or file name "
          "contains invalid characters.",
          true};
    // With the flag off, the text stays on the status line; outside a batch it also gets a box,
    // but no log row.
    case TVX_INPUT_NOT_SUPPORTED:
      return {"Invalid CATIA V5 file/Failed in reading CATIA V5 entity attributes.", false};
    case TVX_INPUT_NOT_READABLE:
      return {"Input file does not have read permission.", true};
    case TVX_INPUT_NOT_FOUND:
      return {"Input file does not exist.", true};
    default:
      // A failure without a text of its own must still be told.
      return {fmt::format("Translation failed (error {}).", code), true, false};
  }
}

WriterError WriterErrorText(int code, WriterOutputKind kind) {
  // Covers the common case: by the defaults of WriterError the message is shown and the output
  // file is left alone.
  const auto plain = [](std::string text, bool flag) {
    return WriterError{.message = {std::move(text), flag}};
  };
  switch (code) {
    case TVX_EXCEPTION:
      return plain("Exception occurred during translation.", true);
    case -3019:
      return plain("Failed to load translation component.", true);
    // A part gets a flagged message and a product an unflagged one, while for other output nothing
    // is shown. The output is deleted in all three cases.
    case TVX_NOTHING_TO_TRANSLATE:
      return WriterError{
          .message = {"None of the selected entities that are supported are available in input "
                      "file.",
                      kind == WriterOutputKind::kPart},
          .shown = kind != WriterOutputKind::kOther,
          .deletesOutput = true};
    case TVX_RELEASE_NOT_SUPPORTED:
      return plain("Unsupported version.", true);
    case TVX_KERNEL_NOT_STARTED:
      return plain("Cannot start Parasolid session.", true);
    case TVX_DOCUMENT_NOT_WRITTEN:
      return plain("Cannot start CATIA V5 write session.", true);
    case TVX_NO_SCHEMA_FOLDER:
      return plain("Schema folder does not exist in the installation path.", false);
    case TVX_NO_MESSAGE_CATALOGUE:
      return plain("Error message text file Ostrello.txt does not exist in the installation path.",
                   false);
    case TVX_BAD_OUTPUT_PATH:
      return plain("Invalid output CATIA V5 file.", false);
    case TVX_INPUT_NOT_SUPPORTED:
      return plain("Invalid input parasolid file.", false);
    case TVX_INPUT_NOT_READABLE:
      return plain("Input file does not have read permission.", false);
    case TVX_INPUT_NOT_FOUND:
      return plain("Input file does not exist.", false);
    // Here and in the default, ownText is false, so a reason from the translator replaces the text
    // on screen. This code also deletes the output; an unlisted one leaves the file in place.
    case TVX_FAILED:
      return WriterError{.message = {"Translation Failed.", false, false}, .deletesOutput = true};
    default:
      return WriterError{.message = {"Translation Failed.", false, false}};
  }
}

// The views point at string literals, so they stay valid after the call. An unlisted code, such as
// TVX_RELEASE_NOT_SUPPORTED, gives nullopt instead of a general text, so the caller can tell that
// it has no row.
std::optional<std::string_view> ComponentErrorText(int code) {
  switch (code) {
    case TVX_EXCEPTION:
      return "Exception occurred during translation.";
    case TVX_NOTHING_TO_TRANSLATE:
      return "None of the selected entities that are supported are available in input file.";
    case TVX_KERNEL_NOT_STARTED:
      return "Cannot start Parasolid session.";
    case TVX_DOCUMENT_NOT_WRITTEN:
      return "Cannot start CATIA V5 write session.";
    case TVX_NO_SCHEMA_FOLDER:
      return "Schema folder does not exist in the installation path.";
    case TVX_NO_MESSAGE_CATALOGUE:
      return "Error message text file Ostrello.txt does not exist in the installation path.";
    case TVX_BAD_OUTPUT_PATH:
      return "Invalid output CATIA V5 file.";
    case TVX_INPUT_NOT_SUPPORTED:
      return "Invalid input parasolid file.";
    case TVX_INPUT_NOT_READABLE:
      return "Input file does not have read permissions.";
    case TVX_FAILED:
      return "Translation Failed.";
    default:
      return std::nullopt;
  }
}

void Messages::Status(std::string_view text) const {
  if (channels_.status) channels_.status(text);
}

void Messages::Box(std::string_view text) const {
  if (channels_.prompt) channels_.prompt->Tell(text, channels_.caption, host::MessageIcon::Warning);
}

void Messages::Row(std::string_view text) const {
  // The log is asked for at each row and not kept, so a log opened or closed between two messages
  // is respected. With none open the row is dropped.
  if (CLogFile* log = channels_.log ? channels_.log() : nullptr)
    log->WriteTableRow(text, CLogFile::Align::kLeft, true);
}

// Outside a batch the status line is cleared once the box returns; in a batch the text stays there
// beside its log row.
void Messages::ShowStatusMessage(std::string_view text, bool flag) const {
  Status(text);
  if (!flag) return;
  if (IsBatch()) {
    Row(text);
  } else {
    Box(text);
    Status("");
  }
}

void Messages::ShowErrorMessage(std::string_view text, bool flag) const {
  ShowError(text, text, flag);
}

// With the flag, the log gets a row in either mode, after a box when outside a batch. Without it,
// the text stays on the status line and is followed by a row in a batch or a box outside one,
// never both.
void Messages::ShowError(std::string_view shown, std::string_view logged, bool flag) const {
  if (flag) {
    if (!IsBatch()) Box(shown);
    Status("");
    Row(logged);
  } else {
    Status(shown);
    if (IsBatch())
      Row(logged);
    else
      Box(shown);
  }
}

// The reason alone is shown: a bare "failed" before it, or a code after it, tells a user nothing.
// The log keeps the code's text.
void Messages::ShowFailure(const CodeText& message, std::string_view reason) const {
  // For an unlisted reader code N with the reason "Disk full", the box says "Disk full" and the
  // log row says "Translation failed (error N).".
  ShowError(!message.ownText && !reason.empty() ? reason : message.text, message.text,
            message.flag);
}

void Messages::ReportReaderError(int code, std::string_view reason) const {
  const CodeText message = ReaderErrorText(code);
  // This code is told like a step of the import: outside a batch it gives a box but no log row,
  // and a reason passed with it is not used.
  if (code == -6011)
    ShowStatusMessage(message.text, message.flag);
  else
    ShowFailure(message, reason);
}

void Messages::ReportWriterError(int code, WriterOutputKind kind, const os::Path& output,
                                 std::string_view reason) const {
  const WriterError error = WriterErrorText(code, kind);
  if (error.deletesOutput && !output.empty()) {
    // The overload with an error code does not throw when the file is missing or locked, so the
    // message below still goes out.
    std::error_code ignored;
    std::filesystem::remove(output, ignored);
  }
  if (error.shown) ShowFailure(error.message, reason);
}

}  // namespace quilmora::addin_v5
