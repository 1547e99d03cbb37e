// identity_test.cpp: each document's own identity, drawn afresh or fixed by the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "common/scope_exit.h"
#include "os/clock.h"
#include "writer-v5/document/guid.h"
#include "writer-v5/document/index_streams.h"

namespace quilmora::writer {
namespace {

// What a document draws for itself.
std::vector<std::string> DrawnNames(const DocumentIds& ids) {
  return {ids.root.RootName(), ids.document.StorageName(), ids.productContainer.StorageName(),
          ids.partContainer.StorageName()};
}

// Outputs are reproduced byte for byte under a fixed clock; the command line's tests hold that.
TEST(DocumentIdentity, DiffersBetweenTheDocumentsOfARunUnderAFixedClock) {
  constexpr std::uint32_t kFixed = 1'700'000'000;  // November 2023.
  const ScopeExit restore([] { unsetenv("SOURCE_DATE_EPOCH"); });
  setenv("SOURCE_DATE_EPOCH", std::to_string(kFixed).c_str(), 1);
  const DocumentIds a = MakeDocumentIds("/out/a.CATPart", DocumentKind::kPart),
                    b = MakeDocumentIds("/out/b.CATPart", DocumentKind::kPart);
  // Saved again in the same run.
  const DocumentIds again = MakeDocumentIds("/out/a.CATPart", DocumentKind::kPart);
  EXPECT_EQ(a.document.time, kFixed);

  std::set<std::string> seen;
  for (const DocumentIds* ids : {&a, &b, &again})
    for (const std::string& name : DrawnNames(*ids)) EXPECT_TRUE(seen.insert(name).second) << name;
  // The three identifiers each draw their own host and process.
  EXPECT_NE(a.document.host, a.productContainer.host);
  EXPECT_NE(a.productContainer.host, a.partContainer.host);
  EXPECT_NE(a.document.process, a.partContainer.process);

  // A fixed stamp, whatever the day of the save.
  for (const auto& [kind, stamp] :
       {std::pair(DocumentKind::kPart, Bytes{0xCD, 2, 0, 4, 6, 0x0A, 8}),
        std::pair(DocumentKind::kProduct, Bytes{0xCD, 2, 0, 4, 7, 0, 7})}) {
    const std::vector<NamedStream> streams =
        WriteIndexStreams(kind, DocumentReleaseOf(9), {"AppliCont"});
    const auto found = std::ranges::find(streams, "TimeStamp", &NamedStream::name);
    ASSERT_NE(found, streams.end());
    EXPECT_EQ(found->data, stamp);
  }
}

// Two runs that write one model into different folders write the same bytes.
TEST(DocumentIdentity, UnderAFixedClockIsTheSameInAnyFolder) {
  const ScopeExit restore([] {
    unsetenv("SOURCE_DATE_EPOCH");
    os::RestartRandomSeeds();
  });
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  const auto firstOfARun = [](std::string_view path) {
    os::RestartRandomSeeds();
    return DrawnNames(MakeDocumentIds(path, DocumentKind::kPart));
  };
  EXPECT_EQ(firstOfARun("/out/a.CATPart"), firstOfARun("/elsewhere/deeper/a.CATPart"));
  EXPECT_EQ(firstOfARun("/out/a.CATPart"), firstOfARun("a.CATPart"));
  EXPECT_NE(firstOfARun("/out/a.CATPart"), firstOfARun("/out/b.CATPart"));
}

// The directory's and header's sizes count the specification containers' names at 23 and 25
// characters; every other container is named the same in every document of its kind.
TEST(DocumentIdentity, DrawnNamesKeepTheirLengthAndTheOthersAreFixed) {
  const ScopeExit restore([] { unsetenv("SOURCE_DATE_EPOCH"); });
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  for (int i = 0; i < 20'000; ++i) {
    const DocumentIds ids =
        MakeDocumentIds("/out/" + std::to_string(i) + ".CATPart", DocumentKind::kPart);
    ASSERT_EQ(ids.document.StorageName().size(), 23u) << "save " << i;
    ASSERT_EQ(ids.productContainer.StorageName().size(), 23u) << "save " << i;
    ASSERT_EQ(ids.partContainer.StorageName().size(), 25u) << "save " << i;
  }
  const DocumentIds part = MakeDocumentIds("/out/p.CATPart", DocumentKind::kPart);
  EXPECT_EQ(part.rootName, ".b57540f02c0500003fd96341c2030000");
  EXPECT_EQ(part.compound.StorageName(), "f04075b5_52c_4163d931_7");
  std::vector<std::string> names;
  for (const Guid& container : part.containers) names.push_back(container.StorageName());
  EXPECT_EQ(
      names,
      (std::vector<std::string>{
          "f04075b5_52c_4163d933_286", "f04075b5_52c_4163d934_288", "f04075b5_52c_4163d934_28a",
          "f04075b5_52c_4163d934_28c", "f04075b5_52c_4163d935_310", "f04075b5_52c_4163d93e_3b0",
          "7274ec3a_ee0_4aaddbc8_40c", "22586154_96c_46d255ec_5ff", "0_1220_46012467_138e",
          "ad82fa52_550_4435e9a9_949", "ad82fa52_550_4435e9a9_94c", "ad82fa52_550_4435e9a9_94f",
          "ad82fa52_550_4435e9a9_951", "ad82fa52_550_4435e9a9_953", "ad82fa52_550_4435e9a9_955"}));
  const DocumentIds product = MakeDocumentIds("/out/p.CATProduct", DocumentKind::kProduct);
  EXPECT_EQ(product.rootName, ".499a8dbab0050000cee2aa417030000");
  EXPECT_EQ(product.compound.StorageName(), "ba8d9a49_5b0_41aae2cb_250");
  EXPECT_EQ(product.containers[0].StorageName(), "0_1118_46e91c35_a53");
}

}  // namespace
}  // namespace quilmora::writer
