// spec_block.h: all the objects of one specification container, indexed by id and by role.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model-v5/container/file.h"
#include "model-v5/spec/body_tree.h"
#include "model-v5/spec/spec_object.h"

namespace quilmora::v5 {

struct SpecReadOptions {
  bool foldLatin1 = false;
  // Some type blobs name their catalogue only by its key in the document's properties.
  std::function<std::optional<SpecUuid>(int key)> findCatalogIdentifier;
};

enum class SpecReadStatus {
  kDone,
  kTooOld,   // A level that is not supported; the block is empty, which is no failure.
  kDamaged,  // See GetError; the block holds what was read before the damage.
};

class CC5SpecBlock {
 public:
  // Reads the whole stream, which it keeps: its objects look into it. Damage is reported through
  // GetStatus, not thrown.
  CC5SpecBlock(C5StreamBytes bytes, SpecContainer kind, const SpecReadOptions& options = {});
  CC5SpecBlock(Bytes bytes, SpecContainer kind, const SpecReadOptions& options = {})
      : CC5SpecBlock(C5StreamBytes(std::move(bytes)), kind, options) {}
  CC5SpecBlock(const CC5SpecBlock&) = delete;
  CC5SpecBlock& operator=(const CC5SpecBlock&) = delete;

  SpecReadStatus GetStatus() const { return status_; }
  const std::string& GetError() const { return error_; }
  // Records that were shorter or longer than their contents; each was left at its stored end.
  // What such a record gave is not to be trusted, so the block then says it is damaged.
  int GetIrregularRecordCount() const { return irregularRecords_; }

  SpecContainer GetContainerKind() const { return stream_.GetContainerKind(); }
  int GetLevel() const { return stream_.GetLevel(); }
  int GetSubLevel() const { return stream_.GetSubLevel(); }
  const SpecTraits& Traits() const { return stream_.Traits(); }

  // In stream order: everything; the features and other plain objects; the data objects.
  const std::deque<CC5SpecObject>& GetEntries() const { return entries_; }
  SpecObjects GetObjects() const { return objects_; }
  SpecObjects GetDataObjects() const { return dataObjects_; }

  // Null when no entry, or none of that kind, has the id.
  const CC5SpecObject* FindEntryById(int id) const;
  const CC5SpecObject* FindObjectById(int id) const;
  const CC5SpecObject* FindLiteralById(int id) const;
  const CC5SpecObject* FindDataObjectById(int id) const;

  // The MechanicalPart of a part or the first ASMPRODUCT of a product.
  const CC5SpecObject* GetMainObject() const { return mainObject_; }
  const CC5SpecObject* GetPartBody() const { return partBody_; }
  // The object with the extension "IsRoot".
  const CC5SpecObject* GetRootObject() const { return rootObject_; }
  const CC5SpecObject* GetFirstAxisSystem() const { return firstAxisSystem_; }

  // Empty unless this is a part's container.
  const BodyTree& GetBodyTree() const { return bodyTree_; }
  BodyTree& GetBodyTree() { return bodyTree_; }

  // The id of the technological results of a body; 0 when it has none.
  int FindTechnoResultBody(int bodyId) const;
  // The id of the extension that holds the tolerancing sets of an object; -1 when it has none.
  int FindTolerancingOwner(int id) const;

 private:
  friend class SpecReader;
  friend class SpecTreeBuilder;  // Builds trees in memory, for tests of their readers.

  void FinishRead();
  void IndexExtensionOwner(const CC5SpecObject& object);

  C5StreamBytes bytes_;
  CC5SpecStream stream_;
  SpecReadStatus status_ = SpecReadStatus::kDone;
  std::string error_;
  int irregularRecords_ = 0;
  std::size_t firstIrregularAt_ = 0;  // Where the first of them ended.
  std::size_t wholeEntries_ = 0;      // Those first in `entries_` whose every part was read.

  std::deque<CC5SpecObject> entries_;
  std::unordered_map<int, const CC5SpecObject*> entryIndex_;
  std::vector<const CC5SpecObject*> objects_, dataObjects_;
  const CC5SpecObject* mainObject_ = nullptr;
  const CC5SpecObject* partBody_ = nullptr;
  const CC5SpecObject* rootObject_ = nullptr;
  const CC5SpecObject* firstAxisSystem_ = nullptr;
  BodyTree bodyTree_;
  std::unordered_map<int, int> technoResultBodies_, tolerancingOwners_;
};

}  // namespace quilmora::v5
