// spec_block_test.cpp: reading a specification stream, and what its objects say about themselves.
#include <gtest/gtest.h>

#include "model-v5/documents/feature_dictionary.h"
#include "spec_tree_builder.h"
#include "tree_builder.h"

namespace quilmora::v5 {
namespace {

using namespace spec_type;
using test::TreeBuilder;
using Ref = TreeBuilder::Ref;
using Refs = TreeBuilder::Refs;

// A Ref carries the id under which the object is found again once the stream is read. These two
// can be used as parents in any tree without being added first.
constexpr Ref kPart = TreeBuilder::kPart;
constexpr Ref kPartBody = TreeBuilder::kPartBody;

TEST(SpecStream, DecodesCompactIntegersAndSharedStrings) {
  // A byte from 129 to 208 is its value plus 129, so 208 gives 79. From 209 a second byte follows:
  // 228, 255 is 19 * 256 + 255 = 5119. 128 leads four full bytes, and both 127 and 230 read as 0.
  const Bytes numbers = {129, 208, 209, 5, 228, 255, 128, 0, 0, 1, 0, 127, 230};
  CC5SpecStream stream(numbers, SpecContainer::kPart);
  // With this order word the four bytes 0, 0, 1, 0 are read high byte first and give 256; low byte
  // first they would give 65536.
  stream.SetOrderWord(0);
  for (const int expected : {0, 79, 5, 5119, 256, 0, 0})
    EXPECT_EQ(stream.ReadCompactInt(), expected);
  // The seven numbers take up the thirteen bytes exactly, so the next read is past the end and has
  // to throw.
  EXPECT_THROW(stream.ReadByte(), FormatError);

  // An empty string, a new one, then a reference to the first entry of the table.
  const Bytes strings = {1, 4, 'C', 0xC3, 0xA9, 52, 60, 254};
  // The lead byte of a new string is its length plus 1, so 4 takes three bytes, whose UTF-8 pair
  // comes back as the single byte E9. Level 28 gives the empty string a place in the table and
  // level 27 does not, so the same reference, 52, finds a different first entry.
  for (const auto& [level, first] : {std::pair{27, "C\xE9"}, {28, ""}}) {
    CC5SpecStream texts(strings, SpecContainer::kPart, true);
    texts.SetLevel(level);
    EXPECT_EQ(texts.ReadString(), "");
    EXPECT_EQ(texts.ReadString(), "C\xE9");
    EXPECT_EQ(texts.ReadString(), first);
    // 60 refers to an entry that the table does not have, and 254 is the last byte, with no length
    // after it. Both give no string instead of throwing.
    EXPECT_EQ(texts.ReadString(), std::nullopt);
    EXPECT_EQ(texts.ReadString(), std::nullopt);
  }
}

TEST(SpecObjectData, ReadsTheLayoutOfItsClassOrTheGenericOne) {
  // Writes the class name as a new string, 254 and then the length plus 1, and puts the body
  // behind it. Decode picks the layout by that name, so the same bytes under another name may be
  // read differently.
  const auto decode = [](std::string_view className, int level, const Bytes& body) {
    ByteWriter out;
    out.Raw({254, static_cast<std::uint8_t>(className.size() + 1)});
    out.Text(className);
    out.Raw(body);
    CC5SpecStream stream(out.View(), SpecContainer::kTolerancing);
    stream.SetLevel(level);
    CC5SpecObjectData data;
    // A layout that stops short of the end is as wrong as one that fails, so success needs every
    // byte to be used.
    const bool exact = data.Decode(stream) && stream.Position() == stream.Size();
    return std::tuple(exact, data.ints, data.doubles);
  };
  using Ints = std::vector<int>;
  using Doubles = std::vector<double>;
  // In this body 136 and 138 are the compact integers 7 and 9, 131 counts two doubles, and 231 and
  // 233 are the short forms of 1 and -1.
  EXPECT_EQ(decode("CATTPSCameraCache", 27, {130, 136, 131, 231, 233, 130, 138, 129}),
            std::tuple(true, Ints{7, 9}, Doubles{1, -1}));
  EXPECT_EQ(decode("CATEarlyGenDataEvol", 27, {129, 131, 254, 134, 213, 0, 129, 129, 129}),
            std::tuple(true, Ints{5, 5}, Doubles{}));
  // A class name without a layout of its own takes the generic one. No order word is set here, and
  // 42, 0, 0, 0 is read low byte first.
  EXPECT_EQ(decode("Anything", 28, {130, 128, 42, 0, 0, 0, 130, 231, 129, 129, 129, 129, 0, 129}),
            std::tuple(true, Ints{42}, Doubles{1}));
  // The body ends at 230 where a double is due. Decode reports failure but keeps the 7 that it had
  // read by then.
  EXPECT_EQ(decode("CATTPSCameraCache", 27, {130, 136, 130, 230}),
            std::tuple(false, Ints{7}, Doubles{}));
}

// A record longer than its fields is read on from its stored end, but what it gave is suspect.
TEST(SpecBlock, ReadsValuesInEitherByteOrderAndNamesARecordLongerThanItsFields) {
  for (const ByteOrder order : {ByteOrder::kLittle, ByteOrder::kBig}) {
    TreeBuilder tree(order);
    const Ref pad = tree.Add(kPad, "Pad", kPartBody, 300);
    const Ref depth = tree.AddLiteral(kLength, "Depth", pad, 12.5);
    // Too large for 16 bits, so the value needs a full integer. The attribute is then set a second
    // time, and the look-up below has to return the first value, not the 2.
    tree.Set(pad, "Count", -70000);
    tree.Set(pad, "Count", 2);
    tree.Set(pad, "Note", "caf\xC3\xA9");
    // Makes the record longer than its fields, which is the one irregularity counted below.
    tree.Pad(pad, 9);

    const auto block = std::make_unique<CC5SpecBlock>(tree.Write(), SpecContainer::kPart);
    EXPECT_EQ(block->GetIrregularRecordCount(), 1);
    // A single irregular record marks the whole block as damaged, even though its objects can
    // still be looked up and give their values.
    EXPECT_EQ(block->GetStatus(), SpecReadStatus::kDamaged);
    // Only the end of the message is compared, because the text before it may differ between the
    // two byte orders.
    EXPECT_TRUE(block->GetError().ends_with("a record does not end where its length says"))
        << block->GetError();
    EXPECT_EQ(block->GetSubLevel(), 19);
    const CC5SpecObject* read = block->FindObjectById(pad.id);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetTypeName(), "Pad");
    EXPECT_EQ(read->GetDisplayName(), "Pad.300");
    EXPECT_EQ(read->GetParent(), block->GetPartBody());
    EXPECT_EQ(read->GetIntAttribute("Count"), -70000);
    // Attribute names are compared with case, and an integer attribute that is missing reads as
    // -1.
    EXPECT_EQ(read->GetIntAttribute("count"), -1);
    EXPECT_EQ(read->GetStringAttribute("Note"), "caf\xC3\xA9");
    // A literal is not among the objects: it has its own look-up by id and is reached from its
    // owner through CollectParameters.
    EXPECT_EQ(block->FindObjectById(depth.id), nullptr);
    ASSERT_EQ(read->CollectParameters(), std::vector{block->FindLiteralById(depth.id)});
    const std::optional<SpecParameter> parameter = read->CollectParameters()[0]->GetParameter();
    ASSERT_TRUE(parameter);
    EXPECT_TRUE(std::ranges::equal(parameter->values.Doubles(), std::array{12.5}));
  }
}

// The literal's own value comes first, then its choices; a whole number's choices are stored as
// doubles, which are cut to integers.
TEST(SpecObject, AParameterListsItsValueThenItsChoices) {
  TreeBuilder tree;
  const Ref pad = tree.Add(kPad, "Pad", kPartBody);
  constexpr SpecType kInteger{catalog::kLiterals, 4};
  const Ref count = tree.AddLiteral(kInteger, "Count", pad, 7);
  // These tell cutting from the other ways to make an integer: 2.7 becomes 2, where rounding gives
  // 3, and -5.2 becomes -5, where rounding down gives -6.
  tree.Set(count, "ListOfValues", std::vector<double>{2.7, -5.2});
  const Ref flag = tree.AddLiteral(kInteger, "Flag", pad, 3);
  tree.Set(flag, "ListOfValues", std::vector<int>{1, 2});
  // A whole number of 0 without choices lists no value at all, not a single 0.
  const Ref unset = tree.AddLiteral(kInteger, "Unset", pad, 0);
  const Ref depth = tree.AddLiteral(kLength, "Depth", pad, 1.5);
  // A length keeps its choices as doubles, so 2.5 comes back uncut.
  tree.Set(depth, "ListOfValues", std::vector<double>{2.5});
  const auto block = tree.Read();
  const auto parameter = [&](Ref literal) {
    return block->FindLiteralById(literal.id)->GetParameter().value();
  };
  const auto ints = [&](Ref literal) {
    const SpecParameter read = parameter(literal);
    return std::vector(read.values.Ints().begin(), read.values.Ints().end());
  };
  EXPECT_EQ(ints(count), (std::vector{7, 2, -5}));
  EXPECT_EQ(ints(flag), (std::vector{3, 1, 2}));
  EXPECT_EQ(ints(unset), std::vector<int>{});
  const SpecParameter lengths = parameter(depth);
  EXPECT_EQ(std::vector(lengths.values.Doubles().begin(), lengths.values.Doubles().end()),
            (std::vector{1.5, 2.5}));
}

// A list extension leads each value with its code: names, numbers and doubles in one list.
TEST(SpecBlock, ReadsAListExtensionWhoseValuesAreOfSeveralKinds) {
  TreeBuilder tree;
  const Ref table = tree.Add(kPad, "Table", kPartBody);
  // Each code is written in the compact form, where a byte is its value plus 129; the codes as
  // read are therefore 14, 3 and 6.
  constexpr std::uint8_t kText = 0x80 + 15, kNumber = 0x80 + 4, kDouble = 0x80 + 7;
  // The first byte is the count, 133 - 129 = 4. The text has a four-byte length of 2 before its
  // letters, the first number is the long form of -1, the second is 130 - 129 = 1, and the double
  // is the short form of 1.
  tree.ExtendCoded(table, "FormatIDs", 12,
                   {0x80 + 5, kText, 0, 2, 0, 0, 0, 'A', '4', kNumber, 0x80, 0xFF, 0xFF, 0xFF, 0xFF,
                    kNumber, 0x82, kDouble, 231});
  // Hiding adds an extension behind the list. It is found below only if the list was read to its
  // exact end, so a value of the wrong width would show here.
  tree.Hide(table);
  const auto block = tree.Read();
  ASSERT_EQ(block->GetStatus(), SpecReadStatus::kDone) << block->GetError();
  EXPECT_TRUE(block->FindObjectById(table.id)->HasExtension("VPGlobal"));
}

// Damage keeps what was read before it; what follows is not known, and so never shown.
TEST(SpecBlock, KeepsWhatWasReadBeforeDamage) {
  TreeBuilder tree;
  const Ref hidden = tree.Add(kPad, "Hidden", kPartBody);
  tree.Hide(hidden);
  const Ref broken = tree.Add(kPad, "Broken", kPartBody);
  // A list that claims more values than the stream holds.
  tree.ExtendCoded(broken, "FormatIDs", 12, {0x80, 0xFF, 0xFF, 0xFF, 0x7F});
  const Ref after = tree.Add(kPad, "After", kPartBody);
  const CC5SpecBlock block(tree.Write(), SpecContainer::kPart);
  ASSERT_EQ(block.GetStatus(), SpecReadStatus::kDamaged);
  // The main object lies before the damage and has to come through whole.
  ASSERT_NE(block.GetMainObject(), nullptr);
  EXPECT_FALSE(block.GetMainObject()->IsPartlyRead());
  const CC5SpecObject* read = block.FindObjectById(hidden.id);
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(read->IsPartlyRead() || read->IsVisible());
  // Both objects are still known by id and under the right parent, though their attributes and
  // extensions are not. That holds for the one that broke and for the one after it.
  for (const Ref unknown : {broken, after}) {
    read = block.FindObjectById(unknown.id);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetParent(), block.GetPartBody());
    EXPECT_TRUE(read->IsPartlyRead());
    // An unknown mode alone does not hide an object, as the test of extensions without a name
    // shows; here it is the partial read that keeps it from being shown.
    EXPECT_FALSE(read->IsVisible());
    EXPECT_EQ(read->GetVisibilityMode(), VisibilityMode::kUnknown);
  }
  const Bytes sound = tree.Write();
  // An empty stream and one cut in half must both end in a status: the constructor does not let an
  // error out as an exception.
  for (const std::size_t size : {std::size_t{0}, sound.size() / 2}) {
    const Bytes cut(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_EQ(CC5SpecBlock(cut, SpecContainer::kPart).GetStatus(), SpecReadStatus::kDamaged);
  }
  // The four letters are checked as a whole, so the message names byte 4, the place just after
  // them.
  EXPECT_EQ(CC5SpecBlock({'S', 'P', 'E', 'Q', 160, 130}, SpecContainer::kPart).GetError(),
            "byte 4: not a specification stream");
  // The letters are right here, and only the next byte differs from the 160 used above. An old
  // stream gets a status of its own and is not called damaged.
  EXPECT_EQ(CC5SpecBlock({'S', 'P', 'E', 'C', 140, 130}, SpecContainer::kPart).GetStatus(),
            SpecReadStatus::kTooOld);
}

TEST(TypeTable, FindsATypeByIndexNameAndStoredCodes) {
  // Maps a pair of stored codes to the type's index. The codes mean something only within their
  // catalogue: 286 and 65 name a type here but give -1 in the part design catalogue below.
  EXPECT_EQ(MapTypeCodes(catalog::kMechanical, 286, 65), kMechanicalTool.index);
  EXPECT_EQ(MapTypeCodes(catalog::kMechanical, 28655, 609382), kOpenBody.index);
  EXPECT_EQ(MapTypeCodes(catalog::kPartDesign, 286, 65), -1);
  const TypeRow* pad = FindType(kPad);
  ASSERT_NE(pad, nullptr);
  // Compares pointers, so the look-ups by index and by name must lead to the very same row, not to
  // two rows that look alike.
  EXPECT_EQ(FindType(catalog::kPartDesign, "Pad"), pad);
  // Goes from a catalogue to its identifier and back, which fails if two rows share an identifier
  // or one is out of place.
  EXPECT_EQ(FindCatalog(FindCatalogRow(catalog::kSketcher)->identifier), catalog::kSketcher);
}

// Catalogues that real documents hold beyond the table follow the fallback codes, which have no
// row; their types are found by a stored index or by the codes that replace it.
TEST(TypeTable, HoldsTheCataloguesLearnedFromDocuments) {
  // A learned catalogue has a row and can be found by its identifier, yet it does not count as
  // listed, so code that tests IsListed treats it apart.
  for (const int learned : {catalog::kBodyInWhite, catalog::kMaterialBehaviour, catalog::kVideo}) {
    ASSERT_NE(FindCatalogRow(learned), nullptr) << learned;
    EXPECT_EQ(FindCatalog(FindCatalogRow(learned)->identifier), learned);
    EXPECT_FALSE(catalog::IsListed(learned));
    EXPECT_TRUE(catalog::IsKindless(learned));
  }
  // The two fallback codes sit between the listed and the learned catalogues, so a range check on
  // the last code alone would let them through. The third value is the first one past the end.
  for (const int none : {catalog::kUnknown, catalog::kUnfound, catalog::kLastLearned + 1})
    EXPECT_EQ(FindCatalogRow(none), nullptr) << none;
  // An identifier that no row holds gives kUnknown, not kUnfound.
  EXPECT_EQ(FindCatalog(SpecUuid{1}), catalog::kUnknown);
  EXPECT_EQ(CatalogName(catalog::kFreeStyle), "CC5_FreeStyle_feat");
  // A fallback code has a name although it has no row, so CatalogName cannot rely on
  // FindCatalogRow alone.
  EXPECT_EQ(CatalogName(catalog::kUnfound), "CC5_FEAT_UNFOUND");
  EXPECT_EQ(FindType({catalog::kBodyInWhite, 16})->Name(), "BIWBead");
  // Only newer documents hold a hole: it takes a slot past the 18 that older ones store.
  const int hole = MapTypeCodes(catalog::kBodyInWhite, 0x714, 0x3AC);
  // Older documents store slots 0 to 17, so a new type must start at 18 or later. The exact slot
  // is left open and may move as the table grows.
  EXPECT_GE(hole, 18);
  EXPECT_EQ(FindType({catalog::kBodyInWhite, hole})->Name(), "BIWHole");
}

// Types that real documents hold beyond the listed ones join the table in its order; a learned
// row that repeats a listed name does not take the name's look-up from it.
TEST(TypeTable, HoldsTheTypesLearnedFromDocuments) {
  const TypeRow* helix = FindType({catalog::kHybridShape, 92});
  ASSERT_NE(helix, nullptr);
  EXPECT_EQ(helix->Name(), "GSMHelix");
  EXPECT_TRUE(helix->learned);
  EXPECT_FALSE(FindType(kPad)->learned);
  EXPECT_EQ(MapTypeCodes(catalog::kHybridShape, 0x584B, 0x14F2D), 21);  // GSMLineTangency
  // Rows 25 and 40 of this catalogue bear the same name. The name leads to the listed row, 40,
  // while index 25 still finds the learned one.
  EXPECT_EQ(FindType(catalog::kWireframe2d, "IntersectedGeomSet")->type.index, 40);
  EXPECT_EQ(FindType({catalog::kWireframe2d, 25})->Name(), "IntersectedGeomSet");
  // A type that only newer documents hold takes a slot past the 138 of its catalogue, which no
  // older document can store for another type.
  const int configs = MapTypeCodes(catalog::kMechanical, 0x574, 0x24);
  EXPECT_GE(configs, 138);
  EXPECT_EQ(FindType({catalog::kMechanical, configs})->Name(), "PartAlgoConfigs");
  // No listed row claims this name, so here the look-up by name does reach the type in the added
  // slot.
  EXPECT_EQ(FindType(catalog::kMechanical, "PartAlgoConfigs")->type.index, configs);
  // Where older documents store the index, it is the type's, both ways.
  for (const auto& [type, name] :
       {std::pair(SpecType{catalog::kMaterialBehaviour, 2}, "ABQMaterialLT"),
        std::pair(SpecType{catalog::kMaterialBehaviour, 21}, "ABQGasketMembraneElasticLT"),
        std::pair(SpecType{15, 58}, "DrwSubText"),
        std::pair(SpecType{catalog::kDocumentLink, 3}, "CATXDLInput")}) {
    ASSERT_NE(FindType(type), nullptr) << name;
    EXPECT_EQ(FindType(type)->Name(), name);
  }
  // The stored codes lead to the same slots, 21 and 3, that were looked up by index above, so both
  // ways of storing a type meet in one row.
  EXPECT_EQ(MapTypeCodes(catalog::kMaterialBehaviour, 0xEEC, 0xDC8), 21);
  EXPECT_EQ(MapTypeCodes(catalog::kDocumentLink, 0xC28, 9), 3);
}

// The pairs that the readers dispatch on, each with its name, both ways.
TEST(TypeTable, NamesEveryTypeThatTheReadersDispatchOn) {
  // The first number is the catalogue and the second the type's index in it. They are written as
  // plain numbers, so that a changed constant or a shifted row shows here. A name is unique only
  // within its catalogue: Sketch stands in both 11 and 12.
  const std::pair<SpecType, std::string_view> rows[] = {{SpecType{0, 3}, "GSMZeroDim"},
                                                        {SpecType{0, 10}, "GSMPoint"},
                                                        {SpecType{0, 17}, "GSMLine"},
                                                        {SpecType{0, 24}, "GSMCircle"},
                                                        {SpecType{0, 38}, "GSMDirection"},
                                                        {SpecType{0, 40}, "GSMPlane"},
                                                        {SpecType{0, 59}, "GSMLoft"},
                                                        {SpecType{0, 73}, "GSMScaling"},
                                                        {SpecType{0, 74}, "GSMSymmetry"},
                                                        {SpecType{0, 75}, "GSMRotate"},
                                                        {SpecType{0, 76}, "GSMTranslate"},
                                                        {SpecType{0, 77}, "GSMAffinity"},
                                                        {SpecType{0, 78}, "GSMExtrude"},
                                                        {SpecType{0, 132}, "GSMAxisToAxis"},
                                                        {SpecType{0, 147}, "GSMMultiSel"},
                                                        {SpecType{0, 187}, "GSMAxisExplicit"},
                                                        {SpecType{1, 4}, "UdfFeature"},
                                                        {SpecType{2, 4}, "Plane"},
                                                        {SpecType{5, 3}, "Real"},
                                                        {SpecType{5, 4}, "Integer"},
                                                        {SpecType{5, 5}, "String"},
                                                        {SpecType{5, 42}, "RelationSymetric"},
                                                        {SpecType{5, 44}, "Boolean"},
                                                        {SpecType{5, 56}, "LENGTH"},
                                                        {SpecType{5, 60}, "ANGLE"},
                                                        {SpecType{5, 173}, "DesignTable"},
                                                        {SpecType{5, 232}, "ListType"},
                                                        {SpecType{6, 3}, "Root"},
                                                        {SpecType{6, 5}, "Material"},
                                                        {SpecType{7, 5}, "BrpRsur"},
                                                        {SpecType{7, 8}, "ShortBrpLocation"},
                                                        {SpecType{8, 4}, "MechanicalPart"},
                                                        {SpecType{8, 10}, "Solid"},
                                                        {SpecType{8, 18}, "FeatureFSUR"},
                                                        {SpecType{8, 19}, "FeatureRSUR"},
                                                        {SpecType{8, 20}, "FeatureFEDGE"},
                                                        {SpecType{8, 21}, "FeatureREDGE"},
                                                        {SpecType{8, 22}, "FeatureFVERTEX"},
                                                        {SpecType{8, 24}, "FeatureWIREREDGE"},
                                                        {SpecType{8, 25}, "FeatureBORDERFVERTEX"},
                                                        {SpecType{8, 62}, "MechanicalTool"},
                                                        {SpecType{8, 77}, "Open_body"},
                                                        {SpecType{8, 106}, "HybridBody"},
                                                        {SpecType{9, 4}, "Axis1"},
                                                        {SpecType{9, 7}, "PrismLimitType"},
                                                        {SpecType{9, 8}, "HoleLimitType"},
                                                        {SpecType{9, 9}, "Limit"},
                                                        {SpecType{9, 10}, "ChamferRibbon"},
                                                        {SpecType{9, 11}, "Chamfer"},
                                                        {SpecType{9, 12}, "CircPattern"},
                                                        {SpecType{9, 13}, "PullDir"},
                                                        {SpecType{9, 14}, "Draft"},
                                                        {SpecType{9, 17}, "VarEdgeRibbon"},
                                                        {SpecType{9, 18}, "CstEdgeRibbon"},
                                                        {SpecType{9, 20}, "FaceFillet"},
                                                        {SpecType{9, 21}, "TritangentFillet"},
                                                        {SpecType{9, 22}, "EdgeFillet"},
                                                        {SpecType{9, 23}, "HoleSimpleType"},
                                                        {SpecType{9, 24}, "HoleTaperedType"},
                                                        {SpecType{9, 25}, "HoleCounterSunkType"},
                                                        {SpecType{9, 26}, "HoleCounterBoredType"},
                                                        {SpecType{9, 27}, "HoleCounterDrilledType"},
                                                        {SpecType{9, 28}, "HoleLimit"},
                                                        {SpecType{9, 29}, "Hole"},
                                                        {SpecType{9, 30}, "Mirror"},
                                                        {SpecType{9, 32}, "Pad"},
                                                        {SpecType{9, 33}, "Pocket"},
                                                        {SpecType{9, 34}, "RectPattern"},
                                                        {SpecType{9, 36}, "Shaft"},
                                                        {SpecType{9, 37}, "Groove"},
                                                        {SpecType{9, 39}, "Shell"},
                                                        {SpecType{9, 40}, "Split"},
                                                        {SpecType{9, 41}, "Stiffener"},
                                                        {SpecType{9, 43}, "Rib"},
                                                        {SpecType{9, 44}, "Slot"},
                                                        {SpecType{9, 45}, "Thickness"},
                                                        {SpecType{9, 47}, "Add"},
                                                        {SpecType{9, 48}, "Remove"},
                                                        {SpecType{9, 49}, "Intersect"},
                                                        {SpecType{9, 50}, "Assemble"},
                                                        {SpecType{9, 51}, "Trim"},
                                                        {SpecType{9, 53}, "Profile"},
                                                        {SpecType{9, 54}, "CenterCurve"},
                                                        {SpecType{9, 55}, "UserPattern"},
                                                        {SpecType{9, 56}, "SewSurface"},
                                                        {SpecType{9, 57}, "CloseSurface"},
                                                        {SpecType{9, 58}, "ThickSurface"},
                                                        {SpecType{9, 63}, "Thread"},
                                                        {SpecType{9, 69}, "MultiPad"},
                                                        {SpecType{9, 70}, "MultiPocket"},
                                                        {SpecType{9, 76}, "SolidCombine"},
                                                        {SpecType{9, 77}, "Align"},
                                                        {SpecType{9, 80}, "Skt2DWire"},
                                                        {SpecType{10, 2}, "ASMPRODUCT"},
                                                        {SpecType{11, 2}, "Sketch"},
                                                        {SpecType{12, 7}, "Sketch"},
                                                        {SpecType{12, 11}, "SketchSupport"},
                                                        {SpecType{12, 12}, "Point"},
                                                        {SpecType{12, 13}, "Line"},
                                                        {SpecType{12, 14}, "Circle"},
                                                        {SpecType{12, 15}, "Ellipse"},
                                                        {SpecType{12, 16}, "Parabola"},
                                                        {SpecType{12, 17}, "Hyperbola"},
                                                        {SpecType{12, 18}, "Spline"},
                                                        {SpecType{12, 20}, "CstPointTangent"},
                                                        {SpecType{12, 21}, "Nurbs"},
                                                        {SpecType{12, 34}, "Datum"},
                                                        {SpecType{12, 39}, "ProjectedGeomSet"},
                                                        {SpecType{12, 40}, "IntersectedGeomSet"},
                                                        {SpecType{12, 41}, "SilhouetteGeomSet"},
                                                        {SpecType{12, 43}, "ImportedGeometry"},
                                                        {SpecType{12, 44}, "Connect"},
                                                        {SpecType{12, 45}, "Conic"},
                                                        {SpecType{12, 51}, "Output"},
                                                        {SpecType{15, 7}, "Drawing"},
                                                        {SpecType{15, 13}, "DrwDressUp"},
                                                        {SpecType{15, 16}, "View"},
                                                        {SpecType{16, 1}, "CATTechnoResultBody"},
                                                        {SpecType{17, 2}, "CATTRThread"},
                                                        {SpecType{17, 3}, "CATTRHole"},
                                                        {SpecType{20, 2}, "CATSpecXMan"},
                                                        {SpecType{24, 62}, "CATSHM_CircPattern"},
                                                        {SpecType{30, 1}, "CATWorkSceneFeat"}};
  for (const auto& [type, name] : rows) {
    const TypeRow* row = FindType(type);
    // Stops at the first missing row, since the checks after it use the pointer; the name tells
    // which entry failed.
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->Name(), name) << type.catalog << "/" << type.index;
    // The name must lead back to this very row. For 12/40 that also means it is not caught by the
    // learned row of the same name.
    EXPECT_EQ(FindType(type.catalog, name), row) << name;
  }
}

