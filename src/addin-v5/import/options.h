// options.h: the ten option characters of an import, and the reader options they stand for.
#pragma once
#include <quilmora/ambrisk.h>

#include <array>
#include <string>
#include <string_view>

namespace quilmora::addin_v5 {

// One '1' or '0' for each entity option, in the order of the settings keys.
class OptionCharacters {
 public:
  enum Position {
    kSolid = 0,
    kSheet = 1,
    kWires = 2,
    kColor = 3,
    kProcessHidden = 4,
    kSewOption = 5,
    kValidateBody = 6,
    kGdt = 7,
    kParameters = 8,
    kRefEntity = 9,
    kCount = 10
  };

  // The settings key of each position.
  static constexpr std::array<std::string_view, kCount> kKeys = {
      "Solid",      "Sheet",         "Wires", "Color",      "Process Hidden",
      "Sew Option", "Validate Body", "GDT",   "Parameters", "RefEntity"};

  OptionCharacters() { text_.fill('0'); }
  // Characters other than '1' are off; missing ones too.
  explicit OptionCharacters(std::string_view text);

  bool IsSet(Position position) const { return text_[position] == '1'; }
  void Set(Position position, bool on) { text_[position] = on ? '1' : '0'; }
  std::string_view Text() const { return {text_.data(), text_.size()}; }

  // Whether any geometry is asked for: a translation without it is refused.
  bool ChoosesAnyEntity() const {
    return IsSet(kSolid) || IsSet(kSheet) || IsSet(kWires) || IsSet(kRefEntity);
  }

 private:
  std::array<char, kCount> text_;
};

// The reader's options for these characters. In a batch, repair of sewn bodies follows the
// validation option.
ReaderTranslationOptions ToTranslationOptions(const OptionCharacters& options, bool batch);

}  // namespace quilmora::addin_v5
