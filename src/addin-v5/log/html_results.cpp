// html_results.cpp: what a file's translation came to on the log page: its messages and summary
// tables, the footer and the batch's summary, and the closing of the page.
#include <fmt/format.h>

#include "addin-v5/log/html_log.h"
#include "addin-v5/log/log_layout.h"
#include "common/text.h"

namespace quilmora::addin_v5 {

using namespace log_layout;

namespace {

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

bool HtmlRenderer::WriteTableRow(std::string_view text, LogAlign align, bool bold) {
  const int d = bufferDepth_;
  const char* alignment = align == LogAlign::kCenter  ? "center"
                          : align == LogAlign::kRight ? "right"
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

std::string HtmlRenderer::FailureList() const {
  if (text_.failures.empty()) return {};
  const std::string head = text_.failures.size() == 1
                               ? std::string("1 failure")
                               : fmt::format("{} failures", text_.failures.size());
  const std::string tabs = Tabs(14);
  std::string list = fmt::format(
      "\r\n{0}<tr><td width=460><table border=1 cellspacing=0 cellpadding=2 width=460>"
      "\r\n{0}<tr><td bgcolor=#3A5B6D><font color=#FFFFFF face='Arial' "
      "style='font-size:10pt'><b>&nbsp;{1}</b></font></td></tr>",
      tabs, head);
  // Dark text on white: failures must be read, not merely noticed.
  for (const std::string& failure : text_.failures)
    list += fmt::format(
        "\r\n{}<tr><td bgcolor=#FFFFFF><font color=#A00000 face='Arial' "
        "style='font-size:10pt'>{}</font></td></tr>",
        tabs, ReplaceAll(HtmlEscape(failure), "\n", "<br>"));
  list += fmt::format("\r\n{}</table></td></tr>", tabs);
  return list;
}

bool HtmlRenderer::AddError(std::string_view identifier, std::string_view message) {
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

void HtmlRenderer::MoveBuffered(std::string& buffer, bool& tableStarted) {
  // The table is always closed: a page must stay well formed whatever the order of the calls.
  if (tableStarted) {
    BufferLine(buffer, --bufferDepth_, "</table>");
    BufferLine(buffer, --bufferDepth_, "</td>");
    BufferLine(buffer, --bufferDepth_, "</tr>");
  }
  page_ += buffer;
  buffer.clear();
  tableStarted = false;
}

void HtmlRenderer::MovePendingErrors() { MoveBuffered(errors_, errorTableStarted_); }

void HtmlRenderer::MoveOpenTables() {
  MovePendingErrors();
  if (summaryStarted_) EndSummary();
}

bool HtmlRenderer::FlushErrors() {
  MovePendingErrors();
  return true;
}

void HtmlRenderer::BufferSummaryHead() {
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

bool HtmlRenderer::AddSummaryRow(std::string_view entity, int available, int translated,
                                 int failed) {
  bool failing;
  if (failed == -1) {
    if (translated > available) return true;
    failing = translated < available;
    failed = available - translated;
  } else {
    failing = failed != 0;
  }
  if (failing) text_.NoteFailure(fmt::format("{} of {} {} failed", failed, available, entity));
  if (!summaryStarted_) BufferSummaryHead();
  const int e = bufferDepth_;
  // Dark red on the light cells, which white would not be readable on.
  const std::string_view font = failing
                                    ? "<font face='Arial' color='#A00000' style='font-size:10pt'>"
                                    : "<font face='Arial'  style='font-size:10pt'>";
  const std::string_view failedFont = font;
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

bool HtmlRenderer::EndSummary() {
  MoveBuffered(summary_, summaryStarted_);
  return true;
}

bool HtmlRenderer::WriteFooter(std::string_view elapsed, std::string_view label) {
  if (!text_.open) return false;
  MovePendingErrors();
  const int s = streamDepth_;
  text_.Line(s, "<tr>");
  text_.Line(s + 1, "<td align=center>");
  text_.Line(s + 2, "<font face='Arial' style='font-size:10pt' color='#000000'><b>");
  text_.Line(s + 3, label.empty() ? " Translation Completed in " + HtmlEscape(elapsed)
                                  : fmt::format("{} {}", HtmlEscape(label), HtmlEscape(elapsed)));
  text_.Line(s + 2, "</b></font>");
  text_.Line(s + 1, "</td>");
  text_.Line(s, "</tr>");
  return true;
}

bool HtmlRenderer::WriteBatchSummary(int taken, int translated, int notStarted, int stopped) {
  if (!text_.open || taken <= 1 || translated < 0 || notStarted < 0 || stopped < 0 ||
      translated + notStarted + stopped > taken)
    return false;
  const int failed = taken - translated - notStarted - stopped;
  const int s = streamDepth_;
  const std::string rule = std::string(50, '=') + "<br>";
  text_.Line(s, "<tr>");
  text_.Line(s + 1, "<td align=left>");
  text_.Line(s + 2, "<font face='Arial' style='font-size:10pt' color='#000000'><b>");
  text_.Line(s + 3, "<br>Summary of batch translation <br>");
  text_.Line(s + 3, rule);
  text_.Line(
      s + 3,
      fmt::format("No. of files taken for translation&nbsp&nbsp&nbsp&nbsp&nbsp: {}<br>", taken));
  text_.Line(s + 3, fmt::format("No. of files translated successfully&nbsp: {}<br>", translated));
  if (failed > 0)
    text_.Line(s + 3, fmt::format("No. of files failed to "
                                  "translate&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp: {}<br>",
                                  failed));
  if (stopped > 0)
    text_.Line(
        s + 3,
        fmt::format("No. of files stopped (cancelled)&nbsp&nbsp&nbsp&nbsp&nbsp: {}<br>", stopped));
  if (notStarted > 0)
    text_.Line(s + 3, fmt::format("No. of files not started (cancelled)&nbsp: {}<br>", notStarted));
  text_.Line(s + 3, rule);
  text_.Line(s + 2, "</b></font>");
  text_.Line(s + 1, "</td>");
  text_.Line(s, "</tr>");
  return true;
}

void HtmlRenderer::WriteClosingBlock() {
  text_.Lines(0, {{9, "</td>"},
                  {8, "</tr>"},
                  {8, "<tr>"},
                  {9, "<td width=100% bgColor=#a6bca7 colSpan=2 height=24>"},
                  {10, "<font face=Arial style='font-size:10pt'>"},
                  {11, "<p align=center>"}});
  text_.Line(12, kNotice);
  text_.Lines(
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

void HtmlRenderer::WriteScript() {
  for (const auto& [depth, text] : kStyleScript) text_.Line(depth, text);
  text_.Line(2, "<SCRIPT ID=clientEventHandlersJS LANGUAGE=javascript>");
  text_.Line(3, page_);
  page_.clear();
  text_.Line(3, "</table>\"];");
  const bool selector = batchPage_ && !files_.empty();
  if (selector) {
    text_.Line(3, "function select1_onchange()");
    text_.Line(3, "{");
    text_.Line(4, "myFiles.innerHTML = str[select1.selectedIndex];");
    text_.Line(3, "}");
  }
  text_.Line(3, "function window_onfocus()");
  text_.Line(3, "{");
  if (selector) {
    text_.Line(4, "if ( !select1.length )");
    text_.Line(4, "{");
    text_.Line(5, fmt::format("combo_files=[\"{}\"];", fmt::join(files_, "\",\"")));
    text_.Line(5, fmt::format("for(i=0;i<{};i++)", files_.size()));
    text_.Line(5, "{");
    text_.Line(6, "var len = select1.length++;");
    text_.Line(6, "select1.options[len].text = combo_files[len];");
    text_.Line(5, "}");
    text_.Line(4, "}");
  }
  text_.Lines(0, {{4, "myFiles.innerHTML = str[0];"},
                  {3, "}"},
                  {3, "//-->"},
                  {2, "</SCRIPT>"},
                  {1, "</BODY>"},
                  {0, "</HTML>"}});
  files_.clear();
}

void HtmlRenderer::Finish() {
  MoveOpenTables();
  text_.Line(--streamDepth_, "</table>");
  text_.Line(--streamDepth_, "</td>");
  text_.Line(--streamDepth_, "</tr>");
  text_.Line(--streamDepth_, "</table>");
  WriteClosingBlock();
  WriteScript();
}

}  // namespace quilmora::addin_v5
