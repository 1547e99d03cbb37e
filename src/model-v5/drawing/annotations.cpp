// annotations.cpp: the drawing's annotation readers, which share their pieces with 3D annotations.
#include "model-v5/drawing/annotations.h"

#include <cmath>

#include "model-v5/drawing/drawing_document.h"
#include "model-v5/drawing/factory.h"

namespace quilmora::v5 {
namespace {

using Status = DrwStatus;

// Welding texts are numbered from 1.
constexpr int kWeldingTexts = 5;
// Fields are numbered from 1 to 8, and "Texts" must hold at least as many strings for GetText to
// read one from it.
constexpr int kRoughnessFields = 8;

}  // namespace

// `marks` runs parallel to `chars`: a '1' says that the character is a symbol code to be replaced,
// and anything else keeps it as it is. With marks "10", only the first of two characters is looked
// up. Characters beyond the end of `marks` are plain.
std::string DrwDisplayText(std::string_view chars, std::string_view marks) {
  std::string shown;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    // The cast keeps codes above 127 from turning negative where char is signed.
    const auto code = static_cast<std::uint8_t>(chars[i]);
    if (i >= marks.size() || marks[i] != '1') {
      shown += chars[i];
      continue;
    }
    const annotation::SymbolInfo* symbol = annotation::FindSymbol(code);
    // The thread prefix is shown as the letter that it stands for.
    shown += symbol == nullptr || symbol->utf8.empty() ? std::string_view("M") : symbol->utf8;
  }
  return shown;
}

// The text comes with its marks, one string beside the other, in the form that DrwDisplayText
// takes. A string that parses to no characters gives nullopt, which callers report as done but
// without text.
std::optional<CC5DrwAnnotationEntity::Shown> CC5DrwAnnotationEntity::ParseShown(
    std::string_view stored, annotation::TextStyle* style) {
  annotation::CC5RtfParser parser;
  const annotation::RichText parsed = parser.Parse(stored, style);
  if (parsed.Size() == 0) return std::nullopt;
  return Shown{parsed.chars, parsed.Marks()};
}

// The three values are x, y and the angle. One that is missing reads as 0 and is not reported, so
// the status tells only whether there is an object.
DrwResult<std::array<double, 3>> CC5DrwAnnotationEntity::GetPosition() const {
  std::array<double, 3> position{};
  if (object_ == nullptr) return {Status::kNoObject, position};
  position[0] = FirstDouble(*object_, "AnnPositionX").value_or(0);
  position[1] = FirstDouble(*object_, "AnnPositionY").value_or(0);
  position[2] = FirstDouble(*object_, "AnnAngle").value_or(0);
  return {Status::kDone, position};
}

DrwResult<int> CC5DrwAnnotationEntity::GetLeaderCount() const {
  if (object_ == nullptr) return {Status::kNoObject};
  return {Status::kDone, static_cast<int>(object_->GetValue("LeaderList").GetCount())};
}

DrwResult<std::unique_ptr<CC5DrwAnnotationEntity>> CC5DrwAnnotationEntity::GetLeader(
    int index) const {
  // Only indices below the count name a leader.
  if (index < 0 || index >= GetLeaderCount().value) return {Status::kOutOfRange};
  if (object_ == nullptr) return {Status::kNoObject};
  // The status for a missing list or for a leader that no reader handles is a member, because
  // derived classes report these two cases differently.
  if (!object_->HasAttribute("LeaderList")) return {noLeaderList_};
  const SpecObjects leaders = object_->GetObjects("LeaderList");
  if (leaders.empty()) return {Status::kAbsent};
  // Leaders are looked up by their stored position, so an index below the count can still have no
  // entry here.
  const auto positioned = PositionedObjects(*object_, "LeaderList");
  const auto found = positioned.find(index);
  if (found == positioned.end()) return {Status::kNoObject};
  std::unique_ptr<CC5DrwAnnotationEntity> leader = MakeDrwAnnotation(found->second, document_);
  if (leader == nullptr) return {noLeaderReader_};
  return {Status::kDone, std::move(leader)};
}

