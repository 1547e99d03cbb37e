// existing_documents_test.cpp: the registry of the documents that products refer to.
#include "writer-v5/api/existing_documents.h"

#include "../session_test.h"
#include "common/text.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/product/product.h"
#include "support/files.h"
#include "writer-v5/product/referenced_document.h"

namespace quilmora::writer {
namespace {

class ExistingDocumentsTest : public WriterSession {
 protected:
  void SetUp() override {
    part_ = CreatePart("pin.CATPart", 9);
    Close();
    product_ = CreateProduct("pair.CATProduct", 9);
    EXPECT_EQ(Module::AddExistingComponent(part_), 1);
    EXPECT_EQ(Module::AddExistingComponent(part_), 2);
    Close();
    v5::C5SetLibraryState(v5::library_state::kClear);
  }

  std::string part_, product_;
  ExistingDocuments documents_;
};

TEST_F(ExistingDocumentsTest, GivesEachPathOneDocumentAndIdUntilItIsReleased) {
  std::shared_ptr<ExistingDocument> part = documents_.OpenPart(part_);
  ASSERT_NE(part, nullptr);
  ASSERT_NE(part->GetPart(), nullptr);
  EXPECT_EQ(part->GetProduct(), nullptr);
  EXPECT_EQ(documents_.FindDocumentId(part.get()), 1);
  EXPECT_EQ(documents_.GetCurrentDocument(), 1);

  std::shared_ptr<ExistingDocument> product = documents_.OpenProduct(product_);
  ASSERT_NE(product, nullptr);
  ASSERT_NE(product->GetProduct()->GetRoot(), nullptr);
  EXPECT_EQ(product->GetProduct()->GetRoot()->children.size(), 2u);
  EXPECT_EQ(documents_.FindDocumentId(product.get()), 2);
  EXPECT_EQ(documents_.GetCurrentDocument(), 2);

  // Another letter case names the same document, which becomes current again.
  std::shared_ptr<ExistingDocument> again = documents_.OpenPart(ToUpper(part_));
  EXPECT_EQ(again, part);
  EXPECT_EQ(documents_.GetCurrentDocument(), 1);
  // A path open as a part is a new document when a product is asked for.
  std::shared_ptr<ExistingDocument> structure = documents_.OpenProduct(part_);
  ASSERT_NE(structure, nullptr);
  EXPECT_NE(structure, part);
  EXPECT_EQ(documents_.FindDocumentId(structure.get()), 3);

  // Releasing one while another is current leaves that other current.
  ASSERT_TRUE(documents_.SetCurrentDocument(2));
  documents_.Release(part);
  EXPECT_EQ(part, nullptr);
  EXPECT_EQ(documents_.GetCurrentDocument(), 2);
  EXPECT_EQ(documents_.FindDocumentId(again.get()), 0);
  // A second holder's document is no longer registered: releasing it changes no id.
  documents_.Release(again);
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(documents_.GetCurrentDocument(), 2);
  // The path is read anew, under a new id.
  std::shared_ptr<ExistingDocument> reopened = documents_.OpenPart(part_);
  EXPECT_EQ(documents_.FindDocumentId(reopened.get()), 4);

  EXPECT_FALSE(documents_.SetCurrentDocument(0));
  EXPECT_EQ(documents_.GetCurrentDocument(), 0);
  EXPECT_TRUE(documents_.SetCurrentDocument(-3));
  EXPECT_EQ(documents_.FindDocumentId(nullptr), 0);
  documents_.SelectDocument(nullptr);
  EXPECT_EQ(documents_.GetCurrentDocument(), 0);
}

TEST_F(ExistingDocumentsTest, RefusesWhatItCannotOpenAndRegistersNothing) {
  const std::string missing = PathOf("none.CATProduct");
  EXPECT_EQ(documents_.OpenPart(missing), nullptr);
  EXPECT_EQ(documents_.OpenPart(product_), nullptr);  // A product is no part.
  v5::C5SetLibraryState(v5::library_state::kClear);
  EXPECT_EQ(documents_.OpenProduct(missing), nullptr);
  EXPECT_EQ(v5::C5GetLibraryState(), existing_state::kProductInaccessible);
  EXPECT_EQ(documents_.GetCurrentDocument(), 0);
  // No id was given to any of them.
  v5::C5SetLibraryState(v5::library_state::kClear);
  EXPECT_EQ(documents_.FindDocumentId(documents_.OpenPart(part_).get()), 1);
}

TEST_F(ExistingDocumentsTest, ProbesAnExistingFileForItsType) {
  // Beside the folder of documents, whose files must all be sound.
  const os::TemporaryFolder other;
  const std::string text = other / "notes.CATPart";
  test::WriteText(text, "not a document");
  struct Case {
    const char* path;
    int type;
  } cases[] = {{nullptr, -2},
               {part_.c_str(), static_cast<int>(v5::DocumentType::kPart)},
               {product_.c_str(), static_cast<int>(v5::DocumentType::kProduct)},
               {text.c_str(), static_cast<int>(v5::DocumentType::kUnreadable)},
               {"/no/such/file.CATPart", static_cast<int>(v5::DocumentType::kMissing)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path ? c.path : "no path");
    ExistingFileProbe probe;
    EXPECT_EQ(OpenExistingDocument(c.path, probe), c.type);
    if (c.type >= 0) {
      EXPECT_EQ(probe.release, 19);
    }
  }
  // Files that are no V5 documents are answers, not failures.
  EXPECT_EQ(v5::C5GetLibraryState(), v5::library_state::kClear);
}

TEST(ReadOptions, KeepTheirDefaultsAndOnlyTheirSettableWords) {
  ReadOptions options;
  const int defaults[ReadOptions::kWords] = {0, 0, 0, 0, 0, 0, 1, 0, 1, 0, -1, 0};
  for (std::size_t word = 0; word < ReadOptions::kWords; ++word)
    EXPECT_EQ(options.Get(word), defaults[word]) << word;
  // The defaults are the reader's own.
  const v5::C5OpenOptions reader;
  const v5::C5OpenOptions ours = options.ToOpenOptions();
  EXPECT_EQ(ours.mainCgrLayout, reader.mainCgrLayout);
  EXPECT_EQ(ours.readGeometry, reader.readGeometry);
  EXPECT_EQ(ours.visibility, reader.visibility);
  EXPECT_EQ(ours.readSpec || ours.readVisu || ours.readAnnotations, false);

  for (const std::size_t word : {4, 8, 9, 10, 11, 12}) EXPECT_FALSE(options.Set(word, 1)) << word;
  EXPECT_EQ(options, ReadOptions());
  EXPECT_EQ(options.ClearReadOption8(), 0);
  EXPECT_FALSE(options.ToOpenOptions().readGeometry);
  EXPECT_EQ(options.SetReadOption8(), 1);

  // Each settable word reaches its own option.
  const struct {
    std::size_t word;
    bool v5::C5OpenOptions::*option;
  } settable[] = {
      {0, &v5::C5OpenOptions::readAnnotations}, {1, &v5::C5OpenOptions::readMaterials},
      {2, &v5::C5OpenOptions::readWelds},       {3, &v5::C5OpenOptions::readSelectionSets},
      {5, &v5::C5OpenOptions::readVisu},        {7, &v5::C5OpenOptions::readScenes}};
  for (const auto& [word, option] : settable) {
    ReadOptions one;
    ASSERT_TRUE(one.Set(word, 1));
    EXPECT_EQ(one.Get(word), 1);
    EXPECT_TRUE(one.ToOpenOptions().*option) << word;
  }
  ReadOptions layout;
  ASSERT_TRUE(layout.Set(6, 0));
  EXPECT_FALSE(layout.ToOpenOptions().mainCgrLayout);
}

// A product reads its components through the registry with the options it wants, and leaves the
// registry's own as they were.
TEST_F(ExistingDocumentsTest, ComponentsAreReadWithoutChangingTheRegistrysOptions) {
  ReadOptions& options = ExistingDocuments::Get().GetReadOptions();
  const ReadOptions kept = options;
  ASSERT_TRUE(options.Set(5, 1));
  ASSERT_TRUE(options.Set(0, 1));
  const ReadOptions asked = options;
  CreateProduct("top.CATProduct", 9);
  EXPECT_EQ(Module::AddExistingComponent(product_), 1);
  std::vector<SubComponent> inside;
  ASSERT_EQ(Module::GetSubComponents(1, inside), status::kOk);
  EXPECT_EQ(inside.size(), 2u);
  EXPECT_EQ(Module::AddExistingComponent(PathOf("none.CATPart")), status::kComponentNotFound);
  Close();
  EXPECT_EQ(options, asked);
  options = kept;
}

// The components' documents are the registry's while they are read, for their structure alone,
// from a clear library state, and released afterwards.
TEST_F(ExistingDocumentsTest, ComponentsAreReadThroughTheRegistryForTheirStructureAlone) {
  ExistingDocuments& registry = ExistingDocuments::Get();
  ReadOptions& options = registry.GetReadOptions();
  const ReadOptions kept = options;
  for (const std::size_t word : {0, 1, 2, 3, 5, 7}) ASSERT_TRUE(options.Set(word, 1));
  struct Read {
    std::string path;
    v5::C5OpenOptions options;
    int state;
  };
  std::vector<Read> reads;
  registry.WatchReads([&](std::string_view path, const v5::C5OpenOptions& asked) {
    reads.push_back({std::string(path), asked, v5::C5GetLibraryState()});
  });

  // A failed product before them is not theirs.
  v5::C5SetLibraryState(v5::library_state::kProductFailed);
  const std::optional<ReferencedDocument> pair = ReadReferencedDocument(product_);
  ASSERT_TRUE(pair.has_value());
  v5::C5SetLibraryState(v5::library_state::kProductFailed);
  EXPECT_EQ(ListSubComponents(*pair).size(), 2u);

  ASSERT_EQ(reads.size(), 2u);
  for (const Read& read : reads) {
    EXPECT_TRUE(EqualsIgnoringCase(read.path, product_)) << read.path;
    EXPECT_EQ(read.state, v5::library_state::kClear);
    for (const bool wanted :
         {read.options.readAnnotations, read.options.readMaterials, read.options.readWelds,
          read.options.readSelectionSets, read.options.readVisu, read.options.readScenes})
      EXPECT_FALSE(wanted);
    EXPECT_TRUE(read.options.readGeometry);
  }
  // Released: opening the path again reads the file anew.
  std::shared_ptr<ExistingDocument> again = registry.OpenProduct(product_);
  EXPECT_EQ(reads.size(), 3u);
  registry.WatchReads(nullptr);
  registry.Release(again);
  options = kept;
}

}  // namespace
}  // namespace quilmora::writer
