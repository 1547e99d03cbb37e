// host_test.cpp: `quilmora host` registers and connects the add-in before it runs anything.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/files.h"

namespace quilmora {
namespace {

using test::RunQuilmora;

TEST(HostCommand, RegistersTheAddinOnceAndNamesItsLibraryByAbsolutePath) {
  const os::TemporaryFolder folder;
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
  test::WriteText(folder / "empty.CATPart", "");
  for (int run = 0; run < 2; ++run) {
    const test::RunResult result =
        RunQuilmora({"host", "import", folder / "empty.CATPart", "-o", folder / "out"});
    EXPECT_EQ(result.exitCode, 1) << result.err;  // The document is empty, whatever the run does.
    EXPECT_EQ(test::ListFolder(folder / "config" / "quilmora" / "addins"),
              std::vector<std::string>{"E6D285E0-64D0-42D6-9091-F3B096866FB6.addin"});
  }
  const std::string manifest = test::ReadText(folder / "config" / "quilmora" / "addins" /
                                              "E6D285E0-64D0-42D6-9091-F3B096866FB6.addin");
  EXPECT_NE(manifest.find("\"library\": \"/"), std::string::npos) << manifest;
  EXPECT_EQ(RunQuilmora({"host", "import"}).exitCode, 2);
  EXPECT_EQ(RunQuilmora({"host", "export", "a.SLDPRT", "--log-format", "pdf"}).exitCode, 2);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
}

TEST(HostCommand, TheWindowNeedsADisplay) {
  if (std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM")) GTEST_SKIP();
  const char* display = std::getenv("DISPLAY");
  const std::string kept = display ? display : "";
  unsetenv("DISPLAY");
  const test::RunResult result = RunQuilmora({"host", "window"});
  if (display) setenv("DISPLAY", kept.c_str(), 1);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("no display"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace quilmora
