// drevanta_test.cpp: host documents to CATIA V4 through Drevanta's C interface, as Corvantis calls
// it, and the files checked by the V4 layer's own reader.
#include <gtest/gtest.h>
#include <quilmora/drevanta.h>
#include <quilmora/fennick.h>

#include "host/host.h"
#include "os/library.h"
#include "shapes.h"
#include "support/files.h"

namespace quilmora::addin_v4 {
namespace {

// The host's progress, which hears each document end and stops the batch once `stopAfter` have.
class CountingProgress final : public host::Progress {
 public:
  void Start(std::string_view, int) override {}
  void Step(std::string_view, int, int) override {}
  void Status(std::string_view) override {}
  // Becomes true as soon as enough documents have ended, failed ones included: with stopAfter at
  // 1, the first DocumentDone is enough. The default of 1000 lies far above the batches here, so
  // those run to their end.
  bool Cancelled() const override { return std::ssize(done) >= stopAfter; }
  void DocumentDone(bool translated) override { done.push_back(translated); }
  void Finish() override {}

  std::vector<bool> done;
  int stopAfter = 1000;
};

// Gives each test its own folder, host and pair of libraries. Drevanta writes the files and
// Fennick judges them, both through functions looked up by name, so the writer's result is not
// checked by the writer itself.
class Drevanta : public testing::Test {
 protected:
  Drevanta()
      : drevanta_(os::LibraryPath("Drevanta")),
        fennick_(os::LibraryPath("Fennick")),
        templates_(host::InstallDefaultTemplates(app_, folder_ / "templates")) {}

  // Saves a part holding the one body and returns its path. The document is not closed here, which
  // later tests rely on: tropt finds it open in the host, and the batch test counts it. A failed
  // save is reported but does not stop the test.
  std::string MakePart(const std::string& name, PK_BODY_t body) {
    const auto document = app_.NewDocument(templates_.first);
    document->AsPart()->AddKernelBody(body);
    EXPECT_TRUE(document->SaveAs(folder_ / name, 0).saved);
    return (folder_ / name).string();
  }