// The names lie in one block of text each table: a wrong offset shows at its ends first.
TEST(TypeTable, NamesTheRowsAtTheEndsOfEachTable) {
  EXPECT_EQ(CatalogName(0), "CC5_CATHybridShape_feat");
  // The fallback code follows straight after the listed catalogues, so one less is the last of
  // them.
  EXPECT_EQ(CatalogName(catalog::kUnknown - 1), "CC5_CATSmdCatalogueStartUps_feat");
  EXPECT_EQ(CatalogName(catalog::kUnknown), "CC5_FEAT_UNKNOWN");
  // One type from the first listed catalogue and one from the last, 31; with offsets that run on
  // from row to row, an early slip would still be seen in the last name.
  for (const auto& [type, name] : {std::pair(SpecType{0, 3}, "GSMZeroDim"),
                                   std::pair(SpecType{31, 3}, "CATScenePrdDataFeat")}) {
    const TypeRow* row = FindType(type);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->Name(), name);
    EXPECT_EQ(FindType(type.catalog, name), row);
  }
  using Names = CC5FeatureNameDictionary;
  // Find takes the catalogue and the stored name and gives the name to display.
  EXPECT_EQ(Names::Find(0, "GSM2DViewSection"), "2D-view section");
  EXPECT_EQ(Names::Find(28, "AssyPrtSPLIT"), "Split");
  EXPECT_EQ(Names::Find(2, "Line"), "Line");  // No display name of its own.
  // A name that the catalogue does not hold gives nothing, unlike one that is merely without a
  // display name, which comes back as it is.
  EXPECT_EQ(Names::Find(2, "Lines"), std::nullopt);
  // Differs from the stored AssyPrtSPLIT only in case and so is not found. Lookup then hands back
  // the name it was given, where Find would give nothing.
  EXPECT_EQ(Names::Lookup(28, "AssyPrtSplit"), "AssyPrtSplit");
}

