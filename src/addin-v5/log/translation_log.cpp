// translation_log.cpp: the page and text layouts of the translation log.
#include "addin-v5/log/translation_log.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <array>

#include "addin-v5/log/log_layout.h"
#include "common/text.h"
#include "os/files.h"

namespace quilmora::addin_v5 {

using namespace log_layout;

namespace {

// Line breaks as the escapes that a reader of the text log can tell from real ones.
std::string OneLine(std::string_view text) {
  return ReplaceAll(ReplaceAll(std::string(text), "\r", "\\r"), "\n", "\\n");
}

}  // namespace

CLogFile::CLogFile() { Reset(); }

CLogFile::~CLogFile() {
  if (!closed_) Close();
}

void CLogFile::Reset() {
  errorTableStarted_ = summaryStarted_ = open_ = sectionEnded_ = false;
  filesPartWritten_ = batchPage_ = false;
  closed_ = true;
  streamDepth_ = 0;
  bufferDepth_ = 3;
  files_.clear();
  errors_.clear();
  summary_.clear();
  content_.clear();
  failures_.clear();
  subject_.clear();
  failuresAt_ = 0;
  page_ = "str=[\"\\";
  BufferLine(page_, 3, "<table>");
  bufferDepth_ = 4;
}

void CLogFile::Put(std::string_view text) {
  // The stored file has Windows line ends, as every reader of these logs expects.
  for (const char c : text) {
    if (c == '\n') content_ += '\r';
    content_ += c;
  }
}

void CLogFile::FileLine(int depth, std::string_view text) {
  Put("\n");
  Put(Tabs(depth));
  Put(text);
}

void CLogFile::FileLines(int depth, std::initializer_list<std::pair<int, std::string_view>> lines) {
  for (const auto& [offset, text] : lines) FileLine(depth + offset, text);
}

void CLogFile::BufferLines(std::string& buffer, int depth,
                           std::initializer_list<std::pair<int, std::string_view>> lines) {
  for (const auto& [offset, text] : lines) BufferLine(buffer, depth + offset, text);
}

void CLogFile::BufferLine(std::string& buffer, int depth, std::string_view text) {
  buffer += '\n';
  buffer += Tabs(depth);
  buffer += text;
  buffer += '\\';
}

std::string CLogFile::EscapeText(std::string_view text, bool withBreaks) const {
  if (!IsHtml()) return std::string(text);
  const std::string kept = DropSeparators(text);
  std::string out;
  bool first = true;
  for (const std::string_view line : Split(kept, '\n')) {
    if (!first && withBreaks) out += "<br>";
    out += ReplaceAll(HtmlEscape(line), "\\", "\\\\");
    first = false;
  }
  return out;
}

std::string CLogFile::PrepareText(std::string_view text, std::size_t width, bool inScript) {
  // Break in UTF-16 units, never between the halves of a pair.
  const std::u16string wide = ToUtf16(EnsureUtf8(text));
  std::u16string broken;
  std::size_t column = 0;
  for (const char16_t unit : wide) {
    const bool lowHalf = unit >= 0xDC00 && unit <= 0xDFFF;
    if (column >= width && !lowHalf) {
      broken += u'\n';
      column = 1;
    }
    broken += unit;
    ++column;
  }
  std::string narrow = ToUtf8(broken);
  for (const auto& [entity, plain] :
       {std::pair{"<br>", "\n"}, {"&nbsp;", " "}, {"&quot;", "\""}, {"&gt;", ">"}, {"&lt;", "<"}})
    narrow = ReplaceAll(narrow, entity, plain);
  if (inScript) narrow = DropSeparators(narrow);

  std::string out;
  for (const char c : narrow) {
    switch (c) {
      case '\n':
        out += "<br>";
        break;
      case ' ':
        out += "&nbsp;";
        break;
      case '\\':
        out += inScript ? "\\\\" : "\\";
        break;
      case '\t':  // A cell's text keeps no tabs.
        break;
      default:
        out += HtmlEscape(std::string_view(&c, 1));
    }
  }
  return out;
}

bool CLogFile::Open(const os::Path& path) {
  if (path.empty()) return false;
  Reset();
  if (os::CheckWritable(path)) return false;
  path_ = path;
  open_ = true;
  closed_ = false;
  return true;
}

bool CLogFile::WriteHeader(std::string_view title, std::string_view subtitle,
                           std::string_view build) {
  const auto orBlanks = [](std::string_view text) {
    return text.empty() ? std::string("    ") : HtmlEscape(text);
  };
  if (!IsHtml()) {
    Put(kEquals);
    if (!title.empty()) Put(fmt::format("\t\t\t{}\n", title));
    for (const std::string_view line : kTextContact) Put(fmt::format("{}\n", line));
    Put(kEquals);
    for (const std::string_view text : {title, subtitle, build})
      if (!text.empty()) Put(fmt::format("{}\n", text));
    Put(kEquals);
    failuresAt_ = content_.size();
    return true;
  }
  if (!open_) return false;
  Put(" <META HTTP-EQUIV=\"Content-Type\"  CONTENT=\"text/html; CHARSET=utf-8\"> \n<html>");
  FileLine(1, "<head>");
  FileLine(2, fmt::format("<title>{}</TITLE>", kMaker));
  FileLines(
      0, {{1, "</head>"},
          {1, "<body bgcolor=#42687D LANGUAGE=javascript onload=\"return window_onfocus()\">"},
          {2, "<table align=center width=600  border=1>"},
          {3, "<tbody>"},
          {4, "<tr>"},
          {5, "<td width=600 bgColor=#f1fcfe height=100%>"},
          {6, "<table align=center cellSpacing=0 cellpadding=0 width=100% align=center border=0>"},
          {7, "<tbody>"},
          {8, "<tr>"},
          {9, "<td id=f1 noWrap width='488' bgColor=#42687d >"},
          {10, "<p align=left><b><font color=#ffffff face='Arial Black' style='font-size:12pt'>"}});
  FileLine(11, orBlanks(title));
  FileLines(
      0,
      {{10, "</font></b></p>"},
       {9, "</td>"},
       {8, "</tr>"},
       {8, "<tr>"},
       {9, "<td id=f2 noWrap width=100% bgColor=#42687d >"},
       {10, "<p align=right><b><font color=#FFFFFF face='Arial' style='font-size:10pt'>&nbsp;"}});
  FileLine(11, orBlanks(subtitle) + "&nbsp;" + orBlanks(build));
  FileLines(0, {{10, "</font></b></p>"},
                {9, "</td>"},
                {8, "</tr>"},
                {8, "<tr>"},
                {9, "<td width=100%>"},
                {10, "<table align=center border=0 width=100% cellspacing=0>"},
                {11, "<tr>"},
                {12, "<th width=100 valign=top>"}});
  for (const char* letter : {"t", "v", "x"}) {
    FileLine(13,
             "<p style='margin-top: -15; margin-bottom: -15'><font face='Arial Black' "
             "style='font-size:36pt' color=#E9E9E9>");
    FileLine(14, letter);
    FileLine(13, "</font></p>");
  }
  FileLine(12, "</th>");
  FileLine(12, "<td valign=top>");
  FileLine(13, "<table width=100% >");
  streamDepth_ = 14;
  failuresAt_ = content_.size();
  return true;
}

void CLogFile::WriteSelector() {
  const int s = streamDepth_;
  FileLines(s, {{0, "<td width=380 colspan=1>"},
                {1, "<tr>"},
                {2, "<td width=387 align=left height=\"20\">"},
                {3, "<font style='font-size:10pt' face='Arial'><b>"},
                {4, "Select the file : "},
                {3, "</b></font>"},
                {2, "</td>"},
                {1, "</tr>"},
                {0, "</td>"},
                {0, "<tr>"},
                {1, "<td width=\"465\" align=\"left\">"},
                {2, "<font face=\"Arial\" style=\"FONT-SIZE: 10pt\">"},
                {3,
                 "<SELECT language=javascript id=select1 style=\"WIDTH: 382px\" onchange=\"return "
                 "select1_onchange()\" name=FileSelection>"},
                {3, "</SELECT>"},
                {2, "</font>"},
                {1, "</td>"},
                {0, "</tr>"}});
}

bool CLogFile::BeginSection(bool batch) {
  if (!IsHtml()) return true;
  if (!open_) return false;
  // What the last section still holds belongs to it, not to the bin.
  MovePendingErrors();
  if (summaryStarted_) EndSummary();
  if (!filesPartWritten_) {
    if (batch) {
      WriteSelector();
      batchPage_ = true;
    }
    FileLine(streamDepth_, "<tr><td><div id=myFiles></div></td></tr>");
    filesPartWritten_ = true;
  }
  if (sectionEnded_) {
    const int d = bufferDepth_ - 1;
    BufferLine(page_, d, "</table>");
    BufferLine(page_, d, "\",\"");
    BufferLine(page_, d, "<table>");
    sectionEnded_ = false;
  }
  return true;
}

bool CLogFile::EndSection() {
  if (IsHtml()) {
    if (!open_) return false;
    sectionEnded_ = true;
  }
  errorTableStarted_ = false;
  return true;
}

bool CLogFile::WriteFileNames(std::string_view input, std::string_view output,
                              std::string_view date) {
  if (!IsHtml()) {
    if (!input.empty()) subject_ = input;
    Put(kStars);
    const bool all = !input.empty() && !output.empty() && !date.empty();
    // A line break in a file's name would pass for a line of the log.
    const std::string inputName = OneLine(input), outputName = OneLine(output);
    input = inputName;
    output = outputName;
    if (!input.empty()) Put(fmt::format("{}\tInput File Name  :  {}\n", all ? "\n" : "", input));
    if (!output.empty()) Put(fmt::format("\tOutput File Name :  {}\n", output));
    if (!date.empty()) Put(fmt::format("\tTranslated On    :  {}\n", date));
    if (all) Put("\n");
    WriteErrorBlock();
    return true;
  }
  if (!open_) return false;
  const int d = bufferDepth_;
  const auto row = [&](std::string_view label, std::string_view value, bool paragraph,
                       std::string_view valueCell, std::string_view valueFont) {
    BufferLine(page_, d + 3, "<tr>");
    BufferLine(page_, d + 4, "<td width=198 align=right>");
    BufferLine(page_, d + 5,
               paragraph ? "<p align=right><font face='Arial' style='font-size:10pt'>"
                         : "<font face='Arial' style='font-size:10pt'>");
    BufferLine(page_, d + 6, fmt::format("<b>{} :&nbsp;</b>", label));
    BufferLine(page_, d + 5, paragraph ? "</font></p>" : "</font>");
    BufferLine(page_, d + 4, "</td>");
    BufferLine(page_, d + 4, valueCell);
    BufferLine(page_, d + 5, valueFont);
    BufferLine(page_, d + 6, value);
    BufferLine(page_, d + 5, "</font>");
    BufferLine(page_, d + 4, "</td>");
    BufferLine(page_, d + 3, "</tr>");
  };
  BufferLine(page_, d, "<tr>");
  BufferLine(page_, d + 1, "<td width=100%>");
  BufferLine(page_, d + 2, "<table width=467 >");
  constexpr std::string_view kCell = "<td width=269 align=left>";
  constexpr std::string_view kFont = "<font face='Arial' style='font-size:10pt'>";
  if (!input.empty()) {
    subject_ = input;
    row("Input File Name", PrepareText(input, 35, true), true, kCell, kFont);
    files_.push_back(ScriptEscape(input));
  }
  if (!output.empty()) row("Output File Name", PrepareText(output, 35, true), false, kCell, kFont);
  if (!date.empty())
    row("Translated On", EscapeText(date, false), false, "<td width='269' align='left'>",
        "<font style='font-size:10pt' face='Arial'>");
  BufferLine(page_, d + 2, "</table>");
  BufferLine(page_, d + 1, "</td>");
  BufferLine(page_, d, "</tr>");
  return true;
}

bool CLogFile::WriteFileInfoItem(Item kind, std::string_view text, std::string_view label) {
  if (!open_) return false;
  if (text.empty()) return true;
  if (kind == Item::kComponent || kind == Item::kInputFile) subject_ = text;
  if (!IsHtml()) {
    const std::string line = OneLine(text);
    text = line;
    switch (kind) {
      case Item::kInputFile:
        Put(fmt::format("\tInput File Name  : {}\n", text));
        break;
      case Item::kOutputFile:
        Put(fmt::format("\tOutput File Name : {}\n", text));
        break;
      case Item::kTranslatedOn:
        Put(fmt::format("\tTranslated On    : {}\n", text));
        break;
      case Item::kComponent:
        Put(kStars);
        Put(fmt::format("\tComponent Name    :  {}\n", text));
        WriteErrorBlock();
        break;
    }
    return true;
  }
  if (kind == Item::kComponent) {
    const int d = bufferDepth_;
    BufferLines(page_, d,
                {{0, "<tr>"},
                 {1, "<td width=100%>"},
                 {2, "<table width=467 >"},
                 {3, "<tr>"},
                 {4, "<td width=198 align=right>"},
                 {5, "<p align=right><font face='Arial' style='font-size:10pt'>"}});
    BufferLine(page_, d + 6,
               fmt::format("<b>{} :&nbsp;</b>",
                           label.empty() ? "Component Name" : EscapeText(label, false)));
    BufferLine(page_, d + 5, "</font>");
    BufferLine(page_, d + 4, "</td>");
    BufferLine(page_, d + 4, "<td width=269 align=left>");
    BufferLine(page_, d + 5, "<font face='Arial' style='font-size:10pt'>");
    BufferLine(page_, d + 6, PrepareText(text, 35, true));
    BufferLines(
        page_, d,
        {{5, "</font>"}, {4, "</td>"}, {3, "</tr>"}, {2, "</table>"}, {1, "</td>"}, {0, "</tr>"}});
    files_.push_back(ScriptEscape(text));
    return true;
  }
  std::string name;
  switch (kind) {
    case Item::kInputFile:
      name = "Input File Name";
      break;
    case Item::kOutputFile:
      name = "Output File Name";
      break;
    default:
      name = "Translated On";
      break;
  }
  if (!label.empty()) name = HtmlEscape(label);
  const int s = streamDepth_;
  FileLine(s, "<tr>");
  FileLine(s + 1, "<td>");
  FileLine(s + 2, "<table>");
  FileLine(s + 3, "<td width=198 align= right>");
  FileLine(s + 4, "<font face='Arial' style='font-size:10pt'>");
  FileLine(s + 5, fmt::format("<b>{} : </b>", name));
  FileLine(s + 4, "</font>");
  FileLine(s + 3, "</td>");
  FileLine(s + 3, "<td width=269 align= left>");
  FileLine(s + 4, "<font face='Arial' style='font-size:10pt'>");
  FileLine(s + 5, PrepareText(text, 35, false));
  FileLine(s + 4, "</font>");
  FileLine(s + 3, "</td>");
  FileLine(s + 2, "</table>");
  FileLine(s + 1, "</td>");
  FileLine(s, "</tr>");
  return true;
}

bool CLogFile::WriteOptions(const std::vector<Option>& options) {
  if (!IsHtml()) {
    Put("\n\t\tOptions\t\t\t\t\tStatus\n");
    Put(kDashes);
    for (const Option& option : options) {
      Put(fmt::format("\t\t{}\t\t{}", option.name, Padding(option.name.size())));
      bool first = true;
      for (const std::string_view piece : ValuePieces(option.value)) {
        Put(fmt::format("{}{}\n", first ? "" : "\t\t\t\t\t\t\t", piece));
        first = false;
      }
    }
    Put(kDashes);
    return true;
  }
  const int s = streamDepth_;
  FileLine(s, "<tr>");
  FileLine(s + 1, "<td width=460>");
  FileLine(s + 2, "<table border=1 cellspacing=0 cellpadding=0 width=100 >");
  FileLine(s + 3, "<tr>");
  for (const auto& [width, title] : {std::pair{"270", "Options"}, {"190", "Status"}}) {
    FileLine(s + 4, fmt::format("<td width={} bgcolor=#3A5B6D>", width));
    FileLine(s + 5, "<font color=#ffffff style='font-size:10pt' face='Arial'><b>");
    FileLine(s + 6, fmt::format("&nbsp;{}", title));
    FileLine(s + 5, "</b></font>");
    FileLine(s + 4, "</td>");
  }
  FileLine(s + 3, "</tr>");
  FileLine(s + 3, "<tr>");
  FileLine(s + 4, "<td width=330 colspan=2 >");
  FileLine(s + 5, "<table border='0' width=460 cellspacing='0' cellpadding='0'>");
  for (const Option& option : options) {
    bool first = true;
    for (const std::string_view piece : ValuePieces(option.value)) {
      FileLine(s + 6, "<tr>");
      FileLine(s + 7, "<td width=270 align=left>");
      FileLine(s + 8, "<p align=left><font face='Arial' style='font-size:10pt'><b>");
      FileLine(s + 9, first ? fmt::format("&nbsp;{}&nbsp;", HtmlEscape(option.name))
                            : std::string("&nbsp;&nbsp;"));
      FileLine(s + 8, "</b></font></p>");
      FileLine(s + 7, "</td>");
      FileLine(s + 7, "<td width=190 align=left>");
      FileLine(s + 8, "<font face='Arial' style='font-size:10pt'>");
      FileLine(s + 9, "&nbsp;" + HtmlEscape(piece));
      FileLine(s + 8, "</font>");
      FileLine(s + 7, "</td>");
      FileLine(s + 6, "</tr>");
      first = false;
    }
  }
  FileLines(
      s,
      {{5, "</table>"}, {4, "</td>"}, {3, "</tr>"}, {2, "</table>"}, {1, "</td>"}, {0, "</tr>"}});
  return true;
}

}  // namespace quilmora::addin_v5