// Whatever is not a drafting text counts as a balloon, and so does a missing object.
int CC5DrwTextInside::GetKind() const {
  const bool text = object_ != nullptr && object_->GetTypeIndex() == drafting::kText;
  return text ? annotation_kind::kText : annotation_kind::kBalloon;
}

DrwResult<annotation::TextFrame> CC5DrwTextInside::GetTextFrame() const {
  if (object_ == nullptr) return {Status::kNoObject};
  return {Status::kDone, annotation::ReadTextFrame(*object_, annotation::kTextFrame)};
}

DrwResult<std::optional<std::string>> CC5DrwTextInside::GetText(
    annotation::TextStyle* style) const {
  if (object_ == nullptr) return {Status::kNoObject};
  const std::optional<std::string_view> stored = FirstString(*object_, "RTFString");
  if (!stored) return {Status::kAbsent};
  annotation::TextStyle parsed;
  const std::optional<Shown> shown = ParseShown(*stored, &parsed);
  // Only these fields are overwritten; the others in the caller's style keep their values. The
  // copy is made before the text is tested, so a string without characters still delivers its
  // style. On an earlier return the style is untouched.
  if (style != nullptr) {
    style->bold = parsed.bold;
    style->scored = parsed.scored;
    style->italic = parsed.italic;
    style->fontName = parsed.fontName;
    style->charHeight = parsed.charHeight;
    style->color = parsed.color;
    style->ratio = parsed.ratio;
    style->spacing = parsed.spacing;
    style->alignment = parsed.alignment;
  }
  if (!shown) return {Status::kDone};
  return {Status::kDone, shown->text};
}

// The same string as in GetText, but returned with its marks and without a style.
DrwResult<std::optional<std::pair<std::string, std::string>>> CC5DrwTextInside::GetShownText()
    const {
  if (object_ == nullptr) return {Status::kNoObject};
  const std::optional<std::string_view> stored = FirstString(*object_, "RTFString");
  if (!stored) return {Status::kAbsent};
  const std::optional<Shown> shown = ParseShown(*stored);
  if (!shown) return {Status::kDone};
  return {Status::kDone, std::pair{shown->text, shown->fonts}};
}

DrwResult<double> CC5DrwTextInside::GetWrappingWidth() const {
  if (object_ == nullptr) return {Status::kNoObject, -1};
  // A width of -1 means that none is stored; the status is still kDone.
  return {Status::kDone, FirstDouble(*object_, "WrappingWidth").value_or(-1)};
}

// A missing symbol gives -1 with kDone. Under a balloon the stored value is replaced, whatever it
// is.
DrwResult<int> CC5DrwLeaderInside::GetSymbolType() const {
  if (object_ == nullptr) return {Status::kNoObject, -1};
  int symbol = FirstInt(*object_, "SymbolType").value_or(-1);
  // A balloon's leader always ends in the same symbol.
  constexpr int kBalloonSymbol = 20;
  if (const CC5SpecObject* parent = object_->GetParent();
      parent != nullptr && parent->GetTypeIndex() == drafting::kBalloon)
    symbol = kBalloonSymbol;
  return {Status::kDone, symbol};
}

DrwResult<int> CC5DrwLeaderInside::GetPointCount() const {
  if (object_ == nullptr) return {Status::kNoObject};
  const std::size_t count = object_->GetValue("XList").Doubles().size();
  // The first entry is the anchor and is not counted, so four x values make three points. The test
  // for zero keeps an empty list from giving -1.
  return {Status::kDone, count > 0 ? static_cast<int>(count) - 1 : 0};
}

DrwResult<std::array<double, 2>> CC5DrwLeaderInside::GetPoint(int index) const {
  if (object_ == nullptr) return {Status::kNoObject};
  if (index < 0 || index >= GetPointCount().value) return {Status::kOutOfRange};
  if (!object_->HasAttribute("XList") || !object_->HasAttribute("YList"))
    return {Status::kNoAttribute};
  const std::span<const double> xs = object_->GetValue("XList").Doubles();
  const std::span<const double> ys = object_->GetValue("YList").Doubles();
  // The first point of the lists is the anchor point.
  const auto at = static_cast<std::size_t>(index) + 1;
  // The range check above counted x values only, so a shorter y list has to be caught here.
  if (at >= xs.size() || at >= ys.size()) return {Status::kAbsent};
  return {Status::kDone, {xs[at], ys[at]}};
}

