// The import server as an automation client drives it, and the class objects of the library.
#include "addin-v5/import/automation.h"

#include <gtest/gtest.h>

#include "addin-v5/export/export_server.h"
#include "addin-v5/shell/corvantis_app.h"
#include "addin-v5/shell/sorvel_app.h"
#include "addin-v5/shell/trace_log.h"
#include "host/host.h"
#include "os/files.h"
#include "os/library.h"
#include "recording.h"
#include "support/corpus.h"
#include "support/files.h"

namespace quilmora::addin_v5 {
namespace {

class RecordingSink final : public ServerEvents {
 public:
  void OnQPLErrorMessage(std::string_view text) override { messages.emplace_back(text); }
  void OnStatusText(std::string_view text, int current, int total) override {
    statuses.push_back({std::string(text), current, total});
  }
  struct Status {
    std::string text;
    int current, total;
  };
  std::vector<std::string> messages;
  std::vector<Status> statuses;
};

// Each class has one factory, which makes objects of its own kind only; the library may go once
// none of them lives.
TEST(ClassObjects, EachClassHasOneFactoryAndTheLibraryStaysWhileItsObjectsLive) {
  const os::Library library(os::LibraryPath("Corvantis"));
  ASSERT_TRUE(library);
  auto* get = library.Find<AddinGetClassObjectFunction>(host::kGetClassObjectFunction);
  auto* canUnload = library.Find<AddinCanUnloadFunction>(host::kCanUnloadFunction);
  ASSERT_TRUE(get && canUnload);
  enum Kind { kAddin, kServer, kNone };
  const struct {
    const char* classId;
    Kind kind;
  } cases[] = {{kAddinClassId, kAddin},
               {kImportServerClassId, kServer},
               {exporting::kExportServerClassId, kServer},
               {"{00000000-0000-0000-0000-000000000000}", kNone},
               {"", kNone},
               {nullptr, kNone}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.classId ? c.classId : "null");
    ASSERT_EQ(canUnload(), 0);
    auto* factory = static_cast<host::ClassFactory*>(get(c.classId));
    EXPECT_EQ(factory != nullptr, c.kind != kNone);
    if (!factory) continue;
    EXPECT_EQ(get(c.classId), factory) << "the same factory on every call";
    host::SwAddin* addin = factory->CreateAddin();
    host::ServerPointer server(factory->CreateServer());
    EXPECT_EQ(addin != nullptr, c.kind == kAddin);
    EXPECT_EQ(server != nullptr, c.kind == kServer);
    EXPECT_EQ(canUnload(), 1) << "an object is alive";
    if (addin) addin->Release();
  }
  EXPECT_EQ(canUnload(), 0);
}

// An automation client has the host make a server: the host asks the libraries it loaded.
TEST(ClassObjects, TheHostMakesTheServersThroughTheAddinsLibrary) {
  os::TemporaryFolder folder;
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  host::Application sw;
  std::string error;
  EXPECT_FALSE(sw.CreateServer(kImportServerClassId, error)) << "no add-in loaded yet";
  EXPECT_NE(error.find("no loaded add-in"), std::string::npos) << error;
  host::LoadedAddin* addin = sw.LoadAddin(
      {.classId = kAddinClassId, .title = "Quilmora", .library = os::LibraryPath("Corvantis")},
      error);
  ASSERT_TRUE(addin) << error;
  const struct {
    const char* classId;
    bool made;
  } cases[] = {{kImportServerClassId, true},
               {exporting::kExportServerClassId, true},
               {kAddinClassId, false},
               {"{00000000-0000-0000-0000-000000000000}", false}};
  std::vector<host::ServerPointer> servers;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.classId);
    error.clear();
    host::ServerPointer server = sw.CreateServer(c.classId, error);
    EXPECT_EQ(server != nullptr, c.made);
    EXPECT_EQ(error.empty(), c.made) << error;
    if (server) servers.push_back(std::move(server));
  }
  // The servers outlive the add-in: its library stays until they are gone.
  sw.UnloadAddin(*addin);
  servers.clear();
  unsetenv("XDG_CONFIG_HOME");
}

class Automation : public testing::Test {
 protected:
  Automation() { host::InstallDefaultTemplates(sw_, folder_ / "templates"); }

  // The reader's steps as the import dialog calls them, for one part or product.
  void Translate(Cat5ToSWServer& server, const os::Path& input, const os::Path& work,
                 int kind = 1) {
    CCat5ToSWServer& reader = server.Reader();
    reader.SetLogFilePath(folder_ / "log.html");
    ASSERT_EQ(reader.LoadCatiaDll(os::LibraryPath("Ambrisk").parent_path()), 0);
    ASSERT_EQ(reader.ValidateInputFile(input), kind);
    reader.SetQPLInputOptions(input);
    reader.SetQPLTransOptions(OptionCharacters("1111011"));
    reader.SetFunctionPtrs();
    ASSERT_EQ(reader.StartCAT5Session(), 0);
    ASSERT_TRUE(reader.SetQPLOutputOptions(work / "Cat5ToSW.xmt_txt"));
    EXPECT_GE(reader.SetQPLTranslate(), 0);
    reader.StopSession();
  }

  os::TemporaryFolder folder_;
  test::RecordingPrompt prompt_;
  host::Application sw_{host::HostOptions{.prompt = &prompt_}};
};

