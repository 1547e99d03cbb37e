// annotation_set.cpp: the set, its views, annotations and captures as tolerancing objects.
//
// Each object keeps its values in data blocks of fixed layouts, which differ between the releases
// with blocks (from V5R17) and those without. The references of a block are written apart from
// its value, in the order of the blocks.
#include "writer-v5/annotation/annotation_set.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "writer-v5/annotation/annotation_release.h"
#include "writer-v5/annotation/rtf_text.h"
#include "writer-v5/document/encoding.h"
#include "writer-v5/document/graphics.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

// What a reference to a drafting object says the object is.
constexpr std::uint32_t kViewTag = 0;
// Goes with the reference from an annotation's AnnotBloc to its drafting object; a capture's
// AnnotBloc uses the tag below instead.
constexpr std::uint32_t kShownTag = 0x4435E9AD;
constexpr std::uint32_t kCaptureTextTag = 0x4BEBF106;

// Relative to the axes' lengths, so it bounds the cosine of the angle between them, whatever their
// scale.
constexpr double kSquareTolerance = 1e-9;

// Takes decimal digits and capital letters only, with no check: '7' gives 7 and 'C' gives 12. Text
// built at run time for Value::Hex must therefore be in capitals.
int NibbleOf(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  return digit - 'A' + 10;
}

// A value as hexadecimal digits, compact numbers and tagged doubles.
class Value {
 public:
  // Each pair of digits makes one byte, the first digit being the high half, so "2C" gives 0x2C.
  // Empty text adds nothing, which lets a caller leave out a part for some releases.
  Value& Hex(std::string_view digits) {
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
      out_.U8(static_cast<std::uint8_t>(NibbleOf(digits[i]) << 4 | NibbleOf(digits[i + 1])));
    return *this;
  }
  Value& Int(int value) {
    WriteCompactInt(out_, value);
    return *this;
  }
  Value& Real(double value) {
    WriteCompactDouble(out_, value);
    return *this;
  }
  Value& Word(std::uint32_t value) {
    out_.U32(value);
    return *this;
  }
  // Hands over the collected bytes and ends the chain; the calls before it fix the order of the
  // bytes.
  Bytes Done() { return out_.Release(); }

 private:
  ByteWriter out_;
};

Bytes Hex(std::string_view digits) { return Value().Hex(digits).Done(); }

// The release that wrote an object; `closed` ones are the last block of their object.
DataBlock ReleaseBlock(const AnnotationRelease& form, int number, bool closed,
                       std::string_view className = "CATTPSCATIAReleaseData") {
  // The closed tail is the open one with a final 81. Callers pass `closed` by whether another
  // block follows: a datum's is open because its TargetsBloc comes after, a text's is closed.
  const std::string_view tail = closed ? form.Of("D50081818281", "818181818102D50081818281")
                                       : form.Of("D500818182", "818181818102D500818182");
  return {"CATIARelease", className,
          Value().Hex("8280").Word(static_cast<std::uint32_t>(number)).Hex(tail).Done()};
}

// The position is the block's place in its object, counted from 1, so adding or removing a block
// means renumbering those after it. The list may stay empty here and be filled in by
// SetWriter::Complete.
DataLinks Links(int position, std::vector<DataReference> references = {}) {
  return {position, std::move(references)};
}

ExternalRef Drafting(const Guid& container, FeatureId object, std::uint32_t tag) {
  return {0, container, object, tag};
}

RtfStyle StyleOf(const AnnotationStyle& style) {
  return {style.bold, style.italic, style.underline, style.color, style.font, style.height};
}

// The whole text becomes one plain segment in a single style, line breaks included.
std::string Rtf(const AnnotationStyle& style, std::string text) {
  const RtfSegment segment{RtfKind::kPlain, std::move(text)};
  return BuildRtfText(StyleOf(style), std::span(&segment, 1));
}

// Sizes within a millionth of zero show as "0", which also avoids "-0", and large ones stop at
// 1e12. Seven significant digits remain: 12.5 gives "12.5" and a third gives "0.3333333".
std::string SizeText(double size) {
  constexpr double kSmallest = 1e-6, kLargest = 1e12;
  if (std::abs(size) < kSmallest) size = 0;
  size = std::min(size, kLargest);
  return fmt::format("{:.7g}", size);
}

// What a datum target shows above its label.
std::string TargetSize(const Annotation3D& target) {
  constexpr int kRectangle = 3;
  // Sizes 10 and 5 show as "10x5" for a rectangle and as "10" for any other shape, which ignores
  // the second size.
  if (target.targetShape == kRectangle)
    return SizeText(target.sizes[0]) + "x" + SizeText(target.sizes[1]);
  return SizeText(target.sizes[0]);
}

// The order is x axis, y axis, origin. The XY plane in PartAnnotations::AddCapture is spelled out
// in this same order.
ViewAxes AxesOf(const AnnotationPlacement& place) {
  return {place.xAxis.x, place.xAxis.y,  place.xAxis.z,  place.yAxis.x, place.yAxis.y,
          place.yAxis.z, place.origin.x, place.origin.y, place.origin.z};
}

// The axes need not be of unit length, but neither may be zero and they must be perpendicular.
// Axes (2, 0, 0) and (0, 3, 0) pass, while (2, 0, 0) and (0.01, 3, 0) fail, as 0.02 exceeds 6e-9.
// Infinite values need the tests of their own, since they could slip through the comparisons.
bool IsUsablePlacement(const AnnotationPlacement& place) {
  const double x = Length(place.xAxis), y = Length(place.yAxis);
  return IsFinite(place.origin) && IsFinite(place.xAxis) && IsFinite(place.yAxis) && x > 0 &&
         y > 0 && std::abs(Dot(place.xAxis, place.yAxis)) <= kSquareTolerance * x * y &&
         std::isfinite(place.x) && std::isfinite(place.y) && std::isfinite(place.depth) &&
         std::isfinite(place.angle);
}

// Zero is a valid value, a negative one is not. Both measured points must be finite even if they
// coincide.
bool IsUsableDimension(const DimensionValue& dimension) {
  constexpr int kLastType = 23;
  return dimension.type >= 0 && dimension.type <= kLastType && std::isfinite(dimension.value) &&
         dimension.value >= 0 && std::ranges::all_of(dimension.ends, [](const Vec2& point) {
           return std::isfinite(point.x) && std::isfinite(point.y);
         });
}

// Every text that an annotation shows or names.
bool HasOnlyUtf8Texts(const Annotation3D& annotation) {
  // Works on lists of strings and of views alike. The font's name is checked with the texts, since
  // it ends up in the written text too.
  const auto valid = [](const auto& texts) { return std::ranges::all_of(texts, IsBasicPlaneUtf8); };
  const std::array<std::string_view, 5> own{annotation.text, annotation.label, annotation.upperText,
                                            annotation.lowerText, annotation.style.font};
  return valid(own) && valid(annotation.hyperlinks) && valid(annotation.roughness) &&
         valid(annotation.dimension.texts) && valid(annotation.dimension.tolerance) &&
         std::ranges::all_of(annotation.rows,
                             [&](const ToleranceRow& row) { return valid(row.cells); });
}