DrwResult<CC5DrwLeaderInside::Anchor> CC5DrwLeaderInside::GetAnchor() const {
  Anchor anchor;
  if (object_ == nullptr) return {Status::kNoObject, anchor};
  // A coordinate without its attribute keeps its default, while an attribute without a value ends
  // the read. The anchor returned with kAbsent holds what was filled up to then.
  for (const auto& [name, field] : {std::pair{"XList", &anchor.x}, std::pair{"YList", &anchor.y}}) {
    if (!object_->HasAttribute(name)) continue;
    const std::optional<double> value = FirstDouble(*object_, name);
    if (!value) return {Status::kAbsent, anchor};
    *field = *value;
  }
  // An empty object stands in for a missing parent, so that the attribute tests below need no null
  // checks.
  static const CC5SpecObject kNone;
  const CC5SpecObject& parent = object_->GetParent() != nullptr ? *object_->GetParent() : kNone;
  if (parent.HasAttribute("AnchorLeaderDelta")) {
    const std::span<const double> d = parent.GetValue("AnchorLeaderDelta").Doubles();
    if (d.empty()) return {Status::kAbsent, anchor};
    // The number of values decides their meaning. {5, 2, 3} gives -5, 2 and -3, but {5, 2, 3, 1}
    // gives -5, 2, 3 and 1: the third value is negated only in a list of three. Longer lists leave
    // all the deltas at their defaults.
    if (d.size() <= 4) anchor.delta0 = -d[0];
    if (d.size() >= 2 && d.size() <= 4) anchor.delta1 = d[1];
    if (d.size() == 3) anchor.delta2 = -d[2];
    if (d.size() == 4) anchor.delta2 = d[2], anchor.delta3 = d[3];
  } else {
    // An attribute that is there without a value is an error. One that is not there at all leaves
    // `point` empty, which equals no position in the loop below.
    if (object_->HasAttribute("AnchorPoint") && !FirstInt(*object_, "AnchorPoint"))
      return {Status::kAbsent, anchor};
    const std::optional<int> point = FirstInt(*object_, "AnchorPoint");
    const std::span<const int> positions = parent.GetValue("LeaderDeltaPos").Ints();
    const std::span<const double> deltas = parent.GetValue("LeaderDelta").Doubles();
    if (!positions.empty() && !deltas.empty()) {
      // With both lists filled, delta0 is 0 unless a position matches. For positions {1, 3},
      // deltas {2.5, 4} and anchor point 3 it becomes -4. If either list is empty, it keeps its
      // default.
      anchor.delta0 = 0;
      for (std::size_t i = 0; i < positions.size() && i < deltas.size(); ++i) {
        if (point == positions[i]) {
          anchor.delta0 = -deltas[i];
          break;
        }
      }
    }
  }
  // A parent without this attribute is normal and leaves the default width; an attribute without a
  // value is reported as kAbsent, with the rest of the anchor filled.
  if (!parent.HasAttribute("WrappingWidth")) return {Status::kDone, anchor};
  if (!parent.GetValue("WrappingWidth").HasValue()) return {Status::kAbsent, anchor};
  if (const std::optional<double> width = FirstDouble(parent, "WrappingWidth"))
    anchor.wrappingWidth = *width;
  return {Status::kDone, anchor};
}

DrwResult<int> CC5DrwLeaderInside::GetAnchorPoint() const {
  // Goes with each failure status, so that a caller who reads only the value does not take it for
  // anchor point 0.
  constexpr int kNoAnchorPoint = -100;
  if (object_ == nullptr) return {Status::kNoObject, kNoAnchorPoint};
  if (!object_->HasAttribute("AnchorPoint")) return {Status::kNoAttribute, kNoAnchorPoint};
  const std::optional<int> point = FirstInt(*object_, "AnchorPoint");
  if (!point) return {Status::kAbsent, kNoAnchorPoint};
  return {Status::kDone, *point};
}

DrwResult<int> CC5DrwLeaderInside::GetGapCount() const {
  if (object_ == nullptr) return {Status::kNoObject};
  // A gap takes two values; an odd one at the end is not counted, so five values make two gaps.
  return {Status::kDone, static_cast<int>(object_->GetValue("GapList").Doubles().size() / 2)};
}

