// material_test.cpp: a material catalogue built as a tree.
#include <gtest/gtest.h>

#include "../spec/tree_builder.h"
#include "model-v5/material/material_document.h"

namespace quilmora::v5 {
namespace {

using test::TreeBuilder;
using Refs = TreeBuilder::Refs;

constexpr SpecType kFamily{catalog::kMaterial, 4};

TEST(MaterialCatalog, ListsItsFamiliesWithTheirMaterialsInOrder) {
  TreeBuilder tree;
  const auto root = tree.Add(material_type::kRoot, "Library", TreeBuilder::kPart);
  const auto metals = tree.Add(kFamily, "Metals", root);
  tree.Set(metals, "Label", "Metals");
  const auto steel = tree.Add(material_type::kMaterial, "Steel", metals);
  const auto copper = tree.Add(material_type::kMaterial, "Copper", metals);
  tree.Set(metals, "MaterialList", Refs{steel, copper});
  const auto numbered = tree.Add(kFamily, "Numbered", root);
  tree.Set(numbered, "Label", 7);
  tree.Set(root, "FamilyList", Refs{metals, numbered});
  const CC5MaterialDocumentInside catalog(tree.Read());

  ASSERT_EQ(catalog.GetFamilyCount(), 2);
  const CC5MaterialFamilyInside first = catalog.GetFamily(0).value();
  EXPECT_EQ(first.GetLabel(), "Metals");
  ASSERT_EQ(first.GetMaterialCount(), 2);
  EXPECT_EQ(first.GetMaterial(1)->GetName(), "Copper");
  EXPECT_EQ(first.GetMaterial(2), std::nullopt);
  // A label that is a number is no label, and a family without a list has no count.
  EXPECT_EQ(catalog.GetFamily(1)->GetLabel(), std::nullopt);
  EXPECT_EQ(catalog.GetFamily(1)->GetMaterialCount(), std::nullopt);
  EXPECT_EQ(catalog.GetFamily(2), std::nullopt);

  EXPECT_EQ(catalog.GetMaterial(steel.id).value()->GetName(), "Steel");
  // The id of a family names no material, and an unknown id nothing at all.
  EXPECT_EQ(catalog.GetMaterial(metals.id).value(), std::nullopt);
  EXPECT_EQ(catalog.GetMaterial(999), std::nullopt);
}

TEST(MaterialCatalog, WithoutARootHasNoFamilies) {
  const CC5MaterialDocumentInside catalog(TreeBuilder().Read());
  EXPECT_EQ(catalog.GetFamilyCount(), std::nullopt);
  EXPECT_EQ(catalog.GetFamily(0), std::nullopt);
}

}  // namespace
}  // namespace quilmora::v5