TEST(BodyTree, NestsConsumedBodiesAndSets) {
  TreeBuilder tree;
  const Ref tool = tree.Add(kMechanicalTool, "MechanicalTool", kPart, 2);
  const Ref remove = tree.Add(kRemove, "Remove", kPartBody);
  // The tool's parent is the part, beside the part body. It is this operand that nests it, because
  // the operation that consumes it belongs to the part body.
  tree.Set(remove, "SecondOperand", Refs{tool});
  const Ref set = tree.Add(kOpenBody, "Open_body", tool);
  const auto block = tree.Read();
  const auto at = [&](Ref object) { return block->FindObjectById(object.id); };

  const BodyTree& bodies = block->GetBodyTree();
  // The order is depth first, with a body before what it holds: the part body, the tool it
  // consumes, then the set inside that tool.
  EXPECT_TRUE(std::ranges::equal(bodies.GetBodies(), std::array{at(kPartBody), at(tool), at(set)}));
  // A path runs from the outermost body inwards and leaves out the body itself, so that of the
  // part body is empty.
  EXPECT_TRUE(std::ranges::equal(bodies.GetPath(*at(set)), std::array{at(kPartBody), at(tool)}));
  EXPECT_TRUE(bodies.GetPath(*at(kPartBody)).empty());
  EXPECT_EQ(bodies.FindConsumingOperation(*at(tool)), at(remove));
  // There are three bodies but two tools, so not every body counts as a tool.
  EXPECT_EQ(bodies.GetTools().size(), 2u);
}