  // The order of these members matters. The host is given the address of progress_, and the
  // templates are installed through app_ into folder_, so each must be built before what uses it
  // and destroyed after it.
  os::TemporaryFolder folder_;
  CountingProgress progress_;
  host::Application app_{{.progress = &progress_}};
  os::Library drevanta_, fennick_;
  std::pair<os::Path, os::Path> templates_;
};

TEST_F(Drevanta, ABatchWritesFilesThatTheV4ReaderAccepts) {
  ASSERT_TRUE(drevanta_) << drevanta_.GetError();
  ASSERT_TRUE(fennick_) << fennick_.GetError();
  const std::string block = MakePart("block.SLDPRT", examples::Cylinder(5, 10));
  const std::string pin = MakePart("pin.SLDPRT", examples::Sphere(3));
  // The missing file stands between two good ones, so that the third document shows whether a
  // failure ends the batch.
  const std::string inputs[] = {block, (folder_ / "missing.SLDPRT").string(), pin};
  // One output is named without an extension and one with it; both must end up with a single
  // ".model".
  const std::string outputs[] = {(folder_ / "out" / "block").string(),
                                 (folder_ / "out" / "missing").string(),
                                 (folder_ / "out" / "pin.model").string()};
  std::filesystem::create_directories(folder_ / "out");
  const std::string log = (folder_ / "v4.log").string();
  // The options are told apart by position alone. The eighth follows the number of inputs, 3 here
  // and 2 in the cancelled batch, and the ninth is the log's path.
  const char* options[] = {"0", "0", "1", "0", " ", "10000", "all", "3", log.c_str(), "1"};
  const char* in[] = {inputs[0].c_str(), inputs[1].c_str(), inputs[2].c_str()};
  const char* out[] = {outputs[0].c_str(), outputs[1].c_str(), outputs[2].c_str()};
  // The batch returns how many documents were translated, not a status: three go in, one is
  // missing, so 2 comes back.
  EXPECT_EQ(QUILMORA_FIND(drevanta_, BatchMenuItemSwToCatCB)(&app_, options, in, out, 3), 2);

  const auto check = QUILMORA_FIND(fennick_, V4_CheckModelFile);
  EXPECT_EQ(check((folder_ / "out" / "block.model").c_str()), 0);
  EXPECT_EQ(check((folder_ / "out" / "pin.model").c_str()), 0);
  // The whole listing is compared, so a stray file left for the missing input would fail here too.
  EXPECT_EQ(test::ListFolder(folder_ / "out"),
            (std::vector<std::string>{"block.model", "pin.model"}));
  const std::string written = test::ReadText(log);
  EXPECT_NE(written.find("Error in reading input SOLIDWORKS file"), std::string::npos) << written;
  EXPECT_NE(written.find("Files taken: 3, translated: 2"), std::string::npos);
  // What the run opened, it closed.
  EXPECT_EQ(app_.GetDocumentCount(), 2);
  // A failed document is reported as well, in the order of the inputs.
  EXPECT_EQ(progress_.done, (std::vector<bool>{true, false, true}));
}

// A signal to the host stops a batch between documents; each that ended was counted as it did.
TEST_F(Drevanta, ABatchStopsBetweenDocumentsWhenTheHostsProgressIsCancelled) {
  const std::string block = MakePart("block.SLDPRT", examples::Cylinder(5, 10));
  const std::string pin = MakePart("pin.SLDPRT", examples::Sphere(3));
  const std::string log = (folder_ / "v4.log").string();
  // The "out" folder is not created in this test, so the batch has to make it for block.model to
  // appear.
  const std::string outputs[] = {(folder_ / "out" / "block").string(),
                                 (folder_ / "out" / "pin").string()};
  const char* options[] = {"0", "0", "1", "0", " ", "10000", "all", "2", log.c_str(), "1"};
  const char* in[] = {block.c_str(), pin.c_str()};
  const char* out[] = {outputs[0].c_str(), outputs[1].c_str()};
  // Must be set before the call. Block ends and is counted, Cancelled then answers true, and pin
  // is never started, which gives a result of 1 and one file not started.
  progress_.stopAfter = 1;
  EXPECT_EQ(QUILMORA_FIND(drevanta_, BatchMenuItemSwToCatCB)(&app_, options, in, out, 2), 1);
  EXPECT_EQ(progress_.done, std::vector<bool>{true});
  EXPECT_EQ(test::ListFolder(folder_ / "out"), std::vector<std::string>{"block.model"});
  EXPECT_NE(test::ReadText(log).find("Files not started (cancelled): 1"), std::string::npos);
}

TEST_F(Drevanta, OneDocumentBecomesAnExportFileOfThePlatform) {
  ASSERT_TRUE(drevanta_) << drevanta_.GetError();
  // No input path is passed to tropt, so the part left open in the host is what gets exported.
  MakePart("block.SLDPRT", examples::Cylinder(5, 10));
  const std::string output = (folder_ / "block").string();
  const std::string log = (folder_ / "block.log").string();
  // The positions differ from those of the batch: the ninth string is the output, without its
  // extension, and the tenth is the log. The fifth comes back below as the model's title.
  const char* options[] = {"1",         "1", "0", "0", "BLOCK", "5000", "1,3", "", output.c_str(),
                           log.c_str(), "0"};
  EXPECT_EQ(QUILMORA_FIND(drevanta_, tropt)(&app_, options, 0), TVX_OK);
  EXPECT_EQ(QUILMORA_FIND(fennick_, V4_CheckExportFile)((folder_ / "block.exp").c_str()), 0);
  // There is room for one title, and the function returns the number of titles, so 1 means that
  // the file holds the expected model.
  char titles[1][WRZ_TITLE_SIZE] = {};
  EXPECT_EQ(QUILMORA_FIND(fennick_, WRZ_GetModelTitles)((folder_ / "block.exp").c_str(), titles, 1),
            1);
  EXPECT_STREQ(titles[0], "BLOCK");

  // With nothing chosen to export, the call has to fail rather than report success for an empty
  // file.
  const char* none[] = {"0", "0", "0", "0", " ", "10000", "", "", output.c_str(), log.c_str(), "0"};
  EXPECT_EQ(QUILMORA_FIND(drevanta_, tropt)(&app_, none, 0), TVX_FAILED);
}

// A failure is told by the translator's reason alone, without a code that means nothing to a user.
TEST_F(Drevanta, AFailureSaysWhyWithoutACode) {
  ASSERT_TRUE(drevanta_) << drevanta_.GetError();
  // The part serves twice: it is the open document to export, and its saved file blocks the output
  // path, because no folder can be made beneath a file.
  MakePart("block.SLDPRT", examples::Cylinder(5, 10));
  // Its folder is a file.
  const std::string output = (folder_ / "block.SLDPRT" / "block").string();
  const std::string log = (folder_ / "block.log").string();
  const char* options[] = {"1",         "1", "0", "0", "BLOCK", "5000", "1,3", "", output.c_str(),
                           log.c_str(), "0"};
  EXPECT_NE(QUILMORA_FIND(drevanta_, tropt)(&app_, options, 0), TVX_OK);
  const std::string text = test::ReadText(log);
  EXPECT_EQ(text.find("Translation Failed"), std::string::npos) << text;
  // A negative code in brackets would begin with these two characters, whatever its number.
  EXPECT_EQ(text.find("(-"), std::string::npos) << text;
  EXPECT_NE(text.find("could not be written"), std::string::npos) << text;
}

// The import reads a V4 file's kind, titles, layers and types; a session, whose models only the
// outside reader resolves, is refused with a word, and files that are not V4 with a code.
TEST_F(Drevanta, TheV4ImportReadsTheFilesAndRefusesSessions) {
  ASSERT_TRUE(drevanta_) << drevanta_.GetError();
  MakePart("block.SLDPRT", examples::Cylinder(5, 10));
  const std::string output = (folder_ / "block").string();
  const std::string log = (folder_ / "block.log").string();
  const char* options[] = {"1",         "1", "1", "0", "BLOCK", "10000", "all", "", output.c_str(),
                           log.c_str(), "0"};
  // Asserted, not expected, because all the reading below depends on this file.
  ASSERT_EQ(QUILMORA_FIND(drevanta_, tropt)(&app_, options, 0), TVX_OK);
  const std::string file = (folder_ / "block.exp").string();
  EXPECT_EQ(QUILMORA_FIND(drevanta_, LoadCatiaFile)(file.c_str(), &app_, 1), 0);
  EXPECT_TRUE(app_.Log().empty()) << app_.Log().back();
  int kind = 0, count = 0;
  EXPECT_EQ(QUILMORA_FIND(drevanta_, ckfile)(file.c_str(), &kind, &count), 1);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(count, 1);
  char titles[2][DREVANTA_TITLE_SIZE] = {};
  // The count works both ways: it goes in as the room in titles, 2, and comes back as the number
  // found, 1.
  count = 2;
  EXPECT_EQ(QUILMORA_FIND(drevanta_, gtmotitle)(file.c_str(), &count, titles), 0);
  EXPECT_EQ(count, 1);
  EXPECT_STREQ(titles[0], "BLOCK");
  int layers[DREVANTA_LAYER_COUNT] = {}, types[DREVANTA_ELEMENT_TYPE_COUNT] = {}, possible = 0;
  EXPECT_EQ(QUILMORA_FIND(drevanta_, gtlyif)(file.c_str(), 1, layers, types, &possible), 0);
  EXPECT_EQ(possible, -1);
  EXPECT_EQ(layers[0], 1);
  EXPECT_EQ(types[17], 1) << "the solid";
  // Models are numbered from 1, so 2 is past the end of a file with one model and gives a negative
  // code.
  EXPECT_LT(QUILMORA_FIND(drevanta_, gtlyif)(file.c_str(), 2, layers, types, &possible), 0);

  test::WriteText(folder_ / "note.model", "not a model");
  EXPECT_LT(QUILMORA_FIND(drevanta_, ckfile)((folder_ / "note.model").c_str(), &kind, &count), 0);
  // The kind still held 2 from the export file, so this shows that a file that is not V4 resets
  // it.
  EXPECT_EQ(kind, 0);

  EXPECT_EQ(QUILMORA_FIND(drevanta_, LoadCatiaFile)("/models/a.session", &app_, 1),
            DREVANTA_UNAVAILABLE);
  ASSERT_FALSE(app_.Log().empty());
  EXPECT_NE(app_.Log().back().find("/models/a.session cannot be imported"), std::string::npos);
  // A value that no earlier call left here shows that refusing a session leaves the kind
  // untouched, unlike the text file above, which sets it to 0.
  kind = 7;
  EXPECT_EQ(QUILMORA_FIND(drevanta_, ckfile)("/models/a.session", &kind, &count),
            DREVANTA_UNAVAILABLE);
  EXPECT_EQ(kind, 7);

  // Not even a host that cannot show the message gets an exception back through the C edge.
  struct BrokenPrompt final : host::Prompt {
    host::MessageAnswer Ask(std::string_view, std::string_view, host::MessageIcon,
                            host::MessageButtons) override {
      throw std::runtime_error("the terminal is gone");
    }
  } broken;
  // The host keeps the prompt's address, so the prompt is declared first and outlives it.
  host::Application silent({.prompt = &broken});
  int answer = 0;
  // The assignment sits inside the macro so that the code returned can be checked as well: it must
  // be the same refusal that a host with a working prompt gets.
  EXPECT_NO_THROW(answer =
                      QUILMORA_FIND(drevanta_, LoadCatiaFile)("/models/a.session", &silent, 1));
  EXPECT_EQ(answer, DREVANTA_UNAVAILABLE);
}

}  // namespace
}  // namespace quilmora::addin_v4
