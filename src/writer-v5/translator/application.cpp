// application.cpp: opens and closes documents, and asks the host for their extras.
#include "writer-v5/translator/application.h"

#include <fmt/core.h>

#include <charconv>
#include <utility>

#include "common/scope_exit.h"
#include "common/text.h"
#include "os/files.h"
#include "translation/message_ids.h"
#include "writer-v5/api/handles.h"
#include "writer-v5/api/module.h"
#include "writer-v5/api/session.h"
#include "writer-v5/document/document.h"

namespace quilmora::writer {
namespace {

// Drives one write session: the constructor starts it, OpenDocument creates a product or part and
// fills in what the host or the transmit file adds, CloseDocument saves it, and Commit puts the
// saved drafts in place. Host data comes as C records through optional callbacks, and the helpers
// here turn its null pointers, counts and codes into the write API's types. The open document is
// held in documentId_, path_ and isProduct_, so one must be closed before the next is opened. A
// document that is refused throws DocumentError; refused properties and reference elements are
// only logged.
std::string Text(const char* text) { return text ? text : ""; }

// A null pointer or a count of zero or less gives an empty span; unchecked, a count of -1 would
// become a huge size. The span only views the host's memory, so it must not outlive the record's
// release.
template <class Item>
std::span<Item> HostArray(Item* items, int count) {
  return {items, items && count > 0 ? static_cast<std::size_t>(count) : 0};
}

// Sets only the member that the kind selects. A kind not listed is read as a real.
ParameterValue ValueOf(const FilePropertyParameter& parameter) {
  switch (parameter.kind) {
    case FILE_PROPERTY_INTEGER:
      return {.integer = parameter.value.integer};
    case FILE_PROPERTY_BOOLEAN:
      return {.boolean = parameter.value.boolean != 0};
    case FILE_PROPERTY_STRING:
      return {.text = Text(parameter.value.text)};
    default:
      return {.real = parameter.value.real};
  }
}

ProductSource SourceOf(int code) {
  return code == 1 ? ProductSource::kMade
                   : (code == 2 ? ProductSource::kBought : ProductSource::kUnknown);
}

Vec3 Triple(const double (&values)[3]) { return {values[0], values[1], values[2]}; }

// False only if the entity itself is refused. An unset layer or an invalid colour is not passed
// on, and a null name is given as no name.
template <class Handle, class... Geometry>
bool WriteAs(const RefElementRecord& element, const Geometry&... geometry) {
  Handle handle;
  if (handle.CreateEntity(geometry..., element.name ? EntityName(element.name) : std::nullopt) <= 0)
    return false;
  handle.SetVisibility(element.visibility);
  if (element.layer != kUnset) handle.SetLayer(element.layer);
  if (const QNRColor color{element.red, element.green, element.blue}; color.IsValid())
    handle.SetColor(color);
  return true;
}

bool WriteRefElement(const RefElementRecord& element) {
  const Vec3 t1 = Triple(element.t1), t2 = Triple(element.t2), t3 = Triple(element.t3);
  switch (element.kind) {
    case REF_ELEMENT_POINT:
      return WriteAs<CQNRPoint3D>(element, t1);
    case REF_ELEMENT_LINE:
      return WriteAs<CQNRLine3D>(element, t1, t2);
    case REF_ELEMENT_AXIS_SYSTEM:
      return WriteAs<CQNRAxisSystem>(element, Transform{t1, t2, t3, Triple(element.t4)});
    // The frame takes t3 first, then t1 and t2, unlike the axis system above, which takes them in
    // order.
    case REF_ELEMENT_PLANE:
      return WriteAs<CQNRPlanarSurface>(element, PlaneFrame{t3, t1, t2}, /*isDatum=*/true);
    default:
      // An unknown kind counts as written, so the caller logs nothing for it.
      return true;
  }
}

}  // namespace

ExpCat5Application::ExpCat5Application(Host& host) : host_(host) {
  if (CCatiaV5Session::InitializeV5Session() < 0)
    throw DocumentError("The write session could not be started.");
  // Comes after the check: if the constructor throws, the destructor does not run and nothing
  // would turn this off again.
  HoldDocumentsAsDrafts(true);
}

ExpCat5Application::~ExpCat5Application() {
  // Ending the session would save a document that was left half written.
  RemoveDocument(documentId_);
  CCatiaV5Session::TerminateV5Session();
  DiscardDrafts();
  HoldDocumentsAsDrafts(false);
}

void ExpCat5Application::OpenDocument(const os::Path& path, bool asProduct, PK_PART_t partTag,
                                      const std::string& mainBodyName,
                                      const translation::DocumentProperties* carried) {
  int result = asProduct ? CCatV5Module::InitializeCATProduct(host_.releaseIndex)
                         : CCatV5Module::InitializeCATPart({mainBodyName}, host_.releaseIndex);
  // `result` is first a status, where 0 passes, and then the new document's id, where 0 is a
  // failure too.
  if (result >= 0) result = CCatV5Module::CreateV5File(path.native());
  if (result <= 0)
    throw DocumentError(fmt::format("{} could not be created (error {}).", path.native(), result));
  documentId_ = result;
  path_ = path;
  isProduct_ = asProduct;
  CCatiaV5Session::SetWorkPart(documentId_);
  CCatV5Module::DrawPreview();
  FillProperties(partTag, carried);
  if (asProduct) return;
  ReadRefElements();
  CCatV5Module::SetDefaultPlanesOff();
}

// The kept paths are recorded before the error is thrown, so the host has them even if the commit
// fails part way. They are normalised: "out/./a" is stored as "out/a".
void ExpCat5Application::Commit() {
  std::vector<os::Path> kept;
  os::Path failed;
  const std::error_code error = CommitDrafts(kept, failed);
  for (const os::Path& path : kept) host_.kept.insert(path.lexically_normal().native());
  if (error)
    throw DocumentError(
        fmt::format("{} could not be put in place: {}.", failed.native(), error.message()));
}

void ExpCat5Application::CloseDocument() {
  // Filters go into the open document, so the host is asked before the file is closed.
  if (!isProduct_) RunFilterContext();
  // The id is zeroed before the result is looked at, so after a failed save the destructor does
  // not pass the old id to RemoveDocument.
  if (const int result = CCatV5Module::CloseV5File(std::exchange(documentId_, 0)); result < 0)
    throw DocumentError(fmt::format("{} could not be saved (error {}).", path_.native(), result));
}

void ExpCat5Application::FillProperties(PK_PART_t partTag,
                                        const translation::DocumentProperties* carried) {
  const DocumentCallbacks& callbacks = host_.documentCallbacks;
  FilePropertiesRecord* record = nullptr;
  // Without a callback to free the record, the host is not asked for one.
  if (callbacks.fillProperties && callbacks.freeProperties)
    callbacks.fillProperties(path_.c_str(), &record, partTag);
  // The choice is all or nothing: once the host gives a record, the carried properties are
  // ignored, even where the record's own fields are empty.
  if (!record) {
    if (carried) SetCarriedProperties(*carried, partTag);
    return;
  }
  // Frees the record on every way out from here, exceptions included. The texts used below are
  // copied first by Text.
  const ScopeExit release([&] { callbacks.freeProperties(path_.c_str(), record); });

  FileProperties properties{.revision = Text(record->revision),
                            .definition = Text(record->definition),
                            .nomenclature = Text(record->nomenclature),
                            .description = Text(record->description),
                            .source = SourceOf(record->source)};
  // A product takes no parameters from the host.
  if (!isProduct_)
    for (const auto& parameter : HostArray(record->parameters, record->parameterCount))
      AddHostProperty(properties, {Text(parameter.name), ValueOf(parameter), parameter.kind});
  if (CCatV5Module::SetFileProperties(properties) < 0)
    host_.messenger.Log(partTag, message::kHostDataRefused, "its properties");
}

// Used only when the host gives no record. The source is matched whatever its case, so "MADE" is
// made, and any text other than the two names is unknown.
void ExpCat5Application::SetCarriedProperties(const translation::DocumentProperties& carried,
                                              PK_PART_t partTag) {
  FileProperties properties{
      .partNumber = carried.partNumber,
      .revision = carried.revision,
      .definition = carried.definition,
      .nomenclature = carried.nomenclature,
      .description = carried.description,
      .source = EqualsIgnoringCase(carried.source, "Made")     ? ProductSource::kMade
                : EqualsIgnoringCase(carried.source, "Bought") ? ProductSource::kBought
                                                               : ProductSource::kUnknown};
  using Kind = translation::DocumentProperties::Added::Kind;
  for (const translation::DocumentProperties::Added& added : carried.added) {
    AddedProperty property{.name = added.name};
    switch (added.kind) {
      case Kind::kInteger:
        property.type = parameter_kind::kInteger;
        // Reads the leading number and ignores the rest, so "12 mm" gives 12; text with no number
        // at its start leaves the value as it was.
        std::from_chars(added.value.data(), added.value.data() + added.value.size(),
                        property.value.integer);
        break;
      case Kind::kReal:
        property.type = parameter_kind::kReal;
        std::from_chars(added.value.data(), added.value.data() + added.value.size(),
                        property.value.real);
        break;
      case Kind::kBoolean:
        property.type = parameter_kind::kBoolean;
        // Only the exact text "true" is true; "True" and "1" give false.
        property.value.boolean = added.value == "true";
        break;
      case Kind::kText:
        property.type = parameter_kind::kString;
        property.value.text = added.value;
        break;
    }
    properties.addedProperties.push_back(std::move(property));
  }
  if (CCatV5Module::SetFileProperties(properties) < 0)
    host_.messenger.Log(partTag, message::kHostDataRefused, "its properties");
}

void ExpCat5Application::ReadRefElements() {
  const DocumentCallbacks& callbacks = host_.documentCallbacks;
  // Both callbacks are needed, since what is read must be handed back.
  if (!callbacks.readRefElements || !callbacks.freeRefElements) return;
  int count = 0;
  RefElementRecord** elements = nullptr;
  callbacks.readRefElements(&count, &elements);
  const ScopeExit release([&] { callbacks.freeRefElements(count, elements); });
  // Null entries are skipped, and a refused element is logged without stopping those after it.
  for (const RefElementRecord* element : HostArray(elements, count))
    if (element && !WriteRefElement(*element))
      host_.messenger.Log(0, message::kHostDataRefused,
                          fmt::format("the reference element \"{}\"", Text(element->name)));
}

void ExpCat5Application::RunFilterContext() {
  if (!host_.documentCallbacks.createFilters) return;
  host_.isInFilterContext = true;
  // Lowers the flag even if the callback throws, so CreateFilter cannot succeed once the callback
  // is over.
  const ScopeExit leave([this] { host_.isInFilterContext = false; });
  host_.documentCallbacks.createFilters(path_.c_str());
}

// Outside the host's callback this returns false without calling the API.
bool CreateFilter(const Host& host, std::string_view name, std::span<const int> layers,
                  bool visible) {
  return host.isInFilterContext && CCatV5Module::CreateFilter(layers, name, visible) == status::kOk;
}

}  // namespace quilmora::writer
