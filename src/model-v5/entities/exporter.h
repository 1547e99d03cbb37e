// exporter.h: the interface into which a part's entities walk themselves.
#pragma once
#include <memory>

namespace quilmora::v5 {

class CC5Entity;

// The result of a walk or of one of its steps; any other value ends that entity's walk.
inline constexpr int kExported = 1;
inline constexpr int kNotExported = 0;

// Lives as long as its entity. The entity's children are walked between the two passes.
class CC5ExportEntity {
 public:
  virtual ~CC5ExportEntity() = default;

  virtual int Export() { return kExported; }
  // Runs whatever Export returned.
  virtual int Complete() { return kExported; }

  CC5Entity* GetEntity() const { return entity_; }

 private:
  friend class CC5Entity;
  CC5Entity* entity_ = nullptr;
};

class CC5ExportEntityCreator {
 public:
  virtual ~CC5ExportEntityCreator() = default;

  // Null when entities of that type need no exporter; their children are walked all the same.
  virtual std::unique_ptr<CC5ExportEntity> CreateExporter(int typeCode) = 0;
};

}  // namespace quilmora::v5
