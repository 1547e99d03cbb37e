// entity_handle.h: what all entity handles share.
//
// Each CreateEntity makes a new entity in the current document, which must be a part (an axis
// system may also be made in a .cgr document, which cannot save it), and returns
// its id or a negative status (support/status.h). The entity belongs to the document and outlives
// the handle. No call throws.
#pragma once
#include <functional>

#include "writer-v5/geometry/shapes.h"
#include "writer-v5/support/api_records.h"

namespace quilmora::writer {

class CallTrace;
class CCatiaV5File;
class CCatV5Part;
struct FeatureEntity;
struct FeatureLooks;
struct JournalRecord;

class CQNREntity {
 protected:
  explicit CQNREntity(std::string_view className) : className_(className) {}
  ~CQNREntity() = default;

  // The frame of every call that makes an entity. `trace` writes the lines of its arguments; a call
  // without `trace` or `journal` leaves nothing there.
  int Create(const std::function<void(const CallTrace&)>& trace,
             const std::function<int(CCatV5Part&)>& create,
             const std::function<JournalRecord()>& journal,
             std::string_view operation = "CreateEntity");
  // The same for an entity that `make` makes wherever it can.
  int Make(const std::function<void(const CallTrace&)>& trace, const std::function<int()>& make,
           const std::function<JournalRecord()>& journal,
           std::string_view operation = "CreateEntity");

  // The document that holds the latest entity; null if making it failed, or it has been closed.
  CCatiaV5File* Document() const;
  // The same if that is a part.
  CCatV5Part* Part() const;
  int Id() const { return id_; }
  // Whether the document refused the entity that Create was making.
  bool Refused() const { return refused_; }
  std::string_view ClassName() const { return className_; }

 private:
  std::string_view className_;
  int documentId_ = 0;
  int id_ = 0;
  bool refused_ = false;
};

// The handle of an entity that shows in the feature tree. Its setters act on the entity that it
// made last, each of them once; they are refused if there is none.
class CQNRFeature : public CQNREntity {
 public:
  int SetColor(const QNRColor& color);
  int SetLayer(int layer, std::string_view layerName = {});
  // kShown changes nothing: an entity in a hidden body stays hidden.
  int SetVisibility(int visibility);

 protected:
  explicit CQNRFeature(std::string_view className, bool isTraced = true)
      : CQNREntity(className), isTraced_(isTraced) {}

  int Dress(std::string_view operation, const std::function<void(const CallTrace&)>& trace,
            const std::function<int(CCatV5Part&, FeatureEntity&)>& apply);

 private:
  int DressLook(std::string_view operation, const std::function<void(const CallTrace&)>& trace,
                const std::function<int(FeatureLooks&, FeatureEntity&)>& apply);

  bool isTraced_;
};

}  // namespace quilmora::writer
