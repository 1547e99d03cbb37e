// corpus_test.cpp: real drawings open whole, and every view entity makes its reader.
#include "support/corpus.h"

#include "model-v5/drawing/annotations.h"
#include "model-v5/drawing/drawing_document.h"
#include "model-v5/drawing/geometry_2d.h"

namespace quilmora::v5 {
namespace {

TEST(DrawingCorpus, EveryDrawingHasSheetsWithAFormatAndReadableViews) {
  // The skip must come first: without the corpus the loop would have no rows, and the test would
  // pass having checked nothing.
  SKIP_WITHOUT_CORPUS();
  for (const test::CorpusCase& row : test::CorpusCases("drawing")) {
    SCOPED_TRACE(row.path);
    C5File file;
    ASSERT_EQ(file.Open(row.path), file_status::kOk);
    const CC5DrwDocumentInside document(file);
    EXPECT_EQ(document.GetProblems(), std::vector<std::string>());
    // Fatal, so a drawing without sheets ends the whole test here and the later drawings are not
    // opened.
    ASSERT_GT(document.GetSheetCount().value, 0);
    int annotated = 0;
    for (const int position : document.GetSheetPositions()) {
      const auto item = document.GetSheet(position).value;
      // A cast to a reference throws on a sheet of another class, so the checks below run on this
      // class alone.
      const auto& sheet = dynamic_cast<const CC5DrwSheetInside&>(*item);
      EXPECT_TRUE(sheet.GetFormatSize().IsDone());
      EXPECT_GT(sheet.GetFormatSize().value[0], 0);
      EXPECT_EQ(sheet.GetViewCount().value, static_cast<int>(sheet.GetViewPositions().size()));
      int annotations = 0;
      for (const int at : sheet.GetViewPositions()) {
        const auto view = sheet.GetView(at).value;
        const auto& read = dynamic_cast<const CC5DrwViewInside&>(*view);
        // Annotations are counted as well as read, since a view with an empty list would pass this
        // loop unseen.
        for (const CC5DrwViewEntityInside& entity : read.GetEntities(DrwViewList::kAnnotations)) {
          EXPECT_NE(entity.GetAnnotation().value, nullptr);
          ++annotations;
        }
        for (const CC5DrwViewEntityInside& entity :
             read.GetEntities(DrwViewList::kGeneratedGeometry))
          EXPECT_NE(entity.GetGeometry().value, nullptr)
              << document.GetGeometry()->GetType(entity.GetRecord());
      }
      // Adds one for a sheet with at least one annotation, however many it has, so the total
      // counts sheets.
      annotated += annotations > 0;
    }
    // Every one of these drawings has a title block, though not on every sheet.
    EXPECT_GT(annotated, 0);
  }
}

}  // namespace
}  // namespace quilmora::v5
