// held_documents.h: a test in a fresh user's folders whose V5 documents, when it ends, must obey
// the rules that real files obey.
#pragma once
#include "support/fresh_user.h"
#include "support/v5_rules.h"

namespace quilmora::test {

class HeldDocuments : public FreshUser {
 protected:
  void TearDown() override {
    ExpectRealFileRulesInFolder(folder_.GetPath());
    FreshUser::TearDown();
  }
};

}  // namespace quilmora::test
