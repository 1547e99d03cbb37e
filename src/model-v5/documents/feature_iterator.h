// feature_iterator.h: the features of a part for a host that asks for features, not geometry: a
// reader for each body and geometrical set with the names of those and of their first features,
// or the reader of one body's first feature when it is of the kind asked for.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "model-v5/features/feature_reader.h"

namespace quilmora::v5 {

class CC5PartInside;
class PartFeatureContext;

class CC5Iterator {
 public:
  // Answers of the getters, as hosts are told them.
  static constexpr int kFound = 1, kNone = 0, kOutOfRange = 3;

  // The part, or the tree and the readers' context, must outlive the iterator.
  static std::unique_ptr<CC5Iterator> OverPart(CC5PartInside& part);
  static std::unique_ptr<CC5Iterator> OverTree(const CC5SpecBlock& tree,
                                               const FeatureContext* context);
  // At most one reader: that of the first feature of `body`, when its shape kind is `kind`.
  static std::unique_ptr<CC5Iterator> OverFeature(int kind, const CC5SpecObject& body,
                                                  CC5PartInside& part);
  static std::unique_ptr<CC5Iterator> OverFeature(int kind, const CC5SpecObject& body,
                                                  const FeatureContext* context);
  ~CC5Iterator();

  int GetReaderCount(int& count) const;
  // kOutOfRange outside the list; the reader stays the iterator's.
  int GetReader(int index, const CC5Shape*& reader) const;
  int GetBodyCount(int& count) const;
  int GetBody(int key, const CC5Shape*& reader) const;
  int GetNameCount(int& count) const;
  int GetName(int key, std::string& name) const;
  int Clear();

 private:
  CC5Iterator(std::unique_ptr<PartFeatureContext> owned, const FeatureContext* context);
  void CollectBodies(const CC5SpecBlock& tree);
  void RecordBodyNames(const CC5SpecObject& body);
  void TakeFirstFeature(int kind, const CC5SpecObject& body);

  std::unique_ptr<PartFeatureContext> owned_;
  const FeatureContext* context_;
  std::vector<CC5Shape> readers_;
  std::vector<CC5Shape> bodies_;    // Keyed by creation order.
  std::vector<std::string> names_;  // Likewise.
};

}  // namespace quilmora::v5
