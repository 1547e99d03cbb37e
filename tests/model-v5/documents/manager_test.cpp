// manager_test.cpp: a drawing or a catalogue that is there but cannot be read is told apart from
// one that is not there.
#include "model-v5/documents/manager.h"

#include <gtest/gtest.h>

#include "model-v5/documents/part_document.h"
#include "model-v5/drawing/drawing_document.h"
#include "model-v5/material/material_document.h"
#include "os/files.h"

namespace quilmora::v5 {
namespace {

TEST(Manager, OpensWhatIsThereEvenWhenItCannotBeRead) {
  const os::TemporaryFolder folder;
  const auto put = [&](std::string_view name, Bytes bytes) {
    const os::Path path = folder / name;
    EXPECT_FALSE(os::WriteFile(path, bytes));
    return path.string();
  };
  Bytes cut(200, 0);
  for (std::size_t i = 0; i < kFileMagic.size(); ++i) cut[i] = kFileMagic[i];
  const std::string gone = (folder / "gone.CATMaterial").string();
  const std::string text = put("notes.CATMaterial", Bytes(200, 'x'));
  const std::string damaged = put("cut.CATDrawing", cut);

  CC5Manager& manager = C5GetManager();
  const Opened<CC5MaterialDocumentInside> missing = manager.OpenMaterialDocument(gone);
  EXPECT_EQ(missing.status, manager_status::kFileMissing);
  EXPECT_EQ(missing.document, nullptr);
  EXPECT_EQ(manager.OpenDrawing(gone).status, manager_status::kFileMissing);
  EXPECT_EQ(manager.OpenDrawing(gone, DocumentType::kDrawing).status, manager_status::kFileMissing);

  for (const std::string& path : {text, damaged}) {
    SCOPED_TRACE(path);
    // A catalogue of no families, that says why.
    const Opened<CC5MaterialDocumentInside> catalog = manager.OpenMaterialDocument(path);
    EXPECT_EQ(catalog.status, manager_status::kOk);
    ASSERT_NE(catalog.document, nullptr);
    EXPECT_EQ(C5GetLibraryState(), library_state::kMaterialStreamsFailed);
    EXPECT_EQ(catalog.document->GetFamilyCount(), std::nullopt);
    EXPECT_EQ(catalog.document->GetProblems().size(), 1u);

    // Probed, it is no drawing; taken for one, it is a drawing of nothing.
    const Opened<CC5DrwDocumentInside> probed = manager.OpenDrawing(path);
    EXPECT_EQ(probed.status, manager_status::kOk);
    EXPECT_EQ(probed.document, nullptr);
    const Opened<CC5DrwDocumentInside> drawing = manager.OpenDrawing(path, DocumentType::kDrawing);
    EXPECT_EQ(drawing.status, manager_status::kOk);
    ASSERT_NE(drawing.document, nullptr);
    EXPECT_EQ(C5GetLibraryState(), library_state::kDrawingContainerFailed);
    EXPECT_EQ(drawing.document->GetProblems().size(), 1u);
    EXPECT_TRUE(drawing.document->GetSheetPositions().empty());
  }
}

}  // namespace
}  // namespace quilmora::v5
