// module_test.cpp: creating and closing documents, and what a failure leaves on the disk.
#include <filesystem>
#include <functional>

#include "model-v5/documents/probe.h"
#include "session_test.h"
#include "support/files.h"
#include "writer-v5/document/preview.h"
#include "writer-v5/product/product.h"

namespace quilmora::writer {
namespace {

using Names = std::vector<std::string>;

// Three files with known text are laid down first. After each refusal has been provoked, the
// folder listing and the texts show that nothing was added, replaced or emptied.
TEST_F(WriterSession, RefusedCreationTouchesNothing) {
  for (const char* name : {"old.model", "old.CATProduct", "old.CATPart"})
    test::WriteText(PathOf(name), "precious");
  EXPECT_EQ(Module::CreateV5File(PathOf("old.model")), status::kUnknownExtension);
  // The second argument asks to keep the identity of the file already there. That file holds plain
  // text, so there is no document to take it from.
  EXPECT_EQ(Module::CreateV5File(PathOf("old.CATPart"), true), status::kBadTemplateDocument);
  // The missing folder is reported at creation, long before anything would be written at the
  // close.
  EXPECT_EQ(Module::CreateV5File(PathOf("none/new.CATPart")), status::kPathNotWritable);
  EXPECT_EQ(Module::CreateV5File(PathOf("pièce.CATPart")), status::kBadPath);
  // Settings waiting for a part make the creations of the other two kinds fail below, while the
  // part itself can still be made.
  ASSERT_EQ(Module::InitializeCATPart({}, 9), status::kOk);
  EXPECT_EQ(Module::CreateV5File(PathOf("new.cgr")), status::kCgrRefused);
  EXPECT_EQ(Module::CreateV5File(PathOf("old.CATProduct")), status::kProductRefused);
  // Nor does one that succeeds, until it is closed.
  EXPECT_GT(Module::CreateV5File(PathOf("old.CATPart")), 0);
  // This refusal comes while old.CATPart is open as a document, and must not disturb it.
  EXPECT_EQ(Module::CreateV5File(PathOf("none/new.CATPart")), status::kPathNotWritable);

  // The listing is taken before any close, so "precious" in old.CATPart also shows that an open
  // document has not yet replaced its file.
  const Names files = test::ListFolder(folder_.GetPath());
  EXPECT_EQ(files, (Names{"old.CATPart", "old.CATProduct", "old.model"}));
  for (const std::string& name : files) EXPECT_EQ(test::ReadText(PathOf(name)), "precious");
}

TEST_F(WriterSession, RefusedSettingsBlockTheirKindUntilAClose) {
  const std::string part = PathOf("a.CATPart"), product = PathOf("a.CATProduct");
  // Releases run from 0 to 16, so 17 and -1 are the nearest values outside on either side.
  EXPECT_EQ(Module::InitializeCATPart({}, 17), status::kBadRelease);
  EXPECT_EQ(Module::InitializeCATPart({}, -1), status::kBadRelease);
  // The release is bad here too, but the part settings refused just before still stand in the way,
  // and that conflict is what gets reported.
  EXPECT_EQ(Module::InitializeCATProduct(-1), status::kProductConflict);
  // Release 3 is in range, but a hybrid body needs release 4, so the defaults are blamed and not
  // the release.
  EXPECT_EQ(Module::InitializeCATPart({.bodyKind = BodyKind::kHybridBody}, 3),
            status::kBadPartDefaults);
  // After refused settings the part is not quietly made with default ones; the caller has to close
  // first.
  EXPECT_EQ(Module::CreateV5File(part), status::kPartRefused);
  EXPECT_EQ(Module::CloseV5File(kAllDocuments), status::kOk);

  // These settings are accepted, yet the conflicting part settings after them spoil the product as
  // well. The close then clears both.
  ASSERT_EQ(Module::InitializeCATProduct(5), status::kOk);
  EXPECT_EQ(Module::InitializeCATPart({}, 5), status::kPartConflict);
  EXPECT_EQ(Module::CreateV5File(product), status::kProductRefused);
  EXPECT_EQ(Module::CloseV5File(kAllDocuments), status::kOk);

  EXPECT_GT(Module::CreateV5File(part), 0);
  EXPECT_GT(Module::CreateV5File(product), 0);
  // The product was made last and is the current document, so a call meant for parts fails
  // although a part is open too.
  EXPECT_EQ(Module::CreateFilter(std::vector{2}, "f", kShown), status::kNotAPart);
  // An unknown id closes nothing: both documents are still there for the next close to write.
  EXPECT_EQ(Module::CloseV5File(9999), status::kCloseFailed);
  EXPECT_EQ(Module::CloseV5File(kAllDocuments), status::kOk);
  for (const std::string& path : {part, product}) {
    v5::C5File file;
    ASSERT_EQ(file.Open(path), 0);
    // Without settings a document gets release 0, which a file states as 10.
    EXPECT_EQ(v5::C5ReadSummary(file).release, 10);
  }
}

// Each case starts from a close, and gives the answers of its calls in turn.
TEST_F(WriterSession, StartingCallsAnswerWithTheirCodes) {
  MaterialRecord ply, foam;
  ply.analysis.emplace(AnalysisKind::kOrthotropic2D);
  foam.analysis.emplace(AnalysisKind::kHoneyComb);
  const std::string part = PathOf("a.CATPart"), product = PathOf("a.CATProduct"),
                    cgr = PathOf("a.cgr");
  // Ids differ from case to case, so any positive id becomes 1 and the answers can be compared as
  // whole vectors. A refusal passes through with its own code.
  const auto create = [](const std::string& path) {
    const int id = Module::CreateV5File(path);
    return id > 0 ? 1 : id;  // 1 for a document made.
  };
  // The calls stand in braced lists, which C++ evaluates from left to right. Each case depends on
  // that order, so they must not be moved into ordinary function arguments.
  const struct {
    const char* what;
    std::function<std::vector<int>()> calls;
    std::vector<int> answers;
  } cases[] = {
      {"a second .cgr",
       [&] {
         return std::vector{Module::InitializeCGR(4, true), Module::InitializeCGR(4, true),
                            create(cgr)};
       },
       {0, status::kCgrAlreadyPending, status::kCgrRefused}},
      {"a .cgr after a part",
       [&] {
         // The refused .cgr settings undo the accepted part settings too: neither a part nor a
         // product can be made until the next close.
         return std::vector{Module::InitializeCATPart({}, 4), Module::InitializeCGR(4, true),
                            create(part), create(product)};
       },
       {0, status::kCgrConflict, status::kPartRefused, status::kProductRefused}},
      {"a part after a .cgr",
       [&] {
         return std::vector{Module::InitializeCGR(4, true), Module::InitializeCATPart({}, 4),
                            create(cgr)};
       },
       {0, status::kPartConflict, status::kCgrRefused}},
      {"a product after a .cgr",
       [&] {
         return std::vector{Module::InitializeCGR(4, true), Module::InitializeCATProduct(4),
                            create(cgr)};
       },
       {0, status::kProductConflict, status::kCgrRefused}},
      {"a .cgr without settings", [&] { return std::vector{create(cgr)}; }, {1}},
      {"parameters of a .cgr",
       [&] {
         return std::vector{create(cgr), Module::SetParameterDetails({})};
       },
       {1, status::kNoParameters}},
      {"parameters of a product, given twice",
       [&] {
         // Even an empty list counts as given, so the second call is refused.
         return std::vector{create(product), Module::SetParameterDetails({}),
                            Module::SetParameterDetails({})};
       },
       {1, status::kOk, status::kBadParameters}},
      {"parameters outside a document",
       [&] { return std::vector{Module::SetParameterDetails({})}; },
       {status::kNotAPart}},
      {"a component beneath another",
       [&] {
         // The part is made and closed before the product starts, so that its file is on the disk
         // when it is added as a component. Component 1 comes from a file and takes no children; 2
         // was never made, because the call before it failed; -1 is no component at all.
         const int made = create(part);
         return std::vector{made,
                            Module::CloseV5File(kCurrentDocument),
                            create(product),
                            Module::AddExistingComponent(part),
                            Module::AddExistingComponent(part, {}, 1),
                            Module::AddExistingComponent(part, {}, 2),
                            Module::AddExistingComponent(part, {}, -1)};
       },
       {1, 1, 1, 1, status::kBadParentComponent, status::kBadParentComponent,
        status::kBadParentComponent}},
      {"the next document's flag twice",
       [&] {
         return std::vector{Module::SetNextDocumentFlag(), Module::SetNextDocumentFlag()};
       },
       {0, status::kRefused}},
  };
  // Closing comes first because it writes the files and clears the pending settings; removing them
  // afterwards gives the next case an empty start. Removing a file that a case never made is no
  // error.
  const auto closeAll = [&] {
    EXPECT_EQ(Module::CloseV5File(kAllDocuments), status::kOk);
    for (const std::string& path : {part, product, cgr}) std::filesystem::remove(path);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.calls(), c.answers);
    closeAll();
  }

