// kernel_fixture.h: a kernel session for each test, and measures of what is in it.
#pragma once
#include <gtest/gtest.h>

#include "reader-v5/kernel/partitions.h"
#include "translation/kernel_session.h"

namespace quilmora::reader {

class KernelTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session_.StartKernelSession()); }

 private:
  translation::KernelSession session_;
};

// In cubic millimetres.
inline double VolumeOf(PK_BODY_t body) {
  double volume = 0;
  EXPECT_EQ(PK_TOPOL_eval_mass_props(1, &body, 1, &volume, nullptr), PK_ERROR_no_errors);
  return volume * 1e9;
}

// Empty if it has none.
inline std::string NameOf(PK_ENTITY_t entity) {
  for (const int name :
       AskList(PK_ENTITY_ask_attribs, entity, Ask(PK_ATTDEF_find, PK_ATTDEF_name))) {
    char* text = Ask<char*>(PK_ATTRIB_ask_string, name, 0);
    const ScopeExit release([text] { PK_MEMORY_free(text); });
    return text;
  }
  return "";
}

}  // namespace quilmora::reader
