// registry_test.cpp: export files and models opened for reading, moved between and closed.
#include "writer-v4/files/registry.h"

#include <gtest/gtest.h>

#include <functional>

#include "os/files.h"
#include "writer-v4/files/writing.h"
#include "writer-v4/store/attributes.h"
#include "writer-v4/store/wireframe.h"
#include "writer-v4/store/workspaces.h"

namespace quilmora::v4 {
namespace {

// Drives V4OpenFiles with real files written to a temporary folder: each test writes export or
// model files, opens them by path, then opens models by number and checks the code every call
// returns. Opening or selecting a slot makes it the current one, and the later calls act on that
// slot, so the order of calls decides what is being checked. The last test passes the current
// model's bytes to V4_ReadModelContent, and ends with a hand-built set of records.
class V4RegistryTest : public testing::Test {
 protected:
  // An export file of `titles`, in the given format.
  os::Path Export(const std::string& name, std::initializer_list<const char*> titles,
                  Format format = Format::kIbm850) {
    const os::Path path = folder_ / name;
    for (const char* title : titles) {
      Model model = V4_OpenModel(4, title, 1, 0);
      V4_CreatePoint(model, "corner", {1, 2, 3});
      V4_WriteExportFile(model, path, title, ExportMode::kAppendOrCreate, format);
    }
    return path;
  }

