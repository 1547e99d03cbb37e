// entity_base.h: the base of everything that is read from a part's geometry stream.
//
// An entity is a light view of one record. Members are made on demand and belong to whoever asked
// for them; they must not outlive their owner, nor any entity its part. Lengths are millimetres.
#pragma once
#include <functional>

#include "model-v5/entities/document_services.h"
#include "model-v5/entities/entity_types.h"
#include "model-v5/entities/exporter.h"

namespace quilmora::v5 {

class C5GeomContext;
class CC5Part;

class CC5Entity {
 public:
  CC5Entity(CC5Part& part, int record, CC5Entity* owner)
      : part_(part), record_(record), owner_(owner) {}
  CC5Entity(const CC5Entity&) = delete;
  CC5Entity& operator=(const CC5Entity&) = delete;
  virtual ~CC5Entity() = default;

  virtual int GetTypeCode() const = 0;
  // Runs the exporter's two passes, and between them the walks of the entity's members.
  virtual int Export();
  // Made on first use by the part's creator; null while that refuses.
  CC5ExportEntity* GetExportEntity();

  CC5Part& GetPart() const { return part_; }
  const C5GeomContext& GetGeometry() const;
  // The index in the record table, or kNoValue.
  int GetRecord() const { return record_; }
  // The record's persistent id.
  int GetId() const;
  // The entity that made this one; null at the top.
  CC5Entity* GetOwnerGroup() const { return owner_; }
  bool IsOwnedBy(int typeCode) const { return owner_ && owner_->GetTypeCode() == typeCode; }
  // The entity itself when it has no owner.
  CC5Entity& GetTopOwner();

  virtual bool IsShown() const { return isShown_; }
  void SetShown(bool isShown) { isShown_ = isShown; }
  // The activity of the feature behind it, as CC5Group::GetActivity gives it.
  int GetStateFlag() const { return stateFlag_; }
  void SetStateFlag(int flag) { stateFlag_ = flag; }

  virtual std::optional<Rgb> GetColor();
  // The colour of a hidden entity, which the display mesh does not hold.
  virtual std::optional<Rgb> GetColorAlias();
  // From 0 (opaque) to 255.
  virtual std::optional<int> GetTransparency();
  virtual std::optional<int> GetLineCode(LineCode code);
  // -1 for none.
  virtual int GetLayer();

  // The name that was set, else that of the feature that produced the entity, else empty.
  const std::string& GetName();
  void SetName(std::string name) { name_ = std::move(name); }
  std::optional<std::string> BuildProducerName();
  std::optional<std::string> BuildOwnerFeatureName();
  std::optional<std::string> GetOwnerDisplayName();
  std::optional<std::string> GetPointName();
  std::optional<int> GetOwningFeatureId();
  // The id by which the naming stream knows the entity: an axis system has that of its body.
  int GetNamingId() const;

 protected:
  DocumentServices& GetServices() const;
  void DropExporter() { exporter_.reset(); }

  // Hands this entity's shown and active state to a new member, which may be null.
  template <class Member>
  std::unique_ptr<Member> Adopt(std::unique_ptr<Member> member) const {
    if (member) {
      member->SetShown(IsShown());
      member->SetStateFlag(GetStateFlag());
    }
    return member;
  }

  // The exporter's first pass; if that succeeds, `walk`; then the second pass, whose result it
  // returns. Without an exporter the result is that of `walk`.
  int ExportAround(const std::function<int()>& walk);
  // The same as one level of progress, with `walkMember` for each index until it is cancelled.
  int ExportMembers(int count, const std::function<int(int)>& walkMember, bool steps = true);
  // Walks a new member; when it is null, tells the part that link `position` is lost.
  int ExportMember(std::unique_ptr<CC5Entity> member, int position);

 private:
  // Whether the entity, or any owner of it, has that type.
  bool IsWithin(int typeCode) const;
  std::optional<std::string> FindFeatureName(bool useSketchName);

  CC5Part& part_;
  int record_;
  CC5Entity* owner_;
  bool isShown_ = true;
  int stateFlag_ = 1;
  std::optional<std::string> name_;
  std::unique_ptr<CC5ExportEntity> exporter_;
};

// Gives a class the decoded values of its record.
template <class Base, class Record>
class WithData : public Base {
 public:
  using Data = Record;

  template <class... BaseArguments>
  explicit WithData(const Record& data, BaseArguments&&... arguments)
      : Base(std::forward<BaseArguments>(arguments)...), data_(data) {}

  const Record& GetData() const { return data_; }

 private:
  const Record& data_;
};

// Gives a class its type code, where that is all that tells its kinds apart.
template <class Base, int kTypeCode>
class WithTypeCode final : public Base {
 public:
  using Base::Base;
  int GetTypeCode() const override { return kTypeCode; }
};

}  // namespace quilmora::v5