  // A release that does not know the material's kind of analysis refuses the material, not the
  // part.
  const struct {
    // The number is the offset from V5R10, so 3 means V5R13. The material is held by reference,
    // and ply and foam outlive the table.
    const char* what;
    const MaterialRecord& material;
    int release;
    int answer;
  } materials[] = {
      {"a ply at V5R10", ply, 0, status::kBadMaterialAnalysis},
      {"a ply at V5R11", ply, 1, status::kOk},
      {"a honeycomb at V5R13", foam, 3, status::kBadMaterialAnalysis},
      {"a ply at V5R23", ply, 13, status::kNotSupported},
  };
  for (const auto& m : materials) {
    SCOPED_TRACE(m.what);
    EXPECT_EQ(Module::InitializeCATPart({.material = m.material}, m.release), m.answer);
    // The part must be made whatever the answer was, unlike after refused defaults, which block
    // it.
    EXPECT_GT(Module::CreateV5File(part), 0);
    closeAll();
  }
}

// The flag outlives a part and is taken by the next product alone.
TEST_F(WriterSession, TheNextDocumentFlagIsTakenByTheNextProduct) {
  ASSERT_EQ(Module::SetNextDocumentFlag(), status::kOk);
  // A part made and closed between them leaves the flag to the product.
  EXPECT_GT(Module::CreateV5File(PathOf("a.CATPart")), 0);
  EXPECT_EQ(Module::CloseV5File(kCurrentDocument), 1);
  // The cast gives null when the current document is not a product, hence the assertion after each
  // call. The session owns the document, so the pointer is good while it stays open.
  const auto productMade = [this](const char* name) {
    EXPECT_GT(Module::CreateV5File(PathOf(name)), 0);
    return dynamic_cast<CCatV5Product*>(CurrentDocument());
  };
  const CCatV5Product* first = productMade("a.CATProduct");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->RecordsSceneOverrides());
  // The first product is still open here. The flag was therefore used up when that product was
  // made, not when it closes.
  const CCatV5Product* second = productMade("b.CATProduct");
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->RecordsSceneOverrides());

  // No layout of the component data is known.
  test::WriteText(PathOf("c.model"), "a V4 model");
  const int component = Module::AddExistingComponent(PathOf("c.model"));
  ASSERT_GT(component, 0);
  EXPECT_EQ(Module::SetComponentData(component, AsBytes("data")), status::kNoSubComponents);
  // Empty data gets a different code from data with content, though the component is the same.
  EXPECT_EQ(Module::SetComponentData(component, {}), status::kNotAProduct);
  // One past the last component is an id that was never given out.
  EXPECT_EQ(Module::SetComponentData(component + 1, AsBytes("data")), status::kRefused);
}

