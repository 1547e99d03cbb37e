// trace.h: the optional log of every call of the write API, with its arguments and its result.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "writer-v5/support/api_records.h"

namespace quilmora::writer {

// The open trace log, or null.
std::FILE* LogFile();

// Opens the log if TVX_PLENTAWX_LOGFILE is "TRUE", in the folder TVX_PLENTAWX_LOGFILE_PATH. Returns
// how often it has been started in this process, or 0 if tracing is off.
int StartTrace();
void StopTrace();

// The lines of one call. Nothing is formatted while tracing is off.
class CallTrace {
 public:
  // Of a call that is not traced.
  CallTrace() = default;
  // Writes the name line, "Class::Operation".
  CallTrace(std::string_view className, std::string_view operation);

  explicit operator bool() const { return isOn_ && LogFile() != nullptr; }

  // "Label: value value ...".
  template <class... Values>
  const CallTrace& Argument(std::string_view label, const Values&... values) const {
    return *this ? Line(std::string(label) + ": " + Join(" ", values...)) : *this;
  }
  // One indented item of a list.
  template <class... Values>
  const CallTrace& Row(const Values&... values) const {
    return *this ? Line("\t" + Join(" ", values...)) : *this;
  }
  // The same with tabs between the values.
  template <class... Values>
  const CallTrace& Columns(const Values&... values) const {
    return *this ? Line("\t" + Join("\t", values...)) : *this;
  }
  const CallTrace& Line(std::string_view text) const;
  // Writes the result line and hands the result on.
  int Return(int result) const;

  template <class First, class... Rest>
  static std::string Join([[maybe_unused]] std::string_view separator, const First& first,
                          const Rest&... rest) {
    std::string text = Format(first);
    ((text += separator, text += Format(rest)), ...);
    return text;
  }

 private:
  static std::string Format(int value);
  static std::string Format(std::size_t value);
  static std::string Format(double value);
  static std::string Format(Vec2 value);
  static std::string Format(Interval value);
  static std::string Format(const Vec3& value);
  static std::string Format(const QNRColor& value);
  static std::string Format(EntityName value);

  bool isOn_ = false;
};

}  // namespace quilmora::writer
