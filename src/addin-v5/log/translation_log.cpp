// translation_log.cpp: the page and text layouts of the translation log.
#include "addin-v5/log/translation_log.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <array>

#include "common/text.h"

namespace quilmora::addin_v5 {
namespace {

constexpr std::string_view kEquals =
    "================================================================================\n";
constexpr std::string_view kDashes =
    "--------------------------------------------------------------------------------\n";
constexpr std::string_view kStars =
    "\n********************************************************************************\n";

constexpr std::string_view kMaker = "Quilmora Translation Log";
constexpr std::array<std::string_view, 6> kTextContact = {
    "                              Quilmora",
    "                  CATIA V5, CATIA V4 and SOLIDWORKS",
    "                         Translation log",
    "",
    "          Anything that could not be translated is listed below.",
    ""};
constexpr std::string_view kNotice = "Written by Quilmora, the CAD translator.";

// The two Unicode line separators end a script string just as a line feed does.
constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";

std::string Tabs(int depth) { return std::string(depth > 0 ? depth : 0, '\t'); }

// Padding that lines up the second column of the text tables.
std::string_view Padding(std::size_t nameLength) {
  if (nameLength < 8) return "\t\t\t";
  if (nameLength < 16) return "\t\t";
  if (nameLength < 24) return "\t";
  return "";
}

// An option value of 25 characters or more spreads over rows of 25; a multiple of 25 ends with
// an empty row.
std::vector<std::string_view> ValuePieces(std::string_view value) {
  constexpr std::size_t kPiece = 25;
  std::vector<std::string_view> pieces;
  while (value.size() >= kPiece) {
    const std::string_view piece = Utf8Prefix(value, kPiece);
    pieces.push_back(piece);
    value.remove_prefix(piece.size());
  }
  pieces.push_back(value);
  return pieces;
}

// Text that lies in an HTML element or attribute of the file itself.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
  return out;
}

// A text of a script string: it can neither end the string nor the script element.
std::string ScriptEscape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const std::string_view rest = text.substr(i);
    if (rest.starts_with(kLineSeparator) || rest.starts_with(kParagraphSeparator)) {
      out += rest.starts_with(kLineSeparator) ? "\\u2028" : "\\u2029";
      i += 2;
    } else if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '<') {
      out += "\\x3C";
    } else if (c == '>') {
      out += "\\x3E";
    } else if (static_cast<unsigned char>(c) >= 0x20) {
      out += c;
    }
  }
  return out;
}

// Drops what would end a script string; backslashes are doubled by the callers.
std::string DropSeparators(std::string_view text) {
  return ReplaceAll(ReplaceAll(text, kLineSeparator, ""), kParagraphSeparator, "");
}

