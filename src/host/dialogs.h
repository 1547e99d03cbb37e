// dialogs.h: the add-ins' dialogs as the host shows them. A dialog is a table of controls by id
// that holds every rule itself; a view only draws the table, forwards what the user does and
// redraws. So the rules run the same under a test, a terminal or a window toolkit.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/runs.h"

namespace quilmora::host {

enum class ControlKind : int {
  Label,  // Static text.
  Link,   // Static text that opens `target` when clicked.
  Group,  // A frame that holds the controls naming it as their group.
  Button,
  Check,
  Radio,
  Edit,
  Combo,  // Drop-down list of `items`, one selected.
  List,   // List box of `items`; several may be selected.
  Table,  // Rows of `columns`; several may be selected.
};

// The bits of a button's style that place its text.
inline constexpr int kTextLeft = 1, kTextRight = 2, kTextTop = 4, kTextBottom = 8;

struct Control {
  int id = 0;
  ControlKind kind = ControlKind::Label;
  std::string text;  // Caption, or the edit's text.
  std::string tip;
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  // Place: the group that holds it (0 the dialog), then a cell of the group's grid.
  int group = 0;
  int row = 0;
  int column = 0;
  int span = 1;
  std::vector<std::string> items;    // Combo and List.
  std::vector<std::string> columns;  // Table.
  std::vector<std::vector<std::string>> rows;
  std::vector<int> selected;  // Selected items or rows, ascending.
  std::string target;         // Link.
  // Red, green and blue of the ground it is drawn on; none for the dialog's own.
  std::optional<std::array<int, 3>> background;

  // The skin. Pictures are paths, relative to the current folder when not absolute; one that
  // cannot be read leaves the control as it would be without it.
  // A button's looks: normal, pressed, under the pointer, disabled. A check box given them is a
  // button that stays pressed while checked.
  std::array<std::string, 4> images;
  std::string picture;       // Drawn under a label's text or inside a group's frame.
  std::string titlePicture;  // Drawn under a group's title, which stands on it.
  // The colour of a picture's pixels that let the ground show through.
  std::optional<std::array<int, 3>> transparent;
  // Where a button's text goes, by its style's bits (kTextLeft and the others). Both or neither
  // of a pair centre it that way.
  int textStyle = 0;
  bool hover = false;     // The button shows its look under the pointer.
  bool hand = false;      // The hand over the button.
  bool embossed = false;  // A label's text drawn raised.
  // An edit whose text opens as a link when clicked; typing into it ends that.
  bool link = false;
};

// What a view shows. Every call but the queries may change any control, or end the dialog.
class Dialog {
 public:
  virtual ~Dialog() = default;
  virtual std::string Title() const = 0;
  virtual const std::vector<Control>& Controls() const = 0;
  virtual bool AcceptsDrops() const { return false; }
  // A press anywhere on the dialog's own ground moves it, as a drag of its caption would.
  virtual bool DragMoves() const { return false; }
  // The picture drawn from the dialog's top left corner; empty for none.
  virtual std::string Background() const { return {}; }

  virtual void Click(int id) = 0;
  // The user typed into an edit.
  virtual void Edit(int id, std::string_view text) = 0;
  virtual void Select(int id, const std::vector<int>& selected) = 0;
  virtual void Drop(const std::vector<std::string>& /*paths*/) {}
  // The Delete key on a list.
  virtual void DeleteKey(int /*id*/) {}

  virtual bool Ended() const = 0;
  virtual bool Accepted() const = 0;
};

struct MenuChoice {
  std::string text;
  bool enabled = true;
  bool checked = false;
};

// A prompt that also picks files and folders, opens menus and hands links to the desktop.
class DialogPrompt : public Prompt {
 public:
  // Filters are "Description|*.a;*.b|..."; an empty result is a cancel.
  virtual std::vector<std::string> OpenFiles(std::string_view title, std::string_view filter,
                                             std::string_view folder, bool several) = 0;
  virtual std::optional<std::string> SaveFile(std::string_view title, std::string_view filter,
                                              std::string_view folder, std::string_view name) = 0;
  virtual std::optional<std::string> ChooseFolder(std::string_view title) = 0;
  // A popup menu below the control; the index chosen, or none.
  virtual std::optional<int> Popup(int anchorId, const std::vector<MenuChoice>& choices) = 0;
  // A file or address, to the desktop's own handler; false when none took it.
  virtual bool OpenExternal(std::string_view target) = 0;
};

// What a host with windows offers; a host without them offers none.
class DialogViews {
 public:
  virtual ~DialogViews() = default;
  // Modal: returns once the dialog ended; true when it was accepted.
  virtual bool Show(Dialog& dialog) = 0;
  virtual DialogPrompt& Prompt() = 0;
  virtual Progress& ProgressWindow() = 0;
};

}  // namespace quilmora::host
