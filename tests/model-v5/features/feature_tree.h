// feature_tree.h: the feature readers' tests' fixture: a tree built in memory, read once it is
// whole, and the readers that the factory makes over it.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "../spec/tree_builder.h"
#include "model-v5/features/feature_kinds.h"
#include "model-v5/features/feature_reader.h"

namespace quilmora::v5 {

using test::TreeBuilder;
using Ref = TreeBuilder::Ref;
using Refs = TreeBuilder::Refs;
inline constexpr Ref kPartBody = TreeBuilder::kPartBody;

class FeatureTreeTest : public testing::Test {
 protected:
  // The tree is read at the first call, so that it is built whole before.
  const CC5SpecObject* Node(Ref object) {
    if (!block_) block_ = tree_.Read();
    const CC5SpecObject* node = block_->FindEntryById(object.id);
    EXPECT_NE(node, nullptr) << object.id;
    return node;
  }
  // The reader that the factory makes, if it makes one.
  std::optional<CC5Shape> Create(Ref object) {
    return CC5FeatureFactory().Init(Node(object), &context_).Create();
  }
  // The reader of an object that must have one; without, the failure is told and an empty
  // reader stands in.
  CC5Shape Reader(Ref object) {
    std::optional<CC5Shape> reader = Create(object);
    EXPECT_TRUE(reader) << object.id;
    return reader.value_or(CC5Shape(nullptr, FeatureKinds().front(), &context_));
  }
  // A literal of `type` listed under `attribute`.
  Ref Literal(Ref owner, std::string attribute, SpecType type, TreeBuilder::Value value) {
    const Ref literal = tree_.AddLiteral(type, attribute, owner, std::move(value));
    tree_.Set(owner, std::move(attribute), Refs{literal});
    return literal;
  }

  TreeBuilder tree_;
  std::unique_ptr<CC5SpecBlock> block_;
  FeatureContext context_;
};

}  // namespace quilmora::v5
