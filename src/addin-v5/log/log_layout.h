// log_layout.h: the rules, banners and escapes that the log's page and text share.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quilmora::addin_v5::log_layout {

inline constexpr std::string_view kEquals =
    "================================================================================\n";
inline constexpr std::string_view kDashes =
    "--------------------------------------------------------------------------------\n";
inline constexpr std::string_view kStars =
    "\n********************************************************************************\n";

inline constexpr std::string_view kMaker = "Quilmora Translation Log";
inline constexpr std::array<std::string_view, 6> kTextContact = {
    "                              Quilmora",
    "                  CATIA V5, CATIA V4 and SOLIDWORKS",
    "                         Translation log",
    "",
    "          Anything that could not be translated is listed below.",
    ""};
inline constexpr std::string_view kNotice = "Written by Quilmora, the CAD translator.";

// The two Unicode line separators end a script string just as a line feed does.
inline constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";
inline constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";

std::string Tabs(int depth);
// Padding that lines up the second column of the text tables.
std::string_view Padding(std::size_t nameLength);
// An option value of 25 characters or more spreads over rows of 25; a multiple of 25 ends with
// an empty row.
std::vector<std::string_view> ValuePieces(std::string_view value);
// Text that lies in an HTML element or attribute of the file itself.
std::string HtmlEscape(std::string_view text);
// A text of a script string: it can neither end the string nor the script element.
std::string ScriptEscape(std::string_view text);
// Drops what would end a script string; backslashes are doubled by the callers.
std::string DropSeparators(std::string_view text);

}  // namespace quilmora::addin_v5::log_layout
