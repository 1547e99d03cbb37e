// drafting.cpp: views with their axes and dress-ups, and the texts and symbols shown in them.
#include "writer-v5/annotation/drafting.h"

#include "model-v5/spec/type_table.h"
#include "writer-v5/document/encoding.h"

namespace quilmora::writer {
namespace {

using attribute_flags::kNeutral;
using attribute_flags::kNeutralList;

// Edit counters and times as real drafting objects carry them; readers ignore them.
constexpr FeatureStamps kDraftingStamps{0x2C, 0x4E0D6D43, 0x4E0D6D43, ShortId{0x4E0D6D43, 0x49}};
// Every attribute this file builds carries this version, through the helpers below or in the
// braces written out in place. The drafting standard's font table in fonts.cpp uses a different
// one.
constexpr int kVersion = 1;
// First field of both literals made here, the activity's enum and the sub-text's string.
constexpr int kPlainLiteral = 0x04;
constexpr int kDraftCatalogue = 15;  // The reader's number for the drafting catalogue.

// Joins two ways of naming a catalogue: `catalogue` is the number the type table is searched by,
// `file` the entry that the written class points to, so a caller must pass a pair that means the
// same catalogue. The type must be in the table and have an identifier, as neither is tested here.
// The class keeps the address of `file`, which therefore has to outlive it; the catalogue
// constants do.
FeatureClass ClassOf(int catalogue, int index, const Catalog& file) {
  const v5::TypeRow& row = *v5::FindType({catalogue, index});
  return {.name = row.Name(),
          .catalog = &file,
          .index = static_cast<std::uint32_t>(index),
          .id = Guid::FromBytes(row.identifier.value())};
}

// The classes of the drafting objects that annotations use; all of them have identifiers that
// real files show.
struct DraftingClasses {
  // The order of these members matters, because Classes() fills them by position.
  FeatureClass view, dressUp, text, leader, frame, standard, support, string, dimension;
  FeatureClass solveManager, origin, hDirection, vDirection, activity, position, orientation;
};

// Built at the first call and kept until the program ends, so references and pointers to its
// members, such as those AddView loops over, stay valid.
const DraftingClasses& Classes() {
  // Each line fills the member at the same place in the struct: index 16 becomes `view`, 13
  // `dressUp`, 114 `text`, and so on to 37 for `orientation`. All have one type, so a member added
  // or moved on one side alone still compiles but gives the following objects the wrong class.
  static const DraftingClasses classes{
      ClassOf(kDraftCatalogue, 16, catalog::kDraft),
      ClassOf(kDraftCatalogue, 13, catalog::kDraft),
      ClassOf(kDraftCatalogue, 114, catalog::kDraft),
      ClassOf(kDraftCatalogue, 60, catalog::kDraft),
      ClassOf(kDraftCatalogue, 67, catalog::kDraft),
      ClassOf(kDraftCatalogue, 128, catalog::kDraft),
      ClassOf(v5::catalog::kWireframe2d, 11, catalog::kWireframe2d),
      ClassOf(v5::catalog::kLiterals, 5, catalog::kLiterals),
      ClassOf(kDraftCatalogue, 41, catalog::kDraft),
      ClassOf(v5::catalog::kWireframe2d, 10, catalog::kWireframe2d),
      ClassOf(v5::catalog::kWireframe2d, 28, catalog::kWireframe2d),
      ClassOf(v5::catalog::kWireframe2d, 8, catalog::kWireframe2d),
      ClassOf(v5::catalog::kWireframe2d, 9, catalog::kWireframe2d),
      ClassOf(v5::catalog::kLiterals, 44, catalog::kLiterals),
      ClassOf(kDraftCatalogue, 36, catalog::kDraft),
      ClassOf(kDraftCatalogue, 37, catalog::kDraft)};
  return classes;
}

// This and the next helpers pair a value with its type tag and flags: kNeutral for one value,
// kNeutralList for a list. Tag and value have to agree, since both are written out by hand here.
Attribute Real(std::string_view name, double value) {
  return {name, kVersion, kNeutral, ValueType::kDouble, 0, value};
}
Attribute Integer(std::string_view name, int value) {
  return {name, kVersion, kNeutral, ValueType::kInt, 0, value};
}
Attribute Text(std::string_view name, std::string value) {
  return {name, kVersion, kNeutral, ValueType::kString, 0, std::move(value)};
}
Attribute Texts(std::string_view name, std::vector<std::string> values) {
  return {name, kVersion, kNeutralList, ValueType::kString, 0, std::move(values)};
}
Attribute Object(std::string_view name, FeatureId id) {
  return {name, kVersion, kNeutral, ValueType::kObject, 0, FeatureRef{id}};
}
Attribute Objects(std::string_view name, std::vector<FeatureRef> ids) {
  return {name, kVersion, kNeutralList, ValueType::kObject, 0, std::move(ids)};
}
// Holds a reference as Object does, but under the component tag. It links a part to the object
// that owns it: an activity, a position or an orientation.
Attribute Component(std::string_view name, FeatureId id) {
  return {name, kVersion, kNeutral, ValueType::kComponent, 0, FeatureRef{id}};
}

// Black is stored as 255, any other colour as its three bytes above an empty low byte.
int PackColor(const QNRColor& color) {
  // The formula below would turn black into 0, so black is caught first.
  if (color == QNRColor{0, 0, 0}) return 255;
  // The bytes are widened to unsigned before the shift because a red of 128 or more reaches the
  // sign bit of an int. Colour 1, 2, 3 gives 0x01020300, which is 16909056; white gives
  // 0xFFFFFF00, which as an int is -256.
  return static_cast<int>(static_cast<std::uint32_t>(color.red) << 24 |
                          static_cast<std::uint32_t>(color.green) << 16 |
                          static_cast<std::uint32_t>(color.blue) << 8);
}

// A block of a dimension's drafting objects: ints, doubles and texts. Streams with generic data
// keep the ints in two lists, split where real files split them.
struct DimensionBlock {
  // AddDimension fills these fields by position, with empty braces for a list that a block lacks,
  // so their order is part of how the blocks below are written.
  std::string_view name;
  std::vector<int> ints;
  std::vector<double> doubles;
  std::vector<std::string> texts;
  // Follows the texts in the generic form; in the other form it is joined to the end of `ints` and
  // counted with them.
  std::vector<int> moreInts;
  std::array<int, 3> ending;  // Behind the block's version, as real files end each block.
};

// Goes into the header of each of a dimension's three data objects; the DimInst block ends with
// the number one below it, 11403.
constexpr std::uint32_t kDimensionStamp = 0x2C8C;

// Writes counted ints, counted doubles and the count of texts, then the texts, then a tail with
// the block's version and ending. Take DimStyle, with four ints and the further ints 0, 0, 1, 2.
// The generic form writes a count of 4 and the first four, and puts 0, 4, 0, 0, 1, 2, 0 and the
// version byte into the tail. The other form writes a count of 8 with all eight, and three zeros
// in the tail. Both then write 1024 and the ending 1, 1, 0.
DataBlock Encode(const DimensionBlock& block, bool generic) {
  ByteWriter out;
  // The count goes before the values, so an empty list still leaves a 0 behind.
  const auto ints = [&](const std::vector<int>& values) {
    WriteCompactInt(out, static_cast<int>(values.size()));
    for (const int value : values) WriteCompactInt(out, value);
  };
  std::vector<int> all = block.ints;
  // Only the form without generic data has a single list, so the second part must be joined before
  // the count is written.
  if (!generic) all.insert(all.end(), block.moreInts.begin(), block.moreInts.end());
  ints(all);
  WriteCompactInt(out, static_cast<int>(block.doubles.size()));
  for (const double value : block.doubles) WriteCompactDouble(out, value);
  // Only the number of texts goes into these bytes; the texts are kept apart in `encoded.texts`,
  // each with room for the bytes that follow it.
  WriteCompactInt(out, static_cast<int>(block.texts.size()));
  DataBlock encoded{block.name, "BasicEasy", out.Release()};
  for (const std::string& text : block.texts) encoded.texts.push_back({text});
  ByteWriter rest;
  constexpr std::uint8_t kGenericVersion = 0x7E;
  constexpr int kVersioned = 1024;
  // The two branches differ in where the further ints stand: here they get a counted list of their
  // own, while below they are already written and three zeros take the place.
  if (generic) {
    WriteCompactInt(rest, 0);
    WriteCompactInt(rest, static_cast<int>(block.moreInts.size()));
    for (const int value : block.moreInts) WriteCompactInt(rest, value);
    WriteCompactInt(rest, 0);
    rest.U8(kGenericVersion);
  } else {
    for (int i = 0; i < 3; ++i) WriteCompactInt(rest, 0);
  }
  WriteCompactInt(rest, kVersioned);
  for (const int value : block.ending) WriteCompactInt(rest, value);
  // The tail has to follow the last text. DimValInst has two texts, so its tail goes behind the
  // second; DimLine has none, so its tail continues the block's first bytes. The reference is
  // taken after all texts are in, because adding one could move them.
  Bytes& tail = encoded.texts.empty() ? encoded.value : encoded.texts.back().after;
  const Bytes bytes = rest.Release();
  tail.insert(tail.end(), bytes.begin(), bytes.end());
  return encoded;
}

// Encodes the blocks in order and closes the last one with the end byte. There must be at least
// one block, since the end byte is put on the last without a test.
Feature DimensionObject(std::string_view className, const std::vector<DimensionBlock>& blocks,
                        bool generic) {
  DataObject object{className, {1, static_cast<int>(kDimensionStamp)}, {}};
  for (const DimensionBlock& block : blocks) {
    object.blocks.push_back(Encode(block, generic));
    // Streams without blocks announce both lists of references of every block, empty or not.
    const int position = static_cast<int>(object.blocks.size());
    // The block is already in the list when `position` is taken, so positions count from 1.
    // Generic objects leave `links` unset, which AddDimension tests for before it adds its
    // references.
    if (!generic)
      object.blocks.back().links = DataLinks{position, {}, std::vector<DataReference>{}};
  }
  // The last block closes the object.
  DataBlock& last = object.blocks.back();
  (last.texts.empty() ? last.value : last.texts.back().after).push_back(0x81);
  return {.name = std::string(className), .content = std::move(object)};
}

}  // namespace

// The catalogue manager goes in before anything else, so that Complete finds it under
// kCatalogManagerId. It is added directly and not through Make, which leaves objectCounter_ at 3.
// Its list of links stays empty until Complete fills it.
DraftingObjects::DraftingObjects() { features_.Add(MakeCatalogManager(kDraftingStamps, 1, {})); }

// Makes seven objects: view, solver, support, three axis parts and the dress-up. The first view
// therefore takes objectCounter_ from 3 to 10. Objects are made before those that name them as
// owner; references that point the other way are added once both numbers are known.
FeatureId DraftingObjects::AddView(const ViewAxes& axes) {
  const FeatureId view = Make({.type = Classes().view,
                               .name = "View",
                               .stamps = kDraftingStamps,
                               .attributes = {Integer("Type", 0)}});
  const FeatureId solver = Make({.type = Classes().solveManager,
                                 .name = "SolveManager",
                                 .stamps = kDraftingStamps,
                                 .owner = view});
  // Keeps the nine numbers of the axes as one flat list, in the order in which the caller gives
  // them.
  const FeatureId support =
      Make({.type = Classes().support,
            .name = "SketchSupport",
            .stamps = kDraftingStamps,
            .owner = view,
            .attributes = {{"DataBloc", kVersion, kNeutralList, ValueType::kDouble, 0,
                            std::vector<double>(axes.begin(), axes.end())}}});
  // The view's 2D axis: its origin and directions lie on the support, and the solver puts
  // them out.
  std::vector<FeatureRef> axis;
  // Each part is owned by the support and also refers to it as its plane. The order of the loop is
  // the order in the solver's OutputGeoms list: origin, horizontal direction, vertical direction.
  for (const auto& [type, name] :
       {std::pair{&Classes().origin, "Origin"}, std::pair{&Classes().hDirection, "HDirection"},
        std::pair{&Classes().vDirection, "VDirection"}})
    axis.push_back({Make({.type = *type,
                          .name = name,
                          .stamps = kDraftingStamps,
                          .owner = support,
                          .attributes = {Object("PlanarSupport", support)}})});
  // The solver was made without attributes, so this assignment replaces nothing. The view already
  // has its Type, which is why the next two lines append instead.
  features_[solver].attributes = {Objects("OutputGeoms", std::move(axis)),
                                  Object("AbsoluteAxis", support)};
  features_[view].attributes.push_back(Object("SolveManager", solver));
  features_[view].attributes.push_back(Object("AbsoluteAxis", support));
  // The dress-up owns what is shown in the view. It is pushed to dressUps_ in the same call that
  // pushes the view to views_, and this keeps the two lists in step: Shown takes an index from one
  // and uses it in the other.
  dressUps_.push_back(Make(
      {.type = Classes().dressUp, .name = "DrwDressUp", .stamps = kDraftingStamps, .owner = view}));
  views_.push_back(view);
  return view;
}

// Makes the object common to all annotations, with its place, angle and activity, and leaves the
// rest to the caller. The view's index in views_ selects its dress-up. A number that AddView did
// not return is not found, which gives an index one past the end, and `at` then throws
// std::out_of_range.
FeatureId DraftingObjects::Shown(FeatureId view, const AnnotationPlacement& place, bool dimension) {
  const auto at = std::ranges::find(views_, view);
  const FeatureId dressUp = dressUps_.at(static_cast<std::size_t>(at - views_.begin()));
  const FeatureId shown =
      Make({.type = dimension ? Classes().dimension : Classes().text,
            .name = dimension ? "DrwDimension" : "DrwText",
            .stamps = kDraftingStamps,
            .owner = dressUp,
            .attributes = {Real("AnnPositionX", place.x), Real("AnnPositionY", place.y),
                           Real("AnnAngle", place.angle)}});
  // Whether the annotation is shown: active.
  constexpr int kTrue = 2;
  // Made after the shown object, because it needs that object's number as its owner; the link back
  // is appended afterwards.
  const FeatureId activity =
      Make({.type = Classes().activity,
            .name = "Activity",
            .stamps = kDraftingStamps,
            .owner = shown,
            .content = Literal{kPlainLiteral, ValueType::kEnum, 1, "Boolean", kTrue}});
  features_[shown].attributes.push_back(Component("InactivationFlag", activity));
  return shown;
}

// A text at 10, 4 gets view coordinates 10 and 4, a shift of -4, a local x of 10 and projecting
// mode 1. A leader's point there keeps the same view coordinates, but its shift, local x and mode
// are 0. The two also differ in their behaviour number.
FeatureId DraftingObjects::AddPosition(FeatureId owner, Vec2 at, bool leader) {
  // As real positions hold them: a text's projected, along its base line and shifted back to
  // it; a leader's as it stands.
  constexpr int kTextBehaviour = 1546, kLeaderBehaviour = 1566;
  return Make(
      {.type = Classes().position,
       .name = "DrwAssociativePosition",
       .stamps = kDraftingStamps,
       .owner = owner,
       .attributes = {Integer("ProjectingMode", leader ? 0 : 1), Real("XViewCoord", at.x),
                      Real("RelativeShift", leader ? 0 : -at.y), Real("YViewCoord", at.y),
                      Integer("PositioningBehavior", leader ? kLeaderBehaviour : kTextBehaviour),
                      Real("XLocal", leader ? 0 : at.x), Real("YLocal", 0)}});
}

// Call it once for each annotation: every call makes another position and appends another
// AssocPos.
void DraftingObjects::Position(FeatureId shown, const AnnotationPlacement& place) {
  const FeatureId position = AddPosition(shown, {place.x, place.y}, false);
  features_[shown].attributes.push_back(Component("AssocPos", position));
}

// Makes one object for each line of points, then lists them all on the annotation. Each leader is
// owned by the annotation, and the position of the first is owned by that leader, not by the
// annotation.
void DraftingObjects::AddLeaders(FeatureId shown, const AnnotationPlacement& place,
                                 bool positioned) {
  // Without leaders the annotation gets no LeaderList at all, rather than an empty one.
  if (place.leaders.empty()) return;
  std::vector<FeatureRef> leaders;
  // The points are split into two lists of equal length: 1, 2 and 3, 4 become XList 1, 3 and YList
  // 2, 4. A line without points still makes a leader, with both lists empty.
  for (const std::vector<Vec2>& points : place.leaders) {
    std::vector<double> xs, ys;
    for (const Vec2& point : points) {
      xs.push_back(point.x);
      ys.push_back(point.y);
    }
    const FeatureId leader = Make(
        {.type = Classes().leader,
         .name = "DrwLeader",
         .stamps = kDraftingStamps,
         .owner = shown,
         .attributes = {{"XList", kVersion, kNeutralList, ValueType::kDouble, 0, std::move(xs)},
                        {"YList", kVersion, kNeutralList, ValueType::kDouble, 0, std::move(ys)}}});
    // The first leader keeps where it leaves the annotation.
    if (positioned && leaders.empty() && !points.empty()) {
      // `leaders` is empty only during the first pass, as each leader is pushed at the end of its
      // own. If the first line has no points, no later leader takes over the position.
      const FeatureId position = AddPosition(leader, points.front(), true);
      features_[leader].attributes.push_back(Component("PointAssoc", position));
    }
    leaders.push_back({leader});
  }
  features_[shown].attributes.push_back(Objects("LeaderList", std::move(leaders)));
}

FeatureId DraftingObjects::AddText(FeatureId view, const AnnotationPlacement& place,
                                   std::string rtf, int frame) {
  // The last argument selects the private overload, which does the work for both kinds of text.
  return AddText(view, place, std::move(rtf), frame, true);
}

FeatureId DraftingObjects::AddCaptureText(FeatureId view, const AnnotationPlacement& place,
                                          std::string rtf, int frame) {
  // With `positioned` false, neither the text nor its first leader gets a position object.
  return AddText(view, place, std::move(rtf), frame, false);
}

// The calls fix the order of the attributes: the text, its position, its leaders, then its frame.
// They also fix the numbers of the objects, which are given out as each is made.
FeatureId DraftingObjects::AddText(FeatureId view, const AnnotationPlacement& place,
                                   std::string rtf, int frame, bool positioned) {
  const FeatureId text = Shown(view, place);
  features_[text].attributes.push_back(Text("RTFString", std::move(rtf)));
  if (positioned) Position(text, place);
  AddLeaders(text, place, positioned);
  // A frame number of 0 means no frame, so no object is made for it.
  if (frame != 0) {
    const FeatureId box = Make({.type = Classes().frame,
                                .name = "DrwAnnFrame",
                                .stamps = kDraftingStamps,
                                .owner = text,
                                .attributes = {Integer("DescriptNo", frame)}});
    features_[text].attributes.push_back(Object("GlobalTextFrame", box));
  }
  return text;
}

// A style has the same class as a shown text and differs by its name and attributes. It has no
// owner, and each call makes a new one, so annotations with equal styles do not share it.
FeatureId DraftingObjects::AddStyle(const AnnotationStyle& style) {
  return Make(
      {.type = Classes().text,
       .name = "TextStyle",
       .stamps = kDraftingStamps,
       .attributes = {Integer("Bold", style.bold ? 1 : 0), Integer("Italic", style.italic ? 1 : 0),
                      Real("CharHeight", style.height), Text("PoliceName", style.font),
                      Integer("Color", PackColor(style.color))}});
}

// Makes two objects: the sub-text, owned by `owner`, and a string literal owned by the sub-text,
// which holds the characters. The caller must still put the returned number into the annotation's
// SubtextList.
FeatureId DraftingObjects::AddSubText(FeatureId owner, std::string text) {
  const FeatureId item = Make(
      {.type = Classes().text, .name = "DrwSubText", .stamps = kDraftingStamps, .owner = owner});
  const FeatureId literal = Make(
      {.type = Classes().string,
       .name = "TextString",
       .stamps = kDraftingStamps,
       .owner = item,
       .content = Literal{kPlainLiteral, ValueType::kString, 1, std::nullopt, std::move(text)}});
  features_[item].attributes.push_back(Object("TextString", literal));
  return item;
}

// The label is kept as a sub-text with a style object beside it, unlike AddTarget, which keeps its
// text on the shown object itself.
FeatureId DraftingObjects::AddDatum(FeatureId view, const Annotation3D& datum) {
  const FeatureId shown = Shown(view, datum.place);
  const FeatureId style = AddStyle(datum.style);
  const FeatureId label = AddSubText(shown, datum.label);
  features_[shown].attributes.push_back(Object("TextStyle", style));
  features_[shown].attributes.push_back(Objects("SubtextList", {FeatureRef{label}}));
  Position(shown, datum.place);
  AddLeaders(shown, datum.place);
  return shown;
}

// Takes the text ready made as RTF, so `target` supplies only the style and the place.
FeatureId DraftingObjects::AddTarget(FeatureId view, const Annotation3D& target, std::string rtf) {
  const FeatureId shown = Shown(view, target.place);
  features_[shown].attributes.push_back(Text("RTFString", std::move(rtf)));
  const FeatureId style = AddStyle(target.style);
  features_[shown].attributes.push_back(Object("TextStyle", style));
  Position(shown, target.place);
  AddLeaders(shown, target.place);
  return shown;
}

// Flattens the rows into three lists. Rows with cells A, B, C of type 5 and D of type 2 give
// BoxNumber 3, 1, ToleranceType 5, 2 and StringList A, B, C, D; the box counts tell where each row
// ends. No style object is made for a tolerance.
FeatureId DraftingObjects::AddTolerance(FeatureId view, const Annotation3D& tolerance) {
  std::vector<int> boxes, types;
  std::vector<std::string> cells;
  for (const ToleranceRow& row : tolerance.rows) {
    boxes.push_back(static_cast<int>(row.cells.size()));
    types.push_back(row.type);
    cells.insert(cells.end(), row.cells.begin(), row.cells.end());
  }
  const FeatureId shown = Shown(view, tolerance.place);
  // The reference is taken after Shown has made its objects and is not used once Position makes
  // more, so nothing here depends on features staying in place while the list grows.
  Feature& feature = features_[shown];
  feature.attributes.push_back(
      {"BoxNumber", kVersion, kNeutralList, ValueType::kInt, 0, std::move(boxes)});
  feature.attributes.push_back(
      {"ToleranceType", kVersion, kNeutralList, ValueType::kInt, 0, std::move(types)});
  feature.attributes.push_back(Texts("StringList", std::move(cells)));
  feature.attributes.push_back(Text("UpperText", tolerance.upperText));
  feature.attributes.push_back(Text("LowerText", tolerance.lowerText));
  Position(shown, tolerance.place);
  AddLeaders(shown, tolerance.place);
  return shown;
}

// Any leaders in `roughness.place` are left out of the result.
FeatureId DraftingObjects::AddRoughness(FeatureId view, const Annotation3D& roughness) {
  const FeatureId shown = Shown(view, roughness.place);
  const FeatureId style = AddStyle(roughness.style);
  std::vector<FeatureRef> items;
  // Each string gets its own sub-text, an empty one too, so the entries of SubtextList keep the
  // places they have in the input.
  for (const std::string& text : roughness.roughness) items.push_back({AddSubText(shown, text)});
  features_[shown].attributes.push_back(Object("TextStyle", style));
  features_[shown].attributes.push_back(Objects("SubtextList", std::move(items)));
  // A roughness symbol has no leaders: its position and orientation hold it.
  Position(shown, roughness.place);
  // Repeats the position's view coordinates. The angle is not among its attributes; Shown has
  // already put it on the symbol as AnnAngle.
  const FeatureId orientation = Make({.type = Classes().orientation,
                                      .name = "DrwAssociativeOrientation",
                                      .stamps = kDraftingStamps,
                                      .owner = shown,
                                      .attributes = {Real("XViewCoord", roughness.place.x),
                                                     Real("YViewCoord", roughness.place.y)}});
  features_[shown].attributes.push_back(Component("AssocOri", orientation));
  return shown;
}

// A dimension is a shown object plus three data objects: the first refers to the other two, which
// hold its lines and its value. It gets no AssocPos of its own, though its first leader does get a
// position.
FeatureId DraftingObjects::AddDimension(FeatureId view, const Annotation3D& dimension,
                                        const DimensionForm& form) {
  const DimensionValue& d = dimension.dimension;
  const FeatureId shown = Shown(view, dimension.place, true);
  AddLeaders(shown, dimension.place);
  // Predicts the numbers of the three data objects before they exist. If the next number is 20,
  // they must become 20, 21 and 22, so the leaders have to be made before this line. From here on
  // the Make calls must stay in the order instance, lines, value with no other object between
  // them, or the references point at the wrong ones.
  const FeatureId early = features_.NextId();
  const FeatureId lines = early + 1, value = early + 2;
  {
    // The scope ends the use of this reference before more features are made.
    Feature& feature = features_[shown];
    feature.attributes.push_back(
        {"DimensionEarly", kVersion, kNeutral, ValueType::kComponent, 0, FeatureRef{early}});
    feature.attributes.push_back(Real("ValueAsLength", d.value));
  }
  // The dress-up lists the dimensions it shows.
  Feature& dressUp = features_[features_[shown].owner];
  // The list is created with the first dimension of a view; later ones in the same view find it
  // and are appended.
  if (std::ranges::find(dressUp.attributes, std::string_view("DimensionList"), &Attribute::name) ==
      dressUp.attributes.end())
    dressUp.attributes.push_back(Objects("DimensionList", {}));
  dressUp.Append("DimensionList", FeatureRef{shown});

  // What real files hold where the drafting standard chooses: line widths, extension-line
  // gaps and overruns, the arrows, the value's precision and placing.
  Feature inst = DimensionObject(
      "CATDrwDimensionEarly",
      {{"DimInst", {d.type, 3}, {}, {}, {0, 0}, {1, 0, static_cast<int>(kDimensionStamp) - 1}},
       {"DimStyle", {form.releaseNumber, 3, 2, 2}, {}, {}, {0, 0, 1, 2}, {1, 1, 0}}},
      form.generic);
  // The first block carries the references to the lines and the value. In the form without generic
  // data its links exist already, so only their references are set. In the generic form they are
  // made here, with position 1 for the first block, and the object's other block stays without
  // links.
  DataBlock& parts = std::get<DataObject>(inst.content).blocks[0];
  if (!parts.links) parts.links = DataLinks{1, {}};
  parts.links->references = {lines, value};
  // This takes the number `early`, and the references must be in place by now, as the object is
  // moved away.
  Make(std::move(inst));

  const Vec2 a = d.ends[0], b = d.ends[1];
  // For ends 0, 0 and 10, 4 this is 5, 2. The DimMath block writes both ends, this point, both
  // ends again, two zeros and the value, 13 numbers in all.
  const Vec2 middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
  constexpr double kLineWidth = 0.13;
  // Has to be the first object made after the instance, as it takes the number `lines`.
  Make(
      DimensionObject("CATDrwDimLinesEarly",
                      {{"DimLine",
                        {1, -1, 1, -1, -1, 0, 1, 1, 1, 0},
                        {kLineWidth, kLineWidth, kLineWidth, 0, 5, 15, 60, 15},
                        {},
                        {0, 0, 0, 0, 0, 0, 0, 1},
                        {1, 0, 1}},
                       {"ExtensionLine",
                        {-1, 0, 1, 1},
                        {kLineWidth, 2, 2, 2, 2, 2, 2, 0},
                        {},
                        {1, 0, 1, 1},
                        {1, 1, 0}},
                       {"DimMath",
                        {},
                        {a.x, a.y, b.x, b.y, middle.x, middle.y, a.x, a.y, b.x, b.y, 0, 0, d.value},
                        {},
                        {2, 2},
                        {2, 0, 7040}}},
                      form.generic));

  // The font's name leads the list, so a dimension with three texts writes four.
  std::vector<std::string> texts{dimension.style.font};
  texts.insert(texts.end(), d.texts.begin(), d.texts.end());
  // One tolerance text is enough: "+0.1" with an empty second text sets the mark in DimTolMain to
  // 7, while two empty ones set it to 0. Both texts are written in either case.
  const bool toleranced = !d.tolerance[0].empty() || !d.tolerance[1].empty();
  constexpr int kTextTolerance = 7;
  constexpr double kPrecision = 0.01, kSpacing = 0.2;
  // Takes the number `value`. A dimension has no TextStyle object; its style is spread over these
  // blocks, with bold and italic among the further ints of DimValStyle, and colour, height and
  // font in DimValCompMain.
  Make(DimensionObject("CATDrwDimValueEarly",
                       {{"DimValInst", {}, {0, 0, 2}, {"*Fake*", "*Fake*"}, {1, 0, 0}, {1, 0, 163}},
                        {"DimValStyle",
                         {1},
                         {0},
                         {},
                         {0, 2, 2, 0, 2, 0, 2, 0, 0, dimension.style.bold ? 1 : 0,
                          dimension.style.italic ? 1 : 0, 1},
                         {1, 1, 0}},
                        {"DimValCompMain",
                         {PackColor(dimension.style.color)},
                         {kPrecision, dimension.style.height, kSpacing, 0, 1},
                         std::move(texts),
                         {0, 1, 1, 1},
                         {1, 0, 6}},
                        {"DimTolMain",
                         {0},
                         {0, 0},
                         {d.tolerance[0], d.tolerance[1]},
                         {0, 0, toleranced ? kTextTolerance : 0},
                         {1, 0, 1}}},
                       form.generic));
  return shown;
}

// Every object of a view or annotation must go through here, so that objectCounter_ counts it. The
// catalogue manager and the standard are added directly and stay uncounted.
FeatureId DraftingObjects::Make(Feature feature) {
  ++objectCounter_;
  return features_.Add(std::move(feature));
}

// Works on a copy, so the objects gathered here stay as they are, and whatever is added later is
// absent from the list already returned. `links`, however, is changed.
FeatureList DraftingObjects::Complete(DocumentLinks& links) const {
  FeatureList features = features_;
  features.Add({.type = Classes().standard,
                .name = "DrwStandard",
                .stamps = kDraftingStamps,
                .attributes = {Text("StandardName", "ISO")}});
  std::vector<FileRef> catalogs;
  // These are the three catalogues from which Classes() takes its types; a class from a fourth
  // would need its catalogue added here. Each is required before its key is asked for.
  for (const Catalog* catalog : {&catalog::kDraft, &catalog::kWireframe2d, &catalog::kLiterals}) {
    links.Require(*catalog);
    catalogs.push_back({links.NameKeyOf(*catalog)});
  }
  // The constructor made this list empty, and it is replaced as a whole. std::get throws
  // std::bad_variant_access if the attribute holds another type.
  std::get<std::vector<FileRef>>(features[kCatalogManagerId].ValueOf("catalogLinks")) =
      std::move(catalogs);
  return features;
}

}  // namespace quilmora::writer