DrwResult<std::array<double, 2>> CC5DrwLeaderInside::GetGap(int index) const {
  const std::array<double, 2> none{-1, -1};
  if (object_ == nullptr) return {Status::kNoObject, none};
  // Only indices below the count name a gap.
  if (index < 0 || index >= GetGapCount().value) return {Status::kOutOfRange, none};
  const std::span<const double> gaps = object_->GetValue("GapList").Doubles();
  // Gap 1 is made of entries 2 and 3. The count was rounded down, so the second entry of the pair
  // exists for each index that passed.
  const auto at = static_cast<std::size_t>(index) * 2;
  return {Status::kDone, {gaps[at], gaps[at + 1]}};
}

DrwResult<CC5DrwLeaderInside::Branch> CC5DrwLeaderInside::GetBranch(int index) const {
  if (object_ == nullptr) return {Status::kNoObject};
  if (index < 0 || index >= GetLeaderCount().value) return {Status::kOutOfRange};
  // As in GetLeader, the entry is found by its stored position and may be missing for an index
  // below the count.
  const auto branches = PositionedObjects(*object_, "LeaderList");
  const auto found = branches.find(index);
  if (found == branches.end()) return {Status::kAbsent};
  const CC5SpecObject& branch = *found->second;
  if (!branch.HasAttribute("AnchorPoint")) return {Status::kNoAttribute};
  const std::optional<int> point = FirstInt(branch, "AnchorPoint");
  if (!point) return {Status::kAbsent};
  if (!object_->HasAttribute("XList")) return {Status::kNoAttribute};
  Branch out;
  // An anchor point of 0 leaves the branch's point at its default, and the coordinate lists are
  // not read for it.
  if (*point != 0) {
    // The branch leaves from point `point` of this leader, counted from 1.
    const std::span<const double> xs = object_->GetValue("XList").Doubles();
    const std::span<const double> ys = object_->GetValue("YList").Doubles();
    // Point 1 is entry 0, the anchor of this leader, so point 2 is what GetPoint calls index 0. A
    // negative point wraps to a huge index here, and the next test turns it away before it is
    // used.
    const auto at = static_cast<std::size_t>(*point - 1);
    if (*point < 1 || at >= xs.size()) return {Status::kAbsent};
    if (!object_->HasAttribute("YList")) return {Status::kNoAttribute};
    if (at >= ys.size()) return {Status::kAbsent};
    out.point = {xs[at], ys[at]};
  }
  out.leader = MakeDrwAnnotation(&branch, document_);
  if (out.leader == nullptr) return {Status::kNotMade};
  return {Status::kDone, std::move(out)};
}

DrwResult<CC5DrwWeldingInside::Flags> CC5DrwWeldingInside::GetFlags() const {
  Flags flags;
  if (object_ == nullptr) return {Status::kNoObject, flags};
  const std::optional<int> leader = FirstInt(*object_, "AnchorLeaderSymbol");
  // Value 2 sets only the first flag, 3 only the second and 4 both; other values or none set
  // neither.
  flags.leaderA = leader == 2 || leader == 4;
  flags.leaderB = leader == 3 || leader == 4;
  if (const std::optional<int> line = FirstInt(*object_, "IdentificationLine"))
    for (std::size_t i = 0; i < flags.line.size(); ++i)
      flags.line[i] = (static_cast<std::uint32_t>(*line) >> (8 * i) & 0xFF) == 1;
  return {Status::kDone, flags};
}

// `codeAt` must not be greater than `packedAt`, since only the latter is compared with the size. A
// list that is too short gives a default symbol and kDone.
DrwResult<CC5DrwWeldingInside::Symbol> CC5DrwWeldingInside::ReadSymbol(std::size_t codeAt,
                                                                       std::size_t packedAt) const {
  if (object_ == nullptr) return {Status::kNoObject};
  if (!object_->HasAttribute("WeldingSymbols")) return {Status::kAbsent};
  const std::span<const int> v = object_->GetValue("WeldingSymbols").Ints();
  if (v.size() <= packedAt) return {Status::kDone};
  const int packed = v[packedAt];
  // One integer packs two numbers: 770 is 3 * 256 + 2, which gives 2 and then 3 + 1 = 4.
  return {Status::kDone, {v[codeAt], packed % 256, packed / 256 + 1}};
}

