// corpus_numbers_test.cpp: the forms that real files give the ids and links of their records, on
// which the writer's forms and the reader's refusals rest.
#include <gtest/gtest.h>

#include "model-v5/container/file.h"
#include "support/corpus.h"
#include "support/v5_numbers.h"

namespace quilmora::v5 {
namespace {

TEST(CorpusNumbers, IdsAndLinksTakeTheFewestBytes) {
  SKIP_WITHOUT_CORPUS();
  test::NumberForms forms;
  for (const test::CorpusCase& part : test::CorpusCases("part")) {
    C5File file;
    if (file.Open(part.path) != 0) continue;
    SCOPED_TRACE(part.path);
    test::CountNumberForms(file.ReadContainer("CGMGeom"), forms);
  }
  EXPECT_GT(forms.numbers, 1'000'000);
  EXPECT_GT(forms.negative, 100'000);
  EXPECT_EQ(forms.notFewest, 0);
  EXPECT_GT(forms.longHeaders, 1000);
  EXPECT_EQ(forms.longButShort, 0);
}

}  // namespace
}  // namespace quilmora::v5
