// workspaces.cpp: the elements that hold other elements. Their constants have no known meaning.
#include "writer-v4/store/workspaces.h"

#include "common/text.h"
#include "os/clock.h"
#include "writer-v4/store/image.h"

namespace quilmora::v4 {
namespace {

using enum BlockKind;

// Opens a model with the elements that every model needs, and adds sets, solid sets, axis systems
// and details to it. V4_OpenModel lays down the skeleton in a fixed order, because later steps
// find its rows by their skeleton constants. What follows is steered by state in the model:
// `detail` is 0 in the master workspace, and `masterSet`, `detailSet` and `solidSetInUse` name the
// sets in use. V4_CreateDetail and V4_SetCurrentDetail redirect that state, and
// V4_ResetCurrentDetail leads back.
Block Counter() { return Image().Ints(0, 0).As(kCounter); }

// The two counts at the end follow the number of names: two names give 5 and 4, three give 7 and
// 6. Each name has a field of 16 characters, which the longest, kMultiSetMark, fills completely.
Block DataMark(BlockKind kind, std::initializer_list<std::string_view> names) {
  Image image;
  image.Ints(1, 0).Text("DATAMARK").Ints(1, 0, 1, 0, 1, 0, 2 * names.size() + 1, 2 * names.size());
  for (const std::string_view name : names) image.Text(name, 16);
  return image.As(kind);
}
constexpr std::string_view kSolidsMark = "CAT_FR7_ITMCSG", kLanguageMark = "CAT_NLS_SUPPORT",
                           kMultiSetMark = "CAT_DET_MULTISET";

// An isometric view.
std::vector<Block> DisplayBlocks(bool forDetail) {
  // The nine cosines are the rows of a rotation, each of unit length: 0.4082 squared twice and
  // 0.8165 squared add up to 1 but for rounding. A detail differs from the model in a single byte.
  Image placement;
  placement.Shorts(1).Ints(0).Raw({0, 0, 1, 1, 1}).Fill(1, forDetail ? 7 : 9).Ints(266, 0);
  placement.Floats(1, -0.7071, 0.7071, 0, -0.4082, -0.4082, 0.8165, 0.5774, 0.5774, 0.5774);
  placement.Floats(-0.04658, -0.01248, -0.0341).Fill(16);
  return {placement.As(kDisplayPlacement), Image().Reals(0, 0, 0, 1).As(kDisplayScale)};
}

V4ElementRow ModelRow(const Model& model, std::string_view name) {
  const DateTimeText now = V4_DateTimeText(model.created);
  // Both texts are 48 characters long with their spaces, so the name block has the same size for
  // either kind.
  const std::string_view version = model.kind == 4
                                       ? "CATIA SOLUTIONS V4      RELEASE 1.9 FR 4.1.9    "
                                       : "  CATIA VERSION 3           RELEASE 2.3         ";
  V4ElementRow row{Type::kModel,
                   {Counter(),
                    Image()
                        .Raw({1, 1, 1, 2, 0, 1, 0x5C, 1, 1, 3, 1, 1, 1, 3, 0, 0})
                        .Floats(1, 1)
                        .As(kModelFlags),
                    Image().Raw({0, 2, 1, 1}).Ints(1).As(kModelLevel),
                    Image()
                        .Text(ToUpper(name), 8)
                        .Text(" " + now.date)
                        .Text(now.time)
                        .Text(version)
                        .As(kModelName)}};
  if (model.kind == 4) {
    Image versions;
    versions.Ints(0x00040038, 0x00060001, 3, 2, 0x00040047, 0x00060001, 4, 0x00020001);
    row.blocks.push_back(versions.Ints(0x0004004A, 0x00060001, 4, 0x00020001).As(kModelVersions));
  }
  return row;
}

V4ElementRow StandardsRow(double unit) {
  Image widths;
  // The widths are given in millimetres and stored in model units: in an inch model 0.1 becomes
  // about 0.0039.
  for (const double width : {0.1, 0.2, 0.4, 0.6, 0.8, 1.0}) widths.Floats(width / unit);
  return {Type::kStandards,
          {Image().Fill(384).As(kStandards), widths.Ints(2, 0).As(kLineWidths),
           Image().Fill(512, 1).As(kColourTable)}};
}

// The second data mark is replaced by a longer one when V4_MakeSet gives a detail a further set.
V4ElementRow MasterRow() {
  return {Type::kMaster,
          {Image().Text("*MASTER").As(kName), Counter(),
           Image().Ints(1, 0).Reals(0, 1, 0, 0, 0, 1, 0, 0, 0).As(kWorkspaceAxes),
           DataMark(kDataMark, {kSolidsMark, kLanguageMark}),
           DataMark(kSecondDataMark, {kSolidsMark, kLanguageMark})}};
}

V4ElementRow ViewRow(Model& model) {
  // The view reaches 100 m to each side, which is 100000 in a millimetre model and about 3937 in
  // an inch model.
  const double half = 100000 / model.header.unit;
  Image view;
  view.Shorts(256, 0, 0, 0).Floats(1, 0, 0, 1, 0, 0, 1, 0, -half, half, -half, half);
  return {.type = Type::kView,
          .blocks = {model.NameBlock({}, Type::kView), view.As(kView),
                     Image().Fill(32, 0xFF).As(kViewFlags)},
          .flags = flags::kUnpickable | flags::kDashed,
          .isCurrent = true};
}

// The model element, the draft and the workspaces are numbered apart from everything else.
Element AddRingHead(Model& model, V4ElementRow row) {
  row.sequence = ++model.skeletonSequence;
  return model.AddRow(std::move(row), 0);
}

// In the master workspace the newest set comes first, in a detail last.
void JoinRingOfSets(Model& model, Element set) {
  // With 0 the set is joined to the workspace itself, which happens for every set in a detail and
  // while the master workspace has no family link.
  const Element newest = model.detail ? 0 : model[skeleton::kMaster].FirstLink(LinkKind::kFamily);
  model.V4_LinkRing(newest ? newest : model.Workspace(), set, LinkKind::kFamily);
}

// `current` refers to a field of the model, so the old element must lose its mark before the field
// is overwritten. It is 0 if nothing was current yet. An element that is already current stays so.
void MakeCurrent(Model& model, Element& current, Element element) {
  if (current) model[current].isCurrent = false;
  current = element;
  model[current].isCurrent = true;
}

Element V4_MakeAxisSystem(Model& model, std::string_view name, const Transform& axes,
                          bool isFirst) {
  for (const double cosine : {Dot(axes.x, axes.y), Dot(axes.y, axes.z), Dot(axes.z, axes.x)})
    Require(std::abs(cosine) <= kNegligible, Code::kAxesNotSquare);
  Require(model.IsInsideBox(axes.origin), Code::kOriginOutsideModel);
  // Both types draw their default names as kAxisSystem. Only the first system of a workspace is
  // current and drawn undashed.
  V4ElementRow row{
      .type = isFirst ? Type::kFirstAxisSystem : Type::kAxisSystem,
      .blocks = {model.NameBlock(name, Type::kAxisSystem), Image().Reals(axes).As(kMain)},
      .flags = flags::kDefault | (isFirst ? 0 : flags::kDashed),
      .isCurrent = isFirst};
  if (model.kind == 4 && !model.detail) row.nextMark = isFirst ? 0x0F : 0x07;
  return model.AddCounted(std::move(row), model.Workspace(), model.Workspace());
}

}  // namespace

Model V4_OpenModel(int kind, std::string_view name, double unit, double size) {
  constexpr double kStandardSize = 10000;
  const bool inInches = std::abs(unit - kInch) <= kNegligible;
  Require(inInches || std::abs(unit - 1) <= kNegligible, Code::kUnit);
  // Snaps a unit that is off by rounding to the exact value, which all later divisions use.
  unit = inInches ? kInch : 1;
  // A size that is zero, negative or not a number gives the standard one, about 393.7 in inches.
  // Any kind but 4 becomes 3, so later code need only test for 4.
  Model model(kind == 4 ? 4 : 3, {unit, size > kNegligible ? size : kStandardSize / unit},
              os::Now());

  AddRingHead(model, ModelRow(model, name));
  model.AddCounted(StandardsRow(unit), skeleton::kModel, skeleton::kModel);
  AddRingHead(model, MasterRow());
  AddRingHead(model, {.type = Type::kDraft,
                      .blocks = {Image().Text("*DRAFT").As(kName), Counter()},
                      .isCurrent = true});
  model.AddCounted(ViewRow(model), skeleton::kDraft, skeleton::kDraft);
  // An assignment, so this is the view's only link at this point.
  model[skeleton::kView].links = {{LinkKind::kWorkspace, skeleton::kMaster}};
  V4_MakeSet(model);
  V4_MakeAxisSystem(model, {}, {}, true);
  model.AddCounted({.type = Type::kDraftingPlane,
                    .blocks = {Image().Reals(1, 0, 0, 1, 0, 0).As(kMain),
                               Image().Ints(0x1C000E00, 0).As(kTexts)},
                    .isCurrent = true},
                   skeleton::kMaster, skeleton::kMaster);
  model.AddCounted({Type::kDisplay, DisplayBlocks(false)}, skeleton::kModel, skeleton::kModel);
  model.NextSequence(skeleton::kModel);  // Files skip a number here.
  return model;
}

Element V4_MakeSet(Model& model, std::string_view name) {
  const Element set =
      model.AddCounted({Type::kSet, {model.NameBlock(name, Type::kSet)}}, 0, model.Workspace());
  JoinRingOfSets(model, set);
  // A detail that already has a set is getting another, so the set in use until now and the master
  // workspace are marked for it. This must precede MakeCurrent, which fills in detailSet even for
  // a first set.
  if (model.detailSet) {
    model[model.detailSet].V4_ReplaceBlock(DataMark(kDataMark, {kMultiSetMark}));
    model[skeleton::kMaster].V4_ReplaceBlock(
        DataMark(kSecondDataMark, {kSolidsMark, kLanguageMark, kMultiSetMark}));
  }
  MakeCurrent(model, model.detail ? model.detailSet : model.masterSet, set);
  return set;
}

Element V4_GetSolidSet(Model& model) {
  Element& set = model[model.CurrentSet()].state.inSolidSet;
  // Made once for each set and remembered in its state, so later calls find the same one.
  if (!set) {
    set = model.AddRow({Type::kSolidSet}, 0);
    // Counted by hand, since the row is added with AddRow and not with AddCounted.
    ++model.header.secondCounters[Subtype(Type::kSolidSet)];
    JoinRingOfSets(model, set);
    model.V4_AddLinkWord(set, model.CurrentSet(), LinkKind::kPlain);
  }
  // Runs for an existing solid set too, so that it becomes current again after a change of set.
  // One slot serves the master workspace and the other all details.
  MakeCurrent(model, model.solidSetInUse[model.detail != 0], set);
  return set;
}

Element V4_CreateAxisSystem(Model& model, std::string_view name, const Transform& axes) {
  // A detail has only the axis system that V4_CreateDetail makes for it.
  Require(!model.detail, Code::kAxisInDetail);
  return V4_MakeAxisSystem(model, name, axes, false);
}

Element V4_CreateDetail(Model& model, std::string_view name) {
  constexpr std::size_t kNameSize = 16;
  Require(!name.empty() && name.size() <= kNameSize, Code::kDetailName);
  // Only the first detail adds the shared display row. The name is checked earlier, so a refused
  // detail is not counted.
  if (model.header.details++ == 0) {
    model.AddRow({Type::kDetailDisplay, DisplayBlocks(true)}, skeleton::kModel);
    model.NextSequence(skeleton::kModel);
  }

  std::vector<Block> blocks = DisplayBlocks(true);
  // The name, counter and text go before the two display blocks, and the flag comes last.
  blocks.insert(blocks.begin(), {Image().Text(ToUpper(name), kNameSize).As(kName), Counter(),
                                 Image().Text({}, 48).As(kDetailText)});
  blocks.push_back(Image().Ints(3, 0).As(kDetailFlag));
  model.detail = AddRingHead(model, {Type::kDetail, std::move(blocks)});
  // Without this V4_MakeSet would take the previous detail's set for one of this detail, mark it
  // as having a sibling and make it no longer current.
  model.detailSet = 0;
  V4_MakeSet(model);
  model[model.detail].links.push_back({LinkKind::kOwnDetail, model.detail});
  V4_MakeAxisSystem(model, {}, {}, true);
  return model.detail;
}

void V4_SetCurrentDetail(Model& model, Element detail) {
  Require(model.Is(detail, Type::kDetail), Code::kNoSuchDetail);
  model.detail = detail;
  // Read from the links, because detailSet holds the set of one detail at a time.
  model.detailSet = model[detail].FirstLink(LinkKind::kFamily);
}

// masterSet is left alone, so work goes on in the set that was current in the master workspace.
void V4_ResetCurrentDetail(Model& model) { model.detail = model.detailSet = 0; }

void V4_SetModelComment(Model& model, std::string_view text) {
  Require(!text.empty(), Code::kCommentEmpty);
  // The loop below relies on whole lines: it reads up to the tenth character and then removes 80,
  // so 160 characters make exactly two rounds.
  Require(text.size() % kCommentLine == 0, Code::kCommentLength);
  for (std::string_view line = text; !line.empty(); line.remove_prefix(kCommentLine))
    Require(line[0] == ' ' && line[3] == '/' && line[6] == '/' && line[9] == ' ',
            Code::kCommentLayout);
  model[skeleton::kModel].blocks.push_back(Image().Text(text).As(kComment));
}

}  // namespace quilmora::v4