// Ties a kind of annotation to the class of its object and to the start of its name, which NameOf
// completes with a counter.
struct KindRow {
  AnnotationKind kind;
  std::string_view displayPrefix;  // Of V5R12, which names annotations for people.
  std::string_view idPrefix;
  std::string_view className;
};

// Every AnnotationKind has exactly one row. PartAnnotations::Add refuses a kind that is not
// listed, and RowOf counts on that when it dereferences its search.
constexpr KindRow kKinds[] = {
    {AnnotationKind::kText, "Text.", "f4a2d3943ddc11d3a929006094b99c4b.", "CATTPSText"},
    {AnnotationKind::kFlagNote, "Flag Note.", "75a60f98400611d3a92c006094b99c4b.",
     "CATTPSFlagNote"},
    {AnnotationKind::kDatum, "Simple Datum.", "75a60f95400611d3a92c006094b99c4b.", "CATTPSDatum"},
    {AnnotationKind::kDatumTarget, "", "75a60f96400611d3a92c006094b99c4b.", "CATTPSTarget"},
    {AnnotationKind::kTolerance, "Geometrical Tolerance.", "75a60f80400611d3a92c006094b99c4b.",
     "CATTPSNonSemanticGDT"},
    {AnnotationKind::kRoughness, "Roughness.", "75a60f9a400611d3a92c006094b99c4b.",
     "CATTPSRoughness"},
    {AnnotationKind::kDimension, "Linear Size.", "75a60f90400611d3a92c006094b99c4b.",
     "CATTPSDimension"},
};
// Kept out of the table because it shares its kind with the ordinary target, and a search by kind
// must find only one row.
constexpr KindRow kNonSemanticTarget{AnnotationKind::kDatumTarget, "",
                                     "a78a75cb3c8811d494b10004ac96129f.",
                                     "CATTPSNonSemanticTarget"};

const KindRow& RowOf(AnnotationKind kind) {
  return *std::ranges::find(kKinds, kind, &KindRow::kind);
}

// At V5R12 the third text is "Text.3"; at other releases the identity prefix stands before the 3.
// A datum target has no display prefix and so keeps its identity even at V5R12.
std::string NameOf(const KindRow& row, int counter, const AnnotationRelease& release) {
  const std::string_view prefix =
      release.HasDisplayNames() && !row.displayPrefix.empty() ? row.displayPrefix : row.idPrefix;
  return std::string(prefix) + std::to_string(counter);
}

// The layers that a capture may stand on; it ignores any other.
constexpr int kLastCaptureLayer = 999;

// Layers 0 to 999 count, both ends included. AddCapture registers a layer by this test and
// SetWriter writes it by the same one, so a capture cannot name a layer that was left unregistered
// for its range.
std::optional<int> CapturedLayer(const CaptureRecord& capture) {
  if (capture.layer < 0 || capture.layer > kLastCaptureLayer) return std::nullopt;
  return capture.layer;
}

bool IsColour(const QNRColor& colour) {
  return std::ranges::all_of(std::array{colour.red, colour.green, colour.blue},
                             [](int channel) { return channel >= 0 && channel <= 255; });
}

// A capture's text as a drafting text draws it: the record's font, and the default's where the
// record's values cannot be used.
AnnotationStyle StyleOf(const CaptureTextStyle& text) {
  // The size and colour fall back on the capture's defaults, where the colour is 255, 255, 255 and
  // not the 0, 0, 0 of AnnotationStyle. The comparison with 0 also sends a size that is not a
  // number to the default.
  const CaptureTextStyle defaults;
  AnnotationStyle style{.bold = text.fontStyle[0] != 0,
                        .italic = text.fontStyle[1] != 0,
                        .underline = text.fontStyle[2] != 0,
                        .color = IsColour(text.textColor) ? text.textColor : defaults.textColor,
                        .height = text.fontSize > 0 ? text.fontSize : defaults.fontSize};
  // An empty font name leaves AnnotationStyle's own default font in place.
  if (!text.fontType.empty()) style.font = text.fontType;
  return style;
}

// The kind of geometry of a component on an edge.
constexpr int kEdgeComponent = 12;

// The class of a tolerancing surface, as the kind of the surface that it stands on gives it.
int SurfaceClassOf(int kind) {
  // A component on an edge comes in as kEdgeComponent, which is 12, and so gets the class of a
  // cylinder whatever its annotation stands on.
  switch (kind) {
    case 1:
      return 0;  // Spherical.
    case 2:
    case 12:
      return 1;  // Cylindrical.
    case 10:
    case 20:
      return 2;  // Planar.
    case 3:
      return 4;  // Revolute.
    case 4:
      return 5;  // Prismatic.
    default:
      return 6;  // Complex.
  }
}

// Of the objects of the geometry under an annotation: the older form of an integer's value, and
// in streams with blocks more after it.
Bytes Integers(const AnnotationRelease& form, Value older) {
  // `older` is a copy that belongs to this function, so the extra bytes do not reach the caller's
  // value.
  if (form.generic) older.Hex(AnnotationRelease::kMoreIntegers);
  return older.Done();
}

// A point, line or plane that locates a surface: where it lies and its direction.
Bytes Locating(const AnnotationRelease& form, const std::optional<std::array<double, 6>>& values) {
  Value value;
  // The block is written even when nothing locates the surface, with a fixed filling in place of
  // the six numbers, because each user surface carries its point, line and plane blocks at set
  // places.
  if (values) {
    value.Hex("828287");
    for (const double v : *values) value.Real(v);
    value.Hex("81");
  } else {
    value.Hex("828187E8E8E8E8E8E881");
  }
  if (form.generic) value.Hex("8181810681");
  return value.Done();
}

// Builds the tolerancing objects in the order of the requests.
class SetWriter {
 public:
  // The part and the links are held by reference and written to throughout, so both must outlive
  // the writer.
  SetWriter(FeatureList& part, const DocumentRelease& release,
            const PartAnnotations::Containers& ids, DocumentLinks& links)
      : part_(part),
        form_(release),
        draftingId_(ids.drafting),
        partId_(ids.part),
        camerasId_(ids.cameras),
        links_(links) {}

