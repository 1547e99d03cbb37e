// xml_journal.cpp: the journal's file, the frame of its records and the form of its values.
#include "writer-v5/support/xml_journal.h"

#include <fmt/core.h>

#include <cstdio>

#include "os/paths.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

// Writes a document's journal. File owns the stream and puts the XML header and root tag in when
// it opens and the closing tag when it closes, XmlText builds the escaped values, and XmlJournal
// frames each finished record as a numbered element. Records are dropped until OpenXmlJournal has
// succeeded. Copies of a journal share one File, which ends when one of them closes it or the last
// lets it go.
constexpr bool IsLetter(char c) { return ('A' <= c && c <= 'Z') || ('a' <= c && c <= 'z'); }

// A file's name, made into one that XML allows for an element.
std::string RootName(const os::Path& path) {
  std::string name = path.filename().string();
  for (char& c : name)
    if (!IsLetter(c) && !('0' <= c && c <= '9') && c != '.' && c != '-') c = '_';
  // An XML name cannot begin with a digit, dot or hyphen, so "12.xml" becomes "_12.xml".
  return !name.empty() && IsLetter(name.front()) ? name : '_' + name;
}

}  // namespace

XmlText& XmlText::Open(std::string_view tag) { return Markup("<").Markup(tag).Markup(">"); }
XmlText& XmlText::Close(std::string_view tag) { return Markup("</").Markup(tag).Markup(">"); }

XmlText& XmlText::Markup(std::string_view markup) {
  text_ += markup;
  return *this;
}

void XmlText::Append(int value) { text_ += std::to_string(value); }
void XmlText::Append(std::size_t value) { text_ += std::to_string(value); }
void XmlText::Append(double value) { text_ += fmt::format("{:.16f}", value); }
void XmlText::Append(float value) { text_ += fmt::format("{:f}", value); }
void XmlText::Append(Vec2 value) { List(value.x, value.y); }
void XmlText::Append(Interval value) { List(value.low, value.high); }
void XmlText::Append(const Vec3& value) { List(value.x, value.y, value.z); }
void XmlText::Append(const QNRColor& value) { List(value.red, value.green, value.blue); }
// These elements were escaped when they were built; a second pass would turn their tags into text.
void XmlText::Append(const XmlText& elements) { text_ += elements.text_; }

// The cast matters where char is signed: without it, bytes from 0x80 up would count as control
// characters and be blanked.
void XmlText::Append(std::string_view text) {
  for (const char c : text) {
    // XML cannot hold the other control characters, even escaped.
    const bool isForbidden =
        static_cast<unsigned char>(c) < ' ' && c != '\t' && c != '\n' && c != '\r';
    switch (c) {
      case '&':
        text_ += "&amp;";
        break;
      case '<':
        text_ += "&lt;";
        break;
      case '>':
        text_ += "&gt;";
        break;
      default:
        text_ += isForbidden ? ' ' : c;
    }
  }
}

class XmlJournal::File {
 public:
  File(os::Path path, std::string root)
      : path_(std::move(path)), root_(std::move(root)), stream_(std::fopen(path_.c_str(), "wb")) {
    // Does nothing if fopen failed, so the constructor still completes and IsOpen tells the
    // outcome.
    Write(
        fmt::format("<?xml version=\"1.0\" "
                    "encoding=\"ISO-8859-1\"?>\n<{}><PLENTAWXVersion>{}</PLENTAWXVersion>",
                    root_, ApiVersion()));
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { Close(); }

  bool IsOpen() const { return stream_ != nullptr; }
  const os::Path& GetPath() const { return path_; }

  void Write(std::string_view text) {
    if (IsOpen()) std::fwrite(text.data(), 1, text.size(), stream_);
  }

  void Close() {
    if (!IsOpen()) return;
    std::fprintf(stream_, "</%s>", root_.c_str());
    std::fclose(stream_);
    // Keeps the destructor from closing twice, and shows every copy sharing this File that it has
    // ended.
    stream_ = nullptr;
  }

 private:
  // Must stay declared before stream_, whose initialiser opens path_.
  os::Path path_;
  std::string root_;
  std::FILE* stream_;
};

bool XmlJournal::IsOpen() const { return file_ && file_->IsOpen(); }

std::string XmlJournal::GetPath() const { return IsOpen() ? file_->GetPath().string() : ""; }

int XmlJournal::OpenXmlJournal(std::optional<std::string_view> journalPath,
                               std::string_view documentPath) {
  if (journalPath && journalPath->empty())
    return documentPath.empty() ? status::kJournalHasNoName : status::kJournalNotWritable;
  if (!journalPath && documentPath.empty()) return status::kBadPath;

  const os::Path namesake = journalPath.value_or(documentPath);
  // With no journal path, "Part1.CATPart" gives the file "Part1.xml", while the root element is
  // still named Part1.CATPart.
  const os::Path path = journalPath ? namesake : os::Path(namesake).replace_extension(".xml");
  // Opening the same path again would truncate the records already written.
  if (IsOpen() && file_->GetPath() == path) return status::kOk;

  auto file = std::make_shared<File>(path, RootName(namesake));
  if (!file->IsOpen()) return status::kJournalNotWritable;
  // Replaced only once the new file is open, so a failure leaves the old journal running.
  // recordCount_ is not reset, so numbering runs on.
  file_ = std::move(file);
  return status::kOk;
}

void XmlJournal::CloseXmlJournal() {
  // Resetting alone would leave the file open while another copy holds it.
  if (file_) file_->Close();
  file_.reset();
}

void XmlJournal::WriteXmlEntity(int id, const JournalRecord& record) {
  if (!IsOpen()) return;
  const std::string& prefix = record.prefix.Text();
  file_->Write(fmt::format("<Entity{0} Type = \"{1}\">\n<EID>{2}</EID>\n{3}{4}{5} \n</Entity{0}>",
                           ++recordCount_, record.type, id, prefix, prefix.empty() ? "" : "\n",
                           record.body.Text()));
}

}  // namespace quilmora::writer
