// name_dictionaries.cpp: numbers are never given twice by one document, not even after a save.
#include "writer-v5/document/name_dictionaries.h"

namespace quilmora::writer {
namespace {

// Hands out numbers for texts from counters that only go up, and looks them up in either
// direction. Each table joins a map, an optional list and a counter, and a save empties at most
// the map, so a text added again after that gets a fresh number. NameDictionaries sets the
// starting numbers, picks root and product tables by kind, and passes a save on to its tables.
constexpr int kFirstClass = 52, kFirstObject = 130, kFirstName = 1;
constexpr auto kEmpty = NameTable::OnSave::kEmpty;
constexpr auto kKeep = NameTable::OnSave::kKeep;

ObjectNames Objects(NameTable::OnSave onSave) {
  return {{kFirstClass, true, onSave},
          {kFirstObject, false, onSave},
          {kFirstName, false, onSave},
          {kFirstName, false, onSave}};
}

ViewNames Views() {
  return {{kFirstClass, false, kEmpty}, {kFirstName, false, kEmpty}, {kFirstName, false, kEmpty}};
}

// The catalogue's tables number on from the material container's, and the other way round.
FeatureNames SharingWith(const FeatureNames& other, NameTable::OnSave onSave) {
  // Copying the pointers ties the counters together: if a class in one group takes 52, the next
  // class in the other takes 53. `other` must already be built, which holds because material is
  // declared before catalog.
  return {{other.classes.SharedCounter(), true, onSave},
          {other.attributes.SharedCounter(), false, onSave},
          {other.features.SharedCounter(), false, onSave},
          {other.names.SharedCounter(), false, onSave}};
}

}  // namespace

void NameTable::Add(std::string_view text) {
  // The counter moves even when the text is known, because the argument is evaluated before
  // try_emplace looks. From 1, adding a, b, a leaves a at 1, b at 2 and the counter at 4.
  numbers_.try_emplace(std::string(text), (*counter_)++);
  if (listed_) list_.emplace_back(text);
}

void NameTable::AddIfAbsent(std::string_view text) {
  // A save that emptied the map makes an old text absent again, so it is then numbered, and in a
  // listed table listed, a second time.
  if (Find(text) < 0) Add(text);
}

int NameTable::Find(std::string_view text) const {
  const auto found = numbers_.find(text);
  return found == numbers_.end() ? -1 : found->second;
}

std::string NameTable::NameOfIndex(int index) const {
  for (const auto& [text, number] : numbers_)
    if (number == index) return text;
  return {};
}

void NameTable::ResetAfterSave() {
  if (onSave_ == OnSave::kEmpty) numbers_.clear();
}

void ReferenceTable::AddRef(int id, int value) {
  constexpr int kStep = 16;
  // The value uses the counter before it steps. From 52, a first id with value 5 is stored as 73
  // and moves the counter to 68; a second with value 5 gets 89.
  if (values_.try_emplace(id, value + counter_ + kStep).second) counter_ += kStep;
}

int ReferenceTable::FindRef(int id) const {
  const auto found = values_.find(id);
  return found == values_.end() ? -1 : found->second;
}

NameDictionaries::NameDictionaries()
    : partProduct(Objects(kKeep)),
      drawing(Objects(kEmpty)),
      material{{kFirstClass, true, kEmpty},
               {kFirstObject, false, kEmpty},
               {kFirstName, false, kEmpty},
               {kFirstName, false, kEmpty}},
      catalog(SharingWith(material, kKeep)),
      partViews(Views()),
      productViews(Views()),
      sceneCameras(Views()),
      workScenes(Views()),
      scenes(Views()),
      root_{{kFirstClass, true, kEmpty}, {kFirstClass, true, kKeep}},
      product_{{kFirstName, false, kEmpty}, {kFirstName, false, kKeep}} {}

NameTable* NameDictionaries::RootTable(int kind) {
  return kind == 1 || kind == 2 ? &root_[kind - 1] : nullptr;
}

const NameTable* NameDictionaries::RootTable(int kind) const {
  return kind == 1 || kind == 2 ? &root_[kind - 1] : nullptr;
}

NameTable* NameDictionaries::ProductTable(int kind) {
  return kind == 1 || kind == 2 ? &product_[kind - 1] : nullptr;
}

const NameTable* NameDictionaries::ProductTable(int kind) const {
  return kind == 1 || kind == 2 ? &product_[kind - 1] : nullptr;
}

// False means an unknown kind; a text already there still answers true.
bool NameDictionaries::AddRootName(int kind, std::string_view text) {
  NameTable* table = RootTable(kind);
  if (table) table->AddIfAbsent(text);
  return table != nullptr;
}

int NameDictionaries::FindRootName(int kind, std::string_view text) const {
  const NameTable* table = RootTable(kind);
  return table ? table->Find(text) : -1;
}

std::string NameDictionaries::RootNameOfIndex(int index) const {
  return root_[0].NameOfIndex(index);
}

// The pointer leads into the list, so a later add that lists a text may invalidate it.
const std::string* NameDictionaries::ListedRootName(int kind, std::size_t i) const {
  const NameTable* table = RootTable(kind);
  return table && i < table->Listed().size() ? &table->Listed()[i] : nullptr;
}

// Counts the map, not the list: after a save kind 1 falls to 0 while its listed texts remain.
int NameDictionaries::RootCount(int kind) const {
  const NameTable* table = RootTable(kind);
  return table ? static_cast<int>(table->Size()) : -1;
}

bool NameDictionaries::AddProductName(int kind, std::string_view text) {
  if (NameTable* table = ProductTable(kind)) table->Add(text);
  return false;
}

int NameDictionaries::FindProductName(int kind, std::string_view text) const {
  const NameTable* table = ProductTable(kind);
  return table ? table->Find(text) : -1;
}

int NameDictionaries::RootCountOrNone() const {
  return partTypes.Size() == 0 ? -1 : static_cast<int>(partTypes.Size());
}

int NameDictionaries::AttributeCountOrNone() const {
  const std::size_t count = partProduct.attributes.Size();
  return count == 0 ? -1 : static_cast<int>(count);
}

// Every name table must be visited here, even those that keep their map, since each decides by its
// own rule; catalogRefs is left alone and keeps its values.
void NameDictionaries::ResetAfterSave() {
  for (NameTable* table :
       {&partObjects, &partTypes, &partFeatureNames, &draftingStandard, &catalogManager, &sections,
        &sectionPlanes, &sectionInterferences, &root_[0], &root_[1], &product_[0], &product_[1]})
    table->ResetAfterSave();
  for (ObjectNames* group : {&partProduct, &drawing})
    for (NameTable* table : {&group->classes, &group->objects, &group->attributes, &group->names})
      table->ResetAfterSave();
  for (FeatureNames* group : {&material, &catalog})
    for (NameTable* table : {&group->classes, &group->attributes, &group->features, &group->names})
      table->ResetAfterSave();
  for (ViewNames* group : {&partViews, &productViews, &sceneCameras, &workScenes, &scenes})
    for (NameTable* table : {&group->classes, &group->names, &group->types})
      table->ResetAfterSave();
}

}  // namespace quilmora::writer
