// product_writer.cpp: writes products through the write API.
#include "addin-v5/export/product_writer.h"

#include <fmt/format.h>

#include <algorithm>

#include "writer-v5/api/module.h"
#include "writer-v5/api/session.h"
#include "writer-v5/document/document.h"

namespace quilmora::addin_v5::exporting {
namespace {

using writer::CCatV5Module;

// Writes the levels of an assembly as product files through the writer's static calls, which need
// a session around them and, for each file, the order initialise, create, fill, close. WriteAll
// starts at the top levels and writes the levels below first, since a product takes in only
// components whose files exist. Failures are gathered as texts, and the run goes on to the next
// component or product. DraftedProduct can be put around a run to hold its files as drafts until
// Commit.
writer::FileProperties ToWriterProperties(const FilePropertiesRecord& record) {
  const auto text = [](const char* value) { return value ? std::string(value) : std::string(); };
  writer::FileProperties properties;
  properties.definition = text(record.definition);
  properties.description = text(record.description);
  properties.nomenclature = text(record.nomenclature);
  properties.revision = text(record.revision);
  properties.source = record.source == 1   ? writer::ProductSource::kMade
                      : record.source == 2 ? writer::ProductSource::kBought
                                           : writer::ProductSource::kUnknown;
  for (int i = 0; i < record.parameterCount; ++i) {
    const FilePropertyParameter& parameter = record.parameters[i];
    writer::AddedProperty added{.name = text(parameter.name), .type = parameter.kind};
    switch (parameter.kind) {
      case FILE_PROPERTY_INTEGER:
        added.value.integer = parameter.value.integer;
        break;
      case FILE_PROPERTY_BOOLEAN:
        added.value.boolean = parameter.value.boolean != 0;
        break;
      case FILE_PROPERTY_STRING:
        added.value.text = text(parameter.value.text);
        break;
      default:
        added.value.real = parameter.value.real;
        break;
    }
    writer::AddHostProperty(properties, std::move(added));
  }
  return properties;
}

// One write session for the products of a run; it closes what is left open on every path.
class WriteSession {
 public:
  // The session must be open before the first call to the module.
  WriteSession() { writer::CCatiaV5Session::InitializeV5Session(); }
  ~WriteSession() {
    // Documents are closed before the session they belong to ends. This also covers an early
    // return that left one open.
    CCatV5Module::CloseV5File(writer::kAllDocuments);
    writer::CCatiaV5Session::TerminateV5Session();
  }
};

}  // namespace

int ProductEntry::SubAssemblyCount() const {
  return static_cast<int>(std::ranges::count_if(components, &ComponentEntry::IsSubAssembly));
}

std::array<double, 16> PlacementMatrix(const Transform& t) {
  // Each axis image fills a row that ends in 0, and the translation is the last row. A plain move
  // by (10, 20, 30) gives 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,20,30,1.
  return {t.x.x, t.x.y, t.x.z, 0, t.y.x,      t.y.y,      t.y.z,      0,
          t.z.x, t.z.y, t.z.z, 0, t.origin.x, t.origin.y, t.origin.z, 1};
}

bool WriteEmptyPart(const os::Path& path, int releaseIndex) {
  const WriteSession session;
  // These calls report failure below zero, but CreateV5File returns an id, for which zero is a
  // failure as well.
  if (CCatV5Module::InitializeCATPart({"PartBody"}, releaseIndex) < 0) return false;
  const int id = CCatV5Module::CreateV5File(path.string());
  if (id <= 0) return false;
  CCatV5Module::SetDefaultPlanesOff();
  // The close runs before `session` is destroyed, so its result still reaches the caller.
  return CCatV5Module::CloseV5File(id) >= 0;
}

std::vector<std::string> CCreateCatProduct::WriteAll() {
  problems_.clear();
  const WriteSession session;
  for (const ProductEntry& entry : table_) {
    // A sub-assembly is written when a level that uses it is reached, and a level without
    // components gives no file.
    if (entry.subAssembly || entry.components.empty()) continue;
    WriteSubProducts(entry);
    WriteProduct(entry);
  }
  return problems_;
}

const ProductEntry* CCreateCatProduct::FindLevel(std::string_view name) const {
  const auto found = std::ranges::find(table_, name, &ProductEntry::name);
  return found == table_.end() ? nullptr : &*found;
}

void CCreateCatProduct::WriteSubProducts(const ProductEntry& entry) {
  for (const ComponentEntry& component : entry.components) {
    if (!component.IsSubAssembly()) continue;
    // A product used twice is written once; a level that holds itself stops here too.
    if (!written_.insert(component.name).second) continue;
    // The table names its levels without the extension, so it is cut off for the lookup;
    // WriteProduct puts it back.
    const std::string base =
        component.name.substr(0, component.name.size() - kProductExtension.size());
    const ProductEntry* level = FindLevel(base);
    // Only this branch is given up. The level above is still written, and checks for the file
    // itself.
    if (level == nullptr) {
      problems_.push_back(fmt::format("the level {} of the assembly was not found", base));
      continue;
    }
    // Depth first: the level's own sub-products must exist before WriteProduct looks for them.
    WriteSubProducts(*level);
    WriteProduct(*level);
  }
}

void CCreateCatProduct::WriteProduct(const ProductEntry& entry) {
  const os::Path path = outputFolder_ / (entry.name + std::string(kProductExtension));
  std::error_code ignored;
  if (CCatV5Module::InitializeCATProduct(releaseIndex_) < 0) {
    problems_.push_back(fmt::format("{}: the release cannot be written", path.string()));
    return;
  }
  const int id = CCatV5Module::CreateV5File(path.string());
  if (id <= 0) {
    problems_.push_back(fmt::format("{}: the product could not be made ({})", path.string(), id));
    saveFailed_ = true;
    return;
  }
  // Refused properties are reported, but the product is still written without them.
  if (entry.properties &&
      CCatV5Module::SetFileProperties(ToWriterProperties(entry.properties->GetRecord())) < 0)
    problems_.push_back(fmt::format("{}: its properties were refused", path.string()));

  // Counts the components taken in, which decides at the end whether the file is kept.
  int added = 0;
  for (const ComponentEntry& component : entry.components) {
    // A sub-assembly is known by its file name in the output folder; the name of any other
    // component is used as its path.
    const os::Path reference =
        component.IsSubAssembly() ? outputFolder_ / component.name : os::Path(component.name);
    // The check looks where the file lies now, which can be a draft, while the product is given
    // `reference`, the path where the file belongs.
    if (!std::filesystem::exists(writer::WhereDocumentLies(reference), ignored)) {
      problems_.push_back(fmt::format("{}: the component {} was not written, and is left out",
                                      path.string(), reference.string()));
      continue;
    }
    const std::array<double, 16> matrix = PlacementMatrix(component.placement);
    const int index = CCatV5Module::AddExistingComponent(reference.string(), matrix);
    // The index is needed below for the name and the colour, so a refused component is passed over
    // before either is set.
    if (index <= 0) {
      problems_.push_back(fmt::format("{}: the component {} was refused ({})", path.string(),
                                      reference.string(), index));
      continue;
    }
    ++added;
    // A name that the product cannot take keeps the writer's own: the component is whole.
    if (!component.instanceName.empty())
      CCatV5Module::SetComponentInstanceName(index, component.instanceName);
    if (component.colour) {
      const auto [red, green, blue] = *component.colour;
      if (CCatV5Module::SetComponentColor(index, {red, green, blue}) < 0)
        problems_.push_back(
            fmt::format("{}: the colour of {} was refused", path.string(), reference.string()));
    }
  }
  // The file is saved on closing, so a failure to save first shows here.
  const int closed = CCatV5Module::CloseV5File(id);
  if (closed < 0) {
    problems_.push_back(
        fmt::format("{}: the product could not be saved ({})", path.string(), closed));
    saveFailed_ = true;
  }
  // A product of nothing is not kept.
  if (added == 0 && writer::WhereDocumentLies(path) != path)
    writer::DiscardDraft(path);
  else if (added == 0)
    std::filesystem::remove(path, ignored);
}

DraftedProduct::DraftedProduct() { writer::HoldDocumentsAsDrafts(true); }

DraftedProduct::~DraftedProduct() {
  // Drops the drafts still held, so leaving the scope without a Commit leaves none behind. Holding
  // is switched off only afterwards.
  writer::DiscardDrafts();
  writer::HoldDocumentsAsDrafts(false);
}

std::error_code DraftedProduct::Commit(os::Path& failed) {
  // The writer fills this list, but the caller gets only the error and the path in `failed`.
  std::vector<os::Path> kept;
  return writer::CommitDrafts(kept, failed);
}

// Drops the drafts but leaves holding on, so products written later in the scope are drafts again.
void DraftedProduct::Discard() { writer::DiscardDrafts(); }

}  // namespace quilmora::addin_v5::exporting