DrwResult<annotation::TextStyle> CC5DrwAnnotationEntity::StyleOfText(const CC5SpecObject* object,
                                                                     std::string_view name) {
  if (object == nullptr) return {Status::kNoObject};
  const std::optional<std::string_view> stored = FirstString(*object, name);
  if (!stored) return {Status::kAbsent};
  annotation::TextStyle parsed;
  // The parsed text is dropped: only the style that the parser writes is wanted, so a string
  // without characters is no failure here.
  ParseShown(*stored, &parsed);
  return {Status::kDone, std::move(parsed)};
}

DrwResult<annotation::TextStyle> CC5DrwWeldingInside::GetTextStyle() const {
  return StyleOfText(object_, "EncodedStrings");
}

DrwResult<annotation::TextFrame> CC5DrwWeldingInside::GetTextFrame() const {
  if (object_ == nullptr) return {Status::kNoObject};
  annotation::TextFrame frame = annotation::ReadTextFrame(*object_, annotation::kWeldFrame);
  // These values are fixed for a welding symbol and replace whatever ReadTextFrame put there, so
  // they must be set after it.
  frame.anchor = 1;
  frame.anchorRow = 4;
  frame.frameType = 0;
  frame.leaderDeltaIncreasing = 0;
  if (const std::optional<int> line = FirstInt(*object_, "IdentificationLine");
      line && (static_cast<std::uint32_t>(*line) >> 24 & 0xFF) == 1)
    frame.frameType = 1;
  const std::optional<int> global = FirstInt(*object_, "GlobalParameter");
  // A global parameter of 17 gives 2 and 18 gives 3; any other value, or none, gives 1.
  frame.justification = global == 17 ? 2 : global == 18 ? 3 : 1;
  return {Status::kDone, frame};
}

DrwResult<std::optional<std::pair<std::string, std::string>>> CC5DrwWeldingInside::GetText(
    int index) const {
  if (object_ == nullptr) return {Status::kNoObject};
  if (index < 1 || index > kWeldingTexts) return {Status::kOutOfRange};
  const std::span<const std::string_view> texts = object_->GetValue("EncodedStrings").Strings();
  if (texts.empty()) return {Status::kAbsent};
  // Each index has its own string, as in the 3D welding symbol.
  const auto at = static_cast<std::size_t>(index - 1);
  // A list that is there but ends before this index means an empty text, not a failure; only a
  // list without strings is kAbsent.
  if (at >= texts.size()) return {Status::kDone};
  const std::optional<Shown> shown = ParseShown(texts[at]);
  if (!shown) return {Status::kDone};
  return {Status::kDone, std::pair{shown->text, shown->fonts}};
}

CC5DrwRoughnessInside::CC5DrwRoughnessInside(const CC5SpecObject* object,
                                             const CC5DrwDocumentInside& document)
    : CC5DrwAnnotationEntity(object, document) {
  // GetLeader of the base class returns these, so a missing list and a leader without a reader
  // both look like a missing object for this class.
  noLeaderList_ = Status::kNoObject;
  noLeaderReader_ = Status::kNoObject;
}

DrwResult<annotation::TextFrame> CC5DrwRoughnessInside::GetTextFrame() const {
  annotation::TextFrame frame;
  // Seen only when there is no object, because the read below replaces the whole frame.
  frame.frameType = 81;
  if (object_ == nullptr) return {Status::kDone, frame};
  frame = annotation::ReadTextFrame(*object_, annotation::kRoughnessFrame);
  frame.anchor = 1;
  frame.anchorRow = 0;
  // One stored number holds both anchor and row. Without it they stay at 1 and 0, as set just
  // above.
  if (const std::optional<int> anchor = FirstInt(*object_, "AnchorPosition")) {
    const annotation::AnchorSplit split = annotation::SplitAnchor(*anchor);
    frame.anchor = split.anchor;
    frame.anchorRow = split.row;
  }
  frame.justification = 1;
  return {Status::kDone, frame};
}