TEST(BodyTree, SurvivesBodiesAndParentsThatContainThemselves) {
  TreeBuilder tree;
  const Ref tool = tree.Add(kMechanicalTool, "MechanicalTool", kPart, 2);
  const Ref inner = tree.Add(kAdd, "Add", tool);
  // Closes a ring of consumption: the part body consumes the tool, and the Add inside the tool
  // consumes the part body.
  tree.Set(tree.Add(kAdd, "Add", kPartBody), "SecondOperand", Refs{tool});
  tree.Set(inner, "SecondOperand", Refs{kPartBody});
  // Closes a second ring, this time of parents: part body, inner Add, tool and, through its
  // consumer, the part body again.
  tree.SetParent(kPartBody, inner);
  const Ref first = tree.Add(kPad, "Pad", tool);
  // The solid is added under the pad and then made the pad's parent, so the two hold only each
  // other and a walk up from either meets no body.
  tree.SetParent(first, tree.Add(kSolid, "Solid", first));

  const auto block = tree.Read();
  // Each body is listed once although each consumes the other.
  EXPECT_EQ(block->GetBodyTree().GetBodies().size(), 2u);
  // With no body on the way up, the search has to give up and return null.
  EXPECT_EQ(block->FindObjectById(first.id)->GetOwnerBody(), nullptr);
  // No object has a colour or transparency, so each search runs the whole way up. Without a stop
  // at objects already seen it would not end on these rings.
  for (const CC5SpecObject* object : block->GetObjects()) {
    EXPECT_EQ(object->FindInheritedTransparency(), std::nullopt);
    EXPECT_EQ(object->FindInheritedColor("VPMesh"), std::nullopt);
  }
}

