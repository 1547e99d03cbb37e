// views.cpp: the generic dialog window, and the prompt and progress of the host's windows.
#include "ui/views.h"

#include <QPainter>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "ui/skin.h"

namespace quilmora::ui {

using host::Control;
using host::ControlKind;

// The literals join into one sheet, which DialogWindow and QtProgress both set on their windows.
// The order of the button rules counts: a pressed button is also under the pointer, both rules
// weigh the same, and the later one wins, so pressed has to stay below hover. The extern
// declaration in views.h is what gives this constant a name outside this file.
const char* const kDialogStyle =
    "QDialog { background: rgb(219, 218, 224); font-family: Arial; }"
    "QGroupBox { font-weight: bold; border: 1px solid rgb(132, 130, 132); margin-top: 8px; "
    "padding-top: 6px; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 6px; }"
    "QLineEdit { background: rgb(198, 207, 214); }"
    "QCheckBox:disabled, QRadioButton:disabled, QLabel:disabled { color: rgb(120, 120, 120); }"
    // A button shows when the pointer is over it, when it is pressed and when it cannot be.
    "QPushButton { background: rgb(245, 245, 247); border: 1px solid rgb(132, 130, 132); "
    "padding: 3px 10px; }"
    "QPushButton:hover { background: rgb(206, 224, 240); border-color: rgb(58, 91, 109); }"
    "QPushButton:pressed { background: rgb(58, 91, 109); color: white; }"
    "QPushButton:disabled { color: rgb(120, 120, 120); background: rgb(230, 230, 232); }";

namespace {

// Room for two paths side by side before the table has to scroll.
constexpr int kTableWidth = 820, kTableHeight = 200;
// How long xdg-open may take to say that nothing opens the file.
constexpr int kOpenerWaitMs = 3000;
// Room for a file line with its name.
constexpr int kProgressWidth = 520;

// Takes the length from the view, so the text needs no terminating zero. Model text is UTF-8 on
// its way in here and on its way back through S.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), int(text.size())); }
std::string S(const QString& text) { return text.toUtf8().toStdString(); }

// The three numbers are red, green and blue, and the result is opaque: {255, 0, 255} becomes
// 0xffff00ff. No colour stays no colour.
Transparent ToQt(const std::optional<std::array<int, 3>>& colour) {
  if (!colour) return std::nullopt;
  return qRgb((*colour)[0], (*colour)[1], (*colour)[2]);
}

// One path that is not empty is enough. Build asks this to choose between the picture widget and
// the stock one, and again to align a check box made of pictures.
bool HasImages(const Control& control) {
  return std::ranges::any_of(control.images, [](const std::string& path) { return !path.empty(); });
}

// Keeps the order and the empty entries, so that an index in the widget is the same index in the
// model.
QStringList Items(const std::vector<std::string>& items) {
  QStringList list;
  for (const std::string& item : items) list << Q(item);
  return list;
}

// Qt gives the rows in no promised order; the model gets them ascending. Rows picked as 4 and then
// 1 arrive as {1, 4}, and no selection as an empty list.
std::vector<int> Selected(const QItemSelectionModel* selection) {
  std::vector<int> rows;
  for (const QModelIndex& index : selection->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Hands events of a widget to `handle`, which answers whether it took them.
class EventHook final : public QObject {
 public:
  // Only stores the handler; the caller still has to install the hook on the widget. Both uses
  // pass the watched widget as the parent, so the hook goes when the widget does.
  EventHook(QObject* parent, std::function<bool(QEvent*)> handle)
      : QObject(parent), handle_(std::move(handle)) {}

 protected:
  // True stops the event before the widget sees it. When the handler answers false, the event goes
  // on its normal way.
  bool eventFilter(QObject* watched, QEvent* event) override {
    return handle_(event) || QObject::eventFilter(watched, event);
  }

 private:
  std::function<bool(QEvent*)> handle_;
};

// Shows a host::Dialog without keeping rules of its own. Build makes the widgets once; after that
// each user action is passed to the model, and After copies the model's state back through Sync
// and closes the window if the model has ended. The window holds the model by reference, so the
// model must outlive it.
class DialogWindow final : public QDialog {
 public:
  // Build must come before Sync, which looks each control up among the widgets that Build made.
  // Whether drops are taken at all is asked once, here.
  DialogWindow(host::Dialog& model, QWidget* parent) : QDialog(parent), model_(model) {
    setWindowTitle(Q(model.Title()));
    setStyleSheet(kDialogStyle);
    setAcceptDrops(model.AcceptsDrops());
    Build();
    Sync();
  }

  const QImage& BackgroundPicture() const { return background_; }

  // Null for an id that has no widget; QtPrompt::Popup then opens its menu at the pointer.
  QWidget* Widget(int id) const {
    const auto found = widgets_.find(id);
    return found == widgets_.end() ? nullptr : found->second;
  }

 protected:
  // The picture goes over the ground that the base class has painted, and it is not scaled: one of
  // 400 by 300 in a window of 600 by 500 leaves the ground in sight to its right and below.
  void paintEvent(QPaintEvent* event) override {
    QDialog::paintEvent(event);
    if (background_.isNull()) return;
    // From the top left corner, as far as both the picture and the window reach.
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), background_, rect());
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (model_.DragMoves() && event->button() == Qt::LeftButton) {
      // Measured from the frame and not from the client area, because move() places the frame.
      // With the pointer at (500, 300) and the frame at (450, 280) the offset is (50, 20); a
      // pointer at (510, 310) then moves the window to (460, 290).
      dragFrom_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
      event->accept();
      return;
    }
    QDialog::mousePressEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // The button is tested as well as the offset, so that a release that went elsewhere does not
    // leave the window stuck to the pointer.
    if (dragFrom_ && (event->buttons() & Qt::LeftButton)) {
      move(event->globalPosition().toPoint() - *dragFrom_);
      event->accept();
      return;
    }
    QDialog::mouseMoveEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    dragFrom_.reset();
    QDialog::mouseReleaseEvent(event);
  }
  // Qt sends a drop only where the enter was accepted, so this decides what can reach dropEvent.
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (model_.AcceptsDrops() && event->mimeData()->hasUrls()) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    std::vector<std::string> paths;
    // Links that are not local files are left out. The model is called even when no path remains,
    // so it has to bear an empty list.
    for (const QUrl& url : event->mimeData()->urls())
      if (url.isLocalFile()) paths.push_back(S(url.toLocalFile()));
    model_.Drop(paths);
    event->acceptProposedAction();
    After();
  }