// The first script of the page: banner gradients, the scroll bar and blinking failed rows.
constexpr std::pair<int, std::string_view> kStyleScript[] = {
    {2, R"js(<script>)js"},
    {3, R"js(var color1 = '#c6d5c7';)js"},
    {3, R"js(var color2 = '#ff0000';)js"},
    {3, R"js(nPlus = 4;)js"},
    {3, R"js(nMin = 4;)js"},
    {3, R"js(timer = null;)js"},
    {3, R"js(var blink=true;)js"},
    {3, R"js(var apl = new Array();)js"},
    {3, R"js(apl[0] = new Array(45,'Up');)js"},
    {3, R"js(apl[1] = new Array(45,'Up');)js"},
    {3, R"js(apl[2] = new Array(45,'Up');)js"},
    {3, R"js(var totalBlink = 1;)js"},
    {3, R"js(function fadeImg2(teller))js"},
    {3, R"js({)js"},
    {4, R"js(apl[teller][1] = 'Down';)js"},
    {4, R"js(changes();)js"},
    {3, R"js(})js"},
    {3, R"js(function fadeImgend2(teller))js"},
    {3, R"js({)js"},
    {4, R"js(apl[teller][1] = 'Up';)js"},
    {4, R"js(setTimeout('changes()',1);)js"},
    {3, R"js(})js"},
    {3, R"js(function newWindow(URL))js"},
    {3, R"js({)js"},
    {4, R"js(day = new Date();)js"},
    {4, R"js(id = day.getTime();)js"},
    {4,
     R"js(eval("page" + id + " = window.open(URL, '" + id + "', 'toolbar=1,scrollbars=1,location=1,status=1,menubar=1,resizable=1');");)js"},
    {3, R"js(})js"},
    {3, R"js(function changes())js"},
    {3, R"js({)js"},
    {4, R"js(next_loop = true;)js"},
    {4, R"js(for (i=0;i<apl.length;i++))js"},
    {4, R"js({)js"},
    {5, R"js(obj = link_table.rows[0].cells[i];)js"},
    {5, R"js(opacity = apl[i][0];)js"},
    {5, R"js(if (apl[i][1] == 'Up'))js"},
    {5, R"js({)js"},
    {6, R"js(opacity += nPlus;)js"},
    {6, R"js(apl[i][0] = opacity;)js"},
    {6, R"js(if (apl[i][0] > 105))js"},
    {6, R"js({)js"},
    {7, R"js(apl[i][1] = '';)js"},
    {6, R"js(})js"},
    {6, R"js(else)js"},
    {6, R"js({)js"},
    {7, R"js(next_loop = false;)js"},
    {6, R"js(})js"},
    {5, R"js(})js"},
    {5, R"js(else)js"},
    {5, R"js({)js"},
    {6, R"js(if (apl[i][1] == 'Down'))js"},
    {6, R"js({)js"},
    {7, R"js(opacity -= nMin;)js"},
    {7, R"js(apl[i][0] = opacity;)js"},
    {7, R"js(if (apl[i][0] < 45))js"},
    {7, R"js({)js"},
    {8, R"js(apl[i][1] = '';)js"},
    {7, R"js(})js"},
    {7, R"js(else)js"},
    {7, R"js({)js"},
    {8, R"js(next_loop = false;)js"},
    {7, R"js(})js"},
    {6, R"js(})js"},
    {5, R"js(})js"},
    {5, R"js(obj.style.filter="alpha(opacity="+opacity+")";)js"},
    {4, R"js(})js"},
    {4, R"js(if (next_loop == false))js"},
    {4, R"js({)js"},
    {5, R"js(timer = setTimeout('changes()',1);)js"},
    {4, R"js(})js"},
    {4, R"js(else)js"},
    {4, R"js({)js"},
    {5, R"js(clearTimeout(timer);)js"},
    {4, R"js(})js"},
    {3, R"js(})js"},
    {3, R"js(function Blink())js"},
    {3, R"js({)js"},
    {4, R"js(if(blink))js"},
    {4, R"js({)js"},
    {5, R"js(for(i=0;i<document.all.length;i++))js"},
    {5, R"js({)js"},
    {6, R"js(if(document.all[i].style.textDecorationBlink))js"},
    {6, R"js({)js"},
    {7, R"js(document.all[i].color='#ffffff';)js"},
    {7, R"js(blink=false;)js"},
    {6, R"js(})js"},
    {5, R"js(})js"},
    {4, R"js(})js"},
    {4, R"js(else)js"},
    {4, R"js({)js"},
    {5, R"js(for(i=0;i<document.all.length;i++))js"},
    {5, R"js({)js"},
    {6, R"js(if(document.all[i].style.textDecorationBlink))js"},
    {6, R"js({)js"},
    {7, R"js(document.all[i].color='#ff0000';)js"},
    {7, R"js(blink=true;)js"},
    {6, R"js(})js"},
    {5, R"js(})js"},
    {4, R"js(})js"},
    {3, R"js(})js"},
    {3, R"js(function scrollBar())js"},
    {3, R"js({)js"},
    {4, R"js(with(document.body.style))js"},
    {4, R"js({)js"},
    {5, R"js(scrollbarDarkShadowColor='42687D';)js"},
    {5, R"js(scrollbar3dLightColor='87CEFA';)js"},
    {5, R"js(scrollbarArrowColor='0084ff';)js"},
    {5, R"js(scrollbarBaseColor='ffffff';)js"},
    {5, R"js(scrollbarFaceColor='000010';)js"},
    {5, R"js(scrollbarHighlightColor='ffffff';)js"},
    {5, R"js(scrollbarShadowColor='ffffff';)js"},
    {5, R"js(scrollbarTrackColor='f1fcfe';)js"},
    {4, R"js(})js"},
    {3, R"js(})js"},
    {3, R"js(setInterval('Blink()',500);)js"},
    {3, R"js(setTimeout('scrollBar()',10);)js"},
    {3,
     R"js(f1.style.filter = 'progid:DXImageTransform.Microsoft.Gradient(GradientType=1, StartColorStr= #6A98B0, EndColorStr= #42687D)';)js"},
    {3,
     R"js(f2.style.filter = 'progid:DXImageTransform.Microsoft.Gradient(GradientType=1, StartColorStr= #6A98B0, EndColorStr= #42687D)';)js"},
    {2, R"js(</script>)js"},
};

}  // namespace

