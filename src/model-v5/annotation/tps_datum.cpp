// tps_datum.cpp: the readers of datums, datum targets and datum reference frames.
#include <algorithm>
#include <numeric>

#include "model-v5/annotation/tps.h"
#include "model-v5/annotation/tps_shared.h"

namespace quilmora::v5::annotation {

// Asks app_ for the style first. Kinds other than kDatum have a second source when that fails: the
// formatting inside the annotation's RTFString. Only the font name and colour are cleared here
// beforehand.
int CC5TPSDatumInside::GetTextStyle(TextStyle& style) const {
  style.fontName.reset();
  style.color.reset();
  const int found = app_.GetTextStyle(style, true);
  // A datum hands back whatever app_ answered, failure included; the rich text is never tried for
  // it.
  if (found == status::kDone || kind_ == Kind::kDatum) return found;
  if (annotation_ == nullptr) return status::kMissing;
  const std::optional<std::string_view> text = FirstString(*annotation_, "RTFString");
  if (!text) return status::kMissing;
  CC5RtfParser parser;
  // Parse is called for what it writes into the style. Once a rich text exists the answer is
  // kDone, whatever formatting it held.
  parser.Parse(*text, &style);
  return status::kDone;
}

int CC5TPSDatumInside::GetAnchor(int& anchor, std::array<double, 2>& position) const {
  return app_.GetAnchor(anchor, position);
}

int CC5TPSDatumInside::GetViewNormal(double& depth, std::array<double, 3>& normal) const {
  return app_.GetViewNormal(depth, normal);
}

int CC5TPSDatumInside::GetAngle(double& angle) const {
  angle = 0.0;
  if (annotation_ == nullptr) return status::kMissing;
  const CC5SpecAttribute* stored = annotation_->FindAttribute("AnnAngle");
  if (stored == nullptr) return status::kNoAttribute;
  // An AnnAngle that is present but holds no value is an error for a datum only; the other kinds
  // read it as 0.0 with kDone.
  if (!stored->value.HasValue() && kind_ == Kind::kDatum) return status::kNoValue;
  angle = FirstDouble(*annotation_, "AnnAngle").value_or(0.0);
  return status::kDone;
}

// The label is the literal behind the first subtext's TextString. The status tells apart a missing
// link in that chain (kMissing), a literal without a value (kNoValue) and one that is not a string
// (kWrongKind).
int CC5TPSDatumInside::GetLabel(std::optional<std::string>& label) const {
  label.reset();
  if (annotation_ == nullptr) return status::kMissing;
  const SpecObjects items = annotation_->GetObjects("SubtextList");
  if (items.empty()) return status::kMissing;
  const CC5SpecObject* text = items.front()->GetObjectAttribute("TextString");
  if (text == nullptr) return status::kMissing;
  const CC5SpecVal& value = text->GetLiteralValue();
  if (!value.HasValue()) return status::kNoValue;
  if (!value.Holds<CC5SpecValString>()) return status::kWrongKind;
  // A string value with an empty list still answers kDone, so callers must test the label as well
  // as the status.
  if (!value.Strings().empty()) label = std::string(value.Strings().front());
  return status::kDone;
}

int CC5TPSDatumInside::GetTargetCount(int& count) const {
  count = 0;
  const CC5SpecObjectData* bloc = tolerancing_.FindPrivateData("TargetsBloc");
  if (bloc == nullptr) return status::kMissing;
  count = static_cast<int>(bloc->names.size());
  return status::kDone;
}

// Ids come from the same TargetsBloc names that GetTargetCount counts. An annotation that is not
// found gives kMissing; one that is found but yields no shape gives kAbsent.
int CC5TPSDatumInside::GetTarget(int index, std::unique_ptr<CC5TPSShape>& target) const {
  target.reset();
  const CC5SpecObjectData* bloc = tolerancing_.FindPrivateData("TargetsBloc");
  if (bloc == nullptr) return status::kMissing;
  if (index < 0 || static_cast<std::size_t>(index) > bloc->names.size()) return status::kOutOfRange;
  const int id = static_cast<std::size_t>(index) < bloc->names.size() ? bloc->names[index] : -1;
  const CC5SpecObject* object = FindAnnotation(blocks_, id);
  if (object == nullptr) return status::kMissing;
  target = CreateShape(*object, blocks_);
  return target ? status::kDone : status::kAbsent;
}

int CC5TPSDatumInside::GetAttachedDimension(std::unique_ptr<CC5TPSShape>& dimension) const {
  return MakeAttachedDimension(tolerancing_, blocks_, dimension);
}

namespace {

constexpr int kDiameterCode = 68;
constexpr int kSquareCode = 25;

// The symbol test matters as much as the code: 68 is also the plain letter D, which must not pass
// for a mark. The bounds test comes first, so an index past the end is simply false.
bool IsSymbolAt(const RichText& text, std::size_t i, int code) {
  return i < text.Size() && text.IsSymbol(i) && static_cast<std::uint8_t>(text.chars[i]) == code;
}

std::optional<std::string_view> StoredRichText(const CC5SpecObject& annotation) {
  return FirstString(annotation, "RTFString");
}

}  // namespace

// Subtexts win over the rich text. With subtexts the mark is the stored HasDiameter number; from
// rich text it is worked out as 0 for none, 1 for the diameter symbol and 2 for the square one.
int CC5TPSDatumInside::GetUpperText(std::optional<std::string>& text, int& diameterMark) const {
  text.reset();
  diameterMark = 0;
  if (annotation_ == nullptr) return status::kMissing;
  const SpecObjects items = annotation_->GetObjects("SubtextList");
  if (!items.empty()) {
    // A first subtext without a TextString counts as read: no text, mark 0, kDone.
    if (items.front()->GetObjectAttribute("TextString") == nullptr) return status::kDone;
    if (const std::optional<std::string_view> sub = SubText(*items.front()))
      text = std::string(*sub);
    diameterMark = FirstInt(*annotation_, "HasDiameter").value_or(0);
    return status::kDone;
  }
  const std::optional<std::string_view> stored = StoredRichText(*annotation_);
  if (!stored) return status::kMissing;
  CC5RtfParser parser;
  const RichText parsed = parser.ParsePlain(*stored);
  // A break at the very start means that nothing stands above it.
  if (parsed.chars.empty() || parsed.chars.front() == '\n') return status::kMissing;
  std::size_t at = 0;
  if (IsSymbolAt(parsed, at, kDiameterCode)) {
    diameterMark = 1;
    ++at;
  }
  if (at < parsed.Size() && parsed.chars[at] == '\n') return status::kMissing;
  // Tested after the diameter symbol has been stepped over, so when both symbols stand in a row
  // the mark ends as 2.
  if (IsSymbolAt(parsed, at, kSquareCode)) {
    diameterMark = 2;
    ++at;
  }
  // The upper text runs to the last break, so it may itself span lines. For a diameter symbol
  // followed by "10\nA1", at is 1 and the last break is at 3, which gives "10" with mark 1.
  const std::size_t lastBreak = parsed.chars.rfind('\n');
  // npos needs its own test: as the largest value it would never be less than at.
  if (at >= parsed.Size() || parsed.chars[at] == '\n' || lastBreak == std::string::npos ||
      lastBreak < at)
    return status::kMissing;
  text = parsed.chars.substr(at, lastBreak - at);
  return status::kDone;
}

int CC5TPSDatumInside::GetLowerText(std::optional<std::string>& text) const {
  text.reset();
  if (annotation_ == nullptr) return status::kMissing;
  const SpecObjects items = annotation_->GetObjects("SubtextList");
  // A list with a single subtext has no lower entry and falls through to the rich text.
  if (items.size() > 1) {
    if (const std::optional<std::string_view> sub = SubText(*items[1])) text = std::string(*sub);
    return status::kDone;
  }
  // An annotation without the attribute answers kMissing; one whose attribute yields no string
  // answers kAbsent.
  if (!annotation_->HasAttribute("RTFString")) return status::kMissing;
  const std::optional<std::string_view> stored = StoredRichText(*annotation_);
  if (!stored) return status::kAbsent;
  CC5RtfParser parser;
  const RichText parsed = parser.ParsePlain(*stored);
  const std::size_t firstBreak = parsed.chars.find('\n');
  if (firstBreak == std::string::npos) return status::kMissing;
  // All that follows the first break is kept, further breaks included: "10\nA1" gives "A1".
  text = parsed.chars.substr(firstBreak + 1);
  return status::kDone;
}

// ---- Datum reference frames -------------------------------------------------------------------

int CC5TPSReferenceFrameInside::GetName(std::optional<std::string>& name) const {
  name.reset();
  if (tolerancing_.GetName().empty()) return status::kMissing;
  name = DisplayName(tolerancing_.GetName(), Kind::kReferenceFrame);
  return status::kDone;
}

// Fills the labels in the order of the FrameBoxBloc names. A later failure does not clear labels
// already read.
int CC5TPSReferenceFrameInside::GetDatumLabels(
    std::array<std::optional<std::string>, 3>& labels) const {
  labels = {};
  const CC5SpecObjectData* bloc = tolerancing_.FindPrivateData("FrameBoxBloc");
  if (bloc == nullptr || blocks_.annotation == nullptr) return status::kDone;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const int id = i < bloc->names.size() ? bloc->names[i] : -1;
    const CC5SpecObject* literal = blocks_.annotation->FindEntryById(id);
    // The first id that names no entry ends the reading with kDone, so a frame may have fewer than
    // three labels.
    if (literal == nullptr) return status::kDone;
    const CC5SpecVal& value = literal->GetLiteralValue();
    if (!value.HasValue()) return status::kNoValue;
    if (!value.Holds<CC5SpecValString>()) return status::kWrongKind;
    if (!value.Strings().empty()) labels[i] = std::string(value.Strings().front());
  }
  return status::kDone;
}

}  // namespace quilmora::v5::annotation
