// workspaces.h: opens a model with its skeleton, and makes sets, details and axis systems.
// An empty name asks for the next default name.
#pragma once
#include "writer-v4/store/model.h"

namespace quilmora::v4 {

inline constexpr double kInch = 25.4;
inline constexpr std::size_t kCommentLine = 80;

// `kind` is 4, or anything else for 3; `unit` is 1 or kInch; a size of 0 is the standard 10 m.
Model V4_OpenModel(int kind, std::string_view name, double unit, double size);

// Becomes the current set of the current workspace.
Element V4_MakeSet(Model& model, std::string_view name = {});
// Where the current set keeps the parts of its solids; made when first asked for.
Element V4_GetSolidSet(Model& model);
Element V4_CreateAxisSystem(Model& model, std::string_view name, const Transform& axes);

// New elements go into the new detail, or the one chosen, until V4_ResetCurrentDetail.
Element V4_CreateDetail(Model& model, std::string_view name);
void V4_SetCurrentDetail(Model& model, Element detail);
void V4_ResetCurrentDetail(Model& model);

// Whole lines, each of which starts with a date: " 26/12/26 ".
void V4_SetModelComment(Model& model, std::string_view text);

}  // namespace quilmora::v4