  // Has to run first, since Complete looks the set up by the id kept here. Annotations and
  // captures then follow in the order of the requests, and Complete comes last, when all ids are
  // known.
  FeatureId AddSet();
  // Returns the view's id in the part and sets `draftingView` to the id of its counterpart in the
  // drafting container. The two ids belong to different lists and must not be mixed.
  FeatureId AddView(const ViewAxes& axes, FeatureId& draftingView);
  void AddAnnotation(const Annotation3D& annotation, int number,
                     std::span<const AnnotatedFace> faces);
  void AddCapture(const CaptureRecord& record, const std::optional<ViewAxes>& view,
                  const std::vector<int>& annotations, const std::vector<FeatureId>& bodies);
  void Complete();

  DraftingObjects& DraftingList() { return drafting_; }
  const std::vector<std::string>& Fonts() const { return fonts_; }

 private:
  // Throws if the feature holds anything but a data object. It serves Complete, which adds no
  // features while it uses the reference.
  DataObject& ObjectOf(FeatureId id) { return std::get<DataObject>(part_[id].content); }
  DataBlock AnnotBlock(AnnotationKind kind, double shift, FeatureId shown) const;
  std::vector<DataBlock> KindBlocks(const Annotation3D& annotation, bool nonSemantic);
  int HyperlinkKey(const std::string& text);
  FeatureId AddComponent(FeatureId geometry, int surfaceClass);
  FeatureId AddUserSurface(const AnnotatedSurface& surface, std::span<const FeatureId> components,
                           const ViewAxes& view);

  FeatureList& part_;
  AnnotationRelease form_;
  Guid draftingId_, partId_, camerasId_;
  DocumentLinks& links_;
  DraftingObjects drafting_;
  std::vector<std::string> fonts_;

  // Stays 0 until AddSet has run.
  FeatureId set_ = 0;
  std::vector<FeatureId> views_, annotations_, captures_;
  // A kind met for the first time starts at 0 and is raised before use, so the names of each kind
  // count from 1.
  std::map<AnnotationKind, int> counters_;
  int nonSemanticTargets_ = 0;
  int components_ = 0, userSurfaces_ = 0;
  // Both are keyed by the annotation's number in the requests, not by its id in the part.
  // `datums_` repeats those that targets may refer to.
  std::map<int, FeatureId> byNumber_, datums_;
  std::multimap<int, FeatureId> targets_;  // By the number of their datum.
  // For each cleaned name, the number that its next duplicate takes.
  std::map<std::string, int> captureNames_;
  std::map<std::string, int> hyperlinks_;
};

FeatureId SetWriter::AddSet() {
  // The reference that the set keeps to the part's container.
  constexpr std::string_view kContainer =
      "E51C0000001103AD82FA52000005504435E9A90000094900000000054341544941";
  // Complete fills the references of the first three blocks by index, so their order here must not
  // change. At V5R10 only the first two exist.
  std::vector<DataBlock> blocks;
  blocks.push_back({"SetBloc", "CATTPSSetData",
                    Value()
                        .Hex(form_.Of("828182828281", "828181818282818281"))
                        .Hex(kContainer)
                        .Hex(form_.Of("D5008282808C2C0000", "8152D5008282808C2C0000"))
                        .Done(),
                    Links(1)});
  blocks.push_back(
      {"SetViewBloc", "CATTPSSetViewData", Hex(form_.Of("81", "8181818181810081")), Links(2)});
  if (form_.HasReleaseBlocks()) {
    blocks.push_back({"AgregatedBloc", "CATTPSFeaturesData",
                      Hex(form_.Of("D500828281", "81818181818100D5008282808C2C0000")), Links(3)});
    // Left open because the set's end is not known yet: Complete either adds a block for the
    // captures or closes this one.
    blocks.push_back(ReleaseBlock(form_, form_.WriterNumber(false, false), false));
  }
  set_ = part_.Add(
      {.name = form_.HasDisplayNames() ? "Annotation Set.1" : "f4a2d38f3ddc11d3a929006094b99c4b.1",
       .content = DataObject{"CATTPSSet", {0, 0x2C97}, std::move(blocks)}});
  return set_;
}

FeatureId SetWriter::AddView(const ViewAxes& axes, FeatureId& draftingView) {
  // The drafting view is made first because the first block refers to it by id.
  draftingView = drafting_.AddView(axes);
  std::vector<DataBlock> blocks;
  blocks.push_back(
      {"ViewBloc", form_.HasUpgradedData() ? "CATTPSViewDataUpgrade01" : "CATTPSViewData",
       Hex(form_.ViewValue()), Links(1, {Drafting(draftingId_, draftingView, kViewTag)})});
  if (form_.HasViewTransforms()) {
    blocks.push_back({"TTRSViewBloc", "CATTPSTTRSViewData",
                      Hex(form_.Of("8281D500828281", "8181818281818110D500828281")), Links(2)});
    blocks.push_back({"ViewTransfo", "CATTPSViewTransfData", Hex(form_.ViewTransform())});
  }
  // Views get this block only from V5R13, although other objects have theirs from V5R11.
  if (form_.HasViewReleaseBlock())
    blocks.push_back(ReleaseBlock(form_, form_.WriterNumber(false, false), true));
  // Views of annotations and of captures share this one count.
  const int counter = static_cast<int>(views_.size()) + 1;
  const std::string prefix =
      form_.HasDisplayNames() ? "Projected View." : "83ac740f150011d4949b0004ac96129fProjView.";
  const FeatureId view =
      part_.Add({.name = prefix + std::to_string(counter),
                 .content = DataObject{"CATTPSView", {0, 0x2C8B}, std::move(blocks)}});
  views_.push_back(view);
  return view;
}

DataBlock SetWriter::AnnotBlock(AnnotationKind kind, double shift, FeatureId shown) const {
  // A text takes the upgraded class name but keeps the single number of the older layout. Only
  // datums and dimensions also get the second number below.
  const bool upgraded =
      form_.HasUpgradedData() && (kind == AnnotationKind::kDatum || kind == AnnotationKind::kText ||
                                  kind == AnnotationKind::kDimension);
  Value value;
  if (!form_.generic) {
    // Those whose block is their last, with no release block after it, close the object in it.
    const bool longer = !form_.HasReleaseBlocks() &&
                        (kind == AnnotationKind::kTolerance || kind == AnnotationKind::kRoughness);
    value.Hex("82").Real(shift).Hex(longer ? "82FE8181" : "82FE81");
  } else if (upgraded && kind != AnnotationKind::kText) {
    // The depth, then a second value that real files leave at zero.
    value.Hex("8183").Real(shift).Real(0).Hex("81818182FE814481");
  } else {
    value.Hex("8182").Real(shift).Hex("81818182FE814481");
  }
  // The drafting object must exist already, as its id goes into this block.
  return {"AnnotBloc", upgraded ? "CATTPSAnnotDataUpgrade01" : "CATTPSAnnotData", value.Done(),
          Links(2, {Drafting(draftingId_, shown, kShownTag)})};
}

