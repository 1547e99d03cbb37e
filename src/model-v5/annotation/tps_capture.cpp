// tps_capture.cpp: the reader of captures, the saved display states of annotations.
#include <algorithm>
#include <numeric>

#include "model-v5/annotation/tps.h"
#include "model-v5/annotation/tps_shared.h"

namespace quilmora::v5::annotation {

namespace {

// Whether int `index` of a private data block is 1; false when the block holds fewer.
bool IntIsOne(const CC5SpecObject& object, std::string_view block, std::size_t index) {
  const CC5SpecObjectData* data = object.FindPrivateData(block);
  return data != nullptr && index < data->ints.size() && data->ints[index] == 1;
}

}  // namespace

int CC5TPSCaptureInside::IsShown(int& shown) const {
  shown = (annotation_ != nullptr ? annotation_->IsVisible() : tolerancing_.IsVisible()) ? 1 : 0;
  return status::kDone;
}

int CC5TPSCaptureInside::GetTextFrame(TextFrame& frame) const {
  if (annotation_ == nullptr) return status::kMissing;
  frame = ReadTextFrame(*annotation_, kTextFrame);
  return status::kDone;
}

int CC5TPSCaptureInside::Is3DView(bool& is3d) const {
  is3d = IntIsOne(tolerancing_, "3DView", 0);
  return status::kDone;
}

int CC5TPSCaptureInside::GetViewOption1(bool& option) const {
  option = IntIsOne(tolerancing_, "CaptureViewBloc", 1);
  return status::kDone;
}

int CC5TPSCaptureInside::GetViewOption2(bool& option) const {
  option = IntIsOne(tolerancing_, "CaptureViewBloc", 2);
  return status::kDone;
}

int CC5TPSCaptureInside::GetCaptureOption(bool& option) const {
  option = IntIsOne(tolerancing_, "CaptureBloc", 0);
  return status::kDone;
}

int CC5TPSCaptureInside::GetText(std::optional<std::string>& text) const {
  text.reset();
  const CC5SpecObjectData* bloc = tolerancing_.FindPrivateData("TextBloc");
  if (bloc != nullptr && !bloc->strings.empty()) text = std::string(bloc->strings.front());
  return status::kDone;
}

int CC5TPSCaptureInside::ManagesBodies(bool& manages) const {
  manages = tolerancing_.GetIntAttribute("TPSManageHideShowBody", 0) == 1;
  return status::kDone;
}

}  // namespace quilmora::v5::annotation
