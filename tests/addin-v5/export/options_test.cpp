// options_test.cpp: the option text, the stored settings, the log's path and the V4 options.
#include "addin-v5/export/options.h"

#include <gtest/gtest.h>

#include "addin-v5/export/batch_list.h"
#include "addin-v5/export/v4_options.h"
#include "support/files.h"

namespace quilmora::addin_v5::exporting {
namespace {

// Follows the export's options from their stored forms to what the translators receive. Switches
// come from a string of ones or from the ini file, are kept in ExportSettings, and leave again as
// option text, ini values or the V4 translator's list of strings. The log path and the batch list
// are checked beside them, since both are built from the same file names. Damaged or missing input
// is expected to fall back to a default rather than to fail.
TEST(OptionText, ReadsEachCharacterAndTreatsTheRestAsOff) {
  struct Case {
    std::string_view text;
    ExportSwitches switches;
  };
  // Position decides the switch: five characters leave the sixth off, and in 1x1 the x turns off
  // the second while the three missing characters turn off the rest.
  const Case cases[] = {
      {"11111", {true, true, true, true, true, false}},
      {"111111", {true, true, true, true, true, true}},
      {"1x1", {true, false, true, false, false, false}},
      {"", {false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseOptionText(c.text), c.switches);
  }
  EXPECT_EQ(MakeOptionText({true, false, true, false, true, true}), "101011");
  // The index counts from Release10, so 16 gives Release26, and 17 is past the end and gives an
  // empty name.
  EXPECT_EQ(ReleaseName(0), "Version5 Release10");
  EXPECT_EQ(ReleaseName(16), "Version5 Release26");
  EXPECT_EQ(ReleaseName(17), "");
}

TEST(ExportSettings, StoredValuesAreReadByTheirFirstCharacterAndBadChoicesIgnored) {
  os::IniFile ini;
  // A stored 10 counts as on because its first character is 1.
  ini.Set("LPQTranslation", "Solid", "10");
  // The section is in lower case here, and the load below is still expected to find the value.
  ini.Set("lpqtranslation", "Sheet", "0");
  // 3 is outside the platform choices and falls back to 0, whereas the 2 stored in the next test
  // is kept. Dimension falls back the same way because its text is no number.
  ini.Set("LPQTranslation", "Platform", "3");
  ini.Set("LPQTranslation", "Code page", "1");
  ini.Set("LPQTranslation", "Dimension", "big");
  ini.Set("LPQTranslation", "Transfer sketches", "1");
  ini.Set("LPQTranslation", "OutVersion", "12");
  // The next test reads .log back unchanged, but .txt is not an accepted format, so .html is used
  // instead.
  ini.Set("LPQTranslation", "LPQ_LOGFILE_FORMAT", ".txt");
  ini.Set("LPQTranslation", "logdir", "/OPT/quilmora");
  const ExportSettings v4 = LoadExportSettings(ini, Target::kV4, "/opt/quilmora");
  EXPECT_TRUE(v4.switches.solids);
  EXPECT_FALSE(v4.switches.sheets);
  EXPECT_TRUE(v4.switches.points);  // Missing: its default.
  EXPECT_EQ(v4.platform, 0);
  EXPECT_EQ(v4.codePage, 1);
  EXPECT_EQ(v4.dimension, 0);
  EXPECT_TRUE(v4.transferSketches);
  EXPECT_EQ(v4.releaseIndex, 0);  // A V5 key is not read for V4.
  EXPECT_EQ(v4.logFormat, ".html");
  EXPECT_EQ(v4.logFolder,
            "");  // The installation folder in other letters is no folder of one's own.
  // The same ini file read for V5 does give the release, so the target decides which keys count.
  EXPECT_EQ(LoadExportSettings(ini, Target::kV5, "/opt/quilmora").releaseIndex, 12);
  EXPECT_EQ(v4.logPathMode, LogPathMode::kSpecified);  // None stored.
  ini.Set("LPQTranslation", "LogPathVal", "0");
  EXPECT_EQ(LoadExportSettings(ini, Target::kV4, "/opt").logPathMode, LogPathMode::kInputFolder);
}

TEST(ExportSettings, SurviveTheFileAndDropAFormatWithoutADot) {
  const os::TemporaryFolder folder;
  ExportSettings settings;
  settings.switches.wireframe = false;
  settings.transferSketches = true;
  settings.fileKind = 1;
  settings.platform = 2;
  os::IniFile ini;
  ini.Set("Other", "kept", "yes");
  // The log path is not stored whole: its folder and its extension become two settings, and the
  // name run is dropped, because a log is named after its output.
  SaveExportSettings(ini, settings, Target::kV4, folder / "logs" / "run.log");
  // Save and Load return a value that tests true on failure, so ASSERT_FALSE means that they
  // worked.
  ASSERT_FALSE(ini.Save(folder / "settings" / "Quilmora.ini"));

  os::IniFile again;
  ASSERT_FALSE(again.Load(folder / "settings" / "Quilmora.ini"));
  const ExportSettings read = LoadExportSettings(again, Target::kV4, "/opt");
  EXPECT_EQ(read.switches, settings.switches);
  EXPECT_TRUE(read.transferSketches);
  EXPECT_EQ(read.fileKind, 1);
  EXPECT_EQ(read.platform, 2);
  EXPECT_EQ(read.logFormat, ".log");
  EXPECT_EQ(read.logFolder, (folder / "logs").string());
  EXPECT_EQ(again.Get("Other", "kept"), "yes");

  // The ini file still holds .log from the first save. A path without an extension has to remove
  // that key, or the old format would be read back instead of the default.
  SaveExportSettings(again, settings, Target::kV4, folder / "logs" / "run");
  EXPECT_EQ(again.Get("LPQTranslation", "LPQ_LOGFILE_FORMAT"), std::nullopt);
  EXPECT_EQ(LoadExportSettings(again, Target::kV4, "/opt").logFormat, ".html");
}

TEST(LogPath, TakesTheOutputsNameIntoTheFolderOfTheMode) {
  const os::Path output = "/out/bracket.CATPart";
  // The output gives the name, here bracket, and the mode picks the folder: the third argument for
  // kInputFolder, the fourth for kSavedFolder.
  EXPECT_EQ(MakeLogPath(output, LogPathMode::kInputFolder, "/docs", "/saved", ".html"),
            "/docs/bracket.html");
  EXPECT_EQ(MakeLogPath(output, LogPathMode::kSavedFolder, "/docs", "/saved", ".log"),
            "/saved/bracket.log");
  // kSpecified ignores /docs and stays in the output's own folder.
  EXPECT_EQ(MakeLogPath("/out/frame.CATProduct", LogPathMode::kSpecified, "/docs", "", ".html"),
            "/out/frame.html");
  // Only the name's end is an extension.
  EXPECT_EQ(MakeLogPath("/out/a.CATPart.v2", LogPathMode::kSpecified, "", "", ".html"),
            "/out/a.CATPart.v2.html");
}

TEST(BatchList, SkipsMissingAndRepeatedInputsAndLeavesNoStaleRows) {
  const os::TemporaryFolder folder;
  for (const char* name : {"a.SLDPRT", "c.SLDPRT"}) quilmora::test::WriteText(folder / name, "");
  quilmora::test::WriteText(
      folder / "list.w2c",
      "[File Count]\nCount=3\n[Input File List]\nFile1=" + (folder / "a.SLDPRT").string() +
          "\nFile2=" + (folder / "b.SLDPRT").string() +
          "\nFile3=" + (folder / "c.SLDPRT").string() +
          "\n[Output File List]\nFile1=/out/a\nFile2=/out/b\nFile3=/out/c\n");
  // The row for c is there before the list is read. Rows are matched by input alone, so the file's
  // c is a repeat although its output differs, and the old row stays first. With b missing on
  // disk, a is the one row added.
  std::vector<BatchRow> rows{{folder / "c.SLDPRT", "/elsewhere/c"}};
  const BatchListRead read = ReadBatchList(folder / "list.w2c", rows);
  EXPECT_TRUE(read.found);
  EXPECT_TRUE(read.skippedMissing);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1], (BatchRow{folder / "a.SLDPRT", "/out/a"}));

