// names_test.cpp: the names that a model gives its files are said where they change, and never
// fall among the program's own.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "shapes.h"
#include "support/files.h"
#include "translation/kernel_session.h"

namespace quilmora {
namespace {

namespace fs = std::filesystem;

// An assembly of cylinders named so, 30 apart along x.
void SaveNamedParts(const os::Path& file, const std::vector<std::string>& names) {
  translation::KernelSession session;
  ASSERT_TRUE(session.StartKernelSession());
  std::vector<examples::Placed> parts;
  for (std::size_t i = 0; i < names.size(); ++i)
    parts.push_back({examples::Named(examples::Cylinder(2, 10), names[i]),
                     {.origin = {30.0 * static_cast<double>(i), 0, 0}}});
  examples::Save(examples::Assembly(parts), file);
}

TEST(Names, AModelNameIsNeverOneOfOursAndEachChangeIsSaid) {
  const os::TemporaryFolder folder;
  // Of a dead run's draft, and of a reservation of the name that the second part takes.
  const std::vector<std::string> names = {".quilmora-99999-AbCdEf", ".quilmora-reserved-Plain",
                                          "Plain", "Balancín"};
  ASSERT_NO_FATAL_FAILURE(SaveNamedParts(folder / "first.x_t", names));
  const os::Path out = folder / "out";
  const test::RunResult first = test::RunQuilmora({"export", folder / "first.x_t", "-o", out});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::vector<std::string> written = test::ListFolder(out);
  EXPECT_EQ(written, (std::vector<std::string>{
                         "Balanc__n.CATPart", "Plain.CATPart", "_.quilmora-99999-AbCdEf.CATPart",
                         "_.quilmora-reserved-Plain.CATPart", "first.CATProduct"}));
  for (const char* said : {"\"Balancín\" is written as the file Balanc__n.CATPart",
                           "\".quilmora-99999-AbCdEf\" is written as the file "
                           "_.quilmora-99999-AbCdEf.CATPart"})
    EXPECT_NE(first.err.find(said), std::string::npos) << first.err;
  EXPECT_EQ(first.err.find("\"Plain\""), std::string::npos) << first.err;

  // The next export into the folder leaves the first product whole.
  ASSERT_NO_FATAL_FAILURE(SaveNamedParts(folder / "second.x_t", {"Other"}));
  const test::RunResult second = test::RunQuilmora({"export", folder / "second.x_t", "-o", out});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_TRUE(fs::exists(out / "_.quilmora-99999-AbCdEf.CATPart"));
  EXPECT_TRUE(fs::exists(out / "Other.CATPart"));
  EXPECT_EQ(
      test::RunQuilmora({"import", out / "first.CATProduct", "-o", folder / "back.x_t"}).exitCode,
      0);

  // Said as a note, which -q leaves out.
  const test::RunResult quiet =
      test::RunQuilmora({"export", folder / "first.x_t", "-o", folder / "quiet", "-q"});
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
}

// An input's own file name gives its output's: it is a name from the model too.
TEST(Names, AnInputsFileNameIsNeverOneOfOurs) {
  const os::TemporaryFolder folder;
  const os::Path draft = folder / "in" / ".quilmora-55555-AbCdEf.x_t";
  const os::Path reserved = folder / "in" / ".QUILMORA-reserved-y.x_t";
  std::filesystem::create_directories(folder / "in");
  {
    translation::KernelSession session;
    ASSERT_TRUE(session.StartKernelSession());
    for (const os::Path& file : {draft, reserved, folder / "y.x_t"})
      examples::Save(examples::Named(examples::Cylinder(2, 10), "Pin"), file);
  }
  const os::Path out = folder / "out";
  const test::RunResult first = test::RunQuilmora({"export", draft, reserved, "-o", out});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(test::ListFolder(out), (std::vector<std::string>{"_.QUILMORA-reserved-y.CATPart",
                                                             "_.quilmora-55555-AbCdEf.CATPart"}));
  EXPECT_NE(first.err.find("is written to " + (out / "_.quilmora-55555-AbCdEf.CATPart").native()),
            std::string::npos)
      << first.err;
  // A later run into the folder neither removes the first nor waits for the second.
  const test::RunResult later =
      test::RunQuilmora({"export", folder / "y.x_t", "-o", out / "y.CATPart"});
  EXPECT_EQ(later.exitCode, 0) << later.err;
  EXPECT_EQ(test::ListFolder(out).size(), 3U);

  // Through a folder's tree, and through an import.
  std::filesystem::create_directories(folder / "tree" / ".quilmora-55555-x");
  std::filesystem::copy_file(out / "y.CATPart",
                             folder / "tree" / ".quilmora-55555-x" / "a.CATPart");
  ASSERT_EQ(
      test::RunQuilmora({"import", folder / "tree", "--recursive", "-o", folder / "back"}).exitCode,
      0);
  EXPECT_TRUE(fs::exists(folder / "back" / "_.quilmora-55555-x" / "a.x_t"));

  // A name that the user gives is refused rather than written and later removed.
  const test::RunResult named =
      test::RunQuilmora({"export", folder / "y.x_t", "-o", out / ".quilmora-1-x.CATPart"});
  EXPECT_EQ(named.exitCode, 2) << named.err;
  EXPECT_NE(named.err.find("is the program's own"), std::string::npos) << named.err;
  EXPECT_EQ(test::ListFolder(out).size(), 3U);
  // So is a folder of such a name on the way to the output, or a log.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"import", out / "y.CATPart", "-o", out / ".quilmora-99999-AbCdEf"},
        {"export", folder / "y.x_t", "-o", out / ".quilmora-2-x" / "y.CATPart"},
        {"host", "import", out / "y.CATPart", "-o", out / "h", "--answer", "no", "--log",
         out / ".quilmora-99998-AbCdEf"}}) {
    SCOPED_TRACE(words.back());
    const test::RunResult refused = test::RunQuilmora(words);
    EXPECT_EQ(refused.exitCode, 2) << refused.err;
    EXPECT_NE(refused.err.find("is the program's own"), std::string::npos) << refused.err;
  }
  EXPECT_EQ(test::ListFolder(out).size(), 3U);

