// identity_test.cpp: each document's own identity, drawn afresh or fixed by the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "common/scope_exit.h"
#include "writer-v5/document/guid.h"
#include "writer-v5/document/index_streams.h"

namespace quilmora::writer {
namespace {

std::vector<std::string> NamesOf(const DocumentIds& ids) {
  std::vector<std::string> names{ids.root.RootName(), ids.document.StorageName(),
                                 ids.productContainer.StorageName(),
                                 ids.partContainer.StorageName(), ids.compound.StorageName()};
  for (const Guid& container : ids.containers) names.push_back(container.StorageName());
  return names;
}

// Outputs are reproduced byte for byte under a fixed clock; the command line's tests hold that.
TEST(DocumentIdentity, DiffersBetweenTheDocumentsOfARunUnderAFixedClock) {
  constexpr std::uint32_t kFixed = 1'700'000'000;  // November 2023.
  const ScopeExit restore([] { unsetenv("SOURCE_DATE_EPOCH"); });
  setenv("SOURCE_DATE_EPOCH", std::to_string(kFixed).c_str(), 1);
  const DocumentIds a = MakeDocumentIds("/out/a.CATPart"), b = MakeDocumentIds("/out/b.CATPart");
  // Saved again in the same run.
  const DocumentIds again = MakeDocumentIds("/out/a.CATPart");
  EXPECT_EQ(a.root.time, kFixed);

  std::set<std::string> seen;
  for (const std::string& name : NamesOf(a)) EXPECT_TRUE(seen.insert(name).second) << name;
  for (const std::string& name : NamesOf(b)) EXPECT_TRUE(seen.insert(name).second) << name;
  for (const std::string& name : NamesOf(again)) EXPECT_TRUE(seen.insert(name).second) << name;
  EXPECT_EQ(a.root.RootName().size(), 33u);
  EXPECT_EQ(a.containers[1].serial, a.containers[0].serial + 2);

  // The containers of one document share one host and process, but for the two of its
  // specification tree, which draw their own.
  for (const Guid& id : {a.document, a.compound})
    EXPECT_EQ(std::pair(id.host, id.process),
              std::pair(a.containers[0].host, a.containers[0].process));
  for (const Guid& id : {a.productContainer, a.partContainer}) EXPECT_NE(id.host, a.document.host);
  EXPECT_NE(a.productContainer.host, a.partContainer.host);
  EXPECT_EQ(a.partContainer.serial + 2, a.containers[0].serial);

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

// A document's directory, and the streams that name its storages, keep their sizes from one save to
// the next: the containers' serials climb, and the last must not gain a digit.
TEST(DocumentIdentity, StorageNamesKeepTheirLength) {
  const ScopeExit restore([] { unsetenv("SOURCE_DATE_EPOCH"); });
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  const std::size_t length =
      MakeDocumentIds("/out/first.CATPart").containers[0].StorageName().size();
  for (int i = 0; i < 20'000; ++i) {
    const DocumentIds ids = MakeDocumentIds("/out/" + std::to_string(i) + ".CATPart");
    for (const Guid& container : ids.containers)
      ASSERT_EQ(container.StorageName().size(), length) << "save " << i;
  }
}

}  // namespace
}  // namespace quilmora::writer
