// xml_journal.h: the optional XML file in which a document records every call made on it.
#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "writer-v5/support/api_records.h"

namespace quilmora::writer {

// Builds the elements of one record. Text is escaped; several values are joined by commas.
class XmlText {
 public:
  template <class... Values>
  XmlText& Element(std::string_view tag, const Values&... values) {
    return Open(tag).List(values...).Close(tag);
  }
  // An element and a line end.
  template <class... Values>
  XmlText& Line(std::string_view tag, const Values&... values) {
    return Element(tag, values...).Markup("\n");
  }
  template <class First, class... Rest>
  XmlText& List(const First& first, const Rest&... rest) {
    Append(first);
    ((text_ += ',', Append(rest)), ...);
    return *this;
  }
  XmlText& Open(std::string_view tag);
  XmlText& Close(std::string_view tag);
  // Unescaped, so never a caller's text.
  XmlText& Markup(std::string_view markup);

  const std::string& Text() const { return text_; }

 private:
  void Append(int value);
  void Append(std::size_t value);
  void Append(double value);  // 16 decimals.
  void Append(float value);   // 6 decimals.
  void Append(Vec2 value);
  void Append(Interval value);
  void Append(const Vec3& value);
  void Append(const QNRColor& value);
  void Append(const XmlText& elements);
  void Append(std::string_view text);
  void Append(const char* text) { Append(std::string_view(text)); }
  template <class Values>
  requires(!std::is_convertible_v<Values, std::string_view>) auto Append(const Values& values)
      -> std::void_t<decltype(values.size())> {
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) text_ += ',';
      Append(values[i]);
    }
  }

  std::string text_;
};

// What one call leaves in the journal, beside its result.
struct JournalRecord {
  std::string type;
  XmlText body;
  XmlText prefix{};  // The entity's name, for the calls that take one.
};

// A copy appends to the same file, and numbers its own records on from there. Once any copy has
// closed the file, it is closed for all.
class XmlJournal {
 public:
  bool IsOpen() const;
  // Empty unless it is open.
  std::string GetPath() const;

  // Starts the file `journalPath`, or else the one beside the document and named like it. Returns a
  // status; a failure changes nothing.
  int OpenXmlJournal(std::optional<std::string_view> journalPath, std::string_view documentPath);
  void CloseXmlJournal();

  // Does nothing unless the journal is open. Write errors do not concern the call.
  void WriteXmlEntity(int id, const JournalRecord& record);
  // Calls `makeRecord` only if the journal is open, and hands the result on.
  template <class MakeRecord>
  int Record(int result, MakeRecord&& makeRecord) {
    if (IsOpen()) WriteXmlEntity(result, makeRecord());
    return result;
  }

 private:
  class File;

  std::shared_ptr<File> file_;
  int recordCount_ = 0;
};

// The version of the write API, as the trace log and the journal state it.
constexpr std::string_view ApiVersion() { return "25.0.1 20161003"; }

}  // namespace quilmora::writer