TEST_F(WriterSession, FullDiskFailsAndKeepsTheOldFile) {
  for (const char* name : {"a.CATPart", "a.CATProduct"}) {
    SCOPED_TRACE(name);
    test::WriteText(PathOf(name), "precious");
    // Both ways of closing have to fail alike. The second turn also shows that the path can be
    // used again after a failed close.
    for (const int id : {kCurrentDocument, kAllDocuments}) {
      ASSERT_GT(Module::CreateV5File(PathOf(name)), 0);
      // The full disk begins after the creation and ends with the turn, so only the close meets
      // it.
      const test::FullDisk fullDisk(4000);
      EXPECT_EQ(Module::CloseV5File(id), status::kSaveTablesFailed);
    }
    EXPECT_EQ(test::ReadText(PathOf(name)), "precious");
  }
  // No partly written file may stay beside the old ones, and a document whose save failed no
  // longer counts as open.
  EXPECT_EQ(test::ListFolder(folder_.GetPath()), (Names{"a.CATPart", "a.CATProduct"}));
  EXPECT_TRUE(OpenDocumentIds().empty());
}

TEST_F(WriterSession, RewrittenDocumentCanKeepItsIdentity) {
  // Writes the part, closes it and reads its identity data back from the disk, since nothing is in
  // the file before the close.
  const auto write = [this](bool keepIdentity) {
    EXPECT_GT(Module::CreateV5File(PathOf("a.CATPart"), keepIdentity), 0);
    Close();
    v5::C5File file;
    EXPECT_EQ(file.Open(PathOf("a.CATPart")), 0);
    return v5::C5ReadDocumentData(file);
  };
  const auto first = write(false);
  // Without this check two failed reads would compare equal and the test would pass on nothing.
  ASSERT_TRUE(first);
  // The order matters: keeping an identity needs the file left by the write before. The last write
  // does not ask for it and must get a new one.
  EXPECT_EQ(write(true), first);
  EXPECT_NE(write(false), first);
}