  // The host's runs name their documents so too.
  const os::Path hostInput = folder / ".quilmora-77777-Gh.CATPart";
  std::filesystem::copy_file(out / "y.CATPart", hostInput);
  const test::RunResult host =
      test::RunQuilmora({"host", "import", hostInput, "-o", folder / "host", "--answer", "no"});
  ASSERT_EQ(host.exitCode, 0) << host.err;
  const os::Path part = folder / "host" / "_.quilmora-77777-Gh" / "_.quilmora-77777-Gh.sldprt";
  ASSERT_TRUE(fs::exists(part)) << host.err;
  EXPECT_NE(host.err.find("\".quilmora-77777-Gh\" becomes _.quilmora-77777-Gh"), std::string::npos)
      << host.err;
  std::filesystem::copy_file(part, folder / ".quilmora-reserved-z.sldprt");
  const test::RunResult back =
      test::RunQuilmora({"host", "export", folder / ".quilmora-reserved-z.sldprt", "-o",
                         folder / "hout", "--answer", "no"});
  ASSERT_EQ(back.exitCode, 0) << back.err;
  EXPECT_TRUE(fs::exists(folder / "hout" / "_.quilmora-reserved-z.CATPart")) << back.err;
  EXPECT_NE(back.err.find("is the program's own"), std::string::npos) << back.err;