DrwResult<annotation::TextStyle> CC5DrwRoughnessInside::GetTextStyle() const {
  if (object_ == nullptr) return {Status::kNoObject};
  // A style object takes precedence over the style inside the first text. Its alignment is reset
  // to 0, while a style parsed from text keeps its own.
  if (const CC5SpecObject* style = object_->GetObjectAttribute("TextStyle")) {
    annotation::TextStyle read = annotation::ReadStyleObject(*style, 0.0);
    read.alignment = 0;
    return {Status::kDone, std::move(read)};
  }
  const std::optional<std::string_view> text = FirstString(*object_, "Texts");
  if (!text) return {Status::kAbsent};
  annotation::TextStyle parsed;
  ParseShown(*text, &parsed);
  return {Status::kDone, std::move(parsed)};
}

DrwResult<annotation::RoughnessCodes> CC5DrwRoughnessInside::GetRoughType() const {
  if (object_ == nullptr) return {Status::kNoObject};
  annotation::RoughnessCodes codes;
  // Both attributes must be there for either to be used; otherwise type and contact area both come
  // from the packed parameter.
  if (object_->HasAttribute("RoughType") && object_->HasAttribute("RoughContactArea")) {
    codes.type = FirstInt(*object_, "RoughType").value_or(codes.type);
    codes.contactArea = FirstInt(*object_, "RoughContactArea").value_or(codes.contactArea);
    return {Status::kDone, codes};
  }
  const std::optional<int> global = FirstInt(*object_, "GlobalParameter");
  if (!global) return {Status::kAbsent, codes};
  // The drawing's own packing: the type in bits 0 and 1 (3 is none), the contact area in bits 2
  // and 3, over 64; bit 4 is the inversion. Values outside it keep 1 and 1.
  const int g = *global;
  // For 70, which is 64 + 4 + 2, the low bits are 2 and give type 3, and the next two are 1 and
  // give contact area 2. The limit of 96 lets bit 4 be set, so 81 is accepted too and gives 2 and
  // 1.
  if (g >= 64 && g < 96 && (g & 3) != 3) {
    codes.type = (g & 3) + 1;
    codes.contactArea = (g >> 2 & 3) + 1;
  }
  return {Status::kDone, codes};
}

DrwResult<int> CC5DrwRoughnessInside::GetInverted() const {
  if (object_ == nullptr) return {Status::kNoObject, 0};
  // An attribute without a value is kAbsent; the packed parameter is consulted only when the
  // attribute itself is missing.
  if (object_->HasAttribute("RoughInvert")) {
    const std::optional<int> stored = FirstInt(*object_, "RoughInvert");
    return {stored ? Status::kDone : Status::kAbsent, stored.value_or(0)};
  }
  const std::optional<int> global = FirstInt(*object_, "GlobalParameter");
  if (!global) return {Status::kAbsent, 0};
  // Parameters from 80 to 99 mean inverted: 85 / 10 is 8 and gives 1, while 70 gives 0.
  const int tens = *global / 10;
  return {Status::kDone, tens == 8 || tens == 9 ? 1 : 0};
}

// The mode is 1 whenever nothing better is known, failures included. The texts are looked at only
// when the "RoughMode" attribute is missing.
DrwResult<int> CC5DrwRoughnessInside::GetRoughMode() const {
  if (object_ == nullptr) return {Status::kNoObject, 1};
  if (object_->HasAttribute("RoughMode")) {
    const std::optional<int> stored = FirstInt(*object_, "RoughMode");
    return {stored ? Status::kDone : Status::kAbsent, stored.value_or(1)};
  }
  const std::optional<std::string_view> text = FirstString(*object_, "Texts");
  if (!text) return {Status::kAbsent, 1};
  // The symbol that the text begins with names the mode.
  constexpr std::array<std::pair<char, int>, 8> kModes{
      {{'=', 7}, {'C', 3}, {'M', 2}, {'P', 5}, {'Q', 8}, {'R', 4}, {'X', 6}, {'n', 1}}};
  const std::optional<Shown> shown = ParseShown(*text);
  if (!shown || shown->text.empty()) return {Status::kDone, 1};
  // Only the first character counts, and case matters: 'M' gives 2, and a character not in the
  // table gives 1.
  const auto found = std::ranges::find(kModes, shown->text.front(), &std::pair<char, int>::first);
  return {Status::kDone, found != kModes.end() ? found->second : 1};
}