TEST(SpecProperty, FindsEachFieldBehindThoseBeforeIt) {
  // Unless a tag is given, it is 230 plus the number of bytes, so five bytes get 235.
  const auto property = [](const Bytes& data, int tag = 0) {
    return CC5SpecProperty{"VPAsm", data, tag != 0 ? tag : static_cast<int>(230 + data.size())};
  };
  // The second byte holds flags for the fields that follow. Flag 1 stands for a colour of three
  // bytes, in the order red, green, blue.
  EXPECT_EQ(property({0, 1, 255, 0, 7}).GetRGB(), (Rgb{255, 0, 7}));
  // Under tag 128 the colour has no flag byte and its bytes run the other way: 7, 0, 255 is read
  // as red 255, green 0, blue 7.
  EXPECT_EQ(property({0, 7, 0, 255}, 128).GetRGB(), (Rgb{255, 0, 7}));
  // Flag 4 announces the layer, and 0x40 in the same byte carries its next higher bit: 256 + 5 =
  // 261. With the high bits full the layer reads as -1, so it is signed.
  EXPECT_EQ(property({0, 0x44, 5}).GetLayer(), 261);
  EXPECT_EQ(property({0, 0xFC, 0xFF}).GetLayer(), -1);
  // Flags 1 and 2 are set, so the transparency lies behind the three colour bytes. The stored byte
  // is opacity: 255 - 64 = 191.
  EXPECT_EQ(property({0, 3, 1, 2, 3, 0x40}).GetTransparency().amount, 191);
  // The flag promises a transparency, but the data ends with the colour, so none applies and
  // nothing is read past the end.
  EXPECT_FALSE(property({0, 3, 1, 2, 3}).GetTransparency().Applies());
  EXPECT_FALSE(property({0, 0x22, 0x40, 0}).GetTransparency().Applies());
  // 27 is 16 + 8 + 2 + 1: a colour in 1 to 3, the transparency 4, the line type 5 and the
  // thickness 6. Each field's place depends on the flags of those before it.
  EXPECT_EQ(property({0, 27, 1, 2, 3, 4, 5, 6}).GetLineType(), 5);
  EXPECT_EQ(property({0, 27, 1, 2, 3, 4, 5, 6}).GetLineThickness(), 6);
  // Flags 8 and 16 are set again, but with 0x20 beside them, and no thickness is given for this
  // data.
  EXPECT_EQ(property({0, 0x38, 5, 6, 0x08}).GetLineThickness(), std::nullopt);
  EXPECT_TRUE(property({132, 1, 1, 2, 3}).IsAsmColourSet());
  // The flag 0x20 is again what makes the difference: the colour flag is still set, yet this is no
  // colour set.
  EXPECT_FALSE(property({132, 0x21, 1, 2, 3, 0}).IsAsmColourSet());
}

