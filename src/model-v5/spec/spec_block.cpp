// spec_block.cpp: reads a specification container and finds the objects with a role in it.
#include "model-v5/spec/spec_block.h"

#include "common/byte_cursor.h"
#include "common/lookup.h"
#include "model-v5/spec/spec_reader.h"

namespace quilmora::v5 {
namespace {

const CC5SpecObject* IfKind(const CC5SpecObject* entry, SpecObjectKind kind) {
  return entry != nullptr && entry->GetKind() == kind ? entry : nullptr;
}

// Literals, data objects and extras are left out; they can be found by id but do not enter
// objects_.
bool IsPlainObject(const CC5SpecObject& entry) {
  using enum SpecObjectKind;
  return entry.GetKind() == kObject || entry.GetKind() == kComponent || entry.GetKind() == kOther;
}

bool HoldsRoot(SpecContainer kind) {
  using enum SpecContainer;
  return kind == kPart || kind == kProductStructure || kind == kProductDocument;
}

}  // namespace

// The stream views bytes_, so bytes_ must be declared before stream_ to be initialised first, and
// must outlive the views taken from it.
CC5SpecBlock::CC5SpecBlock(C5StreamBytes bytes, SpecContainer kind, const SpecReadOptions& options)
    : bytes_(std::move(bytes)), stream_(bytes_.View(), kind, options.foldLatin1) {
  try {
    if (!SpecReader(*this, options).Read()) status_ = SpecReadStatus::kTooOld;
    // Comes after Read, so irregular records turn even kTooOld into kDamaged.
    if (irregularRecords_ > 0) {
      status_ = SpecReadStatus::kDamaged;
      error_ = FormatError(firstIrregularAt_, "a record does not end where its length says").what();
    }
  } catch (const FormatError& error) {
    status_ = SpecReadStatus::kDamaged;
    error_ = error.what();
    // What was read before the damage stays; the rest says that it is not known.
    SpecReader::MarkPartlyRead(*this);
  }
  // Runs after damage, too, so the lists and roles cover the objects that were read before it.
  FinishRead();
}

void CC5SpecBlock::FinishRead() {
  for (const CC5SpecObject& entry : entries_) {
    // Tested before the filter below, so an entry of any kind can be the first axis system.
    if (firstAxisSystem_ == nullptr && entry.GetCatalogIndex() == catalog::kAxisSystem)
      firstAxisSystem_ = &entry;
    if (entry.GetKind() == SpecObjectKind::kData) dataObjects_.push_back(&entry);
    if (!IsPlainObject(entry)) continue;
    objects_.push_back(&entry);
    IndexExtensionOwner(entry);
    // The first object is the catalogue manager.
    if (objects_.size() == 1) continue;
    // The first match wins for both roles. The object skipped above can take neither, though it is
    // in objects_.
    if (mainObject_ == nullptr &&
        entry.IsAnyOf({spec_type::kMechanicalPart, spec_type::kAsmProduct}))
      mainObject_ = &entry;
    if (rootObject_ == nullptr && HoldsRoot(GetContainerKind()) && entry.HasExtension("IsRoot"))
      rootObject_ = &entry;
  }
  // Without a mechanical part as main object there is neither a part body nor a body tree; an
  // assembly product stops here.
  if (mainObject_ == nullptr || !mainObject_->IsOfType(spec_type::kMechanicalPart)) return;
  partBody_ = mainObject_->GetObjectAttribute("MainTool");
  if (GetContainerKind() == SpecContainer::kPart) bodyTree_.Build(*mainObject_, partBody_);
}

void CC5SpecBlock::IndexExtensionOwner(const CC5SpecObject& object) {
  if (object.IsOfType(spec_type::kTechnoResultBody)) {
    const std::span<const int> body = object.GetValue("TechnoResultBodyId").Ints();
    // Imported results are left out. If two results give the same body id, the later one replaces
    // the earlier.
    if (object.GetIntAttribute("TechnoResultIsImport") == 0 && !body.empty())
      technoResultBodies_[body.front()] = object.GetId();
  }
  // linkedBlob and linkedId are set by the second pass, so this must run after Read.
  if (!object.IsOfType(spec_type::kSpecXMan) || object.GetLinks().linkedBlob.empty()) return;
  for (const CC5SpecObject* extension : object.GetObjects("ListOfExtensions")) {
    const CC5SpecAttribute* sets = extension->FindAttribute("TPSSets");
    if (extension->GetName() != "CATTPSExtension" || sets == nullptr) continue;
    // The sets are named by an id stored in full, or by a reference that was resolved.
    const bool found = sets->rawEntries.empty()
                           ? IfKind(extension->GetObjectAttribute("TPSSets"), SpecObjectKind::kData)
                           : FindDataObjectById(StoredId(sets->rawEntries.front()));
    // The key is the id stored in the link, and the value is the id of the object whose extension
    // holds the sets.
    if (found) tolerancingOwners_[object.GetLinks().linkedId] = object.GetId();
  }
}

const CC5SpecObject* CC5SpecBlock::FindEntryById(int id) const { return Lookup(entryIndex_, id); }

const CC5SpecObject* CC5SpecBlock::FindObjectById(int id) const {
  const CC5SpecObject* entry = FindEntryById(id);
  return entry != nullptr && IsPlainObject(*entry) ? entry : nullptr;
}

const CC5SpecObject* CC5SpecBlock::FindLiteralById(int id) const {
  return IfKind(FindEntryById(id), SpecObjectKind::kLiteral);
}

const CC5SpecObject* CC5SpecBlock::FindDataObjectById(int id) const {
  return IfKind(FindEntryById(id), SpecObjectKind::kData);
}

int CC5SpecBlock::FindTechnoResultBody(int bodyId) const {
  return Lookup(technoResultBodies_, bodyId);
}

// Gives -1 for an id without an owner.
int CC5SpecBlock::FindTolerancingOwner(int id) const { return Lookup(tolerancingOwners_, id, -1); }

}  // namespace quilmora::v5