 private:
  // Makes one widget for each control and connects it; texts, states and pictures are left to
  // Sync. The handlers capture the id and not the control, so they hold no reference into the
  // model's list.
  void Build() {
    auto* top = new QGridLayout(this);
    // The user may make the window larger, for long names; it never gets smaller than what the
    // model shows, and it fits itself again as the advanced panel opens and closes.
    top->setSizeConstraint(QLayout::SetMinimumSize);
    // The layouts by group id, with 0 for the window itself. A group adds its own layout when the
    // loop reaches it, so the model must list a group before the controls inside it.
    std::map<int, QGridLayout*> layouts{{0, top}};
    for (const Control& control : model_.Controls()) {
      const int id = control.id;
      QWidget* widget = nullptr;
      switch (control.kind) {
        case ControlKind::Group: {
          auto* box = new PictureGroup(Q(control.text));
          layouts[id] = new QGridLayout(box);
          widget = box;
          break;
        }
        case ControlKind::Label: {
          auto* label = new PictureLabel;
          label->setWordWrap(true);
          widget = label;
          break;
        }
        case ControlKind::Link: {
          auto* label = new PictureLabel;
          // Sync wraps the text in an anchor, and linkActivated is sent only for such an anchor.
          label->setTextFormat(Qt::RichText);
          connect(label, &QLabel::linkActivated, this, [this, id] { Click(id); });
          label->SetLink(true);
          widget = label;
          break;
        }
        case ControlKind::Button: {
          auto* button = HasImages(control) ? new PictureButton : new QPushButton;
          // Push buttons in a QDialog are auto-default, and Enter in an edit would press one of
          // them.
          button->setAutoDefault(false);
          // A button keeps the size of its text; the space beside it goes to the window's first
          // column.
          button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
          connect(button, &QPushButton::clicked, this, [this, id] { Click(id); });
          widget = button;
          break;
        }
        case ControlKind::Check: {
          if (HasImages(control)) {
            auto* button = new PictureButton;
            // A click flips the button before the model hears of it; the Sync that follows sets it
            // to what the model decided.
            button->setCheckable(true);
            // Its box and its text, at the start of its cell, as a stock check box stands.
            button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            connect(button, &QPushButton::clicked, this, [this, id] { Click(id); });
            widget = button;
            break;
          }
          auto* box = new QCheckBox;
          connect(box, &QCheckBox::clicked, this, [this, id] { Click(id); });
          widget = box;
          break;
        }
        case ControlKind::Radio: {
          auto* radio = new QRadioButton;
          // The model keeps its groups itself.
          radio->setAutoExclusive(false);
          connect(radio, &QRadioButton::clicked, this, [this, id] { Click(id); });
          widget = radio;
          break;
        }
        case ControlKind::Edit: {
          auto* edit = new QLineEdit;
          edit->setMinimumWidth(320);
          // textEdited is sent for the user's typing and not for setText, so Sync can write the
          // text without coming back here.
          connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) {
            model_.Edit(id, S(text));
            After();
          });
          // A press on an edit in link mode goes to the model, which opens its target.
          edit->installEventFilter(new EventHook(edit, [this, id](QEvent* event) {
            // LinkEdit is asked at each press, because the model may switch the link mode while
            // the window is open. The handler answers false in both cases, so the edit still gets
            // the press and places its caret.
            if (event->type() == QEvent::MouseButtonPress &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && LinkEdit(id))
              Click(id);
            return false;
          }));
          widget = edit;
          break;
        }
        case ControlKind::Combo: {
          auto* combo = new QComboBox;
          // Its items may be long, and aligned by leading blanks: all of each stays in sight.
          combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
          // activated is sent for a choice by the user, even of the item already shown, and not
          // for setCurrentIndex. The choice goes to the model as a selection of one.
          connect(combo, &QComboBox::activated, this, [this, id](int index) {
            model_.Select(id, {index});
            After();
          });
          widget = combo;
          break;
        }
        case ControlKind::List: {
          auto* list = new QListWidget;
          list->setSelectionMode(QAbstractItemView::ExtendedSelection);
          list->setMaximumHeight(120);
          connect(list, &QListWidget::itemSelectionChanged, this, [this, id, list] {
            // Unlike the signals of the buttons, edits and combos, this one is also sent when the
            // code changes the selection. Without the test, Sync would report its own half-made
            // selection to the model and start itself again.
            if (syncing_) return;
            model_.Select(id, Selected(list->selectionModel()));
            After();
          });
          widget = list;
          break;
        }
        case ControlKind::Table: {
          auto* table = new QTableWidget;
          table->setSelectionBehavior(QAbstractItemView::SelectRows);
          table->setSelectionMode(QAbstractItemView::ExtendedSelection);
          table->setEditTriggers(QAbstractItemView::NoEditTriggers);
          table->horizontalHeader()->setStretchLastSection(true);
          table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
          table->verticalHeader()->hide();
          // A path that does not fit keeps its end, the file's name, in sight.
          table->setTextElideMode(Qt::ElideLeft);
          table->setWordWrap(false);
          table->setMinimumSize(kTableWidth, kTableHeight);
          connect(table, &QTableWidget::itemSelectionChanged, this, [this, id, table] {
            if (syncing_) return;
            model_.Select(id, Selected(table->selectionModel()));
            After();
          });
          // The Delete key of a list goes to the model.
          table->installEventFilter(new EventHook(table, [this, id](QEvent* event) {
            // Other events, and other keys, go on to the table. Delete ends here, after the model
            // has had it.
            if (event->type() != QEvent::KeyPress ||
                static_cast<QKeyEvent*>(event)->key() != Qt::Key_Delete)
              return false;
            model_.DeleteKey(id);
            After();
            return true;
          }));
          widget = table;
          break;
        }
      }
      // The name serves twice: ControlWidget finds the widget by it, and the style sheet below
      // selects by it. Id 7 gives "control-7".
      widget->setObjectName(QStringLiteral("control-%1").arg(id));
      if (!control.tip.empty()) widget->setToolTip(Q(control.tip));
      // The selector by name keeps the colour on this widget; a bare background rule would pass to
      // its children too.
      if (const auto& ground = control.background)
        widget->setStyleSheet(QStringLiteral("#%1 { background: rgb(%2, %3, %4); }")
                                  .arg(widget->objectName())
                                  .arg((*ground)[0])
                                  .arg((*ground)[1])
                                  .arg((*ground)[2]));
      const auto layout = layouts.find(control.group);
      QGridLayout* grid = layout == layouts.end() ? top : layout->second;
      // The last control of a row of the window reaches its right edge, so that no empty band
      // runs down beside the groups when the buttons below take more columns.
      const bool reachesEdge = grid == top && control.column == LastColumnOfRow(control.row);
      const bool button = control.kind == ControlKind::Button;
      const bool pictureBox = control.kind == ControlKind::Check && HasImages(control);
      // A column span of -1 makes QGridLayout reach to its right edge. In a window row with an
      // edit in column 1 and a button in column 2, the button is last and keeps its own span, so
      // the edit is not stretched either. An empty alignment lets the widget fill its cell.
      grid->addWidget(
          widget, control.row, control.column, 1, reachesEdge && !button ? -1 : control.span,
          (button && control.column == 0) || pictureBox ? Qt::AlignLeft : Qt::Alignment());
      widgets_[id] = widget;
    }
    top->setColumnStretch(0, 1);
  }

  // Looks through the whole model, so the order of the controls does not matter: columns 0, 2 and
  // 1 give 2. Hidden controls count too, since the layout is made once and they may appear later.
  int LastColumnOfRow(int row) const {
    int last = 0;
    for (const Control& control : model_.Controls())
      if (control.group == 0 && control.row == row) last = std::max(last, control.column);
    return last;
  }

  bool LinkEdit(int id) const {
    for (const Control& control : model_.Controls())
      if (control.id == id) return control.link;
    return false;
  }

  // The pictures, the looks and the link mode, where the model changed them.
  void Skin(const Control& control, QWidget* widget) {
    if (auto* button = dynamic_cast<PictureButton*>(widget)) {
      // Sync runs after each action, so the pictures are given again only when a path has changed.
      // A control not seen before starts with four empty paths, and one without pictures therefore
      // passes as unchanged. The transparent colour and the hover tracking go along with the
      // paths; the hand cursor and the text style are set each time.
      if (skinned_[control.id] != control.images) {
        skinned_[control.id] = control.images;
        if (const Transparent colour = ToQt(control.transparent))
          button->SetTransparentColor(*colour);
        button->SetHoverTracking(control.hover);
        std::array<QString, 4> paths;
        for (int look = 0; look < 4; ++look) paths[look] = Q(control.images[look]);
        button->SetImages(paths);
      }
      button->SetHandCursor(control.hand);
      button->SetTextStyle(control.textStyle);
    } else if (auto* label = dynamic_cast<PictureLabel*>(widget)) {
      // A label uses only the first of the four places, for its ground. A group uses the first for
      // its ground and the second for the picture of its title.
      if (skinned_[control.id][0] != control.picture) {
        skinned_[control.id][0] = control.picture;
        label->SetTransparentColor(ToQt(control.transparent));
        label->SetBackground(Q(control.picture));
      }
      label->SetEmbossed(control.embossed);
      // A link with no text has nothing to point at.
      if (control.kind == ControlKind::Link) {
        if (Q(control.text).trimmed().isEmpty())
          label->unsetCursor();
        else
          label->setCursor(HandCursor());
      }
    } else if (auto* group = dynamic_cast<PictureGroup*>(widget)) {
      if (skinned_[control.id][0] != control.picture) {
        skinned_[control.id][0] = control.picture;
        group->SetTransparentColor(ToQt(control.transparent));
        group->SetBackground(Q(control.picture));
      }
      if (skinned_[control.id][1] != control.titlePicture) {
        skinned_[control.id][1] = control.titlePicture;
        group->SetTitlePicture(Q(control.titlePicture));
      }
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      QFont font = edit->font();
      // The font is set only when the underline differs, which spares the edit a new font at each
      // Sync.
      if (font.underline() != control.link) {
        font.setUnderline(control.link);
        edit->setFont(font);
      }
      // A disabled edit keeps the grey of its text.
      QPalette colours = edit->palette();
      for (const auto group : {QPalette::Active, QPalette::Inactive})
        colours.setColor(group, QPalette::Text,
                         control.link ? QColor(0, 0, 255) : QColor(Qt::black));
      edit->setPalette(colours);
      // An empty link edit has no target to open, so it keeps the caret cursor of a plain edit.
      if (control.link && !control.text.empty())
        edit->setCursor(HandCursor());
      else
        edit->setCursor(Qt::IBeamCursor);
    }
  }

  void Click(int id) {
    model_.Click(id);
    After();
  }

  // Each handler that changes the model has to end here, or the window would show an old state and
  // stay open after the model has ended. Sync comes first, so that the last state is on the screen
  // before done() ends exec() with the model's answer.
  void After() {
    Sync();
    if (model_.Ended()) done(model_.Accepted() ? QDialog::Accepted : QDialog::Rejected);
  }

  // Writes the whole state of the model into the widgets, whatever the action was. Where it
  // compares first, it is because writing the same value again would cost the user a caret, a
  // scroll position or a font.
  void Sync() {
    syncing_ = true;
    bool shown = false;
    // A picture that cannot be read leaves the one shown.
    if (const std::string path = model_.Background(); path != backgroundPath_) {
      // Noted before the loading, so that a picture that cannot be read is tried once and not at
      // each Sync.
      backgroundPath_ = path;
      if (QImage picture = LoadPicture(Q(path)); !picture.isNull()) {
        background_ = std::move(picture);
        update();
      }
    }
    for (const Control& control : model_.Controls()) {
      // at() throws for an id that Build did not see: a model may hide and show its controls, but
      // not add any while its window lives.
      QWidget* widget = widgets_.at(control.id);
      // isVisibleTo answers for the widget's own state even while the window is not on the screen;
      // isVisible would be false for all of them then.
      shown = shown || widget->isVisibleTo(this) != control.visible;
      widget->setVisible(control.visible);
      widget->setEnabled(control.enabled);
      Skin(control, widget);
      const QString text = Q(control.text);
      switch (control.kind) {
        case ControlKind::Group:
          static_cast<QGroupBox*>(widget)->setTitle(text);
          break;
        case ControlKind::Label:
          static_cast<QLabel*>(widget)->setText(text);
          break;
        case ControlKind::Link:
          // The escaping makes a less-than sign or an ampersand in a name show as itself and not
          // be read as markup. The target in the anchor is never followed; the click goes to the
          // model by the control's id.
          static_cast<QLabel*>(widget)->setText(
              QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()));
          break;
        case ControlKind::Button:
          // Qt takes a single ampersand as the mark of a shortcut letter and does not show it.
          // "Save & close" is passed as "Save && close" and shown as written.
          static_cast<QPushButton*>(widget)->setText(QString(text).replace('&', "&&"));
          break;
        case ControlKind::Check:
        case ControlKind::Radio: {
          auto* button = static_cast<QAbstractButton*>(widget);
          button->setText(text);
          // setChecked does not send clicked, so this cannot loop. It also takes back the flip of
          // a click that the model did not accept.
          button->setChecked(control.checked);
          break;
        }
        case ControlKind::Edit: {
          auto* edit = static_cast<QLineEdit*>(widget);
          // setText puts the caret at the end. Without the comparison, a letter typed in the
          // middle of a path would throw the caret there.
          if (edit->text() != text) edit->setText(text);
          break;
        }
        case ControlKind::Combo: {
          auto* combo = static_cast<QComboBox*>(widget);
          const QStringList items = Items(control.items);
          QStringList shown;
          for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
          // Filled again only when the items differ.
          if (shown != items) {
            combo->blockSignals(true);
            combo->clear();
            combo->addItems(items);
            combo->blockSignals(false);
          }
          // Only the first selected index counts here; -1 leaves the combo with nothing chosen.
          combo->setCurrentIndex(control.selected.empty() ? -1 : control.selected[0]);
          break;
        }
        case ControlKind::List: {
          auto* list = static_cast<QListWidget*>(widget);
          const QStringList items = Items(control.items);
          QStringList shown;
          for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
          // An unchanged list is not filled again, which keeps its scroll position.
          if (shown != items) {
            list->clear();
            list->addItems(items);
          }
          list->clearSelection();
          // The indexes must lie within the items just filled in, because item() gives null for
          // any other.
          for (const int index : control.selected) list->item(index)->setSelected(true);
          break;
        }
        case ControlKind::Table: {
          auto* table = static_cast<QTableWidget*>(widget);
          table->setColumnCount(int(control.columns.size()));
          table->setHorizontalHeaderLabels(Items(control.columns));
          table->setRowCount(int(control.rows.size()));
          for (int row = 0; row < int(control.rows.size()); ++row) {
            const std::vector<std::string>& cells = control.rows[row];
            for (int column = 0; column < int(cells.size()); ++column) {
              // The table takes ownership of the item and deletes the one that stood in the cell,
              // so a full refill at each Sync leaks nothing.
              auto* item = new QTableWidgetItem(Q(cells[column]));
              item->setToolTip(item->text());
              table->setItem(row, column, item);
            }
          }
          table->clearSelection();
          for (const int row : control.selected) table->selectRow(row);
          // Each column as wide as its longest name, and no narrower than its share; the
          // table scrolls sideways for the rest.
          table->resizeColumnsToContents();
          // The share is the minimum width over the number of columns: 820 over 2 is 410, so a
          // column that needs 300 gets 410 and one that needs 600 keeps 600. The last column is
          // left out, since it stretches to the edge by itself.
          if (const int columns = table->columnCount(); columns > 0)
            for (int column = 0; column + 1 < columns; ++column)
              table->setColumnWidth(
                  column, std::max(table->columnWidth(column), table->minimumWidth() / columns));
          break;
        }
      }
    }
    syncing_ = false;
    // The window fits itself again only when a control appeared or went, so that a size the user
    // chose lasts through other actions. The first Sync, from the constructor, finds it not yet
    // visible.
    if (shown && isVisible()) adjustSize();
  }

  host::Dialog& model_;
  // Where the pointer took the window, while a drag moves it.
  std::optional<QPoint> dragFrom_;
  // The widgets belong to Qt's parent chain; these are only pointers for the lookup by id.
  std::map<int, QWidget*> widgets_;
  // The picture paths each control was last given.
  std::map<int, std::array<std::string, 4>> skinned_;
  // The path last asked for, while background_ is the picture last read. The two differ after a
  // picture that could not be read.
  std::string backgroundPath_;
  QImage background_;
  bool syncing_ = false;
};

