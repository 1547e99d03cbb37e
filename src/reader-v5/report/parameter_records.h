// parameter_records.h: a part's properties and knowledge parameters as the host's records.
#pragma once
#include <quilmora/ambrisk.h>

#include <deque>
#include <string>
#include <vector>

#include "model-v5/documents/part_product_info.h"
#include "model-v5/features/knowledge.h"
#include "translation/tree/visual_attributes.h"

namespace quilmora::reader {

// What a transmit file carries of a part's or product's properties.
translation::DocumentProperties CarriedProperties(const v5::CC5PartProductInfo& properties);

// Owns the texts and values that its records point to.
class ParameterRecords {
 public:
  ParameterRecords() = default;
  ParameterRecords(const ParameterRecords&) = delete;
  ParameterRecords& operator=(const ParameterRecords&) = delete;

  void AddText(std::string_view name, std::string_view text);
  void Add(std::string_view name, int type, std::vector<ZQM_ParameterValue> values);
  // Keeps a copy of `text` for a value.
  const char* Keep(std::string_view text);

  bool IsEmpty() const { return records_.empty(); }
  // Hands the records over; nothing for none, or without a callback.
  void Send(void (*callback)(const char*, int, const ZQM_Parameter*), const std::string& path);

 private:
  std::deque<std::string> texts_;
  std::deque<std::vector<ZQM_ParameterValue>> values_;
  std::vector<ZQM_Parameter> records_;
};

// The standard properties that are set, then the user's.
void AddPropertyRecords(const v5::CC5PartProductInfo& properties, ParameterRecords& records);
void AddParameterRecords(const std::vector<v5::KnowledgeParameter>& parameters,
                         ParameterRecords& records);

}  // namespace quilmora::reader
