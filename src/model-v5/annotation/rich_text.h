// rich_text.h: turns the RTF that CATIA stores for annotation texts into characters and symbol
// codes.
#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quilmora::v5::annotation {

// The style of an annotation text. The parser makes one; the drawing and 3D readers fill the same
// record from attributes, where -1 often stands for a value that is not stored.
struct TextStyle {
  int bold = 0;
  int scored = 0;
  int italic = 0;
  std::optional<std::string> fontName;
  double charHeight = 0.0;  // Millimetres.
  std::optional<std::array<int, 3>> color;
  double ratio = 100.0;  // Width in percent of the normal width.
  double spacing = 0.0;
  int alignment = 0;  // 0 left, 1 right, 2 centre, 3 justified.
  double slant = 0.0;
  int textFlag = 0;
  bool strike = false;
  bool overline = false;
  bool subscript = false;
  bool superscript = false;

  bool operator==(const TextStyle&) const = default;
};

// A parsed text: one code per displayed character, and beside it whether the code is a symbol
// code (see SymbolCode) rather than an ordinary character.
struct RichText {
  std::string chars;
  std::vector<bool> symbols;

  std::size_t Size() const { return chars.size(); }
  // A character without a code of its own is an ordinary one.
  bool IsSymbol(std::size_t i) const { return i < symbols.size() && symbols[i]; }
  // The marks as text: '1' for a symbol code, '0' for a character.
  std::string Marks() const;
  bool HasSymbols() const;
  bool operator==(const RichText&) const = default;
};

// Why reading stopped. The text read up to that point is kept whatever the reason.
enum class RtfStatus {
  kDone = 0,
  kUnbalancedClose = 1,
  kNoMemory = 2,
  kGroupsOpen = 3,
  kBadHex = 4,
  kBadKeyword = 5,
  kBadState = 6,
  kCutShort = 7,  // Inside a control word, the font table or a symbol name.
};

// The symbol codes of tolerancing and dimension texts, and their names in "\symb" fields.
struct SymbolInfo {
  int code;
  std::string_view name;
  std::string_view utf8;  // Empty for the thread prefix, which is the letter M.
};
std::span<const SymbolInfo> Symbols();
std::optional<int> SymbolCodeByName(std::string_view name);
const SymbolInfo* FindSymbol(int code);

// One parser reads the texts of one annotation. The alignment and the font and colour indices run
// on from one text to the next, as the stored texts expect.
class CC5RtfParser {
 public:
  // Reads a text afresh; fills `style` when given. A text that breaks off gives what came before.
  RichText Parse(std::string_view text, TextStyle* style = nullptr, bool symbolMode = true);
  // Reads with the settings left by the last text, and keeps the font and colour tables.
  RichText ParsePlain(std::string_view text);
  RtfStatus GetStatus() const { return status_; }

 private:
  enum class Destination { kNormal, kSkip };
  enum class Input { kNormal, kRaw, kHex };

  struct Saved {
    Destination destination;
    Input input;
    std::array<long, 3> paragraph;
    std::array<long, 4> section;
    std::array<long, 9> document;
  };

  RtfStatus Read(std::string_view text);
  RtfStatus ReadControl(std::string_view text, std::size_t& at);
  RtfStatus ReadFontTable(std::string_view text, std::size_t& at);
  RtfStatus ReadSymbolField(std::string_view text, std::size_t& at);
  RtfStatus Apply(std::string_view keyword, bool hasParameter, long parameter);
  void Character(std::uint8_t byte, std::string_view text, std::size_t& at);
  void Emit(std::uint8_t code, bool symbol);
  void OpenGroup();
  void CloseGroup();
  TextStyle MakeStyle() const;

  // Tables of the text being read.
  std::vector<std::string> fonts_;
  std::vector<std::array<int, 3>> colors_;
  std::array<int, 3> building_{};

  int depth_ = 0;
  std::vector<Saved> stack_;
  Destination destination_ = Destination::kNormal;
  bool skipIfUnknown_ = false;
  Input input_ = Input::kNormal;
  long rawLeft_ = 0;
  int hexDigits_ = 0;
  int hexValue_ = 0;
  unsigned long lastParameter_ = 0;

  TextStyle style_;
  int fontIndex_ = 0;
  int colorIndex_ = 0;
  std::array<long, 3> paragraph_{};
  std::array<long, 4> section_{};
  std::array<long, 9> document_{};

  bool symbolMode_ = true;
  bool symbolFont_ = false;

  RichText out_;
  bool ended_ = false;  // A zero code ends the text, as it ends the stored string.
  RtfStatus status_ = RtfStatus::kDone;
};

}  // namespace quilmora::v5::annotation