int SetWriter::HyperlinkKey(const std::string& text) {
  // Equal texts share one link of the document, across all flag notes, so a path used in three
  // notes is added once and its key written three times.
  if (const auto found = hyperlinks_.find(text); found != hyperlinks_.end()) return found->second;
  constexpr std::uint32_t kHyperlinkUses = 10;
  const int key = links_.Add({.path = text, .uses = kHyperlinkUses, .storage = "CATUnloadable"});
  hyperlinks_.emplace(text, key);
  return key;
}

std::vector<DataBlock> SetWriter::KindBlocks(const Annotation3D& annotation, bool nonSemantic) {
  // The blocks made here follow two that AddAnnotation writes for every annotation, so the first
  // of them stands at position 3 and the numbers given to Links count from there.
  const AnnotationRelease& f = form_;
  std::vector<DataBlock> blocks;
  const auto status = [&] {
    blocks.push_back({"StatusBloc", "CATTPSStatusData",
                      Hex(f.Of("8282D500838183", "8282818181818102D500838183"))});
  };
  // All annotations count as late, so at V5R17 they state 51704 while the set and the views state
  // 51401. At V5R10 nothing is added, which shifts the position of any block that follows.
  const auto release = [&](bool closed, bool flagOrTolerance) {
    if (f.HasReleaseBlocks())
      blocks.push_back(ReleaseBlock(f, f.WriterNumber(true, flagOrTolerance), closed));
  };
  // A target of no datum has nothing of a target but its text.
  if (nonSemantic) {
    // With no other block of its own, such a target has only this one, and none at V5R10. That is
    // why AddAnnotation has AnnotBlock treat it as a tolerance.
    release(true, false);
    return blocks;
  }
  switch (annotation.kind) {
    case AnnotationKind::kDatum:
      status();
      blocks.push_back({"LabelBloc", "CATTPSCkeData",
                        Hex(f.Of("D500828280882C0000", "81818181818100D500828280882C0000")),
                        Links(4)});
      blocks.push_back({f.Of("DimVisuBloc", "DimsVisuBloc", "DimsVisuBloc"),
                        f.Of("CATTPSDimVisu", "CATTPSDimVisuData", "CATTPSDimVisuData"),
                        Hex(f.Of("D500818181", "81818181818100D500818181")), Links(5)});
      release(false, false);
      // Must remain the datum's last block, because Complete puts the targets into whichever block
      // is last. Its position depends on the release block: 3 blocks before it give 6 at V5R10,
      // and 4 give 7 later.
      blocks.push_back({"TargetsBloc", "CATTPSDatumData",
                        Hex(f.Of("D50082828181", "81818181818100D50082828181")),
                        Links(static_cast<int>(blocks.size()) + 3)});
      break;
    case AnnotationKind::kDatumTarget: {
      status();
      constexpr int kRectangle = 3;
      // Shape 1 and shape 3 have codes of their own; every other number is written like shape 2.
      const std::string_view shape = annotation.targetShape == 1            ? "84"
                                     : annotation.targetShape == kRectangle ? "83"
                                                                            : "82";
      DataLinks targetLinks = Links(4);
      // Gives the links a second part with nothing in it, which no other block of these objects
      // has.
      targetLinks.second.emplace();
      blocks.push_back({"TargetBloc", "CATTPSTargetData",
                        Value()
                            .Hex("8382")
                            .Hex(shape)
                            .Hex(f.Of("8282D500828280882F0000", "81818282818112D500828280886A0000"))
                            .Done(),
                        std::move(targetLinks)});
      // The bytes that end the block are the same with or without a label. With one they go after
      // the text, so they travel with it; without one they are appended to the value directly.
      const std::string_view second = f.Of("D50083818281", "D500838182", "81818108D500838183");
      const bool labelled = !annotation.label.empty();
      DataBlock label{"TargetLabelBloc", "CATTPSTargetLabelData",
                      Value().Hex(f.generic ? "8181" : "").Hex(labelled ? "82" : "81").Done()};
      if (labelled) {
        label.texts.push_back({annotation.label, Hex(second)});
      } else {
        const Bytes rest = Hex(second);
        label.value.insert(label.value.end(), rest.begin(), rest.end());
      }
      blocks.push_back(std::move(label));
      release(true, false);
      break;
    }
    case AnnotationKind::kFlagNote: {
      // The note always fills all kMaxHyperlinks slots. With 2 links, 48 empty slots follow, and
      // the layout holds only because PartAnnotations::Add refuses more than 50.
      Value slots;
      slots.Hex(f.Of("B3", "8181818181B3"));
      for (const std::string& link : annotation.hyperlinks)
        slots.Int(HyperlinkKey(link)).Hex(f.Of("E8016F", "E8016F81"));
      for (std::size_t i = annotation.hyperlinks.size(); i < kMaxHyperlinks; ++i)
        slots.Hex(f.Of("FE", "FE81"));
      slots.Hex(f.Of("8181", "81", "4081"));
      blocks.push_back({"FlagNoteBloc", "CATTPSFlagNoteData", slots.Done()});
      // At V5R10 the words are found only in the drafting text that AddAnnotation creates.
      if (f.HasTextBlocks()) {
        blocks.push_back({"TextBloc",
                          "CATTPSTextData",
                          Hex(f.Of("82", "818182")),
                          std::nullopt,
                          {{annotation.text, Hex(f.Of("81", "8181810881"))}}});
      }
      // The second flag marks flag notes and tolerances, which at V5R18 state 51801 where the
      // other annotations state 51803.
      release(true, true);
      break;
    }
    case AnnotationKind::kText:
      // The words are not in this block; they are in the drafting text to which the AnnotBloc
      // refers.
      blocks.push_back(
          {"TextBloc", "CATTPSTextData", Hex(f.Of("82018181", "820181", "818182368181810881"))});
      if (f.HasTextBlocks())
        blocks.push_back({"DimsVisuBloc", "CATTPSDimVisuData",
                          Hex(f.Of("D500818181", "81818181818100D500818181")), Links(4)});
      release(true, false);
      break;
    case AnnotationKind::kTolerance:
      release(true, true);
      break;
    case AnnotationKind::kRoughness:
      release(true, false);
      break;
    case AnnotationKind::kDimension:
      status();
      // One status block stands before it, so the position comes to 1 + 3 = 4.
      blocks.push_back({"DimensionBloc", "CATTPSDimensionData",
                        Hex(f.Of("858282828184828181D5008282808C2C0000",
                                 "8582828281818184828181818112D5008282808C2C0000")),
                        Links(static_cast<int>(blocks.size()) + 3)});
      // The general tolerance's text, which streams without generic data do not keep.
      if (f.generic)
        blocks.push_back({"TolGeneralStringBloc",
                          "CATTPSDimTolGeneralStringData",
                          Hex("818182"),
                          std::nullopt,
                          {{"", Hex("81818108D500828281")}}});
      else
        blocks.push_back(
            {"TolGeneralStringBloc", "CATTPSDimTolGeneralStringData", Hex("81D500828281")});
      release(true, false);
      break;
  }
  return blocks;
}

