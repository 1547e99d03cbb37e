// originals_test.cpp: no run replaces one of its inputs, nor a file that its output does not name.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "support/corpus.h"
#include "support/files.h"
#include "support/fresh_user.h"

namespace quilmora {
namespace {

namespace fs = std::filesystem;
using test::RunQuilmora;

class Originals : public test::FreshUser {
 protected:
  // A copy of an example, as the user's own file.
  os::Path Own(const char* example, const char* name) {
    fs::copy_file(test::SourceFolder() / "examples" / example, folder_ / name);
    return folder_ / name;
  }
  os::Path operator/(const char* name) const { return folder_ / name; }
};

// Runs `words` in the folder, expecting it to refuse before it writes: exit 1, a message that
// names `file`, and every file as it was.
void ExpectRefused(const os::Path& folder, std::vector<std::string> words, const os::Path& file) {
  std::map<std::string, std::string> before;
  for (const std::string& name : test::ListFolder(folder))
    if (fs::is_regular_file(folder / name)) before[name] = test::ReadText(folder / name);
  const test::RunResult result = RunQuilmora(std::move(words));
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_NE(result.err.find(file.filename().native()), std::string::npos) << result.err;
  std::map<std::string, std::string> after;
  for (const std::string& name : test::ListFolder(folder))
    if (fs::is_regular_file(folder / name)) after[name] = test::ReadText(folder / name);
  EXPECT_EQ(after, before);
}

TEST_F(Originals, AnImportAndAnExportInOneFolderLeaveTheOriginalPart) {
  const os::Path part = Own("bracket.CATPart", "Motor.CATPart");
  // Without a folder of their own, outputs go to the working folder, as a user's would.
  const os::Path working = fs::current_path();
  fs::current_path(folder_.GetPath());
  EXPECT_EQ(RunQuilmora({"import", part}).exitCode, 0);
  ExpectRefused(folder_.GetPath(), {"export", *this / "Motor.x_t"}, part);
  ExpectRefused(folder_.GetPath(), {"import", part}, *this / "Motor.x_t");
  fs::current_path(working);

  // Asked for, the same runs replace what they made.
  EXPECT_EQ(RunQuilmora({"import", part, "-o", folder_.GetPath(), "--overwrite"}).exitCode, 0);
  fs::remove(part);
  EXPECT_EQ(RunQuilmora({"export", *this / "Motor.x_t", "-o", folder_.GetPath()}).exitCode, 0);
  EXPECT_EQ(RunQuilmora({"export", *this / "Motor.x_t", "-o", part}).exitCode, 0)
      << "a file that -o names is replaced";
}

TEST_F(Originals, NoOutputIsAnInputByPathOrByLink) {
  const os::Path part = Own("bracket.CATPart", "Motor.CATPart");
  const os::Path transmit = Own("bracket.x_t", "Motor.x_t");
  fs::create_symlink(part, *this / "link.x_t");
  fs::create_hard_link(transmit, *this / "hard.CATPart");
  fs::create_symlink(transmit, *this / "link.model");
  const std::vector<std::vector<std::string>> runs = {
      {"import", part, "-o", *this / "link.x_t"},
      {"export", transmit, "-o", *this / "hard.CATPart"},
      {"export", transmit, "-o", *this / "link.model"},
      {"import", part, "-o", *this / "link.x_t", "--overwrite"},
  };
  for (const std::vector<std::string>& words : runs) {
    SCOPED_TRACE(fmt::format("{}", fmt::join(words, " ")));
    ExpectRefused(folder_.GetPath(), words, words[3]);
  }
}

TEST_F(Originals, SeveralInputsWriteNothingWhenOneOutputWouldReplaceAFile) {
  const os::Path pin = Own("Pin.CATPart", "Pin.CATPart");
  const os::Path plate = Own("Plate.CATPart", "Plate.CATPart");
  test::WriteText(*this / "Plate.x_t", "the user's own");
  ExpectRefused(folder_.GetPath(), {"import", pin, plate, "-o", folder_.GetPath()},
                *this / "Plate.x_t");
  EXPECT_FALSE(fs::exists(*this / "Pin.x_t"));
}

TEST_F(Originals, TheHostReplacesNeitherAnInputNorAnUnnamedFile) {
  const os::Path part = Own("bracket.CATPart", "Motor.CATPart");
  ExpectRefused(folder_.GetPath(),
                {"host", "import", part, "-o", *this / "out", "--log", part, "--answer", "no"},
                part);
  ASSERT_EQ(RunQuilmora({"host", "import", part, "-o", *this / "out", "--answer", "no"}).exitCode,
            0);
  const os::Path document = *this / "out" / "Motor" / "Motor.sldprt";
  ASSERT_TRUE(fs::exists(document));

  // Without -o the part goes to the working folder, as the plain export's does, where the second
  // run finds the first's.
  const os::Path working = fs::current_path();
  fs::create_directory(*this / "work");
  fs::current_path(*this / "work");
  const std::vector<std::string> exporting = {"host", "export", document, "--answer", "no"};
  ASSERT_EQ(RunQuilmora(exporting).exitCode, 0);
  const os::Path made = *this / "work" / "Motor.CATPart";
  ASSERT_TRUE(fs::exists(made));
  ExpectRefused(made.parent_path(), exporting, made);
  std::vector<std::string> replacing = exporting;
  replacing.push_back("--overwrite");
  EXPECT_EQ(RunQuilmora(replacing).exitCode, 0);
  fs::current_path(working);

  fs::create_symlink(document, *this / "link.CATPart");
  ExpectRefused(document.parent_path(), {"host", "export", document, "-o", *this / "link.CATPart"},
                *this / "link.CATPart");
  ExpectRefused(document.parent_path(),
                {"host", "export", document, "-o", *this / "x.CATPart", "--log", document},
                document);
}

}  // namespace
}  // namespace quilmora