// Older releases may store an extension without a name: the look-ups end there, as if nothing had
// been found, and the visibility is then unknown.
TEST(SpecObject, LookUpsEndAtTheFirstExtensionWithoutAName) {
  // This builder hands out the objects themselves, so their extensions can be set up directly,
  // with no stream written or read.
  SpecTreeBuilder tree;
  CC5SpecObject& before = tree.Add(1, "Before");
  // The order of the calls is the point of this test. Here the visibility comes before the
  // extension without a name and is found; in the next object it comes after and is not.
  tree.Hide(before);
  tree.Extend(before, "", {0x84, 0});
  CC5SpecObject& after = tree.Add(2, "After");
  tree.Extend(after, "", {0x84, 0});
  tree.Hide(after);
  tree.Extend(after, "VPMesh", {0x84, 1, 255, 0, 0});
  CC5SpecObject& plain = tree.Add(3, "Plain");
  tree.Hide(plain);

  EXPECT_EQ(before.GetVisibilityMode(), VisibilityMode::kHidden);
  EXPECT_FALSE(before.IsVisible());
  EXPECT_EQ(after.FindExtension("VPGlobal"), nullptr);
  EXPECT_FALSE(after.HasExtension("VPMesh"));
  EXPECT_TRUE(after.GetNamedExtensions().empty());
  EXPECT_EQ(after.GetVisibilityMode(), VisibilityMode::kUnknown);
  // The object was told to hide, but that lies behind the end of the look-up. An unknown mode
  // counts as visible as long as the object was fully read.
  EXPECT_TRUE(after.IsVisible());
  EXPECT_EQ(plain.GetVisibilityMode(), VisibilityMode::kHidden);
  // Asking for an empty name finds nothing, also on an object whose extensions all have names.
  EXPECT_EQ(plain.FindExtension(""), nullptr);
}

