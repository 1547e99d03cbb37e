// library_fixture.h: Ambrisk as a host sees it: loaded by path, and driven through its C interface.
#pragma once
#include <quilmora/ambrisk.h>

#include "documents.h"
#include "kernel_fixture.h"
#include "os/library.h"
#include "support/files.h"
#include "support/v5_rules.h"
#include "translation/fields.h"

#define AMBRISK(function) QUILMORA_FIND(library_, function)

namespace quilmora::reader {

// Without a kernel session of its own, until a test starts one.
class LibraryTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_) << library_.GetError();
    losses_.clear();
    // The library may have stayed loaded, with the callbacks of the test before.
    AMBRISK(ZQM_SetStatusMessageFnPtr)(nullptr);
    AMBRISK(ZQM_SetSummaryFnPtr)(nullptr);
    AMBRISK(SetAssemblyInfoFnPtr)(nullptr);
    AMBRISK(SetWireframeInfoFnPtr)(nullptr);
    AMBRISK(ZQM_SetPointsInfoFnPtr)(nullptr);
    AMBRISK(ZQM_CleanESVar)();
    AMBRISK(ZQM_SetDocumentUse)(ZQM_DOCUMENT_KEPT);
    AMBRISK(ZQM_SetInstallationFolder)(LIBRARY_FOLDER);
    AMBRISK(ZQM_SetErrorMessageFileDirectory)("");
    AMBRISK(ZQM_SetLossFnPtr)([](int, const char* text) { losses_ += std::string(text) + "\n"; });
  }

  // The documents a test wrote must obey the rules of real files, since the reader is tried on
  // them.
  void TearDown() override {
    AMBRISK(ZQM_StopCATIAV5Session)();
    AMBRISK(ZQM_SetOutputOptions)(nullptr);
    test::ExpectRealFileRulesInFolder(folder_.GetPath());
  }

  os::Path Plate() { return test::WritePart(folder_ / "Plate.CATPart", test::MakeDrilledPlate); }

  int Open(const os::Path& document) {
    ReaderInputOptions input{};
    translation::CopyToField(input.inputPath, document.native());
    AMBRISK(ZQM_SetInputOptions)(input);
    AMBRISK(ZQM_SetTranslationOptions)(options_);
    return AMBRISK(ZQM_StartCATIAV5Session)();
  }

  int Translate(const os::Path& document) {
    if (const int code = Open(document)) return code;
    AMBRISK(ZQM_SetOutputOptions)(&output_);
    return AMBRISK(ZQM_Translate)();
  }

  int TranslateToFile(const os::Path& document, const os::Path& file) {
    output_.mode = ZQM_WRITE_FILE;
    translation::CopyToField(output_.outputPath, file.native());
    return Translate(document);
  }

  // In the test's own session.
  std::vector<PK_PART_t> TranslateToTags(const os::Path& document) {
    EXPECT_TRUE(session_.StartKernelSession());
    output_.mode = ZQM_RETURN_TAGS;
    EXPECT_EQ(Translate(document), TVX_OK);
    const std::vector<PK_PART_t> tags(output_.tags, output_.tags + output_.tagCount);
    AMBRISK(ZQM_FreeEntityList)();
    return tags;
  }

  static inline std::string losses_;

  os::TemporaryFolder folder_;
  os::Library library_{os::LibraryPath("Ambrisk", LIBRARY_FOLDER)};
  translation::KernelSession session_;
  ReaderOutputOptions output_{};
  ReaderTranslationOptions options_{.tolerance = 1e-4,
                                    .solids = 1,
                                    .surfaces = 1,
                                    .bodyMode = ZQM_SEW_FACES,
                                    .simplifyGeometry = 1,
                                    .fixEdges = 1,
                                    .shareGeometry = 1,
                                    .colours = 1,
                                    .faceLayers = 1,
                                    .repair = 1,
                                    .checkSewnBodies = 1,
                                    .checkFaces = 1};
};

}  // namespace quilmora::reader