  // One row is saved over a list of three. If File2 were left behind, reading it again would meet
  // b and report a missing input.
  ASSERT_FALSE(SaveBatchList(folder / "list.w2c", {rows[1]}));
  std::vector<BatchRow> again;
  EXPECT_FALSE(ReadBatchList(folder / "list.w2c", again).skippedMissing);
  EXPECT_EQ(again, std::vector<BatchRow>{rows[1]});
  EXPECT_FALSE(ReadBatchList(folder / "none.w2c", again).found);

  // A damaged count is read as far as the file could hold rows, and said to have skipped some.
  quilmora::test::WriteText(folder / "damaged.w2c",
                            "[File Count]\nCount=2000000000\n[Input File List]\nFile1=" +
                                (folder / "a.SLDPRT").string() + "\n");
  // The count claims two billion rows while the file names one, so the read has to stop on the
  // file's size and not on Count.
  std::vector<BatchRow> damaged;
  EXPECT_TRUE(ReadBatchList(folder / "damaged.w2c", damaged).skippedMissing);
  EXPECT_EQ(damaged.size(), 1u);
}

TEST(V4Options, SingleAndBatchEntries) {
  V4Request request;
  request.settings.switches = {true, false, true, false, true, false};
  request.settings.fileKind = 1;
  request.settings.platform = 2;
  request.settings.dimension = 1;
  request.title = "BRACKET";
  request.output = "/out/bracket";
  request.log = "/logs/v4.html";
  // The first entry is the file kind, and for kind 1 the second is the platform, 2. Switches 1, 3
  // and 5 are on, but the list says 1,3 because the fifth has no part in the V4 selection.
  EXPECT_EQ(MakeV4OptionStrings(request, false),
            (std::vector<std::string>{"1", "2", "0", "0", "BRACKET", "5000", "1,3", "",
                                      "/out/bracket", "/logs/v4.html", "1"}));
  request.all = true;
  request.rowCount = 3;
  request.settings.fileKind = 0;
  request.settings.codePage = 1;
  // With kind 0 the second entry is the code page instead of the platform. A batch puts its row
  // count after the selection and carries no output path, so the list is one entry shorter.
  EXPECT_EQ(MakeV4OptionStrings(request, true),
            (std::vector<std::string>{"0", "1", "0", "0", "BRACKET", "5000", "all", "3",
                                      "/logs/v4.html", "1"}));
  // The fifth switch alone selects nothing for V4, so there are no options at all, rather than a
  // list with an empty selection.
  request.all = false;
  request.settings.switches = {false, false, false, false, true, false};
  EXPECT_EQ(MakeV4OptionStrings(request, true), std::nullopt);

  // 0 adds .model and 1 adds .exp, but a name that already ends in .exp keeps it even for 0. The
  // dots in the folder a.model.d are not taken for an extension.
  EXPECT_EQ(V4BatchOutputPath("/out/a.exp", 0), "/out/a.exp");
  EXPECT_EQ(V4BatchOutputPath("/out/a", 0), "/out/a.model");
  EXPECT_EQ(V4BatchOutputPath("/out/a.model.d/b", 1), "/out/a.model.d/b.exp");
}

}  // namespace
}  // namespace quilmora::addin_v5::exporting
