// files_test.cpp: model and export files as the decoder reads them, and what the writers refuse.
#include <gtest/gtest.h>

#include "code_of.h"
#include "support/files.h"
#include "writer-v4/decoder/decoder.h"
#include "writer-v4/files/reading.h"
#include "writer-v4/files/writing.h"
#include "writer-v4/store/topology.h"
#include "writer-v4/store/wireframe.h"
#include "writer-v4/store/workspaces.h"

namespace quilmora::v4 {
namespace {

using v4test::DecodedModel;
namespace type = v4test::type;

// Copies the text character by character into bytes, the form that the decoder and the file checks
// take.
Bytes ReadBytes(const os::Path& path) {
  const std::string text = test::ReadText(path);
  return {text.begin(), text.end()};
}

V4PolyCurve Chord(const Vec3& a, const Vec3& b) { return V4_LineToCurve(*V4_LineFromPoints(a, b)); }

// A square face on the xy plane, a curve of two spans and a composite of two lines.
Model Sample() {
  Model model = V4_OpenModel(4, "Yoltane", 1, 0);
  const PlaneFrame frame{{0, 0, 5}, {1, 0, 0}, {0, 1, 0}};
  std::vector<V4PatchCurve> square;
  const Vec2 corners[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // Side i starts at corner i and, lowest power first, adds t times the step to the next corner.
  // The remainder closes the loop: side 3 starts at (0, 10) and steps (0, -10) back to (0, 0).
  for (int i = 0; i < 4; ++i)
    square.push_back({{{{corners[i], corners[(i + 1) % 4] - corners[i]}}}});
  V4_CreatePlaneFace(model, {"plate"}, frame, {square});

  V4PolyCurve bent = Chord({0, 0, 0}, {10, 0, 0});
  // Starts where the chord ends, so the curve has no gap, and runs on to (10, 5, 2). Its length is
  // sqrt(25 + 4), about 5.385.
  bent.spans.push_back({{{10, 0, 0}, {0, 5, 2}}});
  V4_CreateCurve(model, "bent", bent);
  const Element first = V4_CreateLine(model, {}, *V4_LineFromPoints({0, 20, 0}, {10, 20, 0}));
  // Starts at the end of the first line, (10, 20, 0), so that the two join into one path of length
  // 10 + 10 = 20.
  const Element second = V4_CreateLine(model, {}, *V4_LineFromPoints({10, 20, 0}, {10, 30, 0}));
  V4_CreateCompositeCurve(model, "path", std::array{first, second});
  return model;
}

class V4FilesTest : public testing::Test {
 protected:
  // Goes through a file on disk, so that the decoder sees nothing but the bytes written. at(0)
  // throws if the file holds no model, and the model is copied out before the decoded file, a
  // temporary, is destroyed.
  DecodedModel WrittenAndRead(const Model& model, Format format = Format::kIbm850) {
    const os::Path path = folder_ / "sample.exp";
    V4_WriteExportFile(model, path, "sample", ExportMode::kReplace, format);
    return v4test::DecodeExportFile(ReadBytes(path)).models.at(0);
  }

  // GoogleTest builds a new fixture for each test, so the tests do not share this member or the
  // files in it.
  os::TemporaryFolder folder_;
};

// Block 3 of a curve's data and of a boundary curve holds one range: the blocks after it stay
// whole.
TEST_F(V4FilesTest, RangesAndCompositesAreConvertedAsTheyAre) {
  for (const Format format : {Format::kIbm850, Format::kMainframe}) {
    SCOPED_TRACE(static_cast<int>(format));
    const DecodedModel model = WrittenAndRead(Sample(), format);
    for (const int kind : {type::kCurveData, type::kBoundary}) {
      for (const int element : model.OfType(kind)) {
        v4test::FieldReader range = model.Fields(element, 3);
        // The initializers of one declaration run from left to right, so the two fields are read
        // in the order in which they lie in the block.
        const int first = range.I2(), last = range.I2();
        range.Skip(4);
        EXPECT_EQ(first, 1);
        // The curve has two spans, the chord and the one added to it, while a side of the square
        // has one.
        EXPECT_EQ(last, kind == type::kCurveData ? 2 : 1);
        // 0 and 1 are exact in both encodings, so they are compared without a tolerance.
        EXPECT_EQ(range.R8(), 0);
        EXPECT_EQ(range.R8(), 1);
        // Bytes left over would mean that the block holds more than its one range.
        EXPECT_EQ(range.Remaining(), 0u);
      }
    }
    const std::vector<int> curves = model.OfType(type::kCurve);
    ASSERT_EQ(curves.size(), 1u);
    // Parameter 1 is the end of the whole curve, not of its first span: (10, 0, 0) + (0, 5, 2).
    EXPECT_LE(Distance(model.CurveAt(curves[0], 1), {10, 5, 2}), 1e-12);
    // The curve's lengths follow its spans.
    v4test::FieldReader measures = model.Fields(model[curves[0]].Targets(122).at(0), 45);
    // The first real is the length over both spans, 10 + 5.385 = 15.385; the first span alone
    // would give 10.
    EXPECT_NEAR(measures.R8(), 10 + std::sqrt(29.0), 1e-3);

    const std::vector<int> composites = model.OfType(type::kComposite);
    ASSERT_EQ(composites.size(), 1u);
    EXPECT_EQ(model.Name(composites[0]), "PATH");
    EXPECT_EQ(model.Fields(composites[0], 2).I2(), 2);
    EXPECT_NEAR(model.Fields(composites[0], 45).R8(), 20, 1e-9);

    const std::vector<int> faces = model.OfType(type::kFace);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(model.Name(faces[0]), "PLATE");
    const std::vector<std::vector<int>> loops = model.LoopsOf(faces[0]);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 4u);
    // The square is drawn in the plane's own two coordinates, so z = 5 can come only from the
    // origin of its frame.
    for (const int boundary : loops[0]) EXPECT_DOUBLE_EQ(model.BoundaryAt(boundary, 0).z, 5);
  }
}

TEST_F(V4FilesTest, AppendingToAFormatThatCannotBeWrittenChangesNothing) {
  const os::Path path = folder_ / "deck.exp";
  // The format's byte in the export header, for formats 4 to 7, 12, 13 and 15.
  for (const std::uint8_t formatByte : {0x7A, 0x82, 0xA0, 0xA2, 0x42, 0x3E, 0x3C}) {
    SCOPED_TRACE(formatByte);
    // Written anew in each round, because the file still carries the altered byte of the round
    // before.
    V4_WriteExportFile(Sample(), path, "first", ExportMode::kReplace, Format::kIbm850);
    std::string file = test::ReadText(path);
    // This byte is the one difference from what the writer has just made, so the refusal must come
    // from it.
    file[kFormatByteOffset] = static_cast<char>(formatByte);
    test::WriteText(path, file);
    EXPECT_EQ(CodeOf([&] {
                V4_WriteExportFile(Sample(), path, "second", ExportMode::kAppend, Format::kIbm850);
              }),
              Code::kExportFormat);
    // The text compared with is the altered one: a refused append must leave even the foreign byte
    // in place.
    EXPECT_EQ(test::ReadText(path), file);
  }
}

TEST_F(V4FilesTest, AWriteThatFailsLeavesTheOldFile) {
  const Model model = Sample();
  for (const char* name : {"old.model", "old.exp"}) {
    const os::Path path = folder_ / name;
    const bool isExport = std::string_view(name).ends_with(".exp");
    // An append reads the export file it adds to, so that one must be real. A model file is
    // replaced whole, so any text can stand for the old one.
    if (isExport)
      V4_WriteExportFile(model, path, "first", ExportMode::kReplace, Format::kIbm850);
    else
      test::WriteText(path, "old");
    const std::string before = test::ReadText(path);
    Code code = Code::kOk;
    {
      // Lives in this block alone, so it is gone before the old file is read back below.
      const test::FullDisk full(1000);
      code = CodeOf([&] {
        if (isExport)
          return V4_WriteExportFile(model, path, "next", ExportMode::kAppend, Format::kIbm850);
        V4_WriteModelFileAs(model, path, "next", Format::kIbm850);
      });
    }
    EXPECT_EQ(code, isExport ? Code::kExportNotWritten : Code::kModelNotWritten) << name;
    EXPECT_EQ(test::ReadText(path), before) << name;
  }
}

TEST_F(V4FilesTest, ATitleMustNameAFileInTheFolder) {
  const Model model = Sample();
  for (const char* title : {"sub/part", "../part", "", "   "})
    EXPECT_EQ(CodeOf([&] { V4_WriteModelFile(model, title, Format::kIbm850, folder_.GetPath()); }),
              Code::kBadTitle)
        << title;
  // The title is refused before any file is made, so not even an empty one is left.
  EXPECT_TRUE(test::ListFolder(folder_.GetPath()).empty());
  V4_WriteModelFile(model, "part 1", Format::kIbm850, folder_.GetPath());
  // The title gives the file its name, in capitals and with the blank inside it kept; the model
  // carries the same title.
  EXPECT_EQ(test::ListFolder(folder_.GetPath()), std::vector<std::string>{"PART 1.model"});
  EXPECT_EQ(v4test::DecodeModelFile(ReadBytes(folder_ / "PART 1.model")).models[0].Title(),
            "PART 1");
}

TEST_F(V4FilesTest, ACountBeyondSixteenBitsIsRefused) {
  Model model = V4_OpenModel(4, "Yoltane", 1, 0);
  V4PolyCurve steps;
  // Each span ends where the next begins, 0.001 * i + 0.001, so the curve is sound and only its
  // count can be refused. 40000 is past 32767, the most that a signed 16-bit field holds.
  for (int i = 0; i < 40000; ++i) steps.spans.push_back({{{0.001 * i, 0, 0}, {0.001, 0, 0}}});
  EXPECT_EQ(CodeOf([&] { V4_CreateCurve(model, "long", steps); }), Code::kTooLarge);
  // The model is whole without it.
  V4_CreateCurve(model, "short", Chord({0, 0, 0}, {1, 0, 0}));
  const os::Path path = folder_ / "m.model";
  V4_WriteModelFileAs(model, path, "m", Format::kIbm850);
  const DecodedModel decoded = v4test::DecodeModelFile(ReadBytes(path)).models.at(0);
  // A count of one shows that the refused curve left no element behind.
  ASSERT_EQ(decoded.OfType(type::kCurve).size(), 1u);
  EXPECT_EQ(decoded.Name(decoded.OfType(type::kCurve)[0]), "SHORT");
}

TEST_F(V4FilesTest, ACutFileGivesACode) {
  const os::Path model = folder_ / "whole.model", deck = folder_ / "whole.exp";
  V4_WriteModelFileAs(Sample(), model, "whole", Format::kIbm850);
  V4_WriteExportFile(Sample(), deck, "whole", ExportMode::kReplace, Format::kMainframe);
  const Bytes modelBytes = ReadBytes(model), deckBytes = ReadBytes(deck);
  // The whole files must pass first, or the refusals below would say nothing about the cuts.
  ASSERT_EQ(V4_CheckModelFile(modelBytes), Code::kOk);
  ExportDirectory directory;
  ASSERT_EQ(V4_CheckExportFile(deckBytes, directory), Code::kOk);

  // In the model file, 79 and 80 lie on either side of the first card's end, 240 ends the three
  // leading cards and 320 the start card of the first section. 1000 falls inside that section,
  // whose 1568 bytes are padded to 1600 and so end at 1920; 2400 lies beyond it.
  for (const std::size_t cut : {0, 79, 80, 240, 320, 1000, 2400}) {
    SCOPED_TRACE(cut);
    EXPECT_NE(V4_CheckModelFile(ByteView(modelBytes).first(cut)), Code::kOk);
    EXPECT_NE(V4_CheckExportFile(ByteView(deckBytes).first(cut), directory), Code::kOk);
  }
  // Its last record cut short; the end cards alone may be missing.
  constexpr std::size_t kIntoLastRecord = 2 * kCardSize + 40;
  // Takes off 2 * 80 + 40 = 200 bytes: both end cards and half of the card before them.
  EXPECT_NE(V4_CheckModelFile(ByteView(modelBytes).first(modelBytes.size() - kIntoLastRecord)),
            Code::kOk);
  EXPECT_NE(
      V4_CheckExportFile(ByteView(deckBytes).first(deckBytes.size() - kIntoLastRecord), directory),
      Code::kOk);
  EXPECT_EQ(V4_CheckModelFile(ByteView(modelBytes).first(modelBytes.size() - 2 * kCardSize)),
            Code::kOk);
}

// A loss carries what a check found in words: its code means nothing to a user.
TEST(V4Error, SaysWhatTheCheckFoundWithoutItsCode) {
  for (const Code code : {Code::kSurfaceFaceOpen, Code::kPlaneFaceEmpty, Code::kOneEndApart,
                          Code::kShellOpen, Code::kTooLarge, Code::kNotASkinOrVolume}) {
    // Copied into a string, since the Error is a temporary and its what() text need not outlive
    // this statement.
    const std::string text = Error(code).what();
    EXPECT_EQ(text.find(std::to_string(static_cast<int>(code))), std::string::npos) << text;
    EXPECT_EQ(text.find("error"), std::string::npos) << text;
    EXPECT_FALSE(text.empty());
  }
  EXPECT_STREQ(Error(Code::kSurfaceFaceOpen).what(), "its boundary does not close");
}

}  // namespace
}  // namespace quilmora::v4