DrwResult<std::optional<std::pair<std::string, std::string>>> CC5DrwRoughnessInside::GetText(
    int field) const {
  if (object_ == nullptr) return {Status::kNoObject};
  if (field < 1 || field > kRoughnessFields) return {Status::kOutOfRange};
  const auto at = static_cast<std::size_t>(field - 1);
  // A subtext object for this field wins over the "Texts" list. Once it is found, a missing
  // literal is reported and the list is not tried.
  if (const CC5SpecObject* subtext = object_->GetObjectAttribute("SubtextList", at)) {
    const CC5SpecObject* literal = subtext->GetObjectAttribute("TextString");
    if (literal == nullptr) return {Status::kNoObject};
    const std::span<const std::string_view> texts = literal->GetLiteralValue().Strings();
    if (texts.empty()) return {Status::kDone};
    // The literal is plain text that needs no parsing, so its marks are as many zeros as it has
    // bytes: two bytes get "00".
    return {Status::kDone, std::pair{std::string(texts[0]), std::string(texts[0].size(), '0')}};
  }
  // The stored texts are in another order than the fields, counted from 1.
  constexpr std::array<std::size_t, kRoughnessFields> kStoredAt{7, 8, 5, 4, 1, 2, 3, 6};
  const std::span<const std::string_view> texts = object_->GetValue("Texts").Strings();
  if (texts.size() < kRoughnessFields) return {Status::kDone};
  // Field 1 is read from entry 6 and field 5 from entry 0: the table counts from 1, hence the
  // subtraction.
  const std::optional<Shown> shown = ParseShown(texts[kStoredAt[at] - 1]);
  if (!shown) return {Status::kDone};
  return {Status::kDone, std::pair{shown->text, shown->fonts}};
}

CC5DrwGeometricToleranceInside::CC5DrwGeometricToleranceInside(const CC5SpecObject* object,
                                                               const CC5DrwDocumentInside& document)
    : CC5DrwAnnotationEntity(object, document) {
  // The same statuses as for roughness, returned by GetLeader of the base class.
  noLeaderList_ = Status::kNoObject;
  noLeaderReader_ = Status::kNoObject;
}

DrwResult<int> CC5DrwGeometricToleranceInside::GetRowCount() const {
  if (object_ == nullptr) return {Status::kNoObject};
  // "BoxNumber" has one entry per row, which holds the number of boxes in that row.
  return {Status::kDone, static_cast<int>(object_->GetValue("BoxNumber").Ints().size())};
}

DrwResult<int> CC5DrwGeometricToleranceInside::GetLastBoxIndex(int row) const {
  if (object_ == nullptr) return {Status::kNoObject};
  if (row < 0 || row > GetRowCount().value) return {Status::kOutOfRange};
  const std::span<const int> boxes = object_->GetValue("BoxNumber").Ints();
  // Row 0 passes the range check and answers with the default, as does an object without rows;
  // real rows count from 1.
  if (row < 1 || boxes.empty()) return {Status::kDone};
  // A row of three boxes gives 2, since boxes count from 0. A stored count of 0 is held at 0 and
  // not passed on as -1.
  return {Status::kDone, std::max(boxes[static_cast<std::size_t>(row - 1)] - 1, 0)};
}

DrwResult<int> CC5DrwGeometricToleranceInside::GetToleranceType(int row) const {
  if (object_ == nullptr) return {Status::kNoObject};
  if (row < 0 || row > GetRowCount().value) return {Status::kOutOfRange};
  if (!object_->HasAttribute("ToleranceType")) return {Status::kDone};
  const std::span<const int> types = object_->GetValue("ToleranceType").Ints();
  // The list of types may be shorter than the list of rows; a row beyond it gets the default value
  // with kDone.
  if (row < 1 || static_cast<std::size_t>(row) > types.size()) return {Status::kDone};
  return {Status::kDone, types[static_cast<std::size_t>(row - 1)]};
}