// A part and a product are built in both flows, which differ only in where the reader's status
// goes.
TEST_F(Automation, APartAndAProductAreBuiltAndTheStatusGoesByTheFlow) {
  const struct {
    const char* input;
    bool product;
    const char* output;
  } cases[] = {{"bracket.CATPart", false, "bracket.sldprt"},
               {"fixture.CATProduct", true, "fixture.sldasm"}};
  for (const auto& c : cases) {
    for (const bool flow : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.input << (flow ? " automation" : " dialog"));
      const os::Path input = quilmora::test::SourceFolder() / "examples" / c.input;
      const os::Path out = folder_ / (flow ? "flow" : "dialog") / c.input;
      const os::Path base = out / os::Path(c.output).stem();
      std::filesystem::create_directories(out / "work");
      Cat5ToSWServer server;
      RecordingSink sink;
      const std::uint32_t cookie = server.Events().Advise(&sink);
      EXPECT_EQ(server.SetActiveXFlow(flow), host::S_OK);
      Translate(server, input, out / "work", c.product ? 2 : 1);
      EXPECT_EQ(c.product ? server.ProcessActiveXCatProduct(base, folder_ / "log.html", sw_)
                          : server.ProcessActiveXCatPart(base, folder_ / "log.html", sw_),
                host::S_OK)
          << testing::PrintToString(prompt_.told);
      EXPECT_TRUE(std::filesystem::exists(out / c.output));
      EXPECT_TRUE(server.State().nodes.empty()) << "the reader's lists are for one file";
      EXPECT_EQ(server.CheckTessalyActiveXTranslationError(0, out / c.output), host::S_OK);
      if (flow) {
        ASSERT_FALSE(sink.statuses.empty());
        for (const auto& status : sink.statuses) EXPECT_FALSE(status.text.starts_with("     "));
      } else {
        EXPECT_TRUE(sink.statuses.empty());
        EXPECT_FALSE(sink.messages.empty());
      }
      server.Events().Unadvise(cookie);
      while (sw_.GetDocumentCount() > 0) sw_.CloseDoc(sw_.ActiveDoc()->GetPathName());
    }
  }
}

TEST_F(Automation, AReaderErrorIsToldAndClosesTheLogUnlessTheTranslationGoesOn) {
  const struct {
    int code;
    bool toldAndLogged, logOpen;
  } cases[] = {{-3001, true, false}, {-5003, true, true}, {0, false, true}, {2, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Cat5ToSWServer server(&prompt_);
    server.Reader().SetLogFilePath(folder_ / "error.html");
    server.Reader().Customize_ZQMLogHeader();
    ASSERT_TRUE(server.State().currentLog);
    const std::size_t told = prompt_.told.size();
    EXPECT_EQ(server.CheckTessalyActiveXTranslationError(c.code, folder_ / "x.sldprt"), host::S_OK);
    EXPECT_EQ(prompt_.told.size() > told, c.toldAndLogged);
    EXPECT_EQ(server.State().currentLog != nullptr, c.logOpen);
  }
}

// The picture counts only when the reader wrote it now: an older file of that name goes first.
TEST_F(Automation, ThePreviewIsWrittenOnlyByTheReaderFromADocumentWithOne) {
  const os::Path corpusPart =
      quilmora::test::CorpusFolder() / "ManishSingla-321+CAD-Drawings" / "CUP.CATPart";
  const struct {
    const char* name;
    bool load;
    os::Path document;
    bool written;
  } cases[] = {
      {"no reader", false, quilmora::test::SourceFolder() / "examples" / "bracket.CATPart", false},
      {"no document", true, folder_ / "missing.CATPart", false},
      {"a real part", true, corpusPart, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.written && !std::filesystem::exists(c.document)) continue;
    Cat5ToSWServer server;
    if (c.load) {
      ASSERT_EQ(server.Reader().LoadCatiaDll(os::LibraryPath("Ambrisk").parent_path()), 0);
    }
    const os::Path preview = folder_ / "preview.jpeg";
    quilmora::test::WriteText(preview, "an older picture");
    int status = 7;
    EXPECT_EQ(server.GetPreviewFile(c.document, folder_ / "preview.bmp", status),
              c.written ? host::S_OK : host::S_FALSE);
    EXPECT_EQ(status, c.written ? 0 : -1);
    EXPECT_EQ(std::filesystem::exists(preview), c.written);
    if (c.written) {
      EXPECT_TRUE(quilmora::test::ReadText(preview).starts_with("\xFF\xD8"));
    }
  }
}

// While logging is on, the reader's own events reach the trace.
TEST_F(Automation, TheReadersEventsReachTheTraceOnlyWhileLoggingIsOn) {
  setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
  const os::Path input = quilmora::test::SourceFolder() / "examples" / "bracket.CATPart";
  const auto size = [] {
    std::error_code ignored;
    const std::uintmax_t bytes = std::filesystem::file_size(Trace().File(), ignored);
    return ignored ? std::uintmax_t{0} : bytes;
  };
  std::vector<std::uintmax_t> grown;
  for (const bool trace : {false, true}) {
    const std::uintmax_t before = size();
    Cat5ToSWServer server;
    server.State().traceEnabled = trace;
    std::filesystem::create_directories(folder_ / "work");
    Translate(server, input, folder_ / "work");
    grown.push_back(size() - before);
  }
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(grown[0], 0u);
  EXPECT_GT(grown[1], 0u);
}

}  // namespace
}  // namespace quilmora::addin_v5