// A geometric component names one cell of a shape; `geometry` is the reference that names it.
FeatureId SetWriter::AddComponent(FeatureId geometry, int surfaceClass) {
  const AnnotationRelease& f = form_;
  std::vector<DataBlock> blocks;
  blocks.push_back({"ReferencedGeom", "RGESpecObject",
                    Hex(f.Of("D5008282808B2A0000", "81818181818100D5008282808B2A0000")), Links(1)});
  // This is the only block that refers to the cell; the one before it goes out with an empty list.
  blocks.push_back({"AgregatedGeom", "RGEComponent",
                    Hex(f.Of("D500828281", "81818181818100D500828281")), Links(2, {geometry})});
  blocks.push_back(
      {"Type", "RGEInteger",
       Value().Hex("8381").Hex(f.Of("81D500818182", "81818181818102D500818182")).Done()});
  blocks.push_back({"TTRSClass", "RGEInteger",
                    Value()
                        .Hex("83")
                        .Int(surfaceClass)
                        .Hex("81")
                        .Hex(f.Of("D50081818281", "D500818182", "818181818102D500818182"))
                        .Done()});
  // Below V5R13 this block ends the component and is closed. From then on the two identity blocks
  // follow, so it stays open.
  if (f.HasReleaseBlocks())
    blocks.push_back(
        ReleaseBlock(f, f.WriterNumber(false, false), !f.HasGeometryIds(), "CATIAReleaseBloc"));
  if (f.HasGeometryIds()) {
    blocks.push_back(
        {"TTRSCGMId", "TTRSGeomCGMId", Hex(f.Of("81D500818181", "81818181818102D500818181"))});
    blocks.push_back({"TTRSCGMIdPart", "TTRSGeomCGMIdPart",
                      Hex(f.Of("81D50081818181", "81818181818102D50081818181"))});
  }
  // The count runs on over all annotations of the part, so component names do not repeat within
  // one writer.
  return part_.Add({.name = "Geometric Component." + std::to_string(++components_),
                    .content = DataObject{"CATMmrRGE", {0, 0x2C89}, std::move(blocks)}});
}

// The tolerancing surface that groups an annotation's components, and what locates it.
FeatureId SetWriter::AddUserSurface(const AnnotatedSurface& surface,
                                    std::span<const FeatureId> components, const ViewAxes& view) {
  const AnnotationRelease& f = form_;
  const int surfaceClass = SurfaceClassOf(surface.kind);
  // Makes the blocks that hold only an integer, so that the additions for streams with blocks stay
  // in one place.
  const auto integer = [&](std::string_view name, std::string_view older) {
    return DataBlock{name, "RGEInteger", Integers(f, Value().Hex(older))};
  };
  std::vector<DataBlock> blocks;
  // Real files state the class twice here.
  blocks.push_back({"TTRSClass", "RGEInteger",
                    Integers(f, Value().Hex("83").Int(surfaceClass).Int(surfaceClass).Hex("81"))});
  // The components keep the order of the faces as they were given.
  std::vector<DataReference> listed(components.begin(), components.end());
  blocks.push_back({"Components", "RGESpecObject",
                    Hex(f.Of("D500828280892C0000", "81818181818100D500828280892C0000")),
                    Links(2, std::move(listed))});
  blocks.push_back(integer("Nature", "83818181"));
  blocks.push_back({"ConstructedRGE", "RGESpecObject",
                    Hex(f.Of("D500818181", "81818181818100D500818181")), Links(4)});
  blocks.push_back({"MRGEPoint", "RGEBlocMath", Locating(f, surface.point)});
  blocks.push_back({"MRGELine", "RGEBlocMath", Locating(f, surface.line)});
  blocks.push_back({"MRGEPlane", "RGEBlocMath", Locating(f, surface.plane)});
  blocks.push_back(integer("AssocCase", "83818181"));
  blocks.push_back(integer("PMP", "83818181"));
  // Surfaces of revolution and planes have a code each; spheres, cylinders, prisms and complex
  // surfaces share the third.
  const std::string_view canonical = surface.kind == 3                          ? "83848181"
                                     : surface.kind == 10 || surface.kind == 20 ? "83888181"
                                                                                : "83828181";
  blocks.push_back(integer("SurfCan", canonical));
  blocks.push_back(integer("AdmisType", "8380004000008181"));
  blocks.push_back(integer("FoS", "83838181"));
  blocks.push_back(integer("Validity", f.Of("8381818181", "83818181", "83818181")));
  if (f.HasReleaseBlocks())
    blocks.push_back(
        ReleaseBlock(f, f.WriterNumber(false, false), !f.HasLocalAxis(), "CATIAReleaseBloc"));
  // From V5R14 this is the last block, which is why the release block above is left open then. The
  // nine numbers are in the order of AxesOf.
  if (f.HasLocalAxis()) {
    Value axis;
    axis.Hex("82828A");
    for (const double v : view) axis.Real(v);
    axis.Hex(f.Of("D50081818381", "8181818106D50081818381"));
    blocks.push_back({"LocalAxis", "TTRSLocalAxis", axis.Done()});
  }
  return part_.Add({.name = "User Surface." + std::to_string(++userSurfaces_),
                    .content = DataObject{"CATMmrTTRS", {0, 0x2C8A}, std::move(blocks)}});
}

