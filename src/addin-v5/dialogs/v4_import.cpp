// v4_import.cpp: the option words of a V4 hand-over.
#include "addin-v5/dialogs/v4_import.h"

#include <algorithm>
#include <system_error>

namespace quilmora::addin_v5::dialogs {

namespace {

// "all", or the element types of the chosen groups joined by commas; empty when none is chosen.
std::string EntityList(const V4Choice& choice) {
  // With "all" the single group flags are not looked at.
  if (choice.all) return "all";
  std::string entities;
  // Each entry ends with a comma, and the last one is dropped below: surface and solid give
  // "5,16,17," and then "5,16,17". Dittos are no group here, so a choice of dittos alone leaves
  // the list empty and yields no option words.
  const std::pair<bool, const char*> groups[] = {{choice.surface, "5,16,"},
                                                 {choice.face, "6,"},
                                                 {choice.volume, "7,"},
                                                 {choice.skin, "13,"},
                                                 {choice.solid, "17,"},
                                                 {choice.skd, "35,"},
                                                 {choice.wireframe, "1,2,3,8,20,21,22,23,24,"}};
  for (const auto& [chosen, types] : groups)
    if (chosen) entities += types;
  if (!entities.empty()) entities.pop_back();
  return entities;
}

// Dittos do not count against wireframe only. A model that holds only wires qualifies whatever was
// chosen, even "all".
bool WireframeOnly(const V4Choice& choice, bool wireOnlyModel) {
  return wireOnlyModel || (!choice.all && choice.wireframe && !choice.surface && !choice.face &&
                           !choice.volume && !choice.skin && !choice.solid && !choice.skd);
}

}  // namespace

std::vector<std::string> V4OptionWords(const V4Choice& choice, bool multiModel,
                                       bool wireOnlyModel) {
  const std::string entities = EntityList(choice);
  // An empty result can only mean that no group was chosen, as other results hold at least "-!"
  // and the list.
  if (entities.empty()) return {};

  std::vector<std::string> words;
  // Three of the words stand for a choice that is off. With `all` alone set, and a single model
  // that is not wire-only, the result is "-e", "-d", "-!", "all".
  if (!choice.ditto && !choice.all) words.emplace_back("-k");
  if (!choice.explodeDittos) words.emplace_back("-e");
  // Feature mapping forces "-d" even when hidden elements are to be processed.
  if (!choice.processHidden || choice.tryFeatureMapping) words.emplace_back("-d");
  // The entity list must directly follow "-!".
  words.emplace_back("-!");
  words.push_back(entities);
  if (WireframeOnly(choice, wireOnlyModel)) words.emplace_back("-y");
  if (choice.preferPolynomial) words.emplace_back("-p");
  if (multiModel) words.emplace_back("-f");
  if (choice.transferSketches) words.emplace_back("-s");
  if (choice.groupSheets) words.emplace_back("-g");
  return words;
}

std::vector<std::string> V4BatchOptionWords(const V4Choice& choice, bool wireOnlyModel) {
  const std::string entities = EntityList(choice);
  if (entities.empty()) return {};
  // Feature mapping and several models are each file's, not the batch's.
  std::vector<std::string> words;
  if (!choice.ditto && !choice.all) words.emplace_back("-k");
  if (!choice.explodeDittos) words.emplace_back("-e");
  if (!choice.processHidden) words.emplace_back("-d");
  // "-g" comes before "-!" here, but last in a single run's words.
  if (choice.groupSheets) words.emplace_back("-g");
  words.emplace_back("-!");
  words.push_back(entities);
  if (WireframeOnly(choice, wireOnlyModel)) words.emplace_back("-y");
  if (choice.preferPolynomial) words.emplace_back("-p");
  if (choice.transferSketches) words.emplace_back("-s");
  return words;
}

// Only the last folder of the path is numbered. For out/part/a, an existing out/part leads to
// out/part1/a, and if that folder exists too, to out/part2/a. A folder that cannot be made is not
// reported here: the path is answered all the same.
os::Path MakeUniqueOutputFolder(const os::Path& output) {
  const os::Path folder = output.parent_path();
  std::error_code error;
  if (!std::filesystem::exists(folder, error)) {
    std::filesystem::create_directories(folder, error);
    return output;
  }
  for (int k = 1;; ++k) {
    const os::Path numbered = folder.native() + std::to_string(k);
    if (std::filesystem::exists(numbered, error)) continue;
    std::filesystem::create_directories(numbered, error);
    return numbered / output.filename();
  }
}

}  // namespace quilmora::addin_v5::dialogs
