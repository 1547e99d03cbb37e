// tps_capture.cpp: the reader of captures, the saved display states of annotations.
#include <algorithm>
#include <numeric>

#include "common/text.h"
#include "model-v5/annotation/tps.h"
#include "model-v5/annotation/tps_shared.h"
#include "model-v5/documents/part_data.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/streams/buffers.h"

namespace quilmora::v5::annotation {

namespace {

// Whether int `index` of a private data block is 1; false when the block holds fewer.
bool IntIsOne(const CC5SpecObject& object, std::string_view block, std::size_t index) {
  const CC5SpecObjectData* data = object.FindPrivateData(block);
  return data != nullptr && index < data->ints.size() && data->ints[index] == 1;
}

constexpr std::size_t kAnnotationBlob = 46;
constexpr std::size_t kBodyBlob = 51;
constexpr std::size_t kCameraValues = 14;

// The id that a reference blob of this size names; 0 for any other blob.
int BlobId(const std::vector<ByteView>& blobs, std::size_t index, std::size_t size) {
  return index < blobs.size() && blobs[index].size() == size ? ReadTaggedInt(blobs[index]) : 0;
}

}  // namespace

bool CC5TPSCaptureInside::InProduct() const {
  return blocks_.annotation != nullptr &&
         blocks_.annotation->GetContainerKind() != SpecContainer::kPart;
}

const std::vector<CC5TPSCaptureInside::Entry>& CC5TPSCaptureInside::Annotations() const {
  if (shown_) return *shown_;
  shown_.emplace();
  const CC5SpecObjectData* bloc = tolerancing_.FindPrivateData("CaptureBloc");
  if (bloc == nullptr || blocks_.annotation == nullptr) return *shown_;
  std::size_t reference = 0;
  // A product's named entries are read by their marks, which are not known: only its blobs are.
  const std::span<const int> names = InProduct() ? std::span<const int>() : bloc->names;
  for (const int id : names) {
    const CC5SpecObject* object = blocks_.annotation->FindDataObjectById(id);
    if (object == nullptr) continue;
    // A capture may show others, which are no annotations of it.
    if (TypeNameOf(*object) != "CATTPSCapture") shown_->push_back({id, 0});
    if (reference < bloc->refs.size()) shown_->push_back({bloc->refs[reference++], id});
  }
  if (bloc->ints.size() > 1)
    for (std::size_t j = 0; j < bloc->blobs.size(); ++j)
      shown_->push_back({BlobId(bloc->blobs, j, kAnnotationBlob),
                         j + 1 < bloc->ints.size() ? bloc->ints[j + 1] : 0});
  return *shown_;
}

int CC5TPSCaptureInside::GetCamera(CaptureCamera& camera) const {
  camera = {};
  // A capture taken with a named camera refers to it; the cached one is then not read.
  if (const CC5SpecObjectData* view = tolerancing_.FindPrivateData("CaptureViewBloc");
      view != nullptr && !view->refs.empty()) {
    const CC5SpecObject* named =
        blocks_.camera != nullptr ? blocks_.camera->FindEntryById(view->refs.front()) : nullptr;
    if (named != nullptr && named->IsInCatalog(catalog::kCamera)) {
      camera.kind = 1;
      camera.namedCamera = named;
    }
    return status::kDone;
  }
  const CC5SpecObjectData* cached = tolerancing_.FindPrivateData("CacheCam");
  if (cached == nullptr || cached->ints.size() < 2) return status::kDone;
  camera.flag = cached->ints[0] == 1;
  if (cached->doubles.size() == kCameraValues && cached->ints[1] == 1) {
    camera.kind = 2;
    std::ranges::copy(cached->doubles, camera.values.begin());
  }
  return status::kDone;
}

// Whether a product's capture names annotations, which it marks in a way that is not known.
bool CC5TPSCaptureInside::HasUnknownEntries() const {
  const CC5SpecObjectData* bloc = tolerancing_.FindPrivateData("CaptureBloc");
  return InProduct() && bloc != nullptr && !bloc->names.empty();
}

int CC5TPSCaptureInside::GetAnnotationCount(int& count) const {
  count = 0;
  if (HasUnknownEntries()) return status::kNoShape;
  count = static_cast<int>(Annotations().size());
  return status::kDone;
}

int CC5TPSCaptureInside::GetAnnotation(int index, std::unique_ptr<CC5TPSShape>& annotation) const {
  annotation.reset();
  if (HasUnknownEntries()) return status::kNoShape;
  const std::vector<Entry>& entries = Annotations();
  if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) return status::kAbsent;
  const Entry& entry = entries[static_cast<std::size_t>(index)];
  if (entry.document != 0) return GetLinkedAnnotation(entry, annotation);
  const CC5SpecObject* object = FindAnnotation(blocks_, entry.id);
  if (object == nullptr) return status::kMissing;
  annotation = CreateShape(*object, blocks_);
  return annotation ? status::kDone : status::kNoShape;
}