void SetWriter::AddAnnotation(const Annotation3D& annotation, int number,
                              std::span<const AnnotatedFace> faces) {
  // What the annotation stands on comes before it.
  std::vector<DataReference> surface;
  // Components are added first, then the surface that lists them, then the annotation that refers
  // to the surface. An annotation without faces skips this, and its first block is written with an
  // empty list.
  if (!faces.empty()) {
    std::vector<FeatureId> components;
    for (const AnnotatedFace& face : faces) {
      // An edge overrides the kind of the annotation's surface, but only for its own component;
      // the user surface still takes the annotation's kind.
      const int kind = face.onEdge ? kEdgeComponent : annotation.surface.kind;
      components.push_back(AddComponent(face.reference, SurfaceClassOf(kind)));
      // The reference names the cell for the component that stands on it.
      part_[face.reference].owner = components.back();
    }
    surface.emplace_back(AddUserSurface(annotation.surface, components, AxesOf(annotation.place)));
  }
  FeatureId draftingView = 0;
  // Each annotation gets a view of its own, even where two share a plane. The returned id is not
  // needed here, as AddView keeps it for the set's lists.
  AddView(AxesOf(annotation.place), draftingView);

  const bool isTarget = annotation.kind == AnnotationKind::kDatumTarget;
  // Only datums that were written earlier are found. If target 2 names datum 3, the datum is not
  // there yet and the target is written as one of no datum.
  const auto datum = isTarget ? datums_.find(annotation.datum) : datums_.end();
  const bool nonSemantic = isTarget && datum == datums_.end();
  const KindRow& row = nonSemantic ? kNonSemanticTarget : RowOf(annotation.kind);
  // Targets without a datum have a count of their own, so they leave no gaps in the names of the
  // ordinary ones.
  const int counter = nonSemantic ? ++nonSemanticTargets_ : ++counters_[annotation.kind];

  FeatureId shown = 0;
  // One entry per annotation, repeats included.
  fonts_.push_back(annotation.style.font);
  switch (annotation.kind) {
    case AnnotationKind::kText:
    case AnnotationKind::kFlagNote:
      shown = drafting_.AddText(draftingView, annotation.place,
                                Rtf(annotation.style, annotation.text), annotation.frame);
      break;
    case AnnotationKind::kDatum:
      shown = drafting_.AddDatum(draftingView, annotation);
      break;
    case AnnotationKind::kDatumTarget:
      // The size stands on the first line and the label on the second, such as "10x5" above "A1".
      shown = drafting_.AddTarget(
          draftingView, annotation,
          Rtf(annotation.style, TargetSize(annotation) + "\n" + annotation.label));
      break;
    case AnnotationKind::kTolerance: {
      // Works on a copy, since the request is constant and may be written again. Each cell and
      // both outer texts become rich text before the frame is built.
      Annotation3D framed = annotation;
      for (ToleranceRow& line : framed.rows)
        for (std::string& cell : line.cells) cell = Rtf(annotation.style, cell);
      framed.upperText = Rtf(annotation.style, annotation.upperText);
      framed.lowerText = Rtf(annotation.style, annotation.lowerText);
      shown = drafting_.AddTolerance(draftingView, framed);
      break;
    }
    case AnnotationKind::kRoughness:
      shown = drafting_.AddRoughness(draftingView, annotation);
      break;
    case AnnotationKind::kDimension:
      // The style number grows with the release: at V5R14, whose index is 4, it is 51000 + 4 * 100
      // = 51400.
      shown =
          drafting_.AddDimension(draftingView, annotation, {form_.generic, form_.StyleNumber()});
      break;
  }

  std::vector<DataBlock> blocks;
  // This block and the AnnotBloc must stay the first two, because KindBlocks counts its positions
  // from the third.
  blocks.push_back({"TTRSBloc", "CATTPSTTRSData",
                    Hex(form_.Of("D5008282808A2C0000", "81818181818100D5008282808A2C0000")),
                    Links(1, std::move(surface))});
  // A target of no datum closes with its block as tolerances do.
  blocks.push_back(AnnotBlock(nonSemantic ? AnnotationKind::kTolerance : annotation.kind,
                              annotation.place.depth, shown));
  std::ranges::move(KindBlocks(annotation, nonSemantic), std::back_inserter(blocks));

  Feature feature{.name = NameOf(row, counter, form_),
                  .content = DataObject{row.className, {0, 0x2C8C}, std::move(blocks)}};
  // Datums and all datum targets leave out both properties even when the request asks for them.
  if (annotation.place.parallelToScreen && annotation.kind != AnnotationKind::kDatum && !isTarget) {
    feature.properties.push_back({"TPSDisplayParallelOnScreen", 1});
    feature.properties.push_back({"TPSZoomableOnScreen", 1});
  }
  const FeatureId id = part_.Add(std::move(feature));
  annotations_.push_back(id);
  // Captures look annotations up here, so a target without a datum is entered as well, although it
  // never joins `targets_`.
  byNumber_.emplace(number, id);
  if (annotation.kind == AnnotationKind::kDatum) datums_.emplace(number, id);
  if (isTarget && !nonSemantic) targets_.emplace(annotation.datum, id);
}

