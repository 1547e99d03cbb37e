// annotation_records.h: the annotation records of the C interface, owned, copied and freed.
#pragma once
#include <quilmora/ambrisk.h>

#include <memory>
#include <string_view>

namespace quilmora::reader {

struct AnnotationDataDeleter {
  void operator()(SC5AData* data) const;
};
using AnnotationData = std::unique_ptr<SC5AData, AnnotationDataDeleter>;

// Everything below is owned by the record it is stored in, and freed with it.
char* NewText(std::string_view text);
SC5ASymboledText NewSymboledText(std::string_view text, std::string_view symbols);
// A record of `kind` with every field set; null for a kind that has no record.
SC5AEntity* NewAnnotation(int kind);
void FreeAnnotation(SC5AEntity* annotation);
void FreeView(SC5AView& view);
// Sizes the leader array; each leader starts without points.
void NewLeaders(SC5AEntity& entity, int count);

AnnotationData NewAnnotationData();
// A deep copy; kinds that carry nothing beyond their name become null entries.
AnnotationData CopyAnnotationData(const SC5AData& data);

}  // namespace quilmora::reader
