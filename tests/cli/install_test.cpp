// install_test.cpp: a program builds against an installed copy, through pkg-config and CMake.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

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
  std::vector<std::string> compile = {"cc", example, "-o", folder / "by-pkg-config"};
  std::istringstream words(flags.out);
  for (std::string word; words >> word;) compile.push_back(word);
  const test::RunResult compiled = test::Run(compile);
  ASSERT_EQ(compiled.exitCode, 0) << compiled.err;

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

}  // namespace
}  // namespace quilmora