TEST(SpecObject, InheritsFromTheBodyThatConsumedItsOwn) {
  TreeBuilder tree;
  // Flags 1 and 2 give the colour 10, 20, 30 and then the opacity 155, which is the transparency
  // 255 - 155 = 100 expected below.
  tree.Extend(kPartBody, "VPMesh", {0x84, 3, 10, 20, 30, 155});
  tree.Extend(kPartBody, "VPGlobal", {0x84, 4, 7});
  tree.Extend(kPartBody, "VPEdge", {0x84, 16, 5});
  const Ref tool = tree.Add(kMechanicalTool, "MechanicalTool", kPart, 2);
  tree.Set(tool, "VisuOnOff", 0);
  // This operand links the tool to the part body. Without it the pad's search would go from the
  // tool to the part and miss what the part body holds.
  tree.Set(tree.Add(kAdd, "Add", kPartBody), "SecondOperand", Refs{tool});
  const Ref plain = tree.Add(kPad, "Pad", tool);
  const Ref red = tree.Add(kPad, "Pad", tool);
  tree.Extend(red, "VPMesh", {0x84, 1, 255, 0, 0});
  const Ref redSolid = tree.Add(kSolid, "Solid", red);
  // The literal holds 1, and the pad is then inactive, so the value works against the attribute's
  // name. An object without the attribute is active.
  tree.Set(red, "Activity", Refs{tree.AddLiteral({catalog::kLiterals, 44}, "Activity", red, 1)});
  const auto block = tree.Read();

  const CC5SpecObject& pad = *block->FindObjectById(plain.id);
  // The pad and its tool have no colour, so this one comes from the part body, through the
  // operation that consumed the tool.
  EXPECT_EQ(pad.FindBodyMeshColor(), (Rgb{10, 20, 30}));
  EXPECT_EQ(pad.FindInheritedTransparency(), 100);
  EXPECT_EQ(pad.FindInheritedLayer(), 7);
  EXPECT_EQ(pad.FindInheritedLineCode(LineAttribute::kThickness, true), 5);
  // With the last argument false, the 5 on the part body's edges is not used and the code is 1.
  EXPECT_EQ(pad.FindInheritedLineCode(LineAttribute::kThickness, false), 1);
  // The part body's colour is not a feature's.
  EXPECT_EQ(pad.FindMeshColorUpward(), std::nullopt);
  // The solid has no colour of its own and takes that of its parent, the red pad, before any body
  // is reached.
  EXPECT_EQ(block->FindObjectById(redSolid.id)->FindMeshColorUpward(), (Rgb{255, 0, 0}));
  EXPECT_TRUE(pad.IsActive());
  EXPECT_FALSE(block->FindObjectById(red.id)->IsActive());
}

}  // namespace
}  // namespace quilmora::v5
