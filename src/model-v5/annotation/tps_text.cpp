// tps_text.cpp: the readers of texts, flag notes and welding symbols.
#include <algorithm>
#include <numeric>

#include "model-v5/annotation/tps.h"
#include "model-v5/annotation/tps_shared.h"

namespace quilmora::v5::annotation {

// Reads the position, frame, text, links and welding codes of text-like annotations. Placement,
// style and welding values come from annotation_, while flag text and link keys come from the
// private data of tolerancing_, with the paths looked up in blocks_.properties. Results go to
// output parameters and the returned status tells why a value is lacking, though kDone can also
// accompany an empty result. The welding readers share FirstIntOf and SupplementaryWord, which
// fetch stored integers before the callers split them into codes.
int CC5TPSTextInside::GetTextPosition(TextPosition& position,
                                      std::optional<TextStyle>& style) const {
  style.reset();
  if (annotation_ == nullptr) return status::kMissing;
  position = {};
  if (const CC5SpecProperty* parallel = tolerancing_.FindExtension("TPSDisplayParallelOnScreen"))
    position.parallelToScreen = parallel->value;
  position.z = Depth();
  position.x = FirstDouble(*annotation_, "AnnPositionX").value_or(0.0);
  position.y = FirstDouble(*annotation_, "AnnPositionY").value_or(0.0);
  // A flag note refuses attributes that exist without a value; a text only its angle.
  const auto valueless = [&](std::string_view name) {
    // An attribute that is not there at all passes this test, and its number later reads as 0.0;
    // only one that exists without a value is refused.
    const CC5SpecAttribute* attribute = annotation_->FindAttribute(name);
    return attribute != nullptr && !attribute->value.HasValue();
  };
  if (kind_ == Kind::kFlagNote) {
    for (const std::string_view name : {"AnnPositionX", "AnnPositionY", "AnnAngle", "RTFString"})
      if (valueless(name)) return status::kNoValue;
    // A string value that holds no strings is refused separately with kWrongKind. By this point
    // position already has its depth and coordinates, so a failing status does not mean an
    // untouched output.
    const CC5SpecVal& rtf = annotation_->GetValue("RTFString");
    if (rtf.Holds<CC5SpecValString>() && rtf.Strings().empty()) return status::kWrongKind;
  } else if (kind_ == Kind::kText && valueless("AnnAngle")) {
    return status::kNoValue;
  }
  position.angle = FirstDouble(*annotation_, "AnnAngle").value_or(0.0);
  const std::string_view source = kind_ == Kind::kWeld ? "EncodedStrings" : "RTFString";
  // The style exists only if there is a source string to parse. Without one, the slant and flag
  // below are skipped and style stays empty, yet the status is still kDone.
  if (const std::optional<std::string_view> text = FirstString(*annotation_, source)) {
    CC5RtfParser parser;
    TextStyle parsed;
    position.text = parser.Parse(*text, &parsed);
    style = std::move(parsed);
  }
  position.wrappingWidth = FirstDouble(*annotation_, "WrappingWidth").value_or(0.0);
  if (style) {
    style->slant = FirstDouble(*annotation_, "CharSlant").value_or(0.0);
    const int global = annotation_->GetIntAttribute("TextGlobalParameter", 0);
    // Tests the third byte from the bottom: 65541 is 65536 + 5, so that byte is 1 and the flag is
    // set, while 131072 has 2 there and clears it. The unsigned cast makes the shift bring in
    // zeros for a negative parameter.
    style->textFlag = ((static_cast<unsigned>(global) >> 16) & 0xFF) == 1 ? 1 : 0;
  }
  return status::kDone;
}

int CC5TPSTextInside::GetTextFrame(TextFrame& frame) const {
  if (annotation_ == nullptr) return status::kMissing;
  frame = ReadTextFrame(*annotation_, kind_ == Kind::kWeld ? kWeldFrame : kTextFrame);
  // The frame is filled before this test, so a flag note that ends in kNoValue still hands back
  // what was read.
  if (kind_ != Kind::kFlagNote) return status::kDone;
  // A flag note says when one of its frame's attributes is there without a value.
  for (const std::string_view name :
       {"DescriptNo", "AnchorPos", "LineSpacing", "OrientationReference", "AnchorLeaderDelta",
        "TextGlobalParameter"})
    if (const CC5SpecAttribute* stored = annotation_->FindAttribute(name);
        stored != nullptr && !stored->value.HasValue())
      return status::kNoValue;
  return status::kDone;
}

// Needs no drafting object, and a note without a stored string is reported as kDone with no text.
int CC5TPSTextInside::GetFlagText(std::optional<std::string>& text) const {
  text.reset();
  const CC5SpecObjectData* bloc = tolerancing_.FindPrivateData("TextBloc");
  if (bloc != nullptr && !bloc->strings.empty()) text = NonEmpty(bloc->strings.front());
  return status::kDone;
}

// Keeps the stored order and any repeated keys. GetLinkCount and GetLink both go through this
// list, so the count and the indexes agree.
std::vector<int> CC5TPSTextInside::LinkKeys() const {
  // Keys the link table does not name, and the one that stands for no link, are passed over.
  constexpr int kNoLink = 254;
  constexpr std::size_t kMostLinks = 100;
  std::vector<int> keys;
  const CC5SpecObjectData* bloc = tolerancing_.FindPrivateData("FlagNoteBloc");
  if (bloc == nullptr || blocks_.properties == nullptr) return keys;
  for (const int key : bloc->ints) {
    // The limit applies to keys kept, not keys read, so skipped ones do not use it up.
    if (key == kNoLink || keys.size() == kMostLinks) continue;
    const CC5DocPropStruct* entry = blocks_.properties->FindEntry(key);
    if (entry == nullptr || entry->storedPath.empty() || entry->storedPath == "CATUnloadable")
      continue;
    keys.push_back(key);
  }
  return keys;
}

int CC5TPSTextInside::GetLinkCount(int& count) const {
  count = 0;
  if (blocks_.properties == nullptr) return status::kMissing;
  count = static_cast<int>(LinkKeys().size());
  return status::kDone;
}

int CC5TPSTextInside::GetLink(int index, std::string& path) const {
  path.clear();
  const std::vector<int> keys = LinkKeys();
  if (index < 0 || static_cast<std::size_t>(index) >= keys.size()) return status::kOutOfRange;
  if (blocks_.properties == nullptr) return status::kMissing;
  // The index counts kept keys: from 254, 5, 8, with 5 having an empty path and 8 a usable one,
  // index 0 is key 8. LinkKeys has already found an entry for the key in this same table, so the
  // pointer is used without a test.
  path = blocks_.properties->FindEntry(keys[static_cast<std::size_t>(index)])->storedPath;
  return status::kDone;
}

int CC5TPSWeldInside::GetEncodedText(int index, std::optional<RichText>& text) const {
  text.reset();
  if (annotation_ == nullptr) return status::kMissing;
  if (!annotation_->HasAttribute("EncodedStrings")) return status::kNoAttribute;
  constexpr int kTexts = 5;
  const std::span<const std::string_view> strings =
      annotation_->GetValue("EncodedStrings").Strings();
  // An index outside the five texts or past the stored strings is not an error here: it gives
  // kDone and no text.
  if (index < 0 || index >= kTexts || static_cast<std::size_t>(index) >= strings.size())
    return status::kDone;
  text = ParseText(strings[static_cast<std::size_t>(index)]);
  // kHasSymbols also comes with a filled text, so callers must not treat every status but kDone as
  // a failure.
  return text->HasSymbols() ? status::kHasSymbols : status::kDone;
}

// Separates an attribute that is not there (kNoAttribute) from one that holds no integers
// (kAbsent); value is 0 in both cases.
int CC5TPSWeldInside::FirstIntOf(std::string_view attribute, int& value) const {
  value = 0;
  if (annotation_ == nullptr) return status::kMissing;
  if (!annotation_->HasAttribute(attribute)) return status::kNoAttribute;
  const std::span<const int> values = annotation_->GetValue(attribute).Ints();
  if (values.empty()) return status::kAbsent;
  value = values.front();
  return status::kDone;
}

int CC5TPSWeldInside::GetIdentificationLine(int& odd, int& shown, int& high) const {
  odd = 0, shown = 1, high = 0;
  int v = 0;
  if (const int result = FirstIntOf("IdentificationLine", v); result != status::kDone)
    return result;
  // The low bit gives the side; the value above the low byte the line's kind.
  const int kind = v / 256;
  odd = v % 2 != 0 ? 1 : 0;
  // For 257, kind is 1, giving odd 1, shown 1, high 0. For 65536, kind is 256, giving odd 0, shown
  // 0, high 1. For 65793, all three are 1.
  shown = kind == 0 || kind == 256 ? 0 : 1;
  high = kind >= 256 ? 1 : 0;
  return status::kDone;
}

int CC5TPSWeldInside::GetAnchorSymbols(int& first, int& second) const {
  first = second = 0;
  int v = 0;
  if (const int result = FirstIntOf("AnchorLeaderSymbol", v); result != status::kDone)
    return result;
  // 4 gives both symbols.
  first = v == 2 || v == 4 ? 1 : 0;
  second = v == 3 || v == 4 ? 1 : 0;
  return status::kDone;
}

int CC5TPSWeldInside::GetWeldSymbol(int side, int& symbol) const {
  symbol = 0;
  if (annotation_ == nullptr) return status::kMissing;
  if (!annotation_->HasAttribute("WeldingSymbols")) return status::kNoAttribute;
  const std::span<const int> values = annotation_->GetValue("WeldingSymbols").Ints();
  constexpr int kLastSymbol = 22, kOther = 23;
  if ((side == 0 || side == 1) && values.size() > static_cast<std::size_t>(side)) {
    const int code = values[static_cast<std::size_t>(side)];
    // Codes 0 to 22 pass unchanged, and a stored 30 or -1 becomes 23. Symbol 0 can therefore be a
    // stored code or mean that the side has no entry.
    symbol = code >= 0 && code <= kLastSymbol ? code : kOther;
  }
  return status::kDone;
}

int CC5TPSWeldInside::SupplementaryWord(int side, std::optional<int>& word) const {
  word.reset();
  if (annotation_ == nullptr) return status::kMissing;
  if (!annotation_->HasAttribute("WeldingSymbols")) return status::kNoAttribute;
  const std::span<const int> values = annotation_->GetValue("WeldingSymbols").Ints();
  // After the two symbols, one word for each side: its low byte and the rest, two codes.
  const std::size_t at = static_cast<std::size_t>(side) + 2;
  if ((side == 0 || side == 1) && values.size() > at) word = values[at];
  return status::kDone;
}

int CC5TPSWeldInside::GetWeldLowCode(int side, int& code) const {
  code = 0;
  std::optional<int> word;
  const int result = SupplementaryWord(side, word);
  // A word of 773 is 3 * 256 + 5, so the low code is 5 and GetWeldHighCode gives 3. For 262 the
  // low part is 6, outside 0 to 5, and becomes 0 with the status still kDone. Negative remainders
  // end as 0 too.
  if (word) code = *word % 256 >= 0 && *word % 256 <= 5 ? *word % 256 : 0;
  return result;
}

int CC5TPSWeldInside::GetWeldHighCode(int side, int& code) const {
  code = 0;
  std::optional<int> word;
  const int result = SupplementaryWord(side, word);
  // The upper part may run from 0 to 7, so 2048, which divides to 8, gives 0.
  if (word) code = *word / 256 >= 0 && *word / 256 <= 7 ? *word / 256 : 0;
  return result;
}

}  // namespace quilmora::v5::annotation