// "Description (*.a;*.b)|*.a;*.b|..." as Qt writes filters.
QString QtFilter(std::string_view filter) {
  // The parts go in pairs: "All (*.*)|*.*|Parts (*.a;*.b)|*.a;*.b|" gives "All (*.*);;Parts (*.a
  // *.b)". The loop stops before a part without a partner, such as the empty one after the last
  // bar.
  const QStringList parts = Q(filter).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    if (description.isEmpty()) continue;
    // The patterns in the description are cut off, because they are added again from the second
    // part. A description that begins with the bracket is kept whole, or nothing would be left of
    // it.
    if (const qsizetype open = description.indexOf('('); open > 0)
      description = description.left(open).trimmed();
    filters << QStringLiteral("%1 (%2)").arg(description, QString(parts[i + 1]).replace(';', ' '));
  }
  return filters.join(";;");
}

QMessageBox::Icon ToQt(host::MessageIcon icon) {
  switch (icon) {
    case host::MessageIcon::Information:
      return QMessageBox::Information;
    case host::MessageIcon::Warning:
      return QMessageBox::Warning;
    case host::MessageIcon::Stop:
      return QMessageBox::Critical;
    case host::MessageIcon::Question:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// Shows Qt's own boxes, pickers and menus above the dialog that is open at the time. It refers to
// the list of open windows in QtDialogViews::State and reads it at each call, so the list must
// outlive it.
class QtPrompt final : public host::DialogPrompt {
 public:
  explicit QtPrompt(std::vector<DialogWindow*>& open, QWidget* parent)
      : open_(open), parent_(parent) {}

  host::MessageAnswer Ask(std::string_view text, std::string_view caption, host::MessageIcon icon,
                          host::MessageButtons buttons) override {
    QMessageBox::StandardButtons shown = QMessageBox::Ok;
    if (buttons == host::MessageButtons::OkCancel) shown = QMessageBox::Ok | QMessageBox::Cancel;
    if (buttons == host::MessageButtons::YesNo) shown = QMessageBox::Yes | QMessageBox::No;
    QMessageBox box(ToQt(icon), caption.empty() ? QStringLiteral("Quilmora") : Q(caption), Q(text),
                    shown, Parent());
    // Escape or the close box gives what Qt takes for the escape button: Cancel where there is
    // one, No beside Yes, and Ok when it stands alone.
    switch (box.exec()) {
      case QMessageBox::Yes:
        return host::MessageAnswer::Yes;
      case QMessageBox::No:
        return host::MessageAnswer::No;
      case QMessageBox::Cancel:
        return host::MessageAnswer::Cancel;
      default:
        return host::MessageAnswer::Ok;
    }
  }

  // An empty result means that the user cancelled, with one file as with several.
  std::vector<std::string> OpenFiles(std::string_view title, std::string_view filter,
                                     std::string_view folder, bool several) override {
    std::vector<std::string> paths;
    if (several) {
      for (const QString& path :
           QFileDialog::getOpenFileNames(Parent(), Q(title), Q(folder), QtFilter(filter)))
        paths.push_back(S(path));
    } else if (const QString path =
                   QFileDialog::getOpenFileName(Parent(), Q(title), Q(folder), QtFilter(filter));
               !path.isEmpty()) {
      paths.push_back(S(path));
    }
    return paths;
  }

  std::optional<std::string> SaveFile(std::string_view title, std::string_view filter,
                                      std::string_view folder, std::string_view name) override {
    // The picker opens in the folder with the name filled in: "/a" and "b.x" give "/a/b.x".
    // Without a folder the name stands alone, not behind a slash that would mean the root.
    const QString start = folder.empty() ? Q(name) : Q(folder) + '/' + Q(name);
    const QString path = QFileDialog::getSaveFileName(Parent(), Q(title), start, QtFilter(filter));
    if (path.isEmpty()) return std::nullopt;
    return S(path);
  }

  std::optional<std::string> ChooseFolder(std::string_view title) override {
    const QString path = QFileDialog::getExistingDirectory(Parent(), Q(title));
    if (path.isEmpty()) return std::nullopt;
    return S(path);
  }

  std::optional<int> Popup(int anchorId, const std::vector<host::MenuChoice>& choices) override {
    QMenu menu(Parent());
    for (const host::MenuChoice& choice : choices) {
      QAction* action = menu.addAction(Q(choice.text));
      action->setEnabled(choice.enabled);
      action->setCheckable(true);
      action->setChecked(choice.checked);
    }
    QWidget* anchor = open_.empty() ? nullptr : open_.back()->Widget(anchorId);
    const QPoint at = anchor ? anchor->mapToGlobal(anchor->rect().bottomLeft()) : QCursor::pos();
    QAction* chosen = menu.exec(at);
    if (!chosen) return std::nullopt;
    // Each choice adds exactly one action, in order, so the place of the action is the index into
    // `choices`. A separator added to the menu would break that.
    return int(menu.actions().indexOf(chosen));
  }

  // The target is one argument of the desktop's opener: no shell ever reads it.
  // False when the desktop has no program for it: xdg-open says so at once, while a viewer
  // that it starts goes on after the wait.
  bool OpenExternal(std::string_view target) override {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return false;
    // On the heap and owned by the application, because the destructor of a QProcess kills a
    // program that still runs, and the viewer has to outlive this call.
    auto* process = new QProcess(QCoreApplication::instance());
    process->start(opener, {Q(target)});
    if (!process->waitForStarted()) {
      delete process;
      return false;
    }
    // Blocks the caller for up to 3000 ms. An opener that ends in that time is judged by its exit
    // code; one still running counts as success, and its process object deletes itself when it
    // finishes.
    if (process->waitForFinished(kOpenerWaitMs)) {
      const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
      process->deleteLater();
      return opened;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
  }

 private:
  // The innermost open dialog, so that a box is modal to the window the user is working in; with
  // none open, the parent given at the start.
  QWidget* Parent() const { return open_.empty() ? parent_ : open_.back(); }

  std::vector<DialogWindow*>& open_;
  QWidget* parent_;
};

// Holds a progress window from Start to Finish. The work runs on the window's own thread without
// going back to the event loop, so each report handles the waiting events itself.
class QtProgress final : public host::Progress {
 public:
  explicit QtProgress(QWidget* parent) : parent_(parent) {}

  void Start(std::string_view title, int total) override {
    // The maximum is at least 1, because Qt shows a range of 0 to 0 as a bar that runs without
    // end. Assigning the pointer also closes the window of an earlier run.
    window_ = std::make_unique<QProgressDialog>(Q(title), QStringLiteral("Cancel"), 0,
                                                std::max(total, 1), parent_);
    window_->setWindowTitle(QStringLiteral("Quilmora"));
    // By default QProgressDialog holds itself back for some seconds; 0 shows it at once.
    window_->setMinimumDuration(0);
    window_->setStyleSheet(kDialogStyle);
    window_->setMinimumWidth(kProgressWidth);
    window_->show();
    QApplication::processEvents();
  }
  // Two lines: the file, and under it what the translation is doing to it.
  void Step(std::string_view text, int done, int total) override {
    // A caller may begin with a step: the window is then made with that step's text as its first
    // label.
    if (!window_) Start(text, total);
    // The maximum is set before the value, so that a total that has grown already has room for it.
    window_->setMaximum(std::max(total, 1));
    window_->setValue(done);
    fileLine_ = Q(text);
    // The status belongs to the file before, so the second line starts empty for the new one.
    statusLine_.clear();
    ShowLines();
  }
  void Status(std::string_view text) override {
    statusLine_ = Q(text);
    ShowLines();
  }
  // Changes only as a click on Cancel is handled, which happens during Step and Status; a long
  // stretch of work without either will not notice it. False when no window is open.
  bool Cancelled() const override { return window_ && window_->wasCanceled(); }
  void Finish() override { window_.reset(); }

 private:
  void ShowLines() {
    if (window_) window_->setLabelText(fileLine_ + '\n' + statusLine_);
    // Paints the new lines and lets the Cancel button work. Other waiting events are handled here
    // too, so a caller must be ready for handlers to run within a report.
    QApplication::processEvents();
  }

  QWidget* parent_;
  std::unique_ptr<QProgressDialog> window_;
  QString fileLine_, statusLine_;
};

}  // namespace

// The caller owns the window and must keep `dialog` alive for as long as it exists.
std::unique_ptr<QDialog> MakeDialogWindow(host::Dialog& dialog, QWidget* parent) {
  return std::make_unique<DialogWindow>(dialog, parent);
}

// findChild searches all levels, so a control inside a group is found as well. Null when there is
// none with that id.
QWidget* ControlWidget(QDialog& window, int id) {
  return window.findChild<QWidget*>(QStringLiteral("control-%1").arg(id));
}

// `prompt` keeps a reference to `open`, so `open` is declared first and the State stays in one
// place behind its pointer. The parent and the pickers are not owned.
struct QtDialogViews::State {
  State(QWidget* parent, host::DialogPrompt* pickers)
      : prompt(open, parent), pickers(pickers), progress(parent), parent(parent) {}
  std::vector<DialogWindow*> open;
  QtPrompt prompt;
  host::DialogPrompt* pickers;
  QtProgress progress;
  QWidget* parent;
};

QtDialogViews::QtDialogViews(QWidget* parent, host::DialogPrompt* pickers)
    : state_(std::make_unique<State>(parent, pickers)) {}
// Defined here, where State is complete, since the unique_ptr needs its destructor; in the header
// it is only declared.
QtDialogViews::~QtDialogViews() = default;

bool QtDialogViews::Show(host::Dialog& dialog) {
  // A model may end while it opens, as when its file is refused.
  if (dialog.Ended()) return dialog.Accepted();
  QWidget* parent = state_->open.empty() ? state_->parent : state_->open.back();
  DialogWindow window(dialog, parent);
  // The list works as a stack: a dialog or a box opened from a handler during exec() finds this
  // window as its parent. The window is a local, so its pointer must leave the list before this
  // function returns.
  state_->open.push_back(&window);
  const int result = window.exec();
  state_->open.pop_back();
  // Both have to agree. Escape or the close box ends the window as rejected without the model
  // being told, and that counts as a refusal whatever the model says.
  return result == QDialog::Accepted && dialog.Accepted();
}

host::DialogPrompt& QtDialogViews::Prompt() {
  return state_->pickers ? *state_->pickers : state_->prompt;
}
host::Progress& QtDialogViews::ProgressWindow() { return state_->progress; }

}  // namespace quilmora::ui
