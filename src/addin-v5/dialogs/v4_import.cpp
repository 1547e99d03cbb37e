// v4_import.cpp: the option words of a V4 hand-over.
#include "addin-v5/dialogs/v4_import.h"

namespace quilmora::addin_v5::dialogs {

std::vector<std::string> V4OptionWords(const V4Choice& choice, bool multiModel,
                                       bool wireOnlyModel) {
  std::string entities;
  if (choice.all) {
    entities = "all,";
  } else {
    const std::pair<bool, const char*> groups[] = {{choice.surface, "5,16,"},
                                                   {choice.face, "6,"},
                                                   {choice.volume, "7,"},
                                                   {choice.skin, "13,"},
                                                   {choice.solid, "17,"},
                                                   {choice.skd, "35,"},
                                                   {choice.wireframe, "1,2,3,8,20,21,22,23,24,"}};
    for (const auto& [chosen, types] : groups)
      if (chosen) entities += types;
  }
  if (entities.empty()) return {};
  entities.pop_back();

  std::vector<std::string> words;
  if (!choice.ditto && !choice.all) words.emplace_back("-k");
  if (!choice.explodeDittos) words.emplace_back("-e");
  if (!choice.processHidden || choice.tryFeatureMapping) words.emplace_back("-d");
  words.emplace_back("-!");
  words.push_back(entities);
  const bool wireframeOnly =
      wireOnlyModel || (!choice.all && choice.wireframe && !choice.surface && !choice.face &&
                        !choice.volume && !choice.skin && !choice.solid && !choice.skd);
  if (wireframeOnly) words.emplace_back("-y");
  if (choice.preferPolynomial) words.emplace_back("-p");
  if (multiModel) words.emplace_back("-f");
  if (choice.transferSketches) words.emplace_back("-s");
  if (choice.groupSheets) words.emplace_back("-g");
  return words;
}

}  // namespace quilmora::addin_v5::dialogs
