// start_up_test.cpp: the order of a translator's start, and where it stops.
#include "translation/start_up.h"

#include <gtest/gtest.h>
#include <quilmora/interop.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/files.h"

namespace quilmora::translation {
namespace {

// Runs StartTranslation with three checks that each append a letter to a shared string, so a test
// can compare the code returned and the order of the steps. One folder holds a catalogue and the
// other a schema folder; pointing a start at the wrong one makes that piece missing. A start that
// succeeds sets P_SCHEMA for the whole process, so the fixture notes the value before a test and
// puts it back afterwards.
class StartUpTest : public testing::Test {
 protected:
  StartUpTest() {
    test::WriteText(catalogue_ / MessageCatalogue::kFileName, "# a b 7 0 0 Hello");
    std::filesystem::create_directory(installation_ / "schema");
    // Copied at once, because the pointer from getenv need not outlive a later setenv.
    if (const char* schema = std::getenv("P_SCHEMA")) schema_ = schema;
  }
  ~StartUpTest() override {
    // An unset variable is told apart from an empty one, so it is removed again and not set to
    // nothing.
    if (schema_)
      setenv("P_SCHEMA", schema_->c_str(), 1);
    else
      unsetenv("P_SCHEMA");
  }

  // Each check notes its letter, and fails with `code` if its letter is `failing`.
  StartUp Steps(char failing, int code) {
    const auto check = [this, failing, code](char letter) {
      // Letter and code are captured by value, since the check runs after Steps has returned; a
      // `failing` of 0 matches no letter, so the checks all pass.
      return [this, failing, code, letter] {
        ran_ += letter;
        return letter == failing ? code : TVX_OK;
      };
    };
    return {.productCode = product_code::kAmbrisk,
            .catalogueFolder = catalogue_.GetPath(),
            .checkInput = check('i'),
            .checkOutput = check('o'),
            .checkOptions = check('c'),
            .installationFolder = installation_.GetPath()};
  }

  os::TemporaryFolder catalogue_, installation_;
  std::optional<std::string> schema_;
  std::string ran_;
};

// A start-up whose step `failing` fails with `code`: the steps that ran, in their order.
struct StepRow {
  bool outputFirst;
  char failing;
  int code;
  // The failing step's own letter is included: "io" means that input passed and output failed.
  const char* ran;
};

TEST_F(StartUpTest, StopsAtTheFirstStepThatFails) {
  const StepRow rows[] = {
      {false, 'i', TVX_INPUT_NOT_FOUND, "i"},        {false, 'o', TVX_BAD_OUTPUT_PATH, "io"},
      {false, 'c', TVX_NOTHING_TO_TRANSLATE, "ioc"}, {true, 'o', TVX_BAD_OUTPUT_PATH, "o"},
      {true, 'c', TVX_NOTHING_TO_TRANSLATE, "oc"},   {true, 'i', TVX_INPUT_NOT_FOUND, "oci"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.ran);
    ran_.clear();
    MessageCatalogue catalogue;
    KernelSession session;
    StartUp steps = Steps(row.failing, row.code);
    steps.checksOutputFirst = row.outputFirst;
    EXPECT_EQ(StartTranslation(steps, catalogue, session), row.code);
    EXPECT_EQ(ran_, row.ran);
    // A start that stopped early must leave no kernel session running, or the next row would begin
    // with one.
    EXPECT_TRUE(KernelSession::NeedsOwnKernelSession()) << row.failing;
  }
}

// The writers read the catalogue before any check; the reader checks its output and options
// first, so that those faults give their own codes even without a catalogue.
TEST_F(StartUpTest, ReadsTheCatalogueInTheTranslatorsOrderAndNamesTheSchemaLast) {
  // In the first row the output check would fail, yet it does not run: the catalogue is missed
  // before it.
  const StepRow withoutCatalogue[] = {
      {false, 'o', TVX_NO_MESSAGE_CATALOGUE, ""},
      {true, 0, TVX_NO_MESSAGE_CATALOGUE, "oc"},
      {true, 'o', TVX_BAD_OUTPUT_PATH, "o"},
      {true, 'c', TVX_NOTHING_TO_TRANSLATE, "oc"},
  };
  for (const auto& row : withoutCatalogue) {
    SCOPED_TRACE(row.ran);
    ran_.clear();
    MessageCatalogue catalogue;
    KernelSession session;
    // Where no step fails, the row's code is what the start itself returns, so the checks are
    // given TVX_OK.
    StartUp steps = Steps(row.failing, row.failing ? row.code : TVX_OK);
    steps.checksOutputFirst = row.outputFirst;
    steps.catalogueFolder = installation_.GetPath();
    EXPECT_EQ(StartTranslation(steps, catalogue, session), row.code);
    EXPECT_EQ(ran_, row.ran);
  }

  // With the output checked first, the input check comes after the schema folder, hence "oc" and
  // not "oci".
  for (const auto& [outputFirst, ran] : {std::pair{false, "ioc"}, {true, "oc"}}) {
    ran_.clear();
    MessageCatalogue catalogue;
    KernelSession session;
    StartUp steps = Steps(0, TVX_OK);
    steps.checksOutputFirst = outputFirst;
    steps.installationFolder = catalogue_.GetPath();
    EXPECT_EQ(StartTranslation(steps, catalogue, session), TVX_NO_SCHEMA_FOLDER);
    EXPECT_EQ(ran_, ran);
    EXPECT_TRUE(KernelSession::NeedsOwnKernelSession());
  }
}

TEST_F(StartUpTest, StartsASessionUnlessTheHostHoldsOne) {
  StartUp steps = Steps(0, TVX_OK);
  steps.checkOutput = nullptr;  // An empty check passes.
  steps.hostHoldsSession = true;
  {
    MessageCatalogue catalogue;
    KernelSession session;
    // The start relies on the host's claim and finds no session there, so it fails instead of
    // starting its own.
    EXPECT_EQ(StartTranslation(steps, catalogue, session), TVX_KERNEL_NOT_STARTED);
  }
  steps.hostHoldsSession = false;
  MessageCatalogue catalogue;
  KernelSession session;
  ASSERT_EQ(StartTranslation(steps, catalogue, session), TVX_OK);
  // Two runs are noted one after the other, "ic" each: the refused run had passed its checks
  // before it came to the session.
  EXPECT_EQ(ran_, "icic");
  EXPECT_FALSE(KernelSession::NeedsOwnKernelSession());
  EXPECT_EQ(std::getenv("P_SCHEMA"), (installation_ / "schema").native());
  EXPECT_TRUE(catalogue.Format(7).has_value());
}

}  // namespace
}  // namespace quilmora::translation