  // A batch gives each document a folder and a file of its input's name, from the command line
  // or from a list; a name that the list gives is the user's, and refused.
  const os::Path draftPart = folder / ".Quilmora-88888-AbCdEf.sldprt";
  std::filesystem::copy_file(part, draftPart);
  test::WriteText(folder / "list.w2c",
                  fmt::format("[File Count]\nCount=2\n[Input File List]\nFile1={}\nFile2={}\n"
                              "[Output File List]\nFile2={}\n",
                              draftPart.native(), part.native(),
                              (folder / "lout" / ".quilmora-reserved-w.CATPart").native()));
  const struct {
    const char* name;
    std::vector<os::Path> inputs;
    int exitCode;
    std::vector<std::string> written;
  } batches[] = {
      {"batch",
       {folder / ".quilmora-reserved-z.sldprt", draftPart},
       0,
       {"_.Quilmora-88888-AbCdEf/_.Quilmora-88888-AbCdEf.CATPart",
        "_.quilmora-reserved-z/_.quilmora-reserved-z.CATPart"}},
      {"list",
       {folder / "list.w2c"},
       1,
       {"_.Quilmora-88888-AbCdEf/_.Quilmora-88888-AbCdEf.CATPart"}},
  };
  for (const auto& batch : batches) {
    SCOPED_TRACE(batch.name);
    const os::Path into = folder / batch.name;
    std::vector<std::string> arguments{"host", "export"};
    for (const os::Path& input : batch.inputs) arguments.push_back(input.native());
    const os::Path log = folder / (std::string(batch.name) + ".log");
    for (const char* argument :
         {"-o", into.c_str(), "--log", log.c_str(), "--log-format", "text", "--answer", "no"})
      arguments.push_back(argument);
    const test::RunResult run = test::RunQuilmora(arguments);
    EXPECT_EQ(run.exitCode, batch.exitCode) << run.err;
    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(into))
      if (entry.is_regular_file())
        written.push_back(entry.path().lexically_relative(into).native());
    std::ranges::sort(written);
    EXPECT_EQ(written, batch.written) << run.err;
    EXPECT_NE(run.err.find("\".Quilmora-88888-AbCdEf\" is written as " +
                           (into / batch.written[0]).native()),
              std::string::npos)
        << run.err;
    EXPECT_NE(test::ReadText(log).find("is the program's own"), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(folder / "lout"));
}

// The host's documents take no "@": each component's changed name is said, with its file.
TEST(Names, AHostImportSaysEachNameThatItsFilesChange) {
  const os::TemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(SaveNamedParts(folder / "in.x_t", {"a@b", "Plain"}));
  const os::Path product = folder / "v5" / "in.CATProduct";
  ASSERT_EQ(test::RunQuilmora({"export", folder / "in.x_t", "-o", product}).exitCode, 0);
  const test::RunResult host =
      test::RunQuilmora({"host", "import", product, "-o", folder / "host", "--answer", "no"});
  ASSERT_EQ(host.exitCode, 0) << host.err;
  EXPECT_TRUE(fs::exists(folder / "host" / "in" / "a_b.sldprt"));
  EXPECT_NE(host.err.find("\"a@b\" is written as the file a_b.sldprt"), std::string::npos)
      << host.err;
  EXPECT_EQ(host.err.find("\"Plain\""), std::string::npos) << host.err;
}

