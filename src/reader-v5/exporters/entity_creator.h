// entity_creator.h: the one place where the host's choice of entities takes effect.
#pragma once
#include "reader-v5/exporters/translator.h"

namespace quilmora::reader {

class ExpPsEntityCreator final : public v5::CC5ExportEntityCreator {
 public:
  explicit ExpPsEntityCreator(CExpPsTranslator& translator) : translator_(translator) {}

  // The switches change during the walk, so they are read at every call.
  std::unique_ptr<v5::CC5ExportEntity> CreateExporter(int typeCode) override;

 private:
  template <class Exporter, class... Arguments>
  std::unique_ptr<v5::CC5ExportEntity> MakeIf(bool isWanted, const Arguments&... arguments) {
    return isWanted ? std::make_unique<Exporter>(translator_, arguments...) : nullptr;
  }

  CExpPsTranslator& translator_;
};

}  // namespace quilmora::reader
