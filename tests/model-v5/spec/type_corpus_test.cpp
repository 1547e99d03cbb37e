// type_corpus_test.cpp: every type that a real document's specification trees hold is in the
// type tables, in every container that holds a tree and in every kind of document.
#include <fmt/core.h>

#include <cctype>
#include <map>
#include <string>

#include "model-v5/container/dispatch.h"
#include "model-v5/container/doc_prop.h"
#include "model-v5/container/file.h"
#include "model-v5/spec/spec_block.h"
#include "model-v5/spec/type_table.h"
#include "support/corpus.h"

namespace quilmora::v5 {
namespace {

std::string LowerExtension(const os::Path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

bool IsSpecDocument(const std::string& extension) {
  return extension == ".catpart" || extension == ".catproduct" || extension == ".catdrawing" ||
         extension == ".catmaterial";
}

CC5DocProp ReadDocumentProperties(const C5File& file) {
  for (const C5FileDirectoryRow& row : file.GetStreams())
    if (row.size > 0 && !row.name.empty() && row.name.substr(1) == "CATDocumentProperty")
      return CC5DocProp(file.ReadStream(&row));
  return {};
}

// An object whose type the tables cannot name: one of no catalogue, one whose catalogue lacks its
// index, and one whose index has no name; and one that the tables name otherwise than its document
// does, for a type that the tables learned from documents. Keyed by what the document stores, so
// that the failure says what to add or mend.
std::string UnknownTypeOf(const CC5SpecObject& object) {
  if (object.IsInCatalog(catalog::kUnfound)) return {};
  // No catalogue holds a type that the document defines itself: it reads as of no catalogue.
  if (object.IsOfDocumentType()) return {};
  const std::string_view listed = object.GetTypeName(), stored = object.GetStoredTypeName();
  // The catalogues' own names may differ from the class names that documents store; those that the
  // tables learned from documents are the stored ones.
  const TypeRow* row = FindType(object.GetType());
  if (!listed.empty() && (stored.empty() || stored == listed || !row->learned)) return {};
  // Objects without a type object of a catalogue are the type objects that the document itself
  // defines and the stream's own records.
  if (stored.empty() && object.GetTypeIndex() < 0 && object.IsInCatalog(catalog::kUnknown))
    return {};
  return fmt::format("{}/{} \"{}\" read as \"{}\"", CatalogName(object.GetCatalogIndex()),
                     object.GetTypeIndex(), stored, listed);
}

TEST(TypeCorpus, EveryStoredTypeIsInTheTables) {
  SKIP_WITHOUT_CORPUS();
  std::map<std::string, std::string> unknown;  // The type, and the first document that holds it.
  int documents = 0, objects = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(test::CorpusFolder())) {
    const std::string extension = LowerExtension(entry.path());
    if (!entry.is_regular_file() || !IsSpecDocument(extension)) continue;
    C5File file;
    if (file.Open(entry.path()) != 0) continue;
    ++documents;
    const CC5DocProp properties = ReadDocumentProperties(file);
    const SpecReadOptions options{
        false, [&properties](int key) { return properties.FindIdentifier(key); }};
    // A product document's own container holds the product structure.
    const bool isProduct = extension == ".catproduct";
    for (const C5ContainerEntry& container : file.GetContainers()) {
      std::optional<SpecContainer> kind = C5PartTreeOfContainer(container.name);
      if (!kind || container.size == 0) continue;
      if (isProduct && *kind == SpecContainer::kProductDocument)
        kind = SpecContainer::kProductStructure;
      const CC5SpecBlock block(file.ReadContainer(&container), *kind, options);
      for (const CC5SpecObject& object : block.GetEntries()) {
        ++objects;
        if (const std::string type = UnknownTypeOf(object); !type.empty())
          unknown.try_emplace(type, entry.path().lexically_relative(test::CorpusFolder()).string());
      }
    }
  }
  fmt::print("documents {}, objects {}, types outside the tables {}\n", documents, objects,
             unknown.size());
  for (const auto& [type, path] : unknown) ADD_FAILURE() << type << " in " << path;
  EXPECT_GT(objects, 0);
}

}  // namespace
}  // namespace quilmora::v5
