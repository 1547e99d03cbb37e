// dialog_model.cpp: the controls table and the dispatch of clicks.
#include "addin-v5/dialogs/dialog_model.h"

#include "common/text.h"

#include <cctype>
#include <stdexcept>

namespace quilmora::addin_v5::dialogs {

// The index holds positions, not pointers, because controls_ may move its elements as it grows.
// For the same reason the returned reference is good only until the next Add. An id added twice
// leads to the later control.
Control& DialogModel::Add(Control control) {
  index_[control.id] = controls_.size();
  controls_.push_back(std::move(control));
  return controls_.back();
}

const Control& DialogModel::At(int id) const {
  const auto found = index_.find(id);
  if (found == index_.end()) throw std::out_of_range("no control " + std::to_string(id));
  return controls_[found->second];
}

// The cast is allowed because this method is not const, so neither is controls_. An unknown id
// throws, as in At.
Control& DialogModel::Mutable(int id) { return const_cast<Control&>(At(id)); }

std::string DialogModel::SkinPicture(std::string_view name) {
  return (os::InstallationFolder() / "images" / name).native();
}

void DialogModel::SetLooks(int id, const std::array<std::string_view, 4>& names, bool keyed) {
  Control& control = Mutable(id);
  // A control holds them by state: normal, pressed, under the pointer, disabled.
  control.images = {SkinPicture(names[0]), SkinPicture(names[2]), SkinPicture(names[1]),
                    SkinPicture(names[3])};
  control.hover = true;
  if (keyed) control.transparent = std::array{255, 0, 255};
  if (control.kind == ControlKind::Check) {
    // A check box shows its pressed picture while checked; where the set repeats its normal one
    // there, the check would never show, so the one under the pointer stands for it.
    if (names[2] == names[0]) control.images[1] = SkinPicture(names[1]);
    // The text follows the box, at the right end of the button, which is as wide as both.
    control.textStyle = host::kTextRight;
  }
}

std::string DialogModel::LinkTarget(int id) const {
  const Control& control = At(id);
  return std::string(Trim(control.target.empty() ? control.text : control.target));
}

void DialogModel::SetCheckLooks(int id, std::string_view stem) {
  if (stem.empty()) {
    SetLooks(id, {"p_CheckBox1.jpg", "p_CheckBox2.jpg", "p_CheckBox1.jpg", "p_CheckBox3.jpg"});
    return;
  }
  // The point and axis-system sets write their numbers after an underscore, but for the second.
  const bool underscored = stem == "p_point" || stem == "p_coord";
  // "p_solid" gives p_solid1, p_solid2 and p_solid4; "p_point" gives p_point_1, p_point2 and
  // p_point_4; "p_coord" gives p_coord_1, p_coord_2 and p_coord_4.
  const std::string normal = std::string(stem) + (underscored ? "_1.jpg" : "1.jpg");
  const std::string over =
      std::string(stem) + (underscored && stem == "p_coord" ? "_2.jpg" : "2.jpg");
  const std::string disabled = std::string(stem) + (underscored ? "_4.jpg" : "4.jpg");
  // The normal picture is passed as the pressed one too, so SetLooks shows the one for the pointer
  // while the box is checked.
  SetLooks(id, {normal, over, normal, disabled});
}

void DialogModel::Click(int id) {
  Control& control = Mutable(id);
  // Once a handler has called End, later clicks change nothing, so the outcome stays as it was
  // set.
  if (!control.enabled || !control.visible || ended_) return;
  if (control.kind == ControlKind::Check) control.checked = !control.checked;
  // The other buttons of the group keep their state here; the radio's handler has to uncheck them,
  // as with ChooseRadio.
  if (control.kind == ControlKind::Radio) control.checked = true;
  if (const auto handler = handlers_.find(id); handler != handlers_.end()) handler->second();
}

// No handler runs for typed text: whoever needs it reads it with Text when it matters.
void DialogModel::Edit(int id, std::string_view text) {
  Control& control = Mutable(id);
  if (control.kind != ControlKind::Edit || !control.enabled) return;
  // What the user types is no longer the link's target.
  if (control.text != text) control.link = false;
  control.text = text;
}

void DialogModel::Select(int id, const std::vector<int>& selected) {
  Control& control = Mutable(id);
  // A table counts its rows, other lists their items. With 3 of them, the indexes 0, 3 and -1
  // leave just 0, so handlers may use the selection as indexes without testing it.
  const std::size_t size =
      control.kind == ControlKind::Table ? control.rows.size() : control.items.size();
  control.selected.clear();
  for (const int index : selected) {
    if (index >= 0 && static_cast<std::size_t>(index) < size) control.selected.push_back(index);
  }
  if (control.kind == ControlKind::Combo && control.selected.size() > 1) control.selected.resize(1);
  // The handler runs after the selection is stored, also when it is now empty.
  if (const auto handler = handlers_.find(id); handler != handlers_.end()) handler->second();
}

void DialogModel::ShowAll(std::initializer_list<int> ids, bool on) {
  for (const int id : ids) SetVisible(id, on);
}

void DialogModel::EnableAll(std::initializer_list<int> ids, bool on) {
  for (const int id : ids) SetEnabled(id, on);
}

void DialogModel::ChooseRadio(int id, std::initializer_list<int> group) {
  // An id outside the group leaves the whole group unchecked.
  for (const int other : group) SetChecked(other, other == id);
}

std::vector<std::string> FileDialogMS::OpenFiles(std::string_view title, std::string_view filter,
                                                 std::string_view folder, bool several) const {
  std::vector<std::string> chosen = prompt_.OpenFiles(title, filter, folder, several);
  WarnOfAtSigns(chosen);
  return chosen;
}

std::optional<std::string> FileDialogMS::SaveFile(std::string_view title, std::string_view filter,
                                                  std::string_view folder,
                                                  std::string_view name) const {
  std::optional<std::string> chosen = prompt_.SaveFile(title, filter, folder, name);
  // A cancelled dialog gives no name and so no warning; a name that draws the warning is still
  // returned.
  if (chosen) WarnOfAtSigns({*chosen});
  return chosen;
}

void FileDialogMS::WarnOfAtSigns(const std::vector<std::string>& paths) const {
  // Only the file's own name counts: a folder may hold '@'.
  if (std::ranges::any_of(paths, [](const std::string& path) {
        return os::Path(path).filename().native().find('@') != std::string::npos;
      }))
    prompt_.Tell("SOLIDWORKS does not support filenames containing '@' symbol.", "Quilmora",
                 host::MessageIcon::Warning);
}

std::optional<os::Path> SaveBatchListAs(
    host::DialogPrompt* prompt, std::string_view caption, bool empty, std::string_view extension,
    const os::Path& folder, const std::function<std::error_code(const os::Path&)>& write) {
  // Without a prompt nobody can be asked for a path, so nothing is written.
  if (!prompt) return std::nullopt;
  if (empty) {
    prompt->Tell("Please add file(s) and then save.", caption, host::MessageIcon::Warning);
    return std::nullopt;
  }
  const std::string upper = [&] {
    // The extension must begin with its dot, which is cut off here: ".w2c" becomes "W2C" for the
    // filter's name.
    std::string text(extension.substr(1));
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }();
  const std::optional<std::string> chosen = FileDialogMS(*prompt).SaveFile(
      "Save the batch list",
      upper + " Files (*" + std::string(extension) + ")|*" + std::string(extension) + "|",
      folder.native(), "");
  if (!chosen) return std::nullopt;
  os::Path path = *chosen;
  // Appended, not replaced, so that a typed name stays whole: "list.txt" becomes "list.txt.w2c".
  if (path.extension() != extension) path += extension;
  // A set error code means failure. The user is told and no path is returned, so a returned path
  // means that write reported success.
  if (const std::error_code error = write(path)) {
    prompt->Tell("The batch list " + path.native() + " cannot be written: " + error.message(),
                 caption, host::MessageIcon::Warning);
    return std::nullopt;
  }
  return path;
}

}  // namespace quilmora::addin_v5::dialogs