DrwResult<CC5DrwGeometricToleranceInside::Text> CC5DrwGeometricToleranceInside::GetBoxText(
    int row, int box) const {
  if (object_ == nullptr) return {Status::kNoObject};
  // Rows count from 1 and boxes from 0. Unlike in GetLastBoxIndex, row 0 is refused here, because
  // there is no text to give for it.
  if (row < 1 || row > GetRowCount().value || box < 0 || box > GetLastBoxIndex(row).value)
    return {Status::kOutOfRange};
  const std::span<const int> boxes = object_->GetValue("BoxNumber").Ints();
  // The texts of all rows lie in one list, so row and box must be turned into a single index by
  // means of the box counts. Without such an index the box has no text.
  const std::optional<std::size_t> at = annotation::CellIndex(boxes, row, box);
  if (!at) return {Status::kDone};
  if (!object_->HasAttribute("StringList")) return {Status::kAbsent};
  const std::span<const std::string_view> texts = object_->GetValue("StringList").Strings();
  if (*at >= texts.size()) return {Status::kDone};
  const std::optional<Shown> shown = ParseShown(texts[*at]);
  if (!shown) return {Status::kDone};
  return {Status::kDone, std::pair{shown->text, shown->fonts}};
}

DrwResult<annotation::TextFrame> CC5DrwGeometricToleranceInside::GetTextFrame() const {
  annotation::TextFrame frame;
  // Reaches the caller only with kNoObject; otherwise the frame is replaced as a whole.
  frame.frameType = 81;
  if (object_ == nullptr) return {Status::kNoObject, frame};
  frame = annotation::ReadTextFrame(*object_, annotation::kDrawingToleranceFrame);
  // The drawing stores the orientation as a double.
  frame.orientation = static_cast<int>(FirstDouble(*object_, "OrientationReference").value_or(0));
  return {Status::kDone, frame};
}

DrwResult<annotation::TextStyle> CC5DrwGeometricToleranceInside::GetUpperTextStyle() const {
  return StyleOfText(object_, "UpperText");
}

// A missing attribute is kAbsent, while one without a string, or with a string that parses to
// nothing, is kDone without text.
DrwResult<CC5DrwGeometricToleranceInside::Text> CC5DrwGeometricToleranceInside::Plain(
    std::string_view attribute) const {
  if (object_ == nullptr) return {Status::kNoObject};
  if (!object_->HasAttribute(attribute)) return {Status::kAbsent};
  const std::optional<std::string_view> stored = FirstString(*object_, attribute);
  if (!stored) return {Status::kDone};
  const std::optional<Shown> shown = ParseShown(*stored);
  if (!shown) return {Status::kDone};
  return {Status::kDone, std::pair{shown->text, shown->fonts}};
}

CC5DrwDatumInside::CC5DrwDatumInside(const CC5SpecObject* object,
                                     const CC5DrwDocumentInside& document, bool target)
    : CC5DrwAnnotationEntity(object, document), target_(target) {}

// Unlike GetPosition, which reads a missing angle as 0 without a word, this reports the missing
// attribute. An attribute without a value still gives 0.
DrwResult<double> CC5DrwDatumInside::GetAngle() const {
  if (object_ == nullptr) return {Status::kNoObject};
  if (!object_->HasAttribute("AnnAngle")) return {Status::kNoAttribute};
  return {Status::kDone, FirstDouble(*object_, "AnnAngle").value_or(0)};
}

// A missing subtext is kNoObject for datums and targets alike; beyond that, target_ decides
// whether a gap is an error or just an empty label.
DrwResult<std::optional<std::string>> CC5DrwDatumInside::GetLabel(std::size_t subtext) const {
  if (object_ == nullptr) return {Status::kNoObject};
  const CC5SpecObject* item = object_->GetObjectAttribute("SubtextList", subtext);
  if (item == nullptr) return {Status::kNoObject};
  // A datum's label needs its text object; a target's texts may be left without one.
  if (item->GetObjectAttribute("TextString") == nullptr)
    return {target_ ? Status::kDone : Status::kNoObject};
  const std::optional<std::string_view> label = annotation::SubText(*item);
  // A target's second text with no string in it is not there at all.
  if (!label) return {target_ && subtext > 0 ? Status::kAbsent : Status::kDone};
  return {Status::kDone, std::string(*label)};
}

}  // namespace quilmora::v5
