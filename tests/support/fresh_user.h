// fresh_user.h: a test whose runs each see a fresh user's folders, so that no setting of another
// run leaks in.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

#include "os/files.h"

namespace quilmora::test {

class FreshUser : public testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
  }
  os::TemporaryFolder folder_;
};

}  // namespace quilmora::test
