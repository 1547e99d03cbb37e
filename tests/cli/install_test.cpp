// install_test.cpp: a program builds against an installed copy, through pkg-config and CMake, and
// one program can link all four libraries, whose exported names never meet.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "os/files.h"
#include "os/library.h"
#include "support/corpus.h"
#include "support/files.h"

namespace quilmora {
namespace {

// A plain C program cannot run libraries built with the address sanitizer, whose runtime must load
// first; there the programs are built and linked but not run.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kCanRunPlainPrograms = false;
#else
constexpr bool kCanRunPlainPrograms = true;
#endif

TEST(Install, TheCExampleBuildsAgainstAnInstalledCopy) {
  const os::TemporaryFolder folder;
  const os::Path prefix = folder / "prefix";
  const os::Path build = os::ModuleFolder().parent_path();
  const test::RunResult installed = test::Run({"cmake", "--install", build, "--prefix", prefix});
  ASSERT_EQ(installed.exitCode, 0) << installed.err;
  const os::Path example = test::SourceFolder() / "examples" / "import_part.c";
  const os::Path part = test::SourceFolder() / "examples" / "bracket.CATPart";

  // As the README shows it.
  setenv("PKG_CONFIG_PATH", (prefix / "lib" / "pkgconfig").c_str(), 1);
  const test::RunResult flags = test::Run({"pkg-config", "--cflags", "--libs", "quilmora"});
  unsetenv("PKG_CONFIG_PATH");
  ASSERT_EQ(flags.exitCode, 0) << flags.err;
  const auto compile = [&](const os::Path& source, const os::Path& program) {
    std::vector<std::string> words = {"cc", source, "-o", program};
    std::istringstream flagWords(flags.out);
    for (std::string word; flagWords >> word;) words.push_back(word);
    return test::Run(words);
  };
  const test::RunResult compiled = compile(example, folder / "by-pkg-config");
  ASSERT_EQ(compiled.exitCode, 0) << compiled.err;
  // All four, as pkg-config links them: an import, a V5 export and a V4 export.
  const os::Path all = folder / "all-by-pkg-config";
  const test::RunResult allCompiled =
      compile(test::SourceFolder() / "examples" / "all_libraries.c", all);
  ASSERT_EQ(allCompiled.exitCode, 0) << allCompiled.err;
  if (kCanRunPlainPrograms) {
    const test::RunResult run =
        test::Run({all, part, folder / "all.x_t", folder / "all.CATPart", folder / "all.model"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // A library says nothing unless its caller asks: the example sets no message callbacks.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    for (const char* name : {"all.x_t", "all.CATPart", "all.model"})
      EXPECT_GT(std::filesystem::file_size(folder / name), 0u) << name;
  }

  std::filesystem::create_directories(folder / "project");
  test::WriteText(folder / "project" / "CMakeLists.txt",
                  "cmake_minimum_required(VERSION 3.25)\n"
                  "project(UsesQuilmora C)\n"
                  "find_package(Quilmora 0.1 REQUIRED)\n"
                  "add_executable(by-cmake " +
                      example.native() +
                      ")\n"
                      "target_link_libraries(by-cmake PRIVATE Quilmora::Ambrisk)\n");
  const test::RunResult configured =
      test::Run({"cmake", "-S", folder / "project", "-B", folder / "project" / "build",
                 "-DCMAKE_PREFIX_PATH=" + prefix.native()});
  ASSERT_EQ(configured.exitCode, 0) << configured.out << configured.err;
  const test::RunResult built = test::Run({"cmake", "--build", folder / "project" / "build"});
  ASSERT_EQ(built.exitCode, 0) << built.out << built.err;

  for (const os::Path& program :
       {folder / "by-pkg-config", folder / "project" / "build" / "by-cmake"}) {
    SCOPED_TRACE(program.filename().native());
    if (kCanRunPlainPrograms) {
      const os::Path output = folder / (program.filename().native() + ".x_t");
      const test::RunResult run = test::Run({program, part, output});
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_TRUE(std::filesystem::exists(output));
    }
    // The installed libraries, not the build's.
    const test::RunResult linked = test::Run({"ldd", program});
    EXPECT_NE(linked.out.find((prefix / "lib" / "quilmora" / "libAmbrisk.so").native()),
              std::string::npos)
        << linked.out;
  }
}

// Each library exports only its own names, but for the message setters that the reader's and the
// V5 writer's interfaces both give under plain names. A host binds those on each library's handle
// and must get that library's own; a program that links the libraries calls the reader's under
// their ZQM_ names, which no other library has. Any other name in two would reach whichever the
// linker or the loader met first. None exports a C++ name or one that the linker made.
TEST(Install, EachLibraryHandsOutItsOwnSettersAndLinkedNamesNeverMeet) {
  const os::Path libraries = os::ModuleFolder().parent_path() / "lib" / "quilmora";
  for (const auto& entry : std::filesystem::directory_iterator(libraries)) {
    if (entry.path().extension() != ".so") continue;
    const test::RunResult listed = test::Run({"nm", "-D", "--defined-only", entry.path()});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);)
      EXPECT_FALSE(line.substr(line.rfind(' ') + 1).starts_with('_'))
          << entry.path().filename().native() << " exports " << line;
  }
  const std::set<std::string> plainSetters = {"SetVerboseMessageFnPtr", "SetStatusMessageFnPtr",
                                              "SetErrorMessageFnPtr", "SetLogFileInfoFnPtr",
                                              "SetSummaryFnPtr"};
  std::map<std::string, std::string> owner;
  for (const char* library : {"Ambrisk", "Ostrello", "Fennick", "Kernel"}) {
    const os::Path file = libraries / ("lib" + std::string(library) + ".so");
    const test::RunResult listed = test::Run({"nm", "-D", "--defined-only", file});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    std::istringstream lines(listed.out);
    std::set<std::string> names;
    for (std::string line; std::getline(lines, line);) {
      const std::string name = line.substr(line.rfind(' ') + 1);
      names.insert(name);
      if (plainSetters.contains(name)) continue;
      const auto [place, added] = owner.emplace(name, library);
      EXPECT_TRUE(added) << name << " is exported by " << place->second << " and " << library;
    }
    EXPECT_FALSE(names.empty()) << library;
    if (std::string_view(library) != "Ambrisk" && std::string_view(library) != "Ostrello") continue;
    const os::Library loaded(file);
    ASSERT_TRUE(loaded) << loaded.GetError();
    for (const std::string& name : plainSetters) {
      EXPECT_TRUE(names.contains(name)) << library << " lacks " << name;
      if (std::string_view(library) == "Ambrisk") {
        EXPECT_TRUE(names.contains("ZQM_" + name)) << name << " has no name for linking";
      }
      void* found = loaded.Find<void>(name.c_str());
      Dl_info where{};
      ASSERT_TRUE(found && dladdr(found, &where)) << library << " " << name;
      EXPECT_TRUE(os::IsSameFile(where.dli_fname, file))
          << name << " of " << library << " is in " << where.dli_fname;
    }
  }
}

// The program holds its own copies of the writers, which it calls directly. Were it to export their
// names, an add-in that it loads would bind the program's copy where it loaded the writer's
// library, and set up one while it ran the other.
TEST(Install, TheProgramKeepsTheWritersThatItHoldsOutOfItsExports) {
  const auto exported = [](const os::Path& file) {
    const test::RunResult listed = test::Run({"nm", "-D", "--defined-only", file});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    std::istringstream lines(listed.out);
    std::set<std::string> names;
    for (std::string line; std::getline(lines, line);)
      names.insert(line.substr(line.rfind(' ') + 1));
    return names;
  };
  const os::Path build = os::ModuleFolder().parent_path();
  const std::set<std::string> program = exported(build / "bin" / "quilmora");
  // The reader's, which the program exports for the libraries that it loads, have these too.
  const std::set<std::string> shared = {"SetVerboseMessageFnPtr", "SetStatusMessageFnPtr",
                                        "SetErrorMessageFnPtr", "SetLogFileInfoFnPtr",
                                        "SetSummaryFnPtr"};
  for (const char* library : {"Ostrello", "Fennick"}) {
    const std::set<std::string> names =
        exported(build / "lib" / "quilmora" / ("lib" + std::string(library) + ".so"));
    EXPECT_FALSE(names.empty()) << library;
    for (const std::string& name : names)
      EXPECT_TRUE(shared.contains(name) || !program.contains(name))
          << "the program exports " << library << "'s " << name;
  }
}

}  // namespace
}  // namespace quilmora
