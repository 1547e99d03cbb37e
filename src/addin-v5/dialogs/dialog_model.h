// dialog_model.h: what every dialog of the add-in shares: its controls by id, the handlers of
// their clicks, and its end.
#pragma once
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "addin-v5/shell/corvantis_app.h"
#include "host/dialogs.h"
#include "os/paths.h"

namespace quilmora::addin_v5::dialogs {

using host::Control;
using host::ControlKind;

// One control of a dialog's layout table: where it sits and what it says.
struct ControlRow {
  int id;
  ControlKind kind;
  const char* text = "";
  const char* tip = "";
  int group = 0;  // 0: the dialog itself.
  int row = 0;
  int column = 0;
  int span = 1;
};

// The ids of the controls at the foot of a translation dialog, in the order that they stand.
struct FootIds {
  int saveSettings, advanced, translate, cancel, close;
};

// What both translation dialogs end with: the Save settings box in `row`, and under it the button
// that opens the advanced options and those that translate, cancel and close.
constexpr std::array<ControlRow, 5> FootRows(FootIds ids, int row) {
  using enum ControlKind;
  return {{{ids.saveSettings, Check, "Save settings", "Save Settings", 0, row, 0},
           {ids.advanced, Button, "Advanced >>", "", 0, row + 1, 0},
           {ids.translate, Button, "Translate", "Translate", 0, row + 1, 1},
           {ids.cancel, Button, "Cancel", "Cancel", 0, row + 1, 2},
           {ids.close, Button, "Close", "Close", 0, row + 1, 3}}};
}

class DialogModel : public host::Dialog {
 public:
  explicit DialogModel(std::string title) : title_(std::move(title)) {}

  std::string Title() const override { return title_; }
  const std::vector<Control>& Controls() const override { return controls_; }
  // A check box toggles itself and a radio button checks itself before its handler runs. A
  // disabled or hidden control does nothing, as it could not be clicked.
  void Click(int id) override;
  void Edit(int id, std::string_view text) override;
  void Select(int id, const std::vector<int>& selected) override;
  bool Ended() const override { return ended_; }
  bool Accepted() const override { return accepted_; }
  std::string Background() const override { return background_; }

  // Throws std::out_of_range for an id the dialog lacks: a typo in a rule must not pass.
  const Control& At(int id) const;
  bool IsChecked(int id) const { return At(id).checked; }
  bool IsEnabled(int id) const { return At(id).enabled; }
  bool IsVisible(int id) const { return At(id).visible; }
  const std::string& Text(int id) const { return At(id).text; }

 protected:
  Control& Add(Control control);
  // The controls of a layout table, in its order.
  void AddRows(std::span<const ControlRow> rows) {
    for (const ControlRow& row : rows)
      Add({.id = row.id,
           .kind = row.kind,
           .text = row.text,
           .tip = row.tip,
           .group = row.group,
           .row = row.row,
           .column = row.column,
           .span = row.span});
  }
  Control& Mutable(int id);
  void SetChecked(int id, bool on) { Mutable(id).checked = on; }
  void SetEnabled(int id, bool on) { Mutable(id).enabled = on; }
  void SetVisible(int id, bool on) { Mutable(id).visible = on; }
  void ShowAll(std::initializer_list<int> ids, bool on);
  void EnableAll(std::initializer_list<int> ids, bool on);
  void SetText(int id, std::string text) { Mutable(id).text = std::move(text); }
  // Checks one radio button of a group and unchecks the others.
  void ChooseRadio(int id, std::initializer_list<int> group);
  void On(int id, std::function<void()> handler) { handlers_[id] = std::move(handler); }
  // Erases the rows that list `id` has selected, and clears its selection; false if none is.
  template <typename Row>
  bool EraseSelected(int id, std::vector<Row>& rows) {
    std::vector<int> selected = std::move(Mutable(id).selected);
    Mutable(id).selected.clear();
    if (selected.empty()) return false;
    // From the last, so that each index still names its row.
    std::sort(selected.rbegin(), selected.rend());
    for (const int index : selected)
      if (index >= 0 && static_cast<std::size_t>(index) < rows.size())
        rows.erase(rows.begin() + index);
    return true;
  }
  // The skin's pictures, by their names in the installation's images folder.
  static std::string SkinPicture(std::string_view name);
  void SetBackground(std::string_view name) { background_ = SkinPicture(name); }
  // A button's pictures as the skin lists them: normal, under the pointer, pressed, disabled;
  // `keyed` makes magenta transparent.
  void SetLooks(int id, const std::array<std::string_view, 4>& names, bool keyed = false);
  // A check box's pictures: its own name's numbers 1, 2 and 4, or the plain box's.
  void SetCheckLooks(int id, std::string_view stem = {});
  // What a link opens: its stored target, else its text, without blanks at either end.
  std::string LinkTarget(int id) const;
  // The picture a label draws under its text or a group inside its frame.
  void SetPicture(int id, std::string_view name) { Mutable(id).picture = SkinPicture(name); }
  void SetTitlePicture(int id, std::string_view name) {
    Mutable(id).titlePicture = SkinPicture(name);
  }
  void End(bool accepted) {
    ended_ = true;
    accepted_ = accepted;
  }

 private:
  std::string title_;
  std::string background_;
  std::vector<Control> controls_;
  std::map<int, std::size_t> index_;
  std::map<int, std::function<void()>> handlers_;
  bool ended_ = false;
  bool accepted_ = false;
};

// The add-in's file pickers: the host's own, with a warning when a chosen file's name holds '@',
// which SOLIDWORKS does not take in a name. The names are kept: what the import writes has each
// '@' replaced.
class FileDialogMS {
 public:
  explicit FileDialogMS(host::DialogPrompt& prompt) : prompt_(prompt) {}
  std::vector<std::string> OpenFiles(std::string_view title, std::string_view filter,
                                     std::string_view folder, bool several) const;
  std::optional<std::string> SaveFile(std::string_view title, std::string_view filter,
                                      std::string_view folder, std::string_view name) const;

 private:
  void WarnOfAtSigns(const std::vector<std::string>& paths) const;

  host::DialogPrompt& prompt_;
};

// The Save button of a batch list: asks where, in `folder` with the list's `extension` (added
// when the name lacks it), and writes the list there through `write`. Says why when the list is
// empty or cannot be written. The path written, if any.
std::optional<os::Path> SaveBatchListAs(
    host::DialogPrompt* prompt, std::string_view caption, bool empty, std::string_view extension,
    const os::Path& folder, const std::function<std::error_code(const os::Path&)>& write);

}  // namespace quilmora::addin_v5::dialogs