CLogFile::CLogFile() { Reset(); }

CLogFile::~CLogFile() {
  if (IsHtml() && !closed_) Close();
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
  page_ = "str=[\"\\";
  BufferLine(page_, 3, "<table>");
  bufferDepth_ = 4;
}

void CLogFile::Put(std::string_view text) {
  // The stored file has Windows line ends, as every reader of these logs expects.
  for (const char c : text) {
    if (c == '\n') stream_.put('\r');
    stream_.put(c);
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
      case '"':
        out += "&quot;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '\\':
        out += inScript ? "\\\\" : "\\";
        break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
  }
  return out;
}

bool CLogFile::Open(const os::Path& path) {
  if (path.empty()) return false;
  Reset();
  stream_ = std::ofstream(path, std::ios::binary | std::ios::trunc);
  if (!stream_) return false;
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
    Put(kStars);
    const bool all = !input.empty() && !output.empty() && !date.empty();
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
  if (!IsHtml()) {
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

bool CLogFile::WriteTableRow(std::string_view text, Align align, bool bold) {
  if (!IsHtml()) {
    Put(fmt::format("{}\n", text));
    return true;
  }
  const int d = bufferDepth_;
  const char* alignment = align == Align::kCenter  ? "center"
                          : align == Align::kRight ? "right"
                                                   : "left";
  BufferLine(page_, d, "<tr>");
  BufferLine(page_, d + 1, fmt::format("<td width=486 align={}>", alignment));
  BufferLine(page_, d + 2, "<font face='Arial' style='font-size:10pt'>");
  BufferLine(page_, d + 3,
             fmt::format("{}{}{}", bold ? "<b>" : "", EscapeText(text, true), bold ? "</b>" : ""));
  BufferLine(page_, d + 2, "</font>");
  BufferLine(page_, d + 1, "</td>");
  BufferLine(page_, d, "</tr>");
  return true;
}

bool CLogFile::AddError(std::string_view identifier, std::string_view message) {
  if (!IsHtml()) {
    if (!message.empty()) errors_ += fmt::format("\n{}\t{}", identifier, message);
    return true;
  }
  if (!errorTableStarted_) {
    const int d = bufferDepth_;
    BufferLines(
        errors_, d,
        {{0, "<tr>"},
         {1, "<td height='124' width=460>"},
         {2, "<table align='left' border='1' width='100%' cellspacing='0'>"},
         {3, "<tr>"},
         {4, "<td width=25% align='left' bgcolor='#3A5B6D'>"},
         {5, "<p align='center'><font color='#FFFFFF' face='Arial' style='font-size:10pt'><b>"},
         {6, "Entity ID"},
         {5, "</b></font></p>"},
         {4, "</td>"},
         {4, "<td width=75% align='left' bgcolor='#3A5B6D'>"},
         {5, "<p align='left'><font color='#FFFFFF' face='Arial' style='font-size:10pt'><b>"},
         {6, "&nbsp;Error Message"},
         {5, "</b></font></p>"},
         {4, "</td>"},
         {3, "</tr>"}});
    bufferDepth_ = d + 3;
    errorTableStarted_ = true;
  }
  const int e = bufferDepth_;
  BufferLine(errors_, e, "<tr>");
  BufferLine(errors_, e + 1, "<td width=25% align='left' bgcolor='#FFFFE1'>");
  BufferLine(errors_, e + 2, "<p align='center'><font face='Arial' style='font-size:10pt'>");
  BufferLine(errors_, e + 3, identifier.empty() ? "&nbsp;" : EscapeText(identifier, false));
  BufferLine(errors_, e + 2, "</font></p>");
  BufferLine(errors_, e + 1, "</td>");
  BufferLine(errors_, e + 1, "<td width=75% align='left' bgcolor='#FFFFE1'>");
  BufferLine(errors_, e + 2, "<font face='Arial' style='font-size:10pt'>");
  BufferLine(errors_, e + 3, "&nbsp;" + EscapeText(message, true));
  BufferLine(errors_, e + 2, "</font>");
  BufferLine(errors_, e + 1, "</td>");
  BufferLine(errors_, e, "</tr>");
  return true;
}

void CLogFile::MovePendingErrors() {
  // The table is always closed: a page must stay well formed whatever the order of the calls.
  if (errorTableStarted_) {
    BufferLine(errors_, --bufferDepth_, "</table>");
    BufferLine(errors_, --bufferDepth_, "</td>");
    BufferLine(errors_, --bufferDepth_, "</tr>");
  }
  page_ += errors_;
  errors_.clear();
  errorTableStarted_ = false;
}

void CLogFile::WriteErrorBlock() {
  if (errors_.empty()) return;
  Put(kDashes);
  Put("\t\t\t\tError Message\n");
  Put(kDashes);
  Put(errors_);
  Put("\n");
  Put(kDashes);
  errors_.clear();
}

bool CLogFile::FlushErrors() {
  if (!IsHtml()) {
    Put("\n");
    WriteErrorBlock();
    return true;
  }
  MovePendingErrors();
  return true;
}

bool CLogFile::AddSummaryRow(std::string_view entity, int available, int translated, int failed) {
  if (!IsHtml()) {
    if (!summaryStarted_) {
      WriteErrorBlock();
      Put(kDashes);
      Put("Entities\t\t\t\tAvailable\tTranslated\tFailed\n");
      Put(kDashes);
      summaryStarted_ = true;
    }
    Put(fmt::format("{}\t\t{}{}\t\t{}\t\t{}\n", entity, Padding(entity.size()), available,
                    translated, failed == -1 ? available - translated : failed));
    return true;
  }
  bool failing;
  if (failed == -1) {
    if (translated > available) return true;
    failing = translated < available;
    failed = available - translated;
  } else {
    failing = failed != 0;
  }
  if (!summaryStarted_) {
    const int d = bufferDepth_;
    std::string& s = summary_;
    BufferLines(
        s, d,
        {{0, "<tr>"},
         {1, "<td width='460' >"},
         {2, "<table width='100%' border='1' cellspacing='0'>"},
         {3, "<tr>"},
         {4, "<td width='25%' bgcolor='#3A5B6D' >"},
         {5, "<p align='center'><b><font style='font-size:10pt' face='Arial' color='#FFFFFF'>"},
         {6, "&nbsp;Entities"},
         {5, "</font></b></p>"},
         {4, "</td>"}});
    constexpr std::string_view kHead =
        "<td width='25%' bgcolor='#3A5B6D' height='24' align='center'>";
    BufferLine(s, d + 4, kHead);
    BufferLine(s, d + 5, "<font face='Arial' style='font-size:10pt' color='#FFFFFF'>");
    BufferLine(s, d + 6, "<b>Available</b>");
    BufferLine(s, d + 5, "</font>");
    BufferLine(s, d + 4, "</td>");
    BufferLine(s, d + 4, kHead);
    BufferLine(s, d + 5,
               "<p align='center'><font face='Arial' style='font-size:10pt' "
               "color='#FFFFFF'><b>");
    BufferLine(s, d + 6, "&nbsp;Translated");
    BufferLine(s, d + 5, "</b></font></p>");
    BufferLine(s, d + 4, "</td>");
    BufferLine(s, d + 4, kHead);
    BufferLine(s, d + 5, "<font face='Arial' style='font-size:10pt' color='#FFFFFF'>");
    BufferLine(s, d + 6, "<b>Failed</b>");
    BufferLine(s, d + 5, "</font>");
    BufferLine(s, d + 4, "</td>");
    BufferLine(s, d + 3, "</tr>");
    bufferDepth_ = d + 3;
    summaryStarted_ = true;
  }
  const int e = bufferDepth_;
  const std::string_view font =
      failing ? "<font style='text-decoration=blink' face='Arial' color='#ffffff' "
                "style='font-size:10pt'>"
              : "<font face='Arial'  style='font-size:10pt'>";
  const std::string_view failedFont =
      failing ? "<font style='text-decoration=blink' face='Arial' style='font-size:10pt'>" : font;
  BufferLine(summary_, e, "<tr>");
  BufferLine(summary_, e + 1, "<td width='25%' height='16' bgcolor='#BED1F1'>");
  BufferLine(summary_, e + 2, font);
  BufferLine(summary_, e + 3, fmt::format("&nbsp;{}&nbsp;", EscapeText(entity, false)));
  BufferLine(summary_, e + 2, "</font>");
  BufferLine(summary_, e + 1, "</td>");
  const std::string cells[] = {std::to_string(available), std::to_string(translated),
                               failing ? std::to_string(failed) : std::string("&nbsp;")};
  for (int i = 0; i < 3; ++i) {
    BufferLine(summary_, e + 1, "<td width='25%' height='16' bgcolor='#BED1F1' align='center'>");
    BufferLine(summary_, e + 2, i == 2 ? failedFont : font);
    BufferLine(summary_, e + 3, cells[i]);
    BufferLine(summary_, e + 2, "</font>");
    BufferLine(summary_, e + 1, "</td>");
  }
  BufferLine(summary_, e, "</tr>");
  return true;
}

bool CLogFile::EndSummary() {
  if (!IsHtml()) {
    Put(kDashes);
    summaryStarted_ = false;
    return true;
  }
  if (summaryStarted_) {
    BufferLine(summary_, --bufferDepth_, "</table>");
    BufferLine(summary_, --bufferDepth_, "</td>");
    BufferLine(summary_, --bufferDepth_, "</tr>");
  }
  page_ += summary_;
  summary_.clear();
  summaryStarted_ = false;
  return true;
}

bool CLogFile::WriteFooter(std::string_view elapsed, std::string_view label) {
  if (!IsHtml()) {
    WriteErrorBlock();
    Put(fmt::format("Translation Completed in {}\n", elapsed));
    Put("\t----------------------End of Translation----------------------\n");
    return true;
  }
  if (!open_) return false;
  MovePendingErrors();
  const int s = streamDepth_;
  FileLine(s, "<tr>");
  FileLine(s + 1, "<td align=center>");
  FileLine(s + 2, "<font face='Arial' style='font-size:10pt' color='#000000'><b>");
  FileLine(s + 3, label.empty() ? " Translation Completed in " + HtmlEscape(elapsed)
                                : fmt::format("{} {}", HtmlEscape(label), HtmlEscape(elapsed)));
  FileLine(s + 2, "</b></font>");
  FileLine(s + 1, "</td>");
  FileLine(s, "</tr>");
  return true;
}

bool CLogFile::WriteBatchSummary(int taken, int translated) {
  if (!IsHtml()) return true;
  if (!open_ || taken <= 1 || translated < 0 || translated > taken) return false;
  const int s = streamDepth_;
  const std::string rule = std::string(50, '=') + "<br>";
  FileLine(s, "<tr>");
  FileLine(s + 1, "<td align=left>");
  FileLine(s + 2, "<font face='Arial' style='font-size:10pt' color='#000000'><b>");
  FileLine(s + 3, "<br>Summary of batch translation <br>");
  FileLine(s + 3, rule);
  FileLine(s + 3, fmt::format("No. of files taken for translation&nbsp&nbsp&nbsp&nbsp&nbsp: {}<br>",
                              taken));
  FileLine(s + 3, fmt::format("No. of files translated successfully&nbsp: {}<br>", translated));
  if (taken - translated > 0)
    FileLine(s + 3, fmt::format("No. of files failed to "
                                "translate&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp: {}<br>",
                                taken - translated));
  FileLine(s + 3, rule);
  FileLine(s + 2, "</b></font>");
  FileLine(s + 1, "</td>");
  FileLine(s, "</tr>");
  return true;
}

void CLogFile::WriteClosingBlock() {
  FileLines(0, {{9, "</td>"},
                {8, "</tr>"},
                {8, "<tr>"},
                {9, "<td width=100% bgColor=#a6bca7 colSpan=2 height=24>"},
                {10, "<font face=Arial style='font-size:10pt'>"},
                {11, "<p align=center>"}});
  FileLine(12, kNotice);
  FileLines(
      0, {{11, "</p>"},
          {10, "</font>"},
          {9, "</td>"},
          {8, "</tr>"},
          {8, "<tr>"},
          {9, "<td width=100% bgColor=#f1fcfe colSpan=2 height=21>"},
          {10, "<font face=Arial style='font-size:10pt'>"},
          {11, "<p align=center>"},
          {12, "<a href=\"javascript:newWindow('https://quilmora.example/')\">Quilmora</a>"},
          {12, "&nbsp;|&nbsp;&nbsp;"},
          {12, "<a href=\"javascript:newWindow('https://quilmora.example/support')\">Support</a>"},
          {11, "</p>"},
          {10, "</font>"},
          {9, "</td>"},
          {8, "</tr>"},
          {7, "</tbody>"},
          {6, "</table>"},
          {5, "</td>"},
          {4, "</tr>"},
          {3, "</tbody>"},
          {2, "</table>"}});
}

void CLogFile::WriteScript() {
  for (const auto& [depth, text] : kStyleScript) FileLine(depth, text);
  FileLine(2, "<SCRIPT ID=clientEventHandlersJS LANGUAGE=javascript>");
  FileLine(3, page_);
  page_.clear();
  FileLine(3, "</table>\"];");
  const bool selector = batchPage_ && !files_.empty();
  if (selector) {
    FileLine(3, "function select1_onchange()");
    FileLine(3, "{");
    FileLine(4, "myFiles.innerHTML = str[select1.selectedIndex];");
    FileLine(3, "}");
  }
  FileLine(3, "function window_onfocus()");
  FileLine(3, "{");
  if (selector) {
    FileLine(4, "if ( !select1.length )");
    FileLine(4, "{");
    FileLine(5, fmt::format("combo_files=[\"{}\"];", fmt::join(files_, "\",\"")));
    FileLine(5, fmt::format("for(i=0;i<{};i++)", files_.size()));
    FileLine(5, "{");
    FileLine(6, "var len = select1.length++;");
    FileLine(6, "select1.options[len].text = combo_files[len];");
    FileLine(5, "}");
    FileLine(4, "}");
  }
  FileLines(0, {{4, "myFiles.innerHTML = str[0];"},
                {3, "}"},
                {3, "//-->"},
                {2, "</SCRIPT>"},
                {1, "</BODY>"},
                {0, "</HTML>"}});
  files_.clear();
}

bool CLogFile::Close() {
  if (!IsHtml()) {
    stream_.close();
    open_ = false;
    closed_ = true;
    return true;
  }
  if (!open_) return false;
  MovePendingErrors();
  if (summaryStarted_) EndSummary();
  FileLine(--streamDepth_, "</table>");
  FileLine(--streamDepth_, "</td>");
  FileLine(--streamDepth_, "</tr>");
  FileLine(--streamDepth_, "</table>");
  WriteClosingBlock();
  WriteScript();
  stream_.close();
  open_ = false;
  closed_ = true;
  return true;
}

}  // namespace quilmora::addin_v5