// CATIA's file names are ASCII: the host's export says each that it changes, a character to a "_".
TEST(Names, AHostExportSaysEachNameThatItsFilesChange) {
  const os::TemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(SaveNamedParts(folder / "in.x_t", {"Plain"}));
  const os::Path product = folder / "v5" / "in.CATProduct";
  ASSERT_EQ(test::RunQuilmora({"export", folder / "in.x_t", "-o", product}).exitCode, 0);
  ASSERT_EQ(test::RunQuilmora({"host", "import", product, "-o", folder / "host", "--answer", "no"})
                .exitCode,
            0);
  const os::Path set = folder / "host" / "in";
  fs::rename(set / "Plain.sldprt", set / "Balancín.sldprt");
  nlohmann::json assembly = nlohmann::json::parse(test::ReadText(set / "in.sldasm"));
  for (nlohmann::json& component : assembly["components"]) {
    component["path"] = (set / "Balancín.sldprt").native();
    component["relative"] = "Balancín.sldprt";
  }
  test::WriteText(set / "in.sldasm", assembly.dump());

  for (const char* input : {"Balancín.sldprt", "in.sldasm"}) {
    SCOPED_TRACE(input);
    const os::Path out = folder / os::Path(input).stem();
    const os::Path log = folder / (std::string(input) + ".txt");
    const test::RunResult run =
        test::RunQuilmora({"host", "export", set / input, "-o", out, "--log", log, "--log-format",
                           "text", "--answer", "no"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::exists(out / "Balanc_n.CATPart")) << run.err;
    const std::string said = "\"Balancín\" is written as the file Balanc_n.CATPart";
    EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    EXPECT_NE(test::ReadText(log).find(said), std::string::npos) << test::ReadText(log);
  }
}

// A V4 model holds 8-bit characters only: the body's name is said with what it became.
TEST(Names, ABodyNameThatV4CannotHoldIsSaidWithWhatItBecame) {
  const os::TemporaryFolder folder;
  {
    translation::KernelSession session;
    ASSERT_TRUE(session.StartKernelSession());
    examples::Save(examples::Named(examples::Cylinder(2, 10), "Балансир"), folder / "c.x_t");
  }
  const test::RunResult v4 =
      test::RunQuilmora({"export", folder / "c.x_t", "-o", folder / "c.model"});
  EXPECT_EQ(v4.exitCode, 3);
  EXPECT_NE(v4.err.find("body \"Балансир\": "), std::string::npos) << v4.err;
  EXPECT_NE(v4.err.find("it became \"________\""), std::string::npos) << v4.err;

  // The host's export says it in the same words, not in its log alone.
  ASSERT_EQ(test::RunQuilmora({"export", folder / "c.x_t", "-o", folder / "c.CATPart"}).exitCode,
            0);
  ASSERT_EQ(test::RunQuilmora(
                {"host", "import", folder / "c.CATPart", "-o", folder / "host", "--answer", "no"})
                .exitCode,
            0);
  const test::RunResult host =
      test::RunQuilmora({"host", "export", folder / "host" / "c" / "c.sldprt", "-o",
                         folder / "host.model", "--answer", "no"});
  EXPECT_EQ(host.exitCode, 3) << host.err;
  EXPECT_NE(host.err.find("c.sldprt: body \"Балансир\": "), std::string::npos) << host.err;
  EXPECT_NE(host.err.find("it became \"________\""), std::string::npos) << host.err;
  // Said once, though the library hears it from the writer and from its own log.
  EXPECT_EQ(host.err.find("it became"), host.err.rfind("it became")) << host.err;
}

// A loss that several entities share is said once, with how often.
TEST(Losses, TheSameLossOfSeveralEntitiesIsSaidOnce) {
  const os::TemporaryFolder folder;
  const os::Path file = folder / "Pin.x_t";
  {
    translation::KernelSession session;
    ASSERT_TRUE(session.StartKernelSession());
    examples::Save(examples::ColourFaces(examples::Named(examples::Cylinder(1, 10), "Pin"),
                                         PK_CLASS_plane, {51, 102, 255}),
                   file);
  }
  std::string text = test::ReadText(file);
  int changed = 0;
  for (std::size_t at; (at = text.find(" .2 .4 1 ")) != std::string::npos; ++changed)
    text.replace(at, 9, " nan .4 1 ");
  ASSERT_EQ(changed, 2) << "both ends of the cylinder";
  test::WriteText(file, text);
  const test::RunResult exported =
      test::RunQuilmora({"export", file, "-o", folder / "Pin.CATPart"});
  EXPECT_EQ(exported.exitCode, 3);
  EXPECT_EQ(exported.err,
            fmt::format("quilmora: {}: The colour of body \"Pin\" is not a colour (nan, 0.4, 1), "
                        "so it is left out. (2 times)\n",
                        file.native()));
}

}  // namespace
}  // namespace quilmora