TEST_F(WriterSession, DocumentCallsAreJournalled) {
  // Starts as a refusal, so a call that forgets to set it is noticed.
  int journal = status::kRefused;
  ASSERT_GT(Module::CreateV5FileWithJournal(PathOf("a.CATPart"), std::nullopt, journal), 0);
  ASSERT_EQ(journal, status::kOk);
  EXPECT_EQ(Module::EnableXmlJournal(std::nullopt), status::kJournalAlreadyOpen);
  // The call is refused because of 1000, but the journal still records both numbers as they were
  // given.
  EXPECT_EQ(Module::SetLayers(std::vector{5, 1000}), status::kBadLayer);
  // Of the two layers just 5 gets into the filter, and the journal lists what was kept. The name
  // holds a "<" to show that text is escaped.
  EXPECT_EQ(Module::CreateFilter(std::vector{5, 6}, "a<b", kHidden), status::kFilterIncomplete);
  EXPECT_EQ(Module::SetComponentLineType(1, 2), status::kNotAProduct);
  const Bytes image = EncodeJpeg(RenderShaded({}));
  EXPECT_EQ(Module::SetPreview(image), status::kOk);
  Close();

  // Read after the close, since the closing tags at the end are among the texts looked for. The
  // refused line type must show its error number in its entry.
  const std::string text = test::ReadText(PathOf("a.xml"));
  for (const char* expected :
       {"<Layer_numbers>5,1000</Layer_numbers>",
        "<FilterName>a&lt;b</FilterName>\n<LayerCount>1</LayerCount>\n<Layers>5</Layers>",
        "\"SetComponentLineType\">\n<EID>-6204</EID>", "</Entity4></a.CATPart>"})
    EXPECT_NE(text.find(expected), text.npos) << expected << " is not in " << text;
  EXPECT_EQ(test::ReadText(PathOf("a.PREVIEW")), AsText(image));
}

TEST(WriterTexts, OnlyTheBasicPlaneIsAccepted) {
  std::string utf8;
  // One byte for the "a" and two for the "é" make the 3 that is returned.
  EXPECT_EQ(CCatV5Module::ConvertPath(u"a\u00E9", utf8), 3);
  EXPECT_EQ(CCatV5Module::ValidateUtf8(utf8), status::kOk);
  // This character needs two UTF-16 units, which puts it beyond the basic plane.
  EXPECT_EQ(CCatV5Module::ConvertPath(u"\U0001F600", utf8), status::kBadWideText);
  // In turn: an overlong form of "/", an encoded surrogate, and a well-formed four-byte character
  // that is refused just because it lies beyond the basic plane.
  for (const char* text : {"\xC0\xAF", "\xED\xA0\x80", "\xF0\x9F\x98\x80"})
    EXPECT_EQ(CCatV5Module::ValidateUtf8(text), status::kBadUtf8);
}

}  // namespace
}  // namespace quilmora::writer
