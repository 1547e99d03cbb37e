// registry.cpp: slots are never reused, so a number that a reader holds names one file for good;
// a closed slot keeps its place but not its bytes.
#include "writer-v4/files/registry.h"

#include <algorithm>

#include "os/files.h"

namespace quilmora::v4 {
namespace {

// Keeps the opened export and model files in a growing list of slots and tracks which one is
// current. A file is read and checked in full before Add appends its slot, so a failed open leaves
// the list as it was. state_ and platform_ are working copies for the current slot: Add and Select
// store state_ in the slot being left before another becomes current. An export slot lists the
// slots of its models and each such model names its export; closing a model updates that list.
Platform PlatformOf(Format format) {
  return format == Format::kMainframe ? Platform{2, 2} : Platform{1, static_cast<int>(format)};
}

bool SamePath(const os::Path& a, const os::Path& b) {
  const auto lower = [](const os::Path& path) {
    std::string text = path.string();
    // The unsigned char matters: std::tolower is undefined for negative values other than EOF,
    // which a plain char could hold.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
  };
  return lower(a) == lower(b);
}

}  // namespace

// 0 means no slot and gives null, as does any number out of range; a closed slot is still
// returned. The pointer holds only until Add appends, which may move the slots.
V4OpenFiles::Slot* V4OpenFiles::Find(int slot) {
  return slot >= 1 && slot <= static_cast<int>(slots_.size()) ? &slots_[slot - 1] : nullptr;
}

V4OpenFiles::Slot* V4OpenFiles::CurrentExport() {
  Slot* slot = Find(currentExport_);
  return slot && slot->open ? slot : nullptr;
}

// The old state is stored before push_back, while `now` still points into slots_, and the platform
// is copied before the slot is moved from. Adding a model leaves currentExport_ alone.
int V4OpenFiles::Add(Slot slot) {
  if (Slot* now = Find(current_)) now->state = state_;
  platform_ = slot.platform;
  state_ = {};
  slots_.push_back(std::move(slot));
  current_ = static_cast<int>(slots_.size());
  if (slots_.back().kind == Kind::kExport) currentExport_ = current_;
  return current_;
}

int V4OpenFiles::OpenModelCount() const {
  return static_cast<int>(std::ranges::count_if(
      slots_, [](const Slot& slot) { return slot.open && slot.kind == Kind::kModel; }));
}

const Bytes* V4OpenFiles::CurrentModel() const {
  const Slot* slot = current_ >= 1 && current_ <= static_cast<int>(slots_.size())
                         ? &slots_[current_ - 1]
                         : nullptr;
  return slot && slot->open && slot->kind == Kind::kModel ? &slot->bytes : nullptr;
}

Code V4OpenFiles::OpenExportFile(const os::Path& path, int& count) {
  // An export that is open already is not read again, so the models opened from it keep their
  // slots.
  for (int number = 1; number <= static_cast<int>(slots_.size()); ++number) {
    const Slot& slot = slots_[number - 1];
    if (slot.open && slot.kind == Kind::kExport && SamePath(slot.path, path)) {
      count =
          static_cast<int>(std::ranges::count(slot.directory.entries, true, &ExportEntry::isModel));
      return Select(number);
    }
  }
  Slot slot{.kind = Kind::kExport, .path = path};
  if (os::ReadFile(path, slot.bytes)) return Code::kExportMissing;
  if (const Code code = V4_OpenExportFile(slot.bytes, slot.directory); code != Code::kOk)
    return code;
  slot.platform = PlatformOf(slot.directory.format);
  count = static_cast<int>(std::ranges::count(slot.directory.entries, true, &ExportEntry::isModel));
  // One place for each model entry, tables not counted: the model numbered n is at index n - 1,
  // and -1 means not open.
  slot.models.assign(count, -1);
  Add(std::move(slot));
  return Code::kOk;
}

Code V4OpenFiles::GetExportModelTitles(std::vector<std::string>& titles) const {
  const Slot* slot = currentExport_ >= 1 ? &slots_[currentExport_ - 1] : nullptr;
  if (!slot || !slot->open) return Code::kNoExportOpen;
  if (slot->directory.entries.empty()) return Code::kNoExportEntry;
  titles = slot->directory.V4_GetExportModelTitles();
  return titles.empty() ? Code::kExportWithoutModel : Code::kOk;
}

Code V4OpenFiles::OpenExportModel(int model) {
  Slot* file = CurrentExport();
  if (!file) return Code::kNoExportOpen;
  if (model < 1 || model > static_cast<int>(file->models.size())) return Code::kNoExportEntry;
  if (file->models[model - 1] > 0) return Select(file->models[model - 1]);
  int seen = 0;
  const auto entry = std::ranges::find_if(
      file->directory.entries, [&](const ExportEntry& e) { return e.isModel && ++seen == model; });
  Slot slot{.kind = Kind::kModel,
            .path = file->path,
            .bytes = Bytes(file->bytes.begin() + entry->position,
                           file->bytes.begin() + entry->position + entry->size),
            .fromExport = currentExport_,
            .platform = file->platform};
  // Add may move the slots, so `file` must not be used after it; the export is reached by its
  // number instead.
  const int exportSlot = currentExport_;
  const int number = Add(std::move(slot));
  slots_[exportSlot - 1].models[model - 1] = number;
  return Code::kOk;
}

Code V4OpenFiles::OpenModelFile(const os::Path& path) {
  Slot slot{.kind = Kind::kModel, .path = path};
  if (os::ReadFile(path, slot.bytes)) return Code::kModelMissing;
  if (const Code code = V4_CheckModelFile(slot.bytes); code != Code::kOk) return code;
  Format format{};
  if (const Code code = V4_ReadFormat(slot.bytes, format); code != Code::kOk) return code;
  slot.platform = PlatformOf(format);
  // Afterwards the bytes begin at the first start card, like those of a model taken from an export
  // file. V4_ReadFormat needs the header block, so it has to run before this.
  slot.bytes.erase(slot.bytes.begin(), slot.bytes.begin() + kHeaderBlockSize);
  Add(std::move(slot));
  return Code::kOk;
}

// Putting the export's entry back to -1 lets OpenExportModel open the model again in a new slot.
// current_ may go on naming the closed slot, for which CurrentModel gives null.
void V4OpenFiles::CloseModel(int number) {
  Slot& slot = slots_[number - 1];
  if (Slot* file = Find(slot.fromExport)) std::ranges::replace(file->models, number, -1);
  slot.open = false;
  slot.bytes = {};
  slot.path.clear();
  if (current_ == number) state_ = {};
}

Code V4OpenFiles::CloseExportModel() {
  Slot* file = CurrentExport();
  if (!file || file->models.empty()) return Code::kNoExportModel;
  if (std::ranges::count(file->models, current_) == 0) return Code::kModelNotFromExport;
  CloseModel(current_);
  return Code::kOk;
}

Code V4OpenFiles::CloseExportFile() {
  Slot* file = CurrentExport();
  if (!file) return Code::kNoExportOpen;
  if (file->directory.entries.empty()) return Code::kNoExportEntry;
  // CloseModel overwrites elements of this same vector during the loop, but its size stays the
  // same and `model` is a copy.
  for (const int model : file->models)
    if (model > 0) CloseModel(model);
  file->open = false;
  file->bytes = {};
  file->directory = {};
  file->models.clear();
  file->path.clear();
  currentExport_ = 0;
  return Code::kOk;
}

Code V4OpenFiles::CloseReaderModel() {
  if (CurrentModel() == nullptr) return Code::kNoReaderModel;
  CloseModel(current_);
  return Code::kOk;
}

Code V4OpenFiles::ResetModelState() {
  state_ = {};
  return Code::kOk;
}

Code V4OpenFiles::Select(int number) {
  Slot* slot = Find(number);
  if (!slot) return Code::kNoSuchSlot;
  if (!slot->open) return slot->kind == Kind::kModel ? Code::kNoSuchSlot : Code::kExportClosed;
  // Stored before the load below, so selecting the slot that is already current keeps its state.
  if (Slot* now = Find(current_)) now->state = state_;
  if (slot->kind == Kind::kModel) {
    state_ = slot->state;
    // This export is still open, since closing an export closes its models too.
    if (slot->fromExport > 0) currentExport_ = slot->fromExport;
  } else {
    currentExport_ = number;
  }
  platform_ = slot->platform;
  current_ = number;
  return Code::kOk;
}

}  // namespace quilmora::v4