void SetWriter::AddCapture(const CaptureRecord& record, const std::optional<ViewAxes>& view,
                           const std::vector<int>& annotations,
                           const std::vector<FeatureId>& bodies) {
  const AnnotationRelease& f = form_;
  FeatureId draftingView = 0, viewId = 0;
  // Must come before NextId below, since the view is itself added to the part and would take the
  // id meant for the capture.
  if (view) viewId = AddView(*view, draftingView);
  // Both flags need some view to refer to. The one just added counts, so a capture with a view of
  // its own can always have them.
  const bool activeView = record.activeView && !views_.empty();
  const bool clipping = record.clippingPlane && !views_.empty();

  std::vector<DataBlock> blocks;
  std::vector<DataReference> listed;
  // Asks for the id ahead of time so that the capture can list itself. Nothing may be added to the
  // part between here and the Add at the end; the drafting text goes into another list.
  const FeatureId id = part_.NextId();
  if (f.ListsItself()) listed.emplace_back(id);
  // Numbers of annotations that have not been written by now are passed over.
  for (const int number : annotations)
    if (const auto found = byNumber_.find(number); found != byNumber_.end())
      listed.emplace_back(found->second);
  blocks.push_back({"CaptureBloc", "CATTPSCaptureData",
                    Hex(f.generic ? (record.current ? "818181828281811081" : "818181828181811081")
                                  : (record.current ? "828281" : "828181")),
                    Links(1, std::move(listed))});
  // In both forms the first code says whether the view is active and the second whether its plane
  // clips.
  const std::string_view a = activeView ? "82" : "81", c = clipping ? "82" : "81";
  Value viewValue;
  if (f.generic)
    viewValue.Hex("8181818481").Hex(a).Hex(c).Hex("81811081");
  else
    viewValue.Hex("8481").Hex(a).Hex(c).Hex(f.CaptureViewEnd());
  // The named view's camera, the view shown and the view, each in its place or nothing there.
  std::vector<DataReference> viewRefs;
  if (record.namedView > 0) {
    // The camera container's manager comes before its cameras.
    viewRefs.emplace_back(ExternalRef{0, camerasId_, record.namedView + 1, 0});
  } else {
    viewRefs.emplace_back(NoReference{});
  }
  // With a view there are three places, and an inactive view still fills the middle one with an
  // empty reference. Without a view there are two.
  if (viewId != 0) {
    viewRefs.emplace_back(activeView ? DataReference{viewId} : NoReference{});
    viewRefs.emplace_back(viewId);
  } else {
    viewRefs.emplace_back(NoReference{});
  }
  blocks.push_back({"CaptureViewBloc", "CATTPSCaptureViewData", viewValue.Done(),
                    Links(2, std::move(viewRefs))});

  FeatureId text = 0;
  if (f.HasCaptureTexts()) {
    const std::string_view state = record.threeDState ? "8282" : "8281";
    blocks.push_back({"3DView", "CATTPSCaptureView3DData",
                      Value()
                          .Hex(f.generic ? "818AE8E8E8E8E8E8E8E8E881" : "8AE8E8E8E8E8E8E8E8E8")
                          .Hex(state)
                          .Hex(f.generic ? "81811481" : "81")
                          .Done()});
    // The text needs a drafting view to stand in, so a capture without one gets no text object;
    // its AnnotBloc then has an empty list.
    if (viewId != 0) {
      const AnnotationStyle style = StyleOf(record.text);
      // In 3D the text keeps its frame, and a leader from its own origin.
      AnnotationPlacement place;
      // The leader has a single point, its start. Only PartAnnotations::Add asks for two, and this
      // placement does not pass through it.
      if (record.threeDState && record.isLeader) place.leaders = {{Vec2{0, 0}}};
      // A missing hidden text becomes an empty one, and the frame is dropped outside the 3D state.
      text =
          drafting_.AddCaptureText(draftingView, place, Rtf(style, record.hiddenText.value_or("")),
                                   record.threeDState ? record.text.frame : 0);
      fonts_.push_back(style.font);
    }
    std::vector<DataReference> shown;
    if (text != 0) shown.emplace_back(Drafting(draftingId_, text, kCaptureTextTag));
    blocks.push_back({"AnnotBloc", "CATTPSAnnotData",
                      Hex(f.Of("82E882FE81", "8182E881818182FE814481")),
                      Links(4, std::move(shown))});
    // Each body by a reference into the part's own container, as it names its objects to others.
    constexpr std::uint32_t kBodyStamp = 0x49472315;
    Value bodyList;
    // The number of bodies goes first, even when it is 0, followed by one entry for each.
    bodyList.Hex(f.Of("", "8181818181")).Int(static_cast<int>(bodies.size()));
    for (const FeatureId body : bodies) {
      bodyList.Hex("81E5330000001103");
      // The bytes of the container's identity pass through Hex, which needs two capital digits for
      // each; the format gives 0x0A as "0A".
      for (const std::uint8_t byte : partId_.ToBytes()) bodyList.Hex(fmt::format("{:02X}", byte));
      bodyList.Hex("07000000050009").Word(static_cast<std::uint32_t>(body));
      bodyList.Hex("0543415449410C0000000000000000000004").Word(kBodyStamp);
      if (f.generic) bodyList.Hex("81");
    }
    bodyList.Hex(f.Of("81", "4081"));
    blocks.push_back({"PartBodyBloc", "CATTPSCapturePartInstAndBodyData", bodyList.Done()});
    // Keeps the hidden text as plain characters, while the drafting text above holds it as rich
    // text.
    blocks.push_back(
        {"TextBloc",
         "CATTPSTextData",
         Hex(f.Of("82", "818182")),
         std::nullopt,
         {{record.hiddenText.value_or(""), Hex(f.Of("D50082828181", "81818108D50082828181"))}}});
  }

  std::string name;
  if (record.name && !record.name->empty()) {
    // Names are compared after cleaning, so two that differ only in characters the cleaning
    // changes count as equal. Three captures called "Front" become "Front", "Front_2" and
    // "Front_3".
    const std::string clean = SanitizeEntityName(*record.name);
    const auto [entry, fresh] = captureNames_.try_emplace(clean, 2);
    name = fresh ? clean : clean + "_" + std::to_string(entry->second++);
  } else {
    // Counts all captures, named ones too: if the first has a name and the second has none, the
    // second is "Capture.2".
    name = "Capture." + std::to_string(captures_.size() + 1);
  }
  Feature feature{.name = std::move(name),
                  .content = DataObject{"CATTPSCapture", {0, 0x2C8C}, std::move(blocks)}};
  if (f.HasCaptureTexts()) {
    // Listing a body is enough to switch this on, whatever the record says.
    feature.properties.push_back(
        {"TPSManageHideShowBody", record.manageHideShowBody || !bodies.empty() ? 1 : 0});
    feature.properties.push_back(GlobalProperty(CapturedLayer(record), record.shown));
  }
  // The feature gets the id that was asked for above, so the capture's reference to itself holds.
  part_.Add(std::move(feature));
  captures_.push_back(id);
}

void SetWriter::Complete() {
  // The datums list their targets.
  for (const auto& [number, datum] : datums_) {
    // Targets come in the order in which they were written. A datum without targets gets an empty
    // list.
    std::vector<DataReference> targets;
    const auto [first, last] = targets_.equal_range(number);
    for (auto it = first; it != last; ++it) targets.emplace_back(it->second);
    // Relies on TargetsBloc being the last block of a datum, as KindBlocks leaves it.
    ObjectOf(datum).blocks.back().links->references = std::move(targets);
  }

  // Joins the given lists end to end, keeping their order.
  const auto refs = [](std::initializer_list<const std::vector<FeatureId>*> lists) {
    std::vector<DataReference> out;
    for (const std::vector<FeatureId>* list : lists)
      for (const FeatureId id : *list) out.emplace_back(id);
    return out;
  };
  DataObject& set = ObjectOf(set_);
  set.blocks[0].links->references = refs({&annotations_});
  // The views' list opens with the first view twice.
  std::vector<DataReference> views;
  // Views 5 and 9 are listed as 5, 5, 9. Without any view the list stays empty.
  if (!views_.empty()) views.emplace_back(views_.front());
  for (const FeatureId view : views_) views.emplace_back(view);
  set.blocks[1].links->references = std::move(views);
  // The third block exists only from V5R11, under the same condition as in AddSet; the index would
  // otherwise go past the end.
  if (form_.HasReleaseBlocks())
    set.blocks[2].links->references = refs({&annotations_, &views_, &captures_});
  if (captures_.empty()) {
    // Adds the final byte that an open release block lacks, which makes its tail the closed one.
    // At V5R10, where there is no such block, the byte goes to the block of the views.
    set.blocks.back().value.push_back(0x81);
  } else {
    // The position follows from the blocks present: 5 after the four of later releases, 3 after
    // the two of V5R10.
    set.blocks.push_back({"SetCaptureBloc", "CATTPSSetCaptureData",
                          Hex(form_.Of("8181", "818181818181008181")),
                          Links(static_cast<int>(set.blocks.size()) + 1, refs({&captures_}))});
  }
}

}  // namespace