// The entry's document is named by the document's own table, under the entry's key.
int CC5TPSCaptureInside::GetLinkedAnnotation(const Entry& entry,
                                             std::unique_ptr<CC5TPSShape>& annotation) const {
  const CC5DocPropStruct* named =
      blocks_.properties != nullptr ? blocks_.properties->FindEntry(entry.document) : nullptr;
  if (named == nullptr || named->storedPath.empty()) return status::kAbsent;
  const std::string_view path = named->storedPath;
  const std::size_t dot = path.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? "" : path.substr(dot + 1);
  const auto is = [&](std::string_view known) { return EqualsIgnoringCase(extension, known); };
  std::shared_ptr<const TPSLinkedDocument> linked;
  if (is("CATProduct")) {
    // A part links to no product whose annotations it could show.
    if (!InProduct() || !blocks_.openProduct) return status::kMissing;
    linked = blocks_.openProduct(path);
    if (linked == nullptr) return status::kMissing;
  } else if (is("CATPart")) {
    linked = blocks_.openPart ? blocks_.openPart(path) : nullptr;
    if (linked == nullptr) return status::kAbsent;
  } else {
    return status::kMissing;
  }
  const CC5SpecObject* object = FindAnnotation(linked->blocks, entry.id);
  if (object == nullptr) return status::kMissing;
  TPSBlocks blocks = linked->blocks;
  blocks.linked = linked;
  annotation = CreateShape(*object, blocks);
  return annotation ? status::kDone : status::kNoShape;
}

int CC5TPSCaptureInside::GetBodyCount(int& count) const {
  count = 0;
  bool manages = false;
  ManagesBodies(manages);
  const CC5SpecObjectData* bodies = tolerancing_.FindPrivateData("PartBodyBloc");
  if (!manages || bodies == nullptr) return status::kDone;
  if (InProduct())
    count = static_cast<int>(!bodies->refs.empty() ? bodies->refs.size() : bodies->blobs.size());
  else
    count = static_cast<int>(!bodies->blobs.empty() ? bodies->blobs.size() : bodies->names.size());
  return status::kDone;
}

int CC5TPSCaptureInside::GetBodyId(int index, int& id) const {
  id = 0;
  int count = 0;
  GetBodyCount(count);
  if (index < 0 || index >= count) {
    // A product's list of references answers -1 past its end.
    const CC5SpecObjectData* bodies = tolerancing_.FindPrivateData("PartBodyBloc");
    if (InProduct() && bodies != nullptr && !bodies->refs.empty()) id = -1;
    return status::kOutOfRange;
  }
  const CC5SpecObjectData& bodies = *tolerancing_.FindPrivateData("PartBodyBloc");
  const auto at = static_cast<std::size_t>(index);
  if (InProduct() && !bodies.refs.empty())
    id = bodies.refs[at];
  else if (!bodies.blobs.empty())
    id = BlobId(bodies.blobs, at, kBodyBlob);
  else
    id = bodies.names[at];
  return id != 0 ? status::kDone : status::kMissing;
}

int CC5TPSCaptureInside::GetBody(int index, CC5PartInside& part,
                                 std::vector<CC5Entity*>& entities) const {
  entities.clear();
  if (InProduct()) return status::kDone;
  int id = 0;
  if (const int read = GetBodyId(index, id); read != status::kDone) return read;
  // The capture's block is a reading of the part's tree of its own: the body is found by its id.
  const CC5SpecBlock* tree = part.GetFeatureTree();
  const CC5SpecObject* body = tree != nullptr ? tree->FindEntryById(id) : nullptr;
  CC5PartData* data = part.GetPartData();
  if (body == nullptr || data == nullptr) return status::kMissing;
  entities = data->CollectEntities(body);
  return status::kDone;
}

int CC5TPSCaptureInside::IsShown(int& shown) const {
  shown = (annotation_ != nullptr ? annotation_->IsVisible() : tolerancing_.IsVisible()) ? 1 : 0;
  return status::kDone;
}

int CC5TPSCaptureInside::GetTextPosition(TextPosition& position,
                                         std::optional<TextStyle>& style) const {
  // Read as a text's, but always parallel to the screen and in the view's own plane. A capture
  // hands out no font codes: the caller's stay.
  const std::vector<bool> fonts = position.text.symbols;
  const int read = CC5TPSTextInside(tolerancing_, blocks_).GetTextPosition(position, style);
  position.text.symbols = fonts;
  position.parallelToScreen = 1;
  position.z = 0.0;
  return read;
}

int CC5TPSCaptureInside::GetTextFrame(TextFrame& frame) const {
  if (annotation_ == nullptr) return status::kMissing;
  frame = ReadTextFrame(*annotation_, kTextFrame);
  return status::kDone;
}

int CC5TPSCaptureInside::Is3DView(bool& is3d) const {
  is3d = IntIsOne(tolerancing_, "3DView", 0);
  return status::kDone;
}

int CC5TPSCaptureInside::GetViewOption1(bool& option) const {
  option = IntIsOne(tolerancing_, "CaptureViewBloc", 1);
  return status::kDone;
}

int CC5TPSCaptureInside::GetViewOption2(bool& option) const {
  option = IntIsOne(tolerancing_, "CaptureViewBloc", 2);
  return status::kDone;
}

int CC5TPSCaptureInside::GetCaptureOption(bool& option) const {
  option = IntIsOne(tolerancing_, "CaptureBloc", 0);
  return status::kDone;
}

int CC5TPSCaptureInside::GetText(std::optional<std::string>& text) const {
  text.reset();
  const CC5SpecObjectData* bloc = tolerancing_.FindPrivateData("TextBloc");
  if (bloc != nullptr && !bloc->strings.empty()) text = std::string(bloc->strings.front());
  return status::kDone;
}

int CC5TPSCaptureInside::ManagesBodies(bool& manages) const {
  // Parts keep the flag among the object's extensions, as they keep the display flags.
  if (const CC5SpecProperty* flag = tolerancing_.FindExtension("TPSManageHideShowBody"))
    manages = flag->value == 1;
  else
    manages = tolerancing_.GetIntAttribute("TPSManageHideShowBody", 0) == 1;
  return status::kDone;
}

}  // namespace quilmora::v5::annotation
