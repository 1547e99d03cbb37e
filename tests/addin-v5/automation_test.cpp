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

// The reader's steps after validation, in the order of the import dialog: the document is opened
// and translated into `work`.
void TranslateValidated(ICat5ToSWServer& server, const os::Path& input, const os::Path& work) {
  server.SetQPLInputOptions(input);
  server.SetQPLTransOptions("1111011000");
  server.SetFunctionPtrs();
  int status = 7;
  EXPECT_EQ(server.StartCAT5Session(status), host::S_OK);
  EXPECT_EQ(status, 7) << "a session that starts leaves the status alone";
  EXPECT_EQ(server.SetQPLOutputOptions(work / "Cat5ToSW.xmt_txt"), host::S_OK);
  EXPECT_EQ(server.SetQPLTranslate(status), host::S_OK);
  EXPECT_GE(status, 0);
  server.StopSession();
}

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

// A client in another module drives the server that the host made, through its interface alone:
// each call runs in the add-in's library.
TEST(ClassObjects, AClientDrivesTheServerThatTheHostMadeThroughItsInterface) {
  os::TemporaryFolder folder;
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
  test::RecordingPrompt prompt;
  host::Application sw{host::HostOptions{.prompt = &prompt}};
  host::InstallDefaultTemplates(sw, folder / "templates");
  std::string error;
  host::LoadedAddin* addin = sw.LoadAddin(
      {.classId = kAddinClassId, .title = "Quilmora", .library = os::LibraryPath("Corvantis")},
      error);
  ASSERT_TRUE(addin) << error;
  const os::Path examples = quilmora::test::SourceFolder() / "examples";
  const os::Path readerFolder = os::LibraryPath("Ambrisk").parent_path();
  const struct {
    const char* name;
    os::Path input, readerFolder;
    int loaded, validated;  // The statuses of the two steps; 0 left as it was.
    const char* output;     // Null when nothing is built.
  } cases[] = {
      {"a part", examples / "bracket.CATPart", readerFolder, 0, 1, "bracket.sldprt"},
      {"a product", examples / "fixture.CATProduct", readerFolder, 0, 2, "fixture.sldasm"},
      {"a missing file", folder / "gone.CATPart", readerFolder, 0, TVX_INPUT_NOT_FOUND, nullptr},
      {"no reader", examples / "bracket.CATPart", folder.GetPath(), kLibraryNotLoaded, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host::ServerPointer made = sw.CreateServer(kImportServerClassId, error);
    ASSERT_TRUE(made) << error;
    EXPECT_EQ(made->QueryInterface("{00000000-0000-0000-0000-000000000000}"), nullptr);
    auto* server = static_cast<ICat5ToSWServer*>(made->QueryInterface(kImportServerInterfaceId));
    ASSERT_NE(server, nullptr);
    RecordingSink sink;
    const std::uint32_t cookie = server->Advise(&sink);
    const os::Path out = folder / c.name;
    std::filesystem::create_directories(out / "work");
    int status = 0;
    server->SetLogFilePath(out / "log.html");
    EXPECT_EQ(server->LoadCatiaDll(c.readerFolder, status), c.loaded ? host::S_FALSE : host::S_OK);
    EXPECT_EQ(status, c.loaded);
    if (c.loaded) continue;
    EXPECT_EQ(server->ValidateInputFile(c.input, status), host::S_FALSE);
    EXPECT_EQ(status, c.validated);
    if (status < 0) {
      EXPECT_EQ(server->StopSession(), host::S_OK) << "nothing is left to free";
      continue;
    }
    TranslateValidated(*server, c.input, out / "work");
    const os::Path base = out / os::Path(c.output).stem();
    EXPECT_EQ(c.validated == 2 ? server->ProcessActiveXCatProduct(base, out / "log.html", sw)
                               : server->ProcessActiveXCatPart(base, out / "log.html", sw),
              host::S_OK)
        << testing::PrintToString(prompt.told);
    EXPECT_TRUE(std::filesystem::exists(out / c.output));
    EXPECT_TRUE(std::filesystem::exists(out / "log.html"));
    EXPECT_FALSE(sink.messages.empty()) << "the sink heard the reader";
    EXPECT_TRUE(server->Unadvise(cookie));
    while (sw.GetDocumentCount() > 0) sw.CloseDoc(sw.ActiveDoc()->GetPathName());
  }
  sw.UnloadAddin(*addin);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
}

// The template steps: the prompt switched off for an import and put back as it was.
TEST(ClassObjects, TheTemplatePromptIsSwitchedOffAndPutBack) {
  host::Application sw;
  Cat5ToSWServer server;
  for (const bool prompted : {true, false}) {
    SCOPED_TRACE(prompted);
    sw.SetUserPreferenceToggle(host::PreferenceToggle::AlwaysUseDefaultTemplates, !prompted);
    int value = 1;
    server.ChkSldPromptTemplate(sw, value);
    EXPECT_TRUE(sw.GetUserPreferenceToggle(host::PreferenceToggle::AlwaysUseDefaultTemplates));
    EXPECT_EQ(value, prompted ? 0 : 1);
    server.ResetSldPromptTemplate(sw, value);
    EXPECT_EQ(sw.GetUserPreferenceToggle(host::PreferenceToggle::AlwaysUseDefaultTemplates),
              !prompted);
  }
}

class Automation : public testing::Test {
 protected:
  Automation() { host::InstallDefaultTemplates(sw_, folder_ / "templates"); }

  // The reader's steps as the import dialog calls them, for one part or product.
  void Translate(Cat5ToSWServer& server, const os::Path& input, const os::Path& work,
                 int kind = 1) {
    int status = 0;
    server.SetLogFilePath(folder_ / "log.html");
    ASSERT_EQ(server.LoadCatiaDll(os::LibraryPath("Ambrisk").parent_path(), status), host::S_OK);
    server.ValidateInputFile(input, status);
    ASSERT_EQ(status, kind);
    TranslateValidated(server, input, work);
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