  V4OpenFiles files_;
  os::TemporaryFolder folder_;
};

TEST_F(V4RegistryTest, AnExportFileListsItsModelsOnceWhateverTheCaseOfItsPath) {
  const os::Path path = Export("Pair.exp", {"first", "second"});
  int count = 0;
  ASSERT_EQ(files_.OpenExportFile(path, count), Code::kOk);
  EXPECT_EQ(count, 2);
  const int slot = files_.CurrentSlot();
  std::vector<std::string> titles;
  ASSERT_EQ(files_.GetExportModelTitles(titles), Code::kOk);
  // Titles come back in upper case and in the order written, though they were given in lower case.
  EXPECT_EQ(titles, (std::vector<std::string>{"FIRST", "SECOND"}));
  EXPECT_EQ(files_.CurrentPlatform().kind, 1);

  // Cleared so that the second opening has to report the 2 itself, even though the file is already
  // open.
  count = 0;
  ASSERT_EQ(files_.OpenExportFile(folder_ / "PAIR.EXP", count), Code::kOk);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(files_.CurrentSlot(), slot);
}

TEST_F(V4RegistryTest, EachSlotKeepsItsPlatformAndWhereTheReaderStood) {
  int count = 0;
  ASSERT_EQ(files_.OpenExportFile(Export("ibm.exp", {"plain"}), count), Code::kOk);
  ASSERT_EQ(files_.OpenExportModel(1), Code::kOk);
  const int plain = files_.CurrentSlot();
  ASSERT_NE(files_.CurrentModel(), nullptr);
  // A mark in this model's reader state; finding 77 again after another file has been used shows
  // that the state belongs to the slot.
  files_.State().positions[0] = 77;

  ASSERT_EQ(files_.OpenExportFile(Export("host.exp", {"big"}, Format::kMainframe), count),
            Code::kOk);
  const Platform mainframe = files_.CurrentPlatform();
  EXPECT_EQ(mainframe.kind, 2);
  EXPECT_EQ(mainframe.mark, 2);
  ASSERT_EQ(files_.OpenExportModel(1), Code::kOk);
  // The model just opened starts from a fresh state, so the 77 has not leaked into it.
  EXPECT_EQ(files_.State(), ReaderState());

  ASSERT_EQ(files_.Select(plain), Code::kOk);
  EXPECT_EQ(files_.State().positions[0], 77u);
  EXPECT_EQ(files_.CurrentPlatform().kind, 1);
  EXPECT_EQ(files_.ResetModelState(), Code::kOk);
  EXPECT_EQ(files_.State(), ReaderState());
  // The fresh state is not all zeros: its transform has 1 in the last corner, which a plain
  // clearing would lose.
  EXPECT_EQ(files_.State().transform[3][3], 1.0);
}

TEST_F(V4RegistryTest, ClosingAnExportFileClosesItsModels) {
  int count = 0;
  ASSERT_EQ(files_.OpenExportFile(Export("three.exp", {"a", "b", "c"}), count), Code::kOk);
  const int file = files_.CurrentSlot();
  ASSERT_EQ(files_.OpenExportModel(2), Code::kOk);
  const int second = files_.CurrentSlot();
  // Opened again, the same slot.
  ASSERT_EQ(files_.OpenExportModel(2), Code::kOk);
  EXPECT_EQ(files_.CurrentSlot(), second);
  ASSERT_EQ(files_.OpenExportModel(3), Code::kOk);
  // Three successful openings but two models, since model 2 was opened twice into one slot.
  EXPECT_EQ(files_.OpenModelCount(), 2);

  // Closes the current model, which is number 3, the last one opened; model 2 stays open.
  ASSERT_EQ(files_.CloseExportModel(), Code::kOk);
  EXPECT_EQ(files_.OpenModelCount(), 1);
  // With no current model from the export, a second call is refused and does not fall back to
  // model 2, which only goes when its file is closed.
  EXPECT_EQ(files_.CloseExportModel(), Code::kModelNotFromExport);
  ASSERT_EQ(files_.CloseExportFile(), Code::kOk);
  EXPECT_EQ(files_.OpenModelCount(), 0);
  EXPECT_EQ(files_.Select(second), Code::kNoSuchSlot);
  // A closed export file's slot is still recognised and has its own code, whereas its model's slot
  // is refused just like 99, which was never given out.
  EXPECT_EQ(files_.Select(file), Code::kExportClosed);
  EXPECT_EQ(files_.Select(99), Code::kNoSuchSlot);
}

TEST_F(V4RegistryTest, RefusalsGiveTheirCodes) {
  struct Case {
    const char* name;
    std::function<Code(V4OpenFiles&)> call;
    Code code;
  };
  const os::Path model = folder_ / "LONE.model";
  {
    Model lone = V4_OpenModel(4, "lone", 1, 0);
    V4_CreatePoint(lone, "p", {0, 0, 0});
    V4_WriteModelFileAs(lone, model, "lone", Format::kIbm850);
  }
  // The rows share one folder, so each file they write has its own name, and none.exp must never
  // be written.
  const Case cases[] = {
      {"titles without a file",
       [](V4OpenFiles& f) {
         std::vector<std::string> titles;
         return f.GetExportModelTitles(titles);
       },
       Code::kNoExportOpen},
      {"close without a file", [](V4OpenFiles& f) { return f.CloseExportFile(); },
       Code::kNoExportOpen},
      {"close a model without a file", [](V4OpenFiles& f) { return f.CloseExportModel(); },
       Code::kNoExportModel},
      {"close no model", [](V4OpenFiles& f) { return f.CloseReaderModel(); }, Code::kNoReaderModel},
      {"a file that is not there",
       [&](V4OpenFiles& f) {
         int count;
         return f.OpenExportFile(folder_ / "none.exp", count);
       },
       Code::kExportMissing},
      {"a model beyond the count",
       [&](V4OpenFiles& f) {
         int count;
         (void)f.OpenExportFile(Export("one.exp", {"only"}), count);
         // Models are numbered from 1, so in a file of one model 2 is the first number past the
         // end.
         return f.OpenExportModel(2);
       },
       Code::kNoExportEntry},
      {"a model file opens alone",
       [&](V4OpenFiles& f) {
         const Code code = f.OpenModelFile(model);
         // The row expects kOk from both steps: a failed opening returns its own code, otherwise
         // the closing's code counts.
         return code == Code::kOk ? f.CloseReaderModel() : code;
       },
       Code::kOk},
      {"an export file is no model file",
       [&](V4OpenFiles& f) { return f.OpenModelFile(Export("not.exp", {"x"})); },
       Code::kNoDataRecord},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Fresh for each row, because the "without a file" rows would give other codes if an earlier
    // row had left something open.
    V4OpenFiles files;
    EXPECT_EQ(row.call(files), row.code);
  }
}

// The layers and types of a model come from its index, in a model file and in each model of an
// export file; a cut index is refused.
TEST_F(V4RegistryTest, AModelsIndexGivesItsLayersAndTypes) {
  const os::Path path = folder_ / "Two.exp";
  {
    Model model = V4_OpenModel(4, "points", 1, 0);
    // Only this model uses layer 7, so finding it in the other one would mean that the two indexes
    // were mixed up.
    V4_SetElementLayer(model, V4_CreatePoint(model, "corner", {1, 2, 3}), 7);
    V4_WriteExportFile(model, path, "points", ExportMode::kAppendOrCreate, Format::kIbm850);
  }
  {
    Model model = V4_OpenModel(4, "line", 1, 0);
    V4_CreateLine(model, "edge", *V4_LineFromPoints({0, 0, 0}, {5, 0, 0}));
    V4_WriteExportFile(model, path, "line", ExportMode::kAppendOrCreate, Format::kIbm850);
  }
  int count = 0;
  ASSERT_EQ(files_.OpenExportFile(path, count), Code::kOk);
  ModelContent first, second;
  ASSERT_EQ(files_.OpenExportModel(1), Code::kOk);
  // Read before model 2 is opened, since CurrentModel() then gives the other model's records.
  ASSERT_EQ(V4_ReadModelContent(*files_.CurrentModel(), first), Code::kOk);
  ASSERT_EQ(files_.OpenExportModel(2), Code::kOk);
  // A copy of the bytes, which is also cut short below.
  const Bytes records = *files_.CurrentModel();
  ASSERT_EQ(V4_ReadModelContent(records, second), Code::kOk);
  EXPECT_TRUE(first.types[1] && first.layers[7]);
  EXPECT_FALSE(first.types[2]);
  EXPECT_TRUE(second.types[2] && !second.types[1] && !second.layers[7]);

  ModelContent cut;
  // Losing the last 200 bytes costs the model its index, and that is reported as a code.
  EXPECT_EQ(V4_ReadModelContent(ByteView(records).first(records.size() - 200), cut),
            Code::kNoIndexRecord);

  // An entry that claims more words than its record holds ends the index; nothing past it is read.
  Bytes framed;
  // Three zeroed records, each a header card followed by its data. The header's first four bytes
  // hold the length, high byte first, so one byte is enough for 8 and 40; the data is then filled
  // up to whole cards.
  for (const Bytes& record : {Bytes(8), Bytes(8), Bytes(40)}) {
    Bytes card(kCardSize, 0x40);
    card[0] = card[1] = card[2] = 0;
    card[3] = static_cast<std::uint8_t>(record.size());
    framed.insert(framed.end(), card.begin(), card.end());
    Bytes data = record;
    data.resize(WholeCards(record.size()), 0x40);
    framed.insert(framed.end(), data.begin(), data.end());
  }
  // The 40 bytes of the third record fill up to one card, the last, so one card back from the end
  // is that record's first byte.
  const std::size_t entry = framed.size() - kCardSize;
  // Far too many: even at one byte a word, 200 would overrun the record's 40 bytes.
  framed[entry + 1] = 200;  // Words.
  framed[entry + 4] = 17;   // Type.
  ModelContent overlong;
  // An overlong entry is not an error: its own type, 17, still counts, and reading stops there.
  ASSERT_EQ(V4_ReadModelContent(framed, overlong), Code::kOk);
  EXPECT_TRUE(overlong.types[17]);
}

}  // namespace
}  // namespace quilmora::v4
