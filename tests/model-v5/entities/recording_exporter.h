// recording_exporter.h: an exporter for every entity, which hands its two passes to a test.
#pragma once
#include "model-v5/entities/entity_base.h"

namespace quilmora::v5::fixture {

class RecordingCreator final : public CC5ExportEntityCreator {
 public:
  using Pass = std::function<int(CC5Entity&)>;

  std::unique_ptr<CC5ExportEntity> CreateExporter(int) override {
    return std::make_unique<Exporter>(*this);
  }

  Pass onExport = [](CC5Entity&) { return kExported; };
  Pass onComplete = onExport;

 private:
  struct Exporter final : CC5ExportEntity {
    explicit Exporter(RecordingCreator& maker) : creator(maker) {}
    int Export() override { return creator.onExport(*GetEntity()); }
    int Complete() override { return creator.onComplete(*GetEntity()); }

    RecordingCreator& creator;
  };
};

}  // namespace quilmora::v5::fixture
