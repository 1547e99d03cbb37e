// html_log.cpp: the log page's head, its file sections and their names and options.
#include "addin-v5/log/html_log.h"

#include <fmt/format.h>

#include "addin-v5/log/log_layout.h"
#include "common/text.h"

namespace quilmora::addin_v5 {

using namespace log_layout;

HtmlRenderer::HtmlRenderer(LogText& text) : LogRenderer(text) { Reset(); }

void HtmlRenderer::Reset() {
  errorTableStarted_ = summaryStarted_ = sectionEnded_ = false;
  filesPartWritten_ = batchPage_ = false;
  streamDepth_ = 0;
  bufferDepth_ = 3;
  files_.clear();
  errors_.clear();
  summary_.clear();
  page_ = "str=[\"\\";
  BufferLine(page_, 3, "<table>");
  bufferDepth_ = 4;
}

void HtmlRenderer::BufferLines(std::string& buffer, int depth,
                               std::initializer_list<std::pair<int, std::string_view>> lines) {
  for (const auto& [offset, text] : lines) BufferLine(buffer, depth + offset, text);
}

void HtmlRenderer::BufferLine(std::string& buffer, int depth, std::string_view text) {
  buffer += '\n';
  buffer += Tabs(depth);
  buffer += text;
  buffer += '\\';
}

std::string HtmlRenderer::EscapeText(std::string_view text, bool withBreaks) {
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

std::string PrepareCellText(std::string_view text, std::size_t width, bool inScript) {
  // Hard breaks by UTF-16 units: the first line holds `width` of them and each further line one
  // fewer, since the column counts from 1 after a break. A break never falls between the halves
  // of a pair, which would be no text.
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

bool HtmlRenderer::WriteHeader(std::string_view title, std::string_view subtitle,
                               std::string_view build) {
  const auto orBlanks = [](std::string_view text) {
    return text.empty() ? std::string("    ") : HtmlEscape(text);
  };
  if (!text_.open) return false;
  text_.Put(" <META HTTP-EQUIV=\"Content-Type\"  CONTENT=\"text/html; CHARSET=utf-8\"> \n<html>");
  text_.Line(1, "<head>");
  text_.Line(2, fmt::format("<title>{}</TITLE>", kMaker));
  text_.Lines(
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
  text_.Line(11, orBlanks(title));
  text_.Lines(
      0,
      {{10, "</font></b></p>"},
       {9, "</td>"},
       {8, "</tr>"},
       {8, "<tr>"},
       {9, "<td id=f2 noWrap width=100% bgColor=#42687d >"},
       {10, "<p align=right><b><font color=#FFFFFF face='Arial' style='font-size:10pt'>&nbsp;"}});
  text_.Line(11, orBlanks(subtitle) + "&nbsp;" + orBlanks(build));
  text_.Lines(0, {{10, "</font></b></p>"},
                  {9, "</td>"},
                  {8, "</tr>"},
                  {8, "<tr>"},
                  {9, "<td width=100%>"},
                  {10, "<table align=center border=0 width=100% cellspacing=0>"},
                  {11, "<tr>"},
                  {12, "<th width=100 valign=top>"}});
  for (const char* letter : {"t", "v", "x"}) {
    text_.Line(13,
               "<p style='margin-top: -15; margin-bottom: -15'><font face='Arial Black' "
               "style='font-size:36pt' color=#E9E9E9>");
    text_.Line(14, letter);
    text_.Line(13, "</font></p>");
  }
  text_.Line(12, "</th>");
  text_.Line(12, "<td valign=top>");
  text_.Line(13, "<table width=100% >");
  streamDepth_ = 14;
  text_.failuresAt = text_.content.size();
  return true;
}

void HtmlRenderer::WriteSelector() {
  const int s = streamDepth_;
  text_.Lines(s,
              {{0, "<td width=380 colspan=1>"},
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

bool HtmlRenderer::BeginSection(bool batch) {
  if (!text_.open) return false;
  // What the last section still holds belongs to it, not to the bin.
  MoveOpenTables();
  if (!filesPartWritten_) {
    if (batch) {
      WriteSelector();
      batchPage_ = true;
    }
    text_.Line(streamDepth_, "<tr><td><div id=myFiles></div></td></tr>");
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

bool HtmlRenderer::EndSection() {
  if (!text_.open) return false;
  sectionEnded_ = true;
  errorTableStarted_ = false;
  return true;
}

bool HtmlRenderer::WriteFileNames(std::string_view input, std::string_view output,
                                  std::string_view date) {
  if (!text_.open) return false;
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
    text_.subject = input;
    row("Input File Name", PrepareCellText(input, 35, true), true, kCell, kFont);
    files_.push_back(ScriptEscape(input));
  }
  if (!output.empty())
    row("Output File Name", PrepareCellText(output, 35, true), false, kCell, kFont);
  if (!date.empty())
    row("Translated On", EscapeText(date, false), false, "<td width='269' align='left'>",
        "<font style='font-size:10pt' face='Arial'>");
  BufferLine(page_, d + 2, "</table>");
  BufferLine(page_, d + 1, "</td>");
  BufferLine(page_, d, "</tr>");
  return true;
}

bool HtmlRenderer::WriteFileInfoItem(LogItem kind, std::string_view text, std::string_view label) {
  if (kind == LogItem::kComponent) {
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
    BufferLine(page_, d + 6, PrepareCellText(text, 35, true));
    BufferLines(
        page_, d,
        {{5, "</font>"}, {4, "</td>"}, {3, "</tr>"}, {2, "</table>"}, {1, "</td>"}, {0, "</tr>"}});
    files_.push_back(ScriptEscape(text));
    return true;
  }
  std::string name;
  switch (kind) {
    case LogItem::kInputFile:
      name = "Input File Name";
      break;
    case LogItem::kOutputFile:
      name = "Output File Name";
      break;
    default:
      name = "Translated On";
      break;
  }
  if (!label.empty()) name = HtmlEscape(label);
  const int s = streamDepth_;
  text_.Line(s, "<tr>");
  text_.Line(s + 1, "<td>");
  text_.Line(s + 2, "<table>");
  text_.Line(s + 3, "<td width=198 align= right>");
  text_.Line(s + 4, "<font face='Arial' style='font-size:10pt'>");
  text_.Line(s + 5, fmt::format("<b>{} : </b>", name));
  text_.Line(s + 4, "</font>");
  text_.Line(s + 3, "</td>");
  text_.Line(s + 3, "<td width=269 align= left>");
  text_.Line(s + 4, "<font face='Arial' style='font-size:10pt'>");
  text_.Line(s + 5, PrepareCellText(text, 35, false));
  text_.Line(s + 4, "</font>");
  text_.Line(s + 3, "</td>");
  text_.Line(s + 2, "</table>");
  text_.Line(s + 1, "</td>");
  text_.Line(s, "</tr>");
  return true;
}

bool HtmlRenderer::WriteOptions(const std::vector<LogOption>& options) {
  const int s = streamDepth_;
  text_.Line(s, "<tr>");
  text_.Line(s + 1, "<td width=460>");
  text_.Line(s + 2, "<table border=1 cellspacing=0 cellpadding=0 width=100 >");
  text_.Line(s + 3, "<tr>");
  for (const auto& [width, title] : {std::pair{"270", "Options"}, {"190", "Status"}}) {
    text_.Line(s + 4, fmt::format("<td width={} bgcolor=#3A5B6D>", width));
    text_.Line(s + 5, "<font color=#ffffff style='font-size:10pt' face='Arial'><b>");
    text_.Line(s + 6, fmt::format("&nbsp;{}", title));
    text_.Line(s + 5, "</b></font>");
    text_.Line(s + 4, "</td>");
  }
  text_.Line(s + 3, "</tr>");
  text_.Line(s + 3, "<tr>");
  text_.Line(s + 4, "<td width=330 colspan=2 >");
  text_.Line(s + 5, "<table border='0' width=460 cellspacing='0' cellpadding='0'>");
  for (const LogOption& option : options) {
    bool first = true;
    for (const std::string_view piece : ValuePieces(option.value)) {
      text_.Line(s + 6, "<tr>");
      text_.Line(s + 7, "<td width=270 align=left>");
      text_.Line(s + 8, "<p align=left><font face='Arial' style='font-size:10pt'><b>");
      text_.Line(s + 9, first ? fmt::format("&nbsp;{}&nbsp;", HtmlEscape(option.name))
                              : std::string("&nbsp;&nbsp;"));
      text_.Line(s + 8, "</b></font></p>");
      text_.Line(s + 7, "</td>");
      text_.Line(s + 7, "<td width=190 align=left>");
      text_.Line(s + 8, "<font face='Arial' style='font-size:10pt'>");
      text_.Line(s + 9, "&nbsp;" + HtmlEscape(piece));
      text_.Line(s + 8, "</font>");
      text_.Line(s + 7, "</td>");
      text_.Line(s + 6, "</tr>");
      first = false;
    }
  }
  text_.Lines(
      s,
      {{5, "</table>"}, {4, "</td>"}, {3, "</tr>"}, {2, "</table>"}, {1, "</td>"}, {0, "</tr>"}});
  return true;
}

std::unique_ptr<LogRenderer> MakeHtmlRenderer(LogText& text) {
  return std::make_unique<HtmlRenderer>(text);
}

}  // namespace quilmora::addin_v5