// Checks everything before it stores anything, so a refused annotation leaves no trace and uses up
// no number. Otherwise it returns the annotation's number, counted from 1 apart from the captures.
int PartAnnotations::Add(const Annotation3D& annotation) {
  if (std::ranges::find(kKinds, annotation.kind, &KindRow::kind) == std::end(kKinds))
    return status::kRefused;
  // Written as a negation so that a height that is not a number is refused as well.
  if (!IsUsablePlacement(annotation.place) || !(annotation.style.height > 0) ||
      annotation.hyperlinks.size() > kMaxHyperlinks || annotation.frame < 0)
    return status::kRefused;
  // A roughness symbol stands on its surface; a leader needs two points.
  const auto tooShort = [](const std::vector<Vec2>& leader) {
    return leader.size() < 2 || std::ranges::any_of(leader, [](const Vec2& point) {
             return !std::isfinite(point.x) || !std::isfinite(point.y);
           });
  };
  if ((annotation.kind == AnnotationKind::kRoughness && !annotation.place.leaders.empty()) ||
      std::ranges::any_of(annotation.place.leaders, tooShort))
    return status::kRefused;
  // A tolerance needs at least one row, and each row at least one cell.
  if (annotation.kind == AnnotationKind::kTolerance &&
      (annotation.rows.empty() || std::ranges::any_of(annotation.rows, [](const ToleranceRow& row) {
         return row.cells.empty();
       })))
    return status::kRefused;
  if (annotation.kind == AnnotationKind::kDimension && !IsUsableDimension(annotation.dimension))
    return status::kRefused;
  if (annotation.kind == AnnotationKind::kDatumTarget && !AllFinite(annotation.sizes))
    return status::kRefused;
  if (!HasOnlyUtf8Texts(annotation)) return status::kBadUtf8;
  // Annotations and captures share this list, which preserves the order of the requests for Write.
  items_.emplace_back(annotation);
  return ++annotationCount_;
}

int PartAnnotations::AddCapture(const CaptureRecord& capture, NamedViewPlanes namedViews,
                                const DocumentRelease& release, LayerTable& layers) {
  const AnnotationRelease form(release);
  // Only a number above the count is an error here; 0 and negative ones mean no named view.
  if (capture.namedView > static_cast<int>(namedViews.size())) return status::kBadNamedView;
  if (capture.place && !IsUsablePlacement(*capture.place)) return status::kRefused;
  if (!IsBasicPlaneUtf8(capture.name.value_or("")) ||
      !IsBasicPlaneUtf8(capture.hiddenText.value_or("")) || !IsBasicPlaneUtf8(capture.layerName) ||
      !IsBasicPlaneUtf8(capture.text.fontType))
    return status::kBadUtf8;
  Capture stored{capture, std::nullopt, {}};
  const bool named = capture.namedView > 0;
  const ViewAxes xy{1, 0, 0, 0, 1, 0, 0, 0, 0};
  if (capture.place) {
    // A place given by the caller wins, except in the 3D state with a named view from V5R16, where
    // the named view's plane is used instead.
    const bool useNamed = named && form.HasCaptureTexts() && capture.threeDState;
    stored.view = useNamed ? namedViews[static_cast<std::size_t>(capture.namedView - 1)]
                           : AxesOf(*capture.place);
  } else if (form.HasCaptureTexts()) {
    stored.view = named ? namedViews[static_cast<std::size_t>(capture.namedView - 1)] : xy;
  }
  // Captures stand on a layer from V5R16, as they show a text.
  if (const std::optional<int> layer = CapturedLayer(capture); layer && form.HasCaptureTexts())
    layers.RegisterLayer(*layer, SanitizeEntityName(capture.layerName));
  // Stores where the capture will stand in `items_`, so it must be read before the item is added.
  captures_.push_back(items_.size());
  items_.emplace_back(std::move(stored));
  return ++captureCount_;
}

int PartAnnotations::ListInCapture(int capture, std::span<const int> annotations) {
  if (capture < 1 || capture > captureCount_) return status::kBadCapture;
  // Capture numbers start at 1 and the index of positions at 0, and the entry leads to the
  // capture's place among all items.
  Capture& stored = std::get<Capture>(items_[captures_[static_cast<std::size_t>(capture - 1)]]);
  // Unknown numbers and repeats are skipped without an error, so listing the same annotation twice
  // has no further effect.
  for (const int number : annotations)
    if (number >= 1 && number <= annotationCount_ &&
        std::ranges::find(stored.annotations, number) == stored.annotations.end())
      stored.annotations.push_back(number);
  return status::kOk;
}

int PartAnnotations::ListBodiesInCapture(int capture, std::span<const FeatureId> bodies) {
  if (capture < 1 || capture > captureCount_) return status::kBadCapture;
  Capture& stored = std::get<Capture>(items_[captures_[static_cast<std::size_t>(capture - 1)]]);
  // Repeats are dropped, also against earlier calls, because each entry is written out and counted
  // separately.
  for (const FeatureId body : bodies)
    if (std::ranges::find(stored.bodies, body) == stored.bodies.end())
      stored.bodies.push_back(body);
  return status::kOk;
}

// Only answers the question and changes nothing. The same face may be joined once as a face and
// once on its edge, since `onEdge` is part of the comparison.
int PartAnnotations::CanAddFace(int annotation, FeatureId shape, int face, bool onEdge) const {
  if (annotation < 1 || annotation > annotationCount_) return status::kBadAnnotationReference;
  const auto faces = faces_.find(annotation);
  if (faces != faces_.end() && std::ranges::any_of(faces->second, [&](const AnnotatedFace& on) {
        return on.shape == shape && on.face == face && on.onEdge == onEdge;
      }))
    return status::kBadAnnotationReference;
  return status::kOk;
}

PartAnnotations::Written PartAnnotations::Write(FeatureList& part, const DocumentRelease& release,
                                                const PartAnnotations::Containers& ids,
                                                DocumentLinks& links) const {
  // The writer lives only for this call and the requests stay unchanged, so each call builds the
  // objects afresh.
  SetWriter writer(part, release, ids, links);
  Written written;
  // The catalogues come before whatever link the annotations themselves add.
  written.catalogLinkBase = links.AddAnnotationCatalogs();
  // Only the set is reported as a root; views, annotations and captures are reached through its
  // lists.
  written.rootFeatures.push_back(writer.AddSet());
  int number = 0;
  for (const auto& item : items_) {
    if (const Annotation3D* annotation = std::get_if<Annotation3D>(&item)) {
      // The number rises for annotations only, which repeats the numbers that Add returned and
      // under which the faces are kept.
      const auto faces = faces_.find(++number);
      writer.AddAnnotation(
          *annotation, number,
          faces != faces_.end() ? std::span(faces->second) : std::span<const AnnotatedFace>{});
    } else if (const Capture* capture = std::get_if<Capture>(&item))
      writer.AddCapture(capture->record, capture->view, capture->annotations, capture->bodies);
  }
  // Fills in the lists of the set and the datums, so it can run only after the last item.
  writer.Complete();
  written.drafting = writer.DraftingList().Complete(links);
  written.objectCounter = writer.DraftingList().ObjectCounter();
  written.fonts = writer.Fonts();
  return written;
}

}  // namespace quilmora::writer
