// The steps of an import that need no host: options, settings, batch lists, names, messages and
// the reader's callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "addin-v5/import/batch_list.h"
#include "addin-v5/import/document_names.h"
#include "addin-v5/import/messages.h"
#include "addin-v5/import/server.h"
#include "addin-v5/import/settings.h"
#include "os/files.h"
#include "recording.h"
#include "support/files.h"

namespace quilmora::addin_v5 {
namespace {

// The second argument says whether the run is a batch. In this string the seventh character is 0,
// which leaves sewn bodies unchecked, yet repair stays on because the run is a single one.
TEST(OptionCharacters, TurnIntoTheReadersOptions) {
  const ReaderTranslationOptions most = ToTranslationOptions(OptionCharacters("1111110001"), false);
  EXPECT_EQ(most.solids, 1);
  EXPECT_EQ(most.surfaces, 1);
  EXPECT_EQ(most.points, 1);
  for (const int wire : {most.lines, most.freeFormCurves, most.compositeCurves, most.conics})
    EXPECT_EQ(wire, 1);
  EXPECT_EQ(most.colours, 1);
  EXPECT_EQ(most.visibilityMode, ZQM_SHOWN_AND_HIDDEN);
  EXPECT_EQ(most.bodyMode, ZQM_SEW_FACES);
  EXPECT_EQ(most.checkSewnBodies, 0);
  EXPECT_EQ(most.repair, 1);

  const ReaderTranslationOptions none = ToTranslationOptions(OptionCharacters("0000000000"), false);
  // One sum checks five switches at once; it is zero when all of them are off.
  EXPECT_EQ(none.solids + none.surfaces + none.points + none.lines + none.colours, 0);
  EXPECT_EQ(none.bodyMode, ZQM_SEPARATE_SHEETS);
  EXPECT_EQ(none.visibilityMode, ZQM_SHOWN_ONLY);
  // Characters four to six change how entities are treated but choose none, so a run with just
  // these set has nothing to translate. The tenth character is enough by itself.
  EXPECT_FALSE(OptionCharacters("0001110000").ChoosesAnyEntity());
  EXPECT_TRUE(OptionCharacters("0000000001").ChoosesAnyEntity());

  // Only a batch lets the validation option turn repair off.
  EXPECT_EQ(ToTranslationOptions(OptionCharacters("1000010000"), true).repair, 0);
  EXPECT_EQ(ToTranslationOptions(OptionCharacters("1000010000"), false).repair, 1);
  // This string differs from the one above in the seventh character, the validation option: set to
  // 1, it has the sewn bodies checked.
  EXPECT_EQ(ToTranslationOptions(OptionCharacters("1000011000"), true).checkSewnBodies, 1);
}

TEST(ImportSettings, DefaultsAndDependentKeys) {
  // An empty file gives the defaults, including validation, the seventh character of the text
  // below.
  IniFile empty;
  const ImportSettings first = ReadImportSettings(empty);
  EXPECT_EQ(first.ToOptionCharacters().Text(), "1111011000");
  EXPECT_EQ(first.outputPathChoice, PathChoice::kSpecified);
  EXPECT_EQ(first.logFormat, ".html");

  // Validation depends on sewing: with Sew Option at 0 the reader gives validateBody as false,
  // although the file says 1.
  IniFile file;
  file.Set("QPLTranslation", "Sew Option", "0");
  file.Set("QPLTranslation", "Validate Body", "1");
  // The section is written here in lower case and is still found, while the value .LOG keeps its
  // case.
  file.Set("qpltranslation", "QPL_LOGFILE_FORMAT", ".LOG");
  file.Set("QPLTranslation", "RepCount", "2");
  file.Set("QPLTranslation", "RepName_1", "Light");
  file.Set("QPLTranslation", "RepName_2", "Detailed");
  // The stored name need not be complete: "det" resolves to the listed representation "Detailed".
  file.Set("QPLTranslation", "LatestRepName", "det");
  const ImportSettings read = ReadImportSettings(file);
  EXPECT_FALSE(read.validateBody);
  EXPECT_EQ(read.logFormat, ".LOG");
  EXPECT_EQ(read.latestRepresentation, "Detailed");

  // What is written reads back the same.
  IniFile written;
  // The round trip starts from the settings as read, so keys that were already corrected or
  // resolved must stay stable when written and read again.
  WriteImportSettings(read, written);
  const ImportSettings again = ReadImportSettings(written);
  EXPECT_EQ(again.ToOptionCharacters().Text(), read.ToOptionCharacters().Text());
  EXPECT_EQ(again.representations, read.representations);

  // A count is bounded by the keys that the file holds, not taken as a number of steps.
  file.Set("QPLTranslation", "RepCount", "2147483647");
  // Two RepName keys exist, so two representations come back even with the largest int as the
  // count.
  EXPECT_EQ(ReadImportSettings(file).representations, read.representations);
}

TEST(BatchList, RoundTripsAndKeepsRowsOfItsKind) {
  os::TemporaryFolder folder;
  // Empty files are enough, because the list reader looks at whether an input exists and not at
  // its contents. The file missing.model is left out on purpose to be skipped below.
  for (const char* name : {"a.model", "b.model", "c.CATPart"})
    quilmora::test::WriteText(folder / name, "");
  const os::Path list = folder / "list.c2w";
  // The last argument selects the kind of list. The functions return an error value, so
  // ASSERT_FALSE means success here and in the reads below.
  ASSERT_FALSE(WriteBatchList(list,
                              {{folder / "a.model", folder / "out" / "a", "1,2"},
                               {folder / "b.model", folder / "out" / "b", ""},
                               {folder / "missing.model", folder / "out" / "m", ""}},
                              true));
  const std::string text = quilmora::test::ReadText(list);
  // An empty choice of models is stored as 0, as File2 shows, and comes back as an empty string.
  for (const char* line : {"Count=3", "File1=1,2", "File2=0", "[CAT4File Flag]"})
    EXPECT_NE(text.find(line), std::string::npos) << line;

  BatchList v4;
  ASSERT_FALSE(ReadBatchList(list, true, v4));
  ASSERT_EQ(v4.rows.size(), 2u);
  EXPECT_EQ(v4.rows[0].models, "1,2");
  EXPECT_EQ(v4.rows[1].models, "");
  EXPECT_EQ(v4.rows[1].output, folder / "out" / "b");
  // Three rows were written and two of the inputs exist, so one row counts as skipped and the
  // other two keep their order.
  EXPECT_EQ(v4.skipped, 1);

  const os::Path v5List = folder / "v5.c2w";
  ASSERT_FALSE(WriteBatchList(v5List, {{folder / "c.CATPart", folder / "out" / "c", ""}}, false));
  BatchList none;
  // A list of the other kind is not an error: the read succeeds and simply yields no rows.
  ASSERT_FALSE(ReadBatchList(v5List, true, none));
  EXPECT_TRUE(none.rows.empty());
  BatchList v5;
  ASSERT_FALSE(ReadBatchList(v5List, false, v5));
  ASSERT_EQ(v5.rows.size(), 1u);
  // A list that cannot be opened does give an error, unlike one without usable rows.
  EXPECT_TRUE(ReadBatchList(folder / "absent.c2w", false, v5));

  // A damaged count is read as far as the file could hold rows, and said to have skipped some.
  const os::Path damaged = folder / "damaged.c2w";
  quilmora::test::WriteText(damaged, "[File Count]\nCount=2000000000\n[Input File List]\nFile1=" +
                                         (folder / "c.CATPart").native() + "\n");
  BatchList read;
  ASSERT_FALSE(ReadBatchList(damaged, false, read));
  ASSERT_EQ(read.rows.size(), 1u);
  // The exact number depends on how far the reader tries, so the test asks just that some rows are
  // reported as skipped.
  EXPECT_GT(read.skipped, 0);

  // A list saved by an editor that marks UTF-8 reads as any other.
  const std::string c = (folder / "c.CATPart").native();
  quilmora::test::WriteText(
      damaged, "\xEF\xBB\xBF[File Count]\nCount=1\n[Input File List]\nFile1=" + c + "\n");
  BatchList marked;
  ASSERT_FALSE(ReadBatchList(damaged, false, marked));
  EXPECT_EQ(marked.rows.size(), 1u);

  // A count too large for a number is damaged too, not zero; a repeated input is counted.
  quilmora::test::WriteText(damaged, "[File Count]\nCount=99999999999\n[Input File List]\nFile1=" +
                                         c + "\nFile2=" + c + "\n");
  BatchList overflowing;
  ASSERT_FALSE(ReadBatchList(damaged, false, overflowing));
  // The same input stands in both rows: the first is kept and the second goes into the repeated
  // count.
  ASSERT_EQ(overflowing.rows.size(), 1u);
  EXPECT_GT(overflowing.skipped, 0);
  EXPECT_EQ(overflowing.repeated, 1);
}

// Measures the calling thread alone, so it fits work that is done entirely on this thread. Time
// spent waiting for the processor does not count.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

TEST(BatchList, ALongListReadsInLinearTime) {
  os::TemporaryFolder folder;
  quilmora::test::WriteText(folder / "c.CATPart", "");
  // Writes a list of the given length and returns the CPU time of the fastest of three reads.
  // Every row names the same input, so each one after the first must be recognised as a repeat, a
  // step that turns quadratic if it scans all earlier rows.
  const auto read = [&](int rows) {
    std::vector<BatchRow> written(static_cast<std::size_t>(rows),
                                  {folder / "c.CATPart", folder / "out", ""});
    EXPECT_FALSE(WriteBatchList(folder / "list.c2w", written, false));
    // The thread's own CPU time, the least of three reads: a loaded machine moves wall time by
    // more than the factor that tells a quadratic reader.
    double least = 0;
    for (int round = 0; round < 3; ++round) {
      const double start = ThreadSeconds();
      BatchList list;
      EXPECT_FALSE(ReadBatchList(folder / "list.c2w", false, list));
      // Also proves that the whole list was read; a reader that stopped early would look fast.
      EXPECT_EQ(list.repeated, rows - 1);
      const double spent = ThreadSeconds() - start;
      least = round == 0 ? spent : std::min(least, spent);
    }
    return least;
  };
  read(1000);  // Warms the caches.
  const double small = read(4000), large = read(40000);
  // Ten times the rows; a quadratic reader would take a hundred times as long.
  EXPECT_LT(large, 30 * std::max(small, 1e-3)) << small << " s, then " << large << " s";
}

// The name is what follows the last dash: "Face-with-dashes" gives "dashes", and "plain" gives an
// empty name. V0 marks a hidden body. T128 means 128/255, about 0.5, while T256 is out of range
// and counts as 0.
TEST(BodyNameTag, ReadsVisibilityTransparencyAndName) {
  struct Case {
    const char* text;
    bool hidden;
    double transparency;
    const char* name;
  } cases[] = {
      {"QNR:V0|T128-Pad.1", true, 128 / 255.0, "Pad.1"},
      {"QNR:V1|T0-Body", false, 0, "Body"},
      {"QNR:T256-Body", false, 0, "Body"},
      {"Face-with-dashes", false, 0, "dashes"},
      {"plain", false, 0, ""},
  };
  for (const Case& c : cases) {
    const BodyNameTag tag = ParseBodyNameTag(c.text);
    EXPECT_EQ(tag.hidden, c.hidden) << c.text;
    EXPECT_DOUBLE_EQ(tag.transparency, c.transparency) << c.text;
    EXPECT_EQ(tag.name, c.name) << c.text;
  }
}

TEST(DocumentNames, FreeNamesCountUp) {
  os::TemporaryFolder folder;
  const os::Path path = folder / "part.sldprt";
  // Each name is taken as it is given.
  EXPECT_EQ(ReserveUniqueFileName(path), path);
  EXPECT_EQ(ReserveUniqueFileName(path), folder / "part-1.sldprt");
  EXPECT_EQ(ReserveUniqueFileName(path), folder / "part-2.sldprt");
  // In byte order '-' comes before '.', so the numbered names stand ahead of the plain one.
  EXPECT_EQ(quilmora::test::ListFolder(folder.GetPath()),
            (std::vector<std::string>{"part-1.sldprt", "part-2.sldprt", "part.sldprt"}));
  // In a folder that does not exist no number can help, so the function gives up with no name
  // instead of counting on.
  EXPECT_EQ(ReserveUniqueFileName(folder / "missing" / "part.sldprt"), std::nullopt);

  bool replaced = false;
  EXPECT_EQ(ReplaceAtSigns("a@b@c", &replaced), "a_b_c");
  EXPECT_TRUE(replaced);
}

using test::RecordingPrompt;

TEST(Messages, ABatchLogsWhatASingleRunShows) {
  os::TemporaryFolder folder;
  // Both rounds report the same two errors, so the differences below come from the batch flag
  // alone.
  for (const bool batch : {false, true}) {
    RecordingPrompt prompt;
    std::vector<std::string> status;
    CLogFile log;
    log.SetFormat(CLogFile::kText);
    ASSERT_TRUE(log.Open(folder / "log.txt"));
    // The log and the batch state are passed as functions, so Messages can ask for them when an
    // error is reported instead of keeping a copy from the start.
    const Messages messages({.prompt = &prompt,
                             .status = [&](std::string_view text) { status.emplace_back(text); },
                             .log = [&] { return &log; },
                             .isBatch = [&] { return batch; }});
    messages.ReportReaderError(TVX_INPUT_NOT_SUPPORTED);  // A code whose flag is clear.
    messages.ReportReaderError(-4242);                    // One without a text of its own.
    log.Close();
    const std::string text = quilmora::test::ReadText(folder / "log.txt");
    SCOPED_TRACE(batch ? "batch" : "single");
    // Two errors give two boxes in a single run and none in a batch.
    EXPECT_EQ(prompt.told.size(), batch ? 0u : 2u);
    // A code whose flag is clear reaches the log in a batch only, where no box is shown. The code
    // without a text is logged in both cases.
    EXPECT_EQ(text.find("Invalid CATIA V5 file") != std::string::npos, batch);
    EXPECT_NE(text.find("Translation failed (error -4242)."), std::string::npos);
    // The status line gets the code's text in a batch as well as in a single run.
    EXPECT_EQ(status.front(),
              "Invalid CATIA V5 file/Failed in reading CATIA V5 entity attributes.");
  }
}

// A failure whose code has no text of its own shows the translator's reason alone; the log keeps
// the code's text, and a code with its own text keeps it.
TEST(Messages, AFailureWithoutATextOfItsOwnShowsTheReasonAlone) {
  os::TemporaryFolder folder;
  const struct {
    const char* name;
    // Chooses between ReportReaderError and ReportWriterError, which treat the reason alike but
    // use different texts for the codes.
    bool reader;
    int code;
    const char* reason;
    const char* shown;
    // The code's own text. It is looked for in the log of the reader rows; for the writer rows it
    // just tells whether the reason replaced it in the box.
    const char* logged;
  } cases[] = {
      {"reader, no text", true, -4242, "the part is damaged", "the part is damaged",
       "Translation failed (error -4242)."},
      {"reader, no reason", true, -4242, "", "Translation failed (error -4242).",
       "Translation failed (error -4242)."},
      {"reader, its own text", true, TVX_INPUT_NOT_FOUND, "gone", "Input file does not exist.",
       "Input file does not exist."},
      {"writer, no text", false, TVX_OUTPUT_NOT_WRITTEN, "out.CATPart could not be put in place",
       "out.CATPart could not be put in place", "Translation Failed."},
      {"writer, failed", false, TVX_FAILED, "", "Translation Failed.", "Translation Failed."},
      {"writer, its own text", false, TVX_BAD_OUTPUT_PATH, "bad", "Invalid output CATIA V5 file.",
       "Invalid output CATIA V5 file."},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    RecordingPrompt prompt;
    CLogFile log;
    log.SetFormat(CLogFile::kText);
    ASSERT_TRUE(log.Open(folder / "log.txt"));
    // No batch function is given, so the reports count as those of a single run and show a box.
    const Messages messages({.prompt = &prompt, .log = [&] { return &log; }});
    if (row.reader)
      messages.ReportReaderError(row.code, row.reason);
    else
      messages.ReportWriterError(row.code, WriterOutputKind::kPart, {}, row.reason);
    log.Close();
    EXPECT_EQ(prompt.told, std::vector<std::string>{row.shown});
    const std::string text = quilmora::test::ReadText(folder / "log.txt");
    // Only a code whose flag is set logs a row outside a batch.
    if (row.reader) {
      EXPECT_NE(text.find(row.logged), std::string::npos) << text;
    }
    // Where the reason took the place of the code's text in the box, it must not turn up in the
    // log.
    if (std::string_view(row.shown) != row.logged) {
      EXPECT_EQ(text.find(row.shown), std::string::npos) << text;
    }
  }
}

TEST(Messages, AWriterFailureDeletesOnlyAnIncompleteOutput) {
  os::TemporaryFolder folder;
  const os::Path output = folder / "out.CATProduct";
  // Without a prompt, a status function or a log, the reports below have one visible effect: what
  // happens to the output file.
  const Messages messages({});
  quilmora::test::WriteText(output, "");
  // This failure leaves the file in place, while TVX_NOTHING_TO_TRANSLATE below removes the same
  // path.
  messages.ReportWriterError(TVX_KERNEL_NOT_STARTED, WriterOutputKind::kProduct, output);
  EXPECT_TRUE(std::filesystem::exists(output));
  messages.ReportWriterError(TVX_NOTHING_TO_TRANSLATE, WriterOutputKind::kProduct, output);
  EXPECT_FALSE(std::filesystem::exists(output));
  // The flag depends on the kind of output as well as the code: clear for a product, set for a
  // part.
  EXPECT_FALSE(WriterErrorText(TVX_NOTHING_TO_TRANSLATE, WriterOutputKind::kProduct).message.flag);
  EXPECT_TRUE(WriterErrorText(TVX_NOTHING_TO_TRANSLATE, WriterOutputKind::kPart).message.flag);
  // The writer's own texts, as a run tells them and as the log row of an assembly's component
  // gives them; a component's code without a row of its own gives none.
  const struct {
    int code;
    const char* text;
    // Null means that the code has no row for a component. The row can differ slightly from the
    // run's text, as "permissions" does in the first entry, so each has to be compared with its
    // own table.
    const char* componentRow;
  } texts[] = {
      {TVX_INPUT_NOT_READABLE, "Input file does not have read permission.",
       "Input file does not have read permissions."},
      {TVX_INPUT_NOT_SUPPORTED, "Invalid input parasolid file.", "Invalid input parasolid file."},
      {TVX_BAD_OUTPUT_PATH, "Invalid output CATIA V5 file.", "Invalid output CATIA V5 file."},
      {TVX_FAILED, "Translation Failed.", "Translation Failed."},
      {TVX_OUTPUT_NOT_WRITTEN, "Translation Failed.", nullptr},
      {TVX_INPUT_NOT_FOUND, "Input file does not exist.", nullptr}};
  for (const auto& t : texts) {
    EXPECT_EQ(WriterErrorText(t.code, WriterOutputKind::kPart).message.text, t.text) << t.code;
    const std::optional<std::string_view> row = ComponentErrorText(t.code);
    if (t.componentRow)
      EXPECT_EQ(row, std::optional<std::string_view>(t.componentRow)) << t.code;
    else
      EXPECT_FALSE(row) << t.code;
  }
}

// Collects the texts the server sends to its listener. Status texts come through OnQPLErrorMessage
// too, as the last test shows.
class NoEvents final : public ServerEvents {
 public:
  void OnQPLErrorMessage(std::string_view text) override { texts.emplace_back(text); }
  std::vector<std::string> texts;
};

class ServerTest : public testing::Test {
 protected:
  ServerTest() : server_(state_, events_) {}
  // Opens a new log for the given mode and document kind, runs the calls and returns what they
  // wrote. The mode, the kind and the closed log stay in state_ afterwards, so a test that needs
  // other values sets them again.
  std::string LogWith(bool batch, DocumentKind kind, const std::function<void()>& calls) {
    state_.batchMode = batch;
    state_.documentKind = kind;
    state_.currentLog = std::make_unique<CLogFile>();
    state_.currentLog->SetFormat(CLogFile::kText);
    EXPECT_TRUE(state_.currentLog->Open(folder_ / "log.txt"));
    calls();
    // Closed before the file is read, so that everything written has reached it.
    state_.currentLog->Close();
    return quilmora::test::ReadText(folder_ / "log.txt");
  }
  os::TemporaryFolder folder_;
  RunState state_;
  NoEvents events_;
  // Declared after state_ and events_, from which it is constructed, so both exist before the
  // server and outlive it.
  CCat5ToSWServer server_;
};

TEST_F(ServerTest, AComponentOfASingleProductGetsItsOwnSection) {
  // For a single product the reader's line becomes the heading of a section: the word "Processing"
  // and the dots are cut off and the file name remains. A batch keeps the line as it came.
  const std::string single = LogWith(false, DocumentKind::kProduct, [&] {
    server_.OnReaderLogFileInfo(-1, "Processing wheel.CATPart...");
  });
  EXPECT_NE(single.find("\tComponent Name    :  wheel.CATPart\r\n"), std::string::npos);
  EXPECT_EQ(single.find("Processing"), std::string::npos);
  const std::string batch = LogWith(true, DocumentKind::kProduct, [&] {
    server_.OnReaderLogFileInfo(-1, "Processing wheel.CATPart...");
  });
  EXPECT_NE(batch.find("Processing wheel.CATPart...\r\n"), std::string::npos);
  const std::string error =
      LogWith(false, DocumentKind::kPart, [&] { server_.OnReaderError("bad face"); });
  EXPECT_NE(error.find("\r\nERROR: ERROR - bad face\r\n"), std::string::npos);
}

TEST_F(ServerTest, SummaryGroupsRowsByLabel) {
  // Point and Line are added up as Wireframe: 3+1 taken, 1+1 translated, 2+0 failed. The total is
  // Solid plus Wireframe, which is 6, 4 and 2; the nine surfaces are not part of it.
  const TranslationSummaryRow rows[] = {
      {"Solid", 2, 2, 0}, {"Point", 3, 1, 2}, {"Line", 1, 1, 0}, {"Surface", 9, 9, 0}};
  const std::string text = LogWith(false, DocumentKind::kPart, [&] {
    server_.OnReaderSummary(static_cast<int>(std::size(rows)), rows);
  });
  EXPECT_NE(text.find("Solid Body\t\t\t\t2\t\t2\t\t0\r\n"), std::string::npos);
  EXPECT_NE(text.find("Wireframe \t\t\t\t4\t\t2\t\t2\r\n"), std::string::npos);
  EXPECT_NE(text.find("Total\t\t\t\t\t6\t\t4\t\t2\r\n"), std::string::npos);
}

// A single translation begins its own log; a batch's was begun once for all its files.
TEST_F(ServerTest, TranslateBeginsTheLogOutsideABatchOnly) {
  for (const bool batch : {false, true}) {
    SCOPED_TRACE(batch);
    state_.batchMode = batch;
    // Cleared in each round, so a log found afterwards can have come just from this call.
    state_.currentLog.reset();
    server_.SetLogFilePath(folder_ / "log.html");
    EXPECT_EQ(server_.SetQPLTranslate(), kMissingFunction) << "no reader is loaded";
    EXPECT_EQ(state_.currentLog != nullptr, !batch);
    // The failure is kept in the shared state as well as returned, and in a single run the log has
    // been begun even though the translation could not start.
    EXPECT_EQ(state_.fileError, kMissingFunction);
  }
}

TEST_F(ServerTest, StatusTextsAndAMissingLibrary) {
  // With a position of 0 just the label is shown; from then on the text counts, here 2 of 4.
  server_.OnReaderStatus("Face", 0, 4);
  server_.OnReaderStatus("Face", 2, 4);
  EXPECT_EQ(events_.texts,
            (std::vector<std::string>{"     Face", "     Processing Face 2 of 4 Face(s)"}));

  // The folder holds no library, so loading fails. The calls after it do not crash but report that
  // the function is missing.
  EXPECT_EQ(server_.LoadCatiaDll(folder_.GetPath()), kLibraryNotLoaded);
  EXPECT_EQ(server_.ValidateInputFile(folder_ / "a.CATPart"), kMissingFunction);
  server_.StopSession();  // Nothing loaded: nothing to free.
  // The status is that of ValidateInputFile, the last call that failed; it has replaced the
  // loading error, and StopSession did not reset it.
  EXPECT_EQ(server_.GetLastStatus(), kMissingFunction);
}

}  // namespace
}  // namespace quilmora::addin_v5
