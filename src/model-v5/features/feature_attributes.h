// feature_attributes.h: what a feature's reader reads, as named values that a host can show.
#pragma once
#include <string>
#include <variant>
#include <vector>

#include "model-v5/features/knowledge.h"

namespace quilmora::v5 {

// One end of an extrusion as a host shows it.
struct LimitAttribute {
  std::string type;  // "Dimension", or "Type N" for another code, as stored.
  std::optional<double> length;
  double offset = 0.0;
  std::string element;  // The name of the limiting element, if any.
};

enum class AttributeUnit { kNone, kMillimetre, kDegree };

using AttributeValue = std::variant<int, double, std::string, LimitAttribute, std::vector<int>,
                                    std::vector<double>, std::vector<LimitAttribute>,
                                    std::vector<std::string>, std::vector<KnowledgeParameter>>;

// A value under its reader's operation name without "Get": "EndLimit", "Diameter".
struct FeatureAttribute {
  std::string name;
  AttributeValue value;
  AttributeUnit unit = AttributeUnit::kNone;
};

struct FeatureAttributes {
  std::vector<FeatureAttribute> values;
  // Why a value that every feature of its kind holds could not be read.
  std::vector<std::string> problems;

  const FeatureAttribute* Find(std::string_view name) const;
};

// The name of a prism limit's type code, as the documents number them.
std::string LimitTypeName(int type);

// Every value that the reader of the feature's kind reads; nothing for the kinds whose readers
// show no values.
FeatureAttributes ReadFeatureAttributes(const CC5Shape& reader);

}  // namespace quilmora::v5
