// blocks.cpp: reads the shared pieces of annotations from their attributes and private data.
#include "model-v5/annotation/blocks.h"

#include <algorithm>
#include <cmath>

#include "model-v5/annotation/style_release.h"

namespace quilmora::v5::annotation {
namespace {

// Turns the attributes and private data blocks of spec objects into plain values: display names,
// colours, text styles, frames, leaders, cell indices and the pieces of a dimension. Attribute
// readers go through FirstInt, FirstDouble and FirstString, which give nothing when there is no
// value of that kind, so that the caller picks the fallback. The dimension readers take block
// pointers that may be null and test the length of a list before they index it. They write into a
// record the caller passes in, and fields they neither reset nor find keep what the caller had
// there. Leaders are read recursively, with a set of ids passed down to stop cycles.
constexpr std::size_t kTypeIdLength = 32;

// One row ties an id to a kind and a word. Several ids may share a kind, and "Datum Target" stands
// for two ids, so a row can be found by its id but not by its word.
struct TypeWord {
  std::string_view typeId;
  Kind kind;
  std::string_view word;
};

// CATIA's identifiers of the annotation types and the words that name them.
constexpr TypeWord kTypeWords[] = {
    {"f4a2d3943ddc11d3a929006094b99c4b", Kind::kText, "Text"},
    {"75a60f98400611d3a92c006094b99c4b", Kind::kFlagNote, "Flag Note"},
    {"75a60f9a400611d3a92c006094b99c4b", Kind::kRoughness, "Roughness"},
    {"7cecb0fca0ed11d3a94e006094b99c4b", Kind::kDatum, "Datum"},
    {"75a60f95400611d3a92c006094b99c4b", Kind::kDatum, "Simple Datum"},
    {"a78a75cb3c8811d494b10004ac96129f", Kind::kDatumTarget, "Datum Target"},
    {"75a60f96400611d3a92c006094b99c4b", Kind::kDatumTarget, "Datum Target"},
    {"335352e6432a11d3a92d006094b99c4b", Kind::kReferenceFrame, "Datum Reference Frame"},
    {"3dccd85dccb211d394740004ac96129f", Kind::kWeld, "WeldSymbol"},
    {"ea0e21c47f38456da94cb0c32cd3cead", Kind::kCoordDimension, "Coordinate Dimension"},
    {"e41043ae361041eb81dcfff3ce045be4", Kind::kDimension, "Oriented Angular Dimension"},
    {"53ce38e693b911d4907c0004ac96df1d", Kind::kDimension, "Dimension"},
    {"17f49a80ec074a8a875dccac19a5cda9", Kind::kDimension, "Oriented Linear Dimension"},
    {"75a60f91400611d3a92c006094b99c4b", Kind::kDimension, "Angular Size"},
    {"75a60f90400611d3a92c006094b99c4b", Kind::kDimension, "Linear Size"},
    {"75a60f92400611d3a92c006094b99c4b", Kind::kDimension, "Second Linear Size"},
    {"75a60f99400611d3a92c006094b99c4b", Kind::kDimension, "Basic dimension"},
    {"10bdbb707a3611d3a93f006094b99c4b", Kind::kTolerance, "Position surfacic profile"},
    {"10bdbb717a3611d3a93f006094b99c4b", Kind::kTolerance, "Position linear profile"},
    {"c0074552099b11d6be990003479ec69d", Kind::kCapture, "Capture"},
};

// Geometric tolerances share one id but for its eighth character, which names the characteristic.
constexpr std::string_view kToleranceHead = "75a60f8";
// The 24 characters after the eighth. With the seven of the head and the one digit they make up
// the 32 of kTypeIdLength.
constexpr std::string_view kToleranceTail = "400611d3a92c006094b99c4b";
// Indexed by the value of the hexadecimal digit, so the order and the count of sixteen must stay:
// digit 'b' is 11 and gives "Position".
constexpr std::string_view kToleranceWords[] = {
    "Geometrical Tolerance",
    "Straightness",
    "Flatness",
    "Circularity",
    "Cylindricity",
    "Profile tolerance of any line",
    "Profile tolerance of any surface",
    "Pattern location",
    "Parallelism",
    "Perpendicularity",
    "Angularity",
    "Position",
    "Concentricity",
    "Symmetry",
    "Total runout",
    "Circular runout",
};

// Three outcomes that callers must tell apart: nullopt for an id outside the family, an empty view
// for the family with an eighth character that is no digit, and otherwise the word.
std::optional<std::string_view> ToleranceWord(std::string_view typeId) {
  if (!typeId.starts_with(kToleranceHead) || typeId.substr(8) != kToleranceTail) return {};
  const char digit = typeId[7];
  if (digit >= '0' && digit <= '9') return kToleranceWords[digit - '0'];
  // Lower case only: 'c' gives entry 12, while 'C' falls through to the empty word.
  if (digit >= 'a' && digit <= 'f') return kToleranceWords[digit - 'a' + 10];
  return std::string_view{};  // The family, but no characteristic.
}

// Null leaves ReadTextFrame with its default colour, line type and thickness.
const CC5SpecProperty* LineProperty(const CC5SpecObject& object) {
  return object.FindExtension("VPLine");
}

}  // namespace

// The fixed table is searched first, by id alone. An unknown id and a tolerance id without a
// characteristic both come out as the empty word here, unlike in DisplayName.
std::string_view DisplayWord(std::string_view typeId) {
  const auto found = std::ranges::find(kTypeWords, typeId, &TypeWord::typeId);
  if (found != std::end(kTypeWords)) return found->word;
  return ToleranceWord(typeId).value_or("");
}

// For example, "75a60f8b400611d3a92c006094b99c4b.3" read as kTolerance gives "Position.3". A name
// shorter than a type id is returned whole.
std::optional<std::string> DisplayName(std::string_view storedName, Kind kind) {
  const std::size_t dot = storedName.rfind('.');
  // The suffix starts at the last dot and keeps it, so a name ending in ".1.2" yields ".2";
  // without a dot it is empty.
  const std::string_view suffix = dot == std::string_view::npos ? "" : storedName.substr(dot);
  if (storedName.size() >= kTypeIdLength) {
    const std::string_view typeId = storedName.substr(0, kTypeIdLength);
    // Tolerances need two lookups, as the surface and line profile ids stand in the table and do
    // not follow the family's pattern.
    if (kind == Kind::kTolerance) {
      const auto standalone = std::ranges::find(kTypeWords, typeId, &TypeWord::typeId);
      if (standalone != std::end(kTypeWords) && standalone->kind == Kind::kTolerance)
        return std::string(standalone->word) + std::string(suffix);
      if (const std::optional<std::string_view> word = ToleranceWord(typeId)) {
        // The one case without any name: the id is a tolerance's but names no characteristic, and
        // the stored name is not offered in its place.
        if (word->empty()) return std::nullopt;
        return std::string(*word) + std::string(suffix);
      }
    }
    // Both kind and id must match. A datum's id asked for as kText finds no row, and the stored
    // name comes back unchanged.
    for (const TypeWord& row : kTypeWords)
      if (row.kind == kind && row.typeId == typeId)
        return std::string(row.word) + std::string(suffix);
  }
  return std::string(storedName);
}

// Later values of a list are ignored, here and in the two readers below.
std::optional<int> FirstInt(const CC5SpecObject& object, std::string_view name) {
  const std::span<const int> values = object.GetValue(name).Ints();
  if (values.empty()) return std::nullopt;
  return values.front();
}

std::optional<double> FirstDouble(const CC5SpecObject& object, std::string_view name) {
  const std::span<const double> values = object.GetValue(name).Doubles();
  if (values.empty()) return std::nullopt;
  return values.front();
}

// The result is a view and owns no characters; whoever keeps it longer than its source must copy
// it, as ReadStyleObject does with the font name.
std::optional<std::string_view> FirstString(const CC5SpecObject& object, std::string_view name) {
  const std::span<const std::string_view> values = object.GetValue(name).Strings();
  if (values.empty()) return std::nullopt;
  return values.front();
}

// A missing object and an empty list both give nullopt, but a string that is present and empty is
// returned as it is.
std::optional<std::string_view> SubText(const CC5SpecObject& item) {
  const CC5SpecObject* text = item.GetObjectAttribute("TextString");
  if (text == nullptr) return std::nullopt;
  const std::span<const std::string_view> values = text->GetLiteralValue().Strings();
  if (values.empty()) return std::nullopt;
  return values.front();
}

// Horizontal picks a group of three and vertical counts down within it: (0, 2) gives 1, (0, 0)
// gives 3, (1, 1) gives 5 and (2, 0) gives 9. The range check keeps codes distinct, since (1, 3)
// would otherwise give 3 as well.
std::optional<int> AnchorCode(int horizontal, int vertical) {
  if (horizontal < 0 || horizontal > 2 || vertical < 0 || vertical > 2) return std::nullopt;
  return 3 * horizontal + 3 - vertical;
}

AnchorSplit SplitAnchor(int value) {
  // Rounded down, so that a negative value keeps a row below it.
  const int row = static_cast<int>(std::floor(value / 10.0));
  // The anchor thus lies in 0 to 9 for either sign: 23 gives anchor 3 in row 2, and -5 gives
  // anchor 5 in row -1.
  return {value - 10 * row, row};
}

std::array<int, 3> UnpackColor(int word) {
  constexpr int kBlack = 255;
  if (word == kBlack) return {0, 0, 0};
  // Unsigned, so that the shift brings in zeros. A word with a red of 128 or more is negative as
  // an int, and a signed shift would give a negative red. 0x336699FF gives 51, 102, 153.
  const auto bits = static_cast<std::uint32_t>(word);
  return {static_cast<int>(bits >> 24), static_cast<int>((bits >> 16) & 0xFF),
          static_cast<int>((bits >> 8) & 0xFF)};
}

// The int is tested first, so black is found even where the raw values are too short. Bytes 3, 2
// and 1 of the raw word are taken as red, green and blue; byte 0 is not used.
std::optional<std::array<int, 3>> BlockColor(const CC5SpecObjectData& block, std::size_t i) {
  constexpr int kBlack = 255;
  if (i < block.ints.size() && block.ints[i] == kBlack) return std::array{0, 0, 0};
  if (i >= block.rawValues.size()) return std::nullopt;
  const SpecRawInt& word = block.rawValues[i];
  return std::array<int, 3>{word[3], word[2], word[1]};
}

// Missing weight, slant and height come out as -1, while a missing or empty font and a missing
// colour leave the defaults of TextStyle. The ratio is the caller's, and spacing is fixed at 0,
// not the 20 that ReadDimValue starts from.
TextStyle ReadStyleObject(const CC5SpecObject& style, double ratio) {
  TextStyle out;
  out.bold = style.GetIntAttribute("Bold", -1);
  out.italic = style.GetIntAttribute("Italic", -1);
  out.charHeight = style.GetDoubleAttribute("CharHeight", -1.0);
  if (const std::optional<std::string_view> font = FirstString(style, "PoliceName"))
    if (!font->empty()) out.fontName = std::string(*font);
  if (const std::optional<int> color = FirstInt(style, "Color")) out.color = UnpackColor(*color);
  out.ratio = ratio;
  out.spacing = 0.0;
  return out;
}

// Values are laid down in order of precedence: the defaults of the rules first, then what the
// object stores.
TextFrame ReadTextFrame(const CC5SpecObject& annotation, const FrameRules& rules) {
  TextFrame frame;
  frame.anchor = rules.anchor;
  frame.anchorRow = rules.anchorRow;
  // A type fixed by the rules wins, and "GlobalTextFrame" is then not looked at.
  if (rules.frameType) {
    frame.frameType = *rules.frameType;
  } else if (const CC5SpecObject* box = annotation.GetObjectAttribute("GlobalTextFrame")) {
    frame.frameType = FirstInt(*box, "DescriptNo").value_or(0);
  }
  if (const std::optional<int> anchor = FirstInt(annotation, rules.anchorAttribute)) {
    // A stored value replaces both defaults at once: under kRoughnessFrame, a stored 4 gives
    // anchor 4 and row 0, not row 3.
    const AnchorSplit split = SplitAnchor(*anchor);
    frame.anchor = split.anchor;
    frame.anchorRow = split.row;
  }
  if (const CC5SpecProperty* line = LineProperty(annotation)) {
    const auto byte = [&](int index, int absent) {
      // A negative result counts as no byte, and each caller names its own substitute.
      const int value = line->ByteAt(static_cast<std::size_t>(index));
      return value < 0 ? absent : value;
    };
    for (int c = 0; c < 3; ++c) frame.color[c] = byte(rules.redByte + c, 255);
    frame.lineType = byte(rules.lineTypeByte, 1);
    frame.lineThickness = byte(rules.lineThicknessByte, 1);
  }
  frame.lineSpacing = FirstDouble(annotation, "LineSpacing").value_or(0.0);
  frame.orientation = FirstInt(annotation, "OrientationReference").value_or(0);
  const std::span<const double> delta = annotation.GetValue("AnchorLeaderDelta").Doubles();
  // Set only for exactly two values that rise: {1, 5} sets it, while {5, 1} or a list of three
  // does not.
  frame.leaderDeltaIncreasing = rules.readsParameter && delta.size() == 2 && delta[1] > delta[0];

  // Frames without a layout report zero sizes. The others keep the defaults of TextFrame, which
  // serve as fallbacks further down.
  if (!rules.readsLayout) frame.subOffset = frame.subSize = frame.supOffset = frame.supSize = 0.0;
  // Read even when the rules ignore it, because its absence decides below whether the packed
  // parameter gives the frame mode.
  const std::optional<int> textBox = FirstInt(annotation, "DisplayModeTextBox");
  if (rules.readsTextBox && textBox) frame.frameMode = *textBox == 3 ? 1 : *textBox == 4 ? 2 : 0;
  // An absent parameter is not the same as a zero one: absent leaves fixedFrame true, while 0 or
  // 255 clears it when the layout is read.
  const std::optional<int> global = FirstInt(annotation, "TextGlobalParameter");
  if (rules.readsParameter && global) {
    // 255 stands for no parameter at all.
    const auto packed = static_cast<std::uint32_t>(*global == 255 ? 0 : *global);
    // The low byte carries the justification and the top byte the flags. 0x44000001 gives
    // justification 2, a fixed frame and, without a text box attribute, frame mode 1.
    const std::uint32_t low = packed & 0xFF, high = packed >> 24;
    frame.justification = low == 1 ? 2 : low == 3 ? 3 : 1;
    if (rules.readsLayout) {
      // The frame stays fixed only with bit 4 set and bit 1 clear.
      if ((high & 5) != 4) frame.fixedFrame = false;
      // "DisplayModeTextBox" has precedence, so these bits count only when that attribute gave no
      // value.
      if (!textBox) frame.frameMode = (high & 0x64) == 0x44 ? 1 : (high & 0x64) == 0x64 ? 2 : 0;
    }
  }
  if (rules.readsLayout) {
    frame.subOffset = FirstDouble(annotation, "SubOffset").value_or(frame.subOffset);
    frame.subSize = FirstDouble(annotation, "SubSize").value_or(frame.subSize);
    frame.supOffset = FirstDouble(annotation, "SupOffset").value_or(frame.supOffset);
    frame.supSize = FirstDouble(annotation, "SupSize").value_or(frame.supSize);
  }
  return frame;
}

namespace {

constexpr std::string_view kLeaderName = "DrwLeader";

// The position comes from the leader's own first point, the offsets and the wrapping width from
// its parent. Without a parent the offset and width stay at -10000.
LeaderAnchor ReadLeaderAnchor(const CC5SpecObject& leader) {
  LeaderAnchor anchor;
  anchor.x = FirstDouble(leader, "XList").value_or(0.0);
  anchor.y = FirstDouble(leader, "YList").value_or(0.0);
  const CC5SpecObject* owner = leader.GetParent();
  if (owner == nullptr) return anchor;
  // Having the attribute is enough to choose this branch. If its list is empty or longer than
  // three, the offset stays at -10000 and "LeaderDelta" is not tried.
  if (owner->HasAttribute("AnchorLeaderDelta")) {
    const std::span<const double> delta = owner->GetValue("AnchorLeaderDelta").Doubles();
    if (!delta.empty() && delta.size() <= 3) {
      // The first and third values change sign and the second does not: {2, 5, 7} gives -2, 5 and
      // -7. A single value sets delta2 to -1.
      anchor.delta = -delta[0];
      anchor.delta2 = delta.size() > 1 ? delta[1] : -1.0;
      if (delta.size() == 3) anchor.delta3 = -delta[2];
    }
  } else {
    // In this branch a leader without a matching entry gets 0, not the -10000 that stands for
    // none.
    anchor.delta = 0.0;
    const std::optional<int> point = FirstInt(leader, "AnchorPoint");
    const std::span<const int> positions = owner->GetValue("LeaderDeltaPos").Ints();
    const std::span<const double> deltas = owner->GetValue("LeaderDelta").Doubles();
    if (point)
      for (std::size_t i = 0; i < positions.size() && i < deltas.size(); ++i)
        if (positions[i] == *point) {
          // The two lists run in parallel and the first match wins: positions {1, 4} with deltas
          // {2.5, 3} give -3 for point 4.
          anchor.delta = -deltas[i];
          break;
        }
  }
  if (const std::optional<double> width = FirstDouble(*owner, "WrappingWidth"))
    anchor.wrappingWidth = *width;
  return anchor;
}

}  // namespace

std::optional<Leader> ReadLeader(const CC5SpecObject& object, std::unordered_set<int>& visited) {
  // Tested before the id is recorded, so that an object of another name leaves nothing in the set.
  if (object.GetName() != kLeaderName) return std::nullopt;
  // An id already present belongs to a leader further up the chain, which will remove it itself;
  // this return must not erase it.
  if (!visited.insert(object.GetId()).second) return std::nullopt;
  Leader leader;
  leader.symbol = FirstInt(object, "SymbolType").value_or(0);
  leader.anchorPoint = FirstInt(object, "AnchorPoint").value_or(leader.anchorPoint);
  leader.anchor = ReadLeaderAnchor(object);
  const std::span<const double> xs = object.GetValue("XList").Doubles();
  const std::span<const double> ys = object.GetValue("YList").Doubles();
  // The first point is the anchor; a list shorter than the other reads as -1 beyond its end.
  for (std::size_t i = 1; i < xs.size(); ++i)
    leader.points.push_back({xs[i], i < ys.size() ? ys[i] : -1.0});
  const std::span<const double> gaps = object.GetValue("GapList").Doubles();
  // Values are taken in pairs and an odd one at the end is dropped. Adding to i, rather than
  // subtracting from the size, keeps an empty list from wrapping around.
  for (std::size_t i = 0; i + 1 < gaps.size(); i += 2)
    leader.gaps.push_back({gaps[i], gaps[i + 1]});
  constexpr int kLastTailSymbol = 79;
  const int tail = FirstInt(object, "SymbolTypeTail").value_or(0);
  leader.tailSymbol = tail >= 1 && tail <= kLastTailSymbol;
  for (const CC5SpecObject* item : object.GetObjects("LeaderList")) {
    // Counts the parent's points from 1, anchor included, so 1 means xs[0]. Zero or less leaves
    // the branch start at the origin, and a number past the lists gives -1.
    const int from = FirstInt(*item, "AnchorPoint").value_or(0);
    std::optional<Leader> branch = ReadLeader(*item, visited);
    if (!branch) continue;
    if (from > 0) {
      const auto at = static_cast<std::size_t>(from - 1);
      branch->branchStart = {at < xs.size() ? xs[at] : -1.0, at < ys.size() ? ys[at] : -1.0};
    }
    leader.branches.push_back(std::move(*branch));
  }
  // Removed on the way out so that the set holds only the current chain. Without this, a leader
  // listed under two parents would be read for the first and lost for the second.
  visited.erase(object.GetId());
  return leader;
}

std::vector<Leader> ReadLeaders(const CC5SpecObject& annotation) {
  std::vector<Leader> leaders;
  // Seeded with the annotation itself, so that a list leading back to it ends there. Each
  // ReadLeader call takes its own id out again, so leaders side by side do not block one another.
  std::unordered_set<int> visited{annotation.GetId()};
  for (const CC5SpecObject* item : annotation.GetObjects("LeaderList"))
    if (std::optional<Leader> leader = ReadLeader(*item, visited))
      leaders.push_back(std::move(*leader));
  return leaders;
}

// With box numbers {3, 2}, row 2 and cell 1 give 3 + 1 = 4, and cell 2 of that row gives nothing.
// The length of "StringList" is not known here, so the caller must still hold the index against
// it.
std::optional<std::size_t> CellIndex(std::span<const int> boxNumbers, int row, int cell) {
  if (row < 1 || static_cast<std::size_t>(row) > boxNumbers.size() || cell < 0) return std::nullopt;
  const int cells = boxNumbers[static_cast<std::size_t>(row) - 1];
  // The count includes the first cell, which holds the characteristic.
  if (cells <= 0 || cell > cells - 1) return std::nullopt;
  std::size_t index = static_cast<std::size_t>(cell);
  // A negative count in an earlier row adds nothing; unclamped, it would wrap as an unsigned
  // number.
  for (int r = 0; r < row - 1; ++r) index += static_cast<std::size_t>(std::max(boxNumbers[r], 0));
  return index;
}

// Two bit pairs and a flag, from the low byte alone. In each pair neither bit gives 1, the lower
// 2, the upper 3 and both 4: 22 is binary 10110, which gives type 3, contact area 2 and inverted.
RoughnessCodes DecodeRoughnessParameter(int packed) {
  const unsigned b = static_cast<unsigned>(packed) & 0xFF;
  RoughnessCodes codes;
  codes.type = (b & 3) == 3 ? 4 : (b & 1) ? 2 : (b & 2) ? 3 : 1;
  codes.contactArea = (b & 12) == 12 ? 4 : (b & 4) ? 2 : (b & 8) ? 3 : 1;
  codes.inverted = (b & 16) != 0;
  return codes;
}

// The mode is the position in kModes plus one, so 'M' gives 2 and 'P' gives 5. An unknown
// character gives 1, the same as 'n'. Case matters.
int RoughnessModeOf(char first) {
  constexpr std::string_view kModes = "nMCRPX=Q";
  const std::size_t at = kModes.find(first);
  return at == std::string_view::npos ? 1 : static_cast<int>(at) + 1;
}

namespace {

// An empty string becomes nullopt but keeps its place, since readers know the texts by their
// position.
std::vector<std::optional<std::string>> CopyTexts(const CC5SpecObjectData& block,
                                                  std::size_t most) {
  std::vector<std::optional<std::string>> texts;
  for (std::size_t i = 0; i < block.strings.size() && i < most; ++i)
    texts.push_back(block.strings[i].empty() ? std::nullopt
                                             : std::optional<std::string>(block.strings[i]));
  return texts;
}

}  // namespace

// The style defaults are set first, so they hold even when both blocks are null. Each list is then
// taken only if it is long enough for every index read from it.
void ReadDimValue(const CC5SpecObjectData* component, const CC5SpecObjectData* style,
                  DimValue& value) {
  value.style.alignment = 0;
  value.style.ratio = 100.0;
  value.style.spacing = 20.0;
  value.style.color = std::array{0, 0, 0};
  if (component != nullptr) {
    const CC5SpecObjectData& c = *component;
    if (c.ints.size() > 4) {
      value.componentInt2 = c.ints[2];
      value.componentInt3 = c.ints[3];
      value.componentInt4 = c.ints[4];
      value.style.color = BlockColor(c, 0).value_or(std::array{0, 0, 0});
    }
    // At least four doubles, so that the last one, which gives the ratio, is not one of the three
    // read before it.
    if (c.doubles.size() > 3) {
      value.value = c.doubles[0];
      value.style.charHeight = c.doubles[1];
      // Stored as a fraction and kept as a percentage: 0.15 gives 15. Zero counts as not set and
      // leaves the default of 20, as it leaves 100 for the ratio.
      if (c.doubles[2] != 0.0) value.style.spacing = c.doubles[2] * 100.0;
      if (c.doubles.back() != 0.0) value.style.ratio = c.doubles.back() * 100.0;
    }
    constexpr std::size_t kValueTexts = 9;
    if (!c.strings.empty()) {
      value.texts = CopyTexts(c, kValueTexts);
      // The first string serves twice: it stays at index 0 of the texts and also names the font.
      if (!c.strings[0].empty()) value.style.fontName = std::string(c.strings[0]);
    }
  }
  constexpr std::size_t kStyleInts = 12;
  if (style != nullptr && style->ints.size() >= kStyleInts) {
    const std::vector<int>& s = style->ints;
    // One int selects among the three line styles, so at most one flag is set, and other values
    // clear them all.
    value.style.scored = s[1] == 1;
    value.style.strike = s[1] == 2;
    value.style.overline = s[1] == 3;
    value.style.bold = s[10];
    value.style.italic = s[11];
    value.styleInt6 = s[6];
    value.styleInt7 = s[7];
    value.styleInt8 = s[8];
  }
}

// The kind must be above zero. Otherwise the record comes back with its defaults, present and
// toleranceKind both 0, whatever numbers or texts the block holds.
DimTolerance ReadDimTolerance(const CC5SpecObjectData* block) {
  DimTolerance tolerance;
  constexpr std::size_t kKindAt = 3;
  if (block == nullptr || block->ints.size() <= kKindAt || block->ints[kKindAt] <= 0)
    return tolerance;
  tolerance.present = 1;
  tolerance.toleranceKind = block->ints[kKindAt];
  for (std::size_t i = 0; i < 2 && i < block->doubles.size(); ++i)
    tolerance.values[i] = block->doubles[i];
  tolerance.texts = CopyTexts(*block, 2);
  return tolerance;
}

// The modes, texts and old level are reset here, but the value layouts and the two doubles are
// not: without a fitting block they keep what the caller passed in.
void ReadDimLayout(const CC5SpecObjectData* valueStyle, const CC5SpecObjectData* dimStyle,
                   const CC5SpecObjectData* inst, bool cumulated, DimLayout& layout) {
  layout.lineMode = -1;
  layout.instMode = -1;
  layout.instTexts.clear();
  layout.oldLevel = false;
  constexpr std::size_t kValueStyleInts = 12, kDimStyleInts = 8, kInstInts = 3;
  if (valueStyle != nullptr && valueStyle->ints.size() >= kValueStyleInts) {
    layout.valueLayout2 = valueStyle->ints[4];
    layout.valueLayout = valueStyle->ints[5];
  }
  // Has to follow the block above, whose layout it overrides; it applies without a style block
  // too.
  if (cumulated) layout.valueLayout = 3;
  if (dimStyle != nullptr && dimStyle->ints.size() >= kDimStyleInts) {
    const int first = dimStyle->ints[6], second = dimStyle->ints[7];
    // The two ints together choose the mode: (1, 2) gives 0, (1, 1) gives 1, (2, 1) gives 2 and
    // (2, 2) gives 3. Any other pair leaves -1.
    if (first == 1) layout.lineMode = second == 1 ? 1 : second == 2 ? 0 : -1;
    if (first == 2) layout.lineMode = second == 1 ? 2 : second == 2 ? 3 : -1;
    // The style's age is asked about only for mode 2; the other modes leave oldLevel false.
    layout.oldLevel = layout.lineMode == 2 && IsOldDimensionStyle(dimStyle->ints[0]);
  }
  if (inst != nullptr && inst->ints.size() >= kInstInts) {
    // The doubles are counted apart from the ints: a block may hold fewer.
    if (inst->doubles.size() > 1) layout.instDouble1 = inst->doubles[1];
    if (inst->doubles.size() > 2) layout.instDouble2 = inst->doubles[2];
    const int mode = inst->ints[2];
    layout.instMode = mode == 0 ? 0 : mode == 1 || mode == 2 ? 1 : -1;
    if (layout.instMode == 1) layout.instTexts = CopyTexts(*inst, 2);
  }
}

namespace {

std::array<int, 3> ColorOr(const CC5SpecObjectData& block, std::size_t i,
                           std::array<int, 3> absent) {
  return BlockColor(block, i).value_or(absent);
}

}  // namespace

void ReadDimLine(const CC5SpecObjectData* math, const CC5SpecObjectData* line, DimLine& out) {
  constexpr std::size_t kMathDoubles = 13, kLineInts = 17, kLineDoubles = 6;
  // Doubles 6 to 11 go here; ReadDimExtLines takes the first four of the same block. They are
  // copied before the line block is tested, so they arrive even without one.
  if (math != nullptr && math->doubles.size() >= kMathDoubles)
    std::copy_n(math->doubles.begin() + 6, out.math.size(), out.math.begin());
  if (line == nullptr || line->ints.size() < kLineInts) return;
  const std::vector<int>& i = line->ints;
  constexpr std::array<int, 3> kNone{-1, -1, -1};
  out.lineColor = ColorOr(*line, 4, kNone);
  out.lineInt12 = i[12];
  out.lineInt11 = i[11];
  out.lineInt10 = i[10];
  out.lineInt9 = i[9];
  // The end symbols of both ends in one code.
  constexpr int kFirst[] = {0, 1, 2, 1, 2}, kSecond[] = {0, 1, 2, 2, 1};
  // Codes 0 to 2 give both ends the same symbol, 3 gives 1 and 2, and 4 gives 2 and 1. Any other
  // code would index past the tables, so the symbols are left as they were.
  if (i[13] >= 0 && i[13] <= 4) {
    out.symbol1 = kFirst[i[13]];
    out.symbol2 = kSecond[i[13]];
  }
  out.symbol1Color = ColorOr(*line, 1, kNone);
  out.symbol2Color = ColorOr(*line, 3, kNone);
  out.symbol1Int = i[0];
  out.symbol2Int = i[2];
  if (line->doubles.size() >= kLineDoubles) {
    const std::vector<double>& d = line->doubles;
    out.symbol1Double = d[0];
    out.symbol2Double = d[1];
    out.lineDouble2 = d[2];
    // Six doubles are enough for the block; the seventh is optional and reads as 0 when absent.
    out.lineDouble6 = d.size() > 6 ? d[6] : 0.0;
  }
}

// The funnel and the colour are reset, while the other fields change only where a block is long
// enough.
void ReadDimExtLines(const CC5SpecObjectData* extension, const CC5SpecObjectData* funnel,
                     const CC5SpecObjectData* math, DimExtLines& out) {
  out.hasFunnel = 0;
  out.funnelFlag = false;
  out.color = {-1, -1, -1};
  constexpr std::size_t kExtInts = 8, kExtDoubles = 7, kMathDoubles = 13;
  if (extension != nullptr && extension->ints.size() >= kExtInts) {
    const std::vector<int>& i = extension->ints;
    out.line1Int = i[6];
    out.line2Int = i[7];
    out.color = ColorOr(*extension, 0, {-1, -1, -1});
    out.hasFunnel = i[5] == 1 ? 1 : 0;
    // The extension block decides whether there is a funnel. The funnel's own block only adds
    // detail, so hasFunnel may be 1 with the funnel's numbers left untouched.
    if (out.hasFunnel == 1 && funnel != nullptr) {
      if (funnel->doubles.size() > 2) {
        out.funnelDouble1 = funnel->doubles[1];
        out.funnelDouble0 = funnel->doubles[0];
        out.funnelDouble2 = funnel->doubles[2];
      }
      if (funnel->ints.size() > 1) {
        out.funnelFlag = funnel->ints[0] == 1;
        out.funnelInt1 = funnel->ints[1];
      }
    }
  }
  // Tested apart from the ints, so a block with too few ints can still give its doubles.
  if (extension != nullptr && extension->doubles.size() >= kExtDoubles) {
    const std::vector<double>& d = extension->doubles;
    out.extDouble0 = d[0];
    out.extDouble7 = d.size() > 7 ? d[7] : 0.0;
    out.line1DoubleA = d[5];
    out.line1DoubleB = d[3];
    out.line2DoubleA = d[6];
    out.line2DoubleB = d[4];
  }
  if (math != nullptr && math->doubles.size() >= kMathDoubles) {
    out.line1X = math->doubles[0];
    out.line1Y = math->doubles[1];
    out.line2X = math->doubles[2];
    out.line2Y = math->doubles[3];
  }
}

}  // namespace quilmora::v5::annotation
