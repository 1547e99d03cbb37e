// translation_log.cpp: what the log's two formats share: its file, the order of its calls, and the
// failures listed at its top.
#include "addin-v5/log/translation_log.h"

#include <fmt/format.h>

#include <algorithm>

#include "addin-v5/log/log_layout.h"
#include "common/text.h"
#include "os/files.h"
#include "translation/output_names.h"

namespace quilmora::addin_v5 {

void LogText::Clear() {
  content.clear();
  failures.clear();
  subject.clear();
  failuresAt = 0;
  open = false;
}

// Callers pass bare line feeds: a text that already had a carriage return before one would end up
// with two.
void LogText::Put(std::string_view text) {
  for (const char c : text) {
    if (c == '\n') content += '\r';
    content += c;
  }
}

// The line feed comes first, so the line stays open and a following Put continues it.
void LogText::Line(int depth, std::string_view text) {
  Put("\n");
  Put(log_layout::Tabs(depth));
  Put(text);
}

void LogText::Lines(int depth, std::initializer_list<std::pair<int, std::string_view>> lines) {
  for (const auto& [offset, text] : lines) Line(depth + offset, text);
}

// The subject is joined in at once, so it must be set before the failure is noted; a later change
// doesn't touch entries already in the list.
void LogText::NoteFailure(std::string_view text) {
  failures.push_back(subject.empty() ? std::string(text) : fmt::format("{}: {}", subject, text));
}

CLogFile::CLogFile() : renderer_(MakeHtmlRenderer(text_)) { Reset(); }

// A log left open is still written. The result of Close is lost here, but writeFailed_ is still
// set, so what it and documents_ point to must outlive the log.
CLogFile::~CLogFile() {
  if (!closed_) Close();
}

// The new renderer starts without the old one's pending errors, while the text written so far
// stays. Choose the format before writing.
void CLogFile::SetFormat(int format) {
  format_ = format;
  renderer_ = IsHtml() ? MakeHtmlRenderer(text_) : MakeTextRenderer(text_);
}

void CLogFile::Reset() {
  text_.Clear();
  closed_ = true;
  renderer_->Reset();
}

// An empty path leaves the current log untouched. Any other path first discards the text held so
// far, so a log worth keeping must be closed before. The new text stays in memory until Close.
bool CLogFile::Open(const os::Path& path) {
  if (path.empty()) return false;
  Reset();
  if (os::CheckWritable(path)) return false;
  path_ = path;
  text_.open = true;
  closed_ = false;
  return true;
}

bool CLogFile::WriteHeader(std::string_view title, std::string_view subtitle,
                           std::string_view build) {
  return renderer_->WriteHeader(title, subtitle, build);
}

bool CLogFile::BeginSection(bool batch) { return renderer_->BeginSection(batch); }

bool CLogFile::EndSection() { return renderer_->EndSection(); }

bool CLogFile::WriteFileNames(std::string_view input, std::string_view output,
                              std::string_view date) {
  return renderer_->WriteFileNames(input, output, date);
}

bool CLogFile::WriteFileInfoItem(Item kind, std::string_view text, std::string_view label) {
  if (!text_.open) return false;
  if (text.empty()) return true;
  // Set before the renderer runs, so that failures from here on are listed under this name. An
  // output name or a date doesn't change it.
  if (kind == Item::kComponent || kind == Item::kInputFile) text_.subject = text;
  return renderer_->WriteFileInfoItem(kind, text, label);
}

bool CLogFile::WriteOptions(const std::vector<Option>& options) {
  return renderer_->WriteOptions(options);
}

bool CLogFile::WriteTableRow(std::string_view text, Align align, bool bold) {
  return renderer_->WriteTableRow(text, align, bold);
}

// The list at the top gets the trimmed text, while the row in the body keeps its indentation.
bool CLogFile::AddFailure(std::string_view text) {
  text_.NoteFailure(Trim(text));
  return WriteTableRow(text, Align::kLeft, true);
}

// The message is kept twice: in the failures for the top of the log, and with the renderer for its
// place in the body.
bool CLogFile::AddError(std::string_view identifier, std::string_view message) {
  if (!message.empty()) text_.NoteFailure(message);
  return renderer_->AddError(identifier, message);
}

bool CLogFile::FlushErrors() { return renderer_->FlushErrors(); }

bool CLogFile::AddSummaryRow(std::string_view entity, int available, int translated, int failed) {
  return renderer_->AddSummaryRow(entity, available, translated, failed);
}

bool CLogFile::EndSummary() { return renderer_->EndSummary(); }

bool CLogFile::WriteFooter(std::string_view elapsed, std::string_view label) {
  return renderer_->WriteFooter(elapsed, label);
}

bool CLogFile::WriteBatchSummary(int taken, int translated, int notStarted, int stopped) {
  return renderer_->WriteBatchSummary(taken, translated, notStarted, stopped);
}

bool CLogFile::Close() {
  if (!text_.open) return false;
  // Finish must run before the list is inserted, as it may still append pending errors. Appending
  // doesn't move failuresAt, which lies further up.
  renderer_->Finish();
  std::string& content = text_.content;
  // Without a header the offset is 0 and the list opens the file. The min keeps insert from
  // throwing on an offset past the end.
  content.insert(std::min(text_.failuresAt, content.size()), renderer_->FailureList());
  const bool isRead = documents_ && translation::IsOneOf(path_, *documents_);
  // A path found among documents_ is not written over; the call then fails as if the file were in
  // the way.
  const std::error_code error = isRead ? std::make_error_code(std::errc::file_exists)
                                       : os::WriteFile(path_, AsBytes(content));
  text_.open = false;
  // Set even when the write failed, so the destructor doesn't try again; a second Close returns
  // false.
  closed_ = true;
  content.clear();
  // The flag is only ever raised here, so a later success doesn't hide an earlier failure.
  if (error && writeFailed_) *writeFailed_ = true;
  return !error;
}

}  // namespace quilmora::addin_v5
