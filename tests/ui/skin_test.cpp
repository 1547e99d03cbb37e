// The skin: pictures read from files, their masks and regions, and the controls that draw them.
#include <QDir>
#include <QPainter>
#include <set>

#include "ui/pictures.h"
#include "ui/skin.h"
#include "ui/skin_images.h"
#include "ui/window_fixture.h"

namespace quilmora::ui::test {
namespace {

// The key colour of these tests. qRgb sets alpha to 255, so the full value is 0xffff00ff, and
// comparisons with a grabbed pixel mask both sides with 0xffffff to leave alpha out.
constexpr QRgb kMagenta = qRgb(255, 0, 255);

// One dialog's worth of controls, with no rules of its own.
class SkinModel final : public host::Dialog {
 public:
  std::string Title() const override { return "Skin"; }
  // Returned by reference, so what a test writes into `controls` is there the next time the list
  // is read.
  const std::vector<Control>& Controls() const override { return controls; }
  std::string Background() const override { return background; }
  void Click(int id) override { clicked.push_back(id); }
  // An id that no control has changes nothing, and no error is raised.
  void Edit(int id, std::string_view text) override {
    for (Control& control : controls)
      if (control.id == id) control.text = text;
  }
  void Select(int, const std::vector<int>&) override {}
  bool Ended() const override { return false; }
  bool Accepted() const override { return false; }

  std::vector<Control> controls;
  std::string background;
  // Ids in the order in which they came. Nothing clears the list, so within one test the expected
  // value grows with each recorded click: {2}, then {2, 4}, then {2, 4, 3}.
  std::vector<int> clicked;
};

class SkinTest : public WindowTest {
 protected:
  // A picture of one colour, or of `paint`'s drawing, saved as `name` in the test's folder.
  QString Picture(const char* name, QColor colour, QSize size = {60, 24},
                  std::function<void(QImage&)> paint = {}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // Runs after the fill, so the drawing lies on `colour`. The default is an empty function,
    // which tests as false and leaves the plain ground.
    if (paint) paint(image);
    const QString path = QString::fromStdString((folder_ / name).native());
    // The format is named here, so the file holds PNG data whatever ending `name` has. EXPECT is
    // used because ASSERT returns without a value and cannot stand in a function that returns one.
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
  }

  // A green ground for controls that let it show through.
  static std::unique_ptr<QWidget> Ground(QSize size) {
    // The caller owns the ground. Controls made with it as parent are plain `new` pointers,
    // because the parent deletes its children.
    auto ground = std::make_unique<QWidget>();
    ground->setStyleSheet("background: rgb(0, 128, 0);");
    ground->resize(size);
    return ground;
  }

  // Renders the widget afresh with its children, so it shows the state at the time of the call.
  // `point` counts from the widget's top left corner, and alpha is masked off to match expected
  // values masked in the same way.
  static QRgb At(QWidget& widget, QPoint point) {
    return widget.grab().toImage().pixel(point) & 0xffffff;
  }
};

TEST_F(SkinTest, APictureIsFoundAsGivenOrUnderTheCurrentFolderWithEitherSlash) {
  const QString absolute = Picture("ground.png", Qt::red);
  EXPECT_FALSE(LoadPicture(absolute).isNull());
  // Whatever the name says, what the file holds decides.
  ASSERT_TRUE(QFile::copy(absolute, QString::fromStdString((folder_ / "ground.jpg").native())));
  // A file of this name at the root would be found at the first try and hide the second try below
  // the current folder, so the test stops if there is one.
  ASSERT_FALSE(QFile::exists("/images/b.gif"));
  // The current folder belongs to the whole process, so it is kept here and put back for the tests
  // that follow.
  const QString before = QDir::currentPath();
  QDir(QString::fromStdString(folder_.GetPath().native())).mkdir("images");
  ASSERT_TRUE(QFile::copy(absolute, QString::fromStdString((folder_ / "images/b.gif").native())));
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder_.GetPath().native())));
  // The pictures are all loaded while the folder is changed but judged only after it is restored,
  // so a failing ASSERT cannot leave the test with the wrong current folder.
  const QImage found = LoadPicture("images\\b.gif");
  const QImage renamed = LoadPicture("ground.jpg");
  const QImage missing = LoadPicture("images\\none.jpg");
  // A path from the root that is not there is tried once more below the current folder.
  const QImage belowCurrent = LoadPicture("\\images\\b.gif");
  QDir::setCurrent(before);
  EXPECT_FALSE(belowCurrent.isNull());
  ASSERT_FALSE(found.isNull());
  EXPECT_EQ(found.pixel(0, 0) & 0xffffff, qRgb(255, 0, 0) & 0xffffff);
  EXPECT_FALSE(renamed.isNull());
  EXPECT_TRUE(missing.isNull());
  // An empty name gives a null picture rather than the folder itself or an error.
  EXPECT_TRUE(LoadPicture("").isNull());
}

TEST_F(SkinTest, AMaskSetsTheTransparentPixelsAndBlacksThemOut) {
  struct Case {
    Transparent key;
    QRgb hidden;  // The pixels' colour that the mask sets.
  };
  // With no colour given, the colour value 1 (red 1) stands for it: white stays opaque.
  for (const Case& test : {Case{kMagenta, kMagenta}, Case{std::nullopt, qRgb(1, 0, 0)}}) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    image.setPixel(0, 0, test.hidden);
    image.setPixel(2, 1, test.hidden);
    // Hidden pixels lie in both rows and at both ends, (0,0) and (2,1), so a mask that mixes up
    // rows or columns does not pass.
    image.setPixel(1, 0, qRgb(255, 255, 255));
    // BuildMask returns the bitmap and also writes into `image`, so the checks on `image` below
    // see it after the call. The conversion turns the one-bit picture into colours that can be
    // compared as RGB.
    const QImage mask = BuildMask(image, test.key).toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) {
        const bool hidden = (x == 0 && y == 0) || (x == 2 && y == 1);
        // A set bit draws black in the bitmap's own colours.
        EXPECT_EQ(mask.pixel(x, y) & 0xffffff, hidden ? 0u : 0xffffffu) << x << "," << y;
        if (hidden) {
          EXPECT_EQ(image.pixel(x, y) & 0xffffff, 0u) << x << "," << y;
        }
      }
    // White and the ordinary colour must come through unchanged, which shows that only the hidden
    // pixels are blacked out.
    EXPECT_EQ(image.pixel(1, 0) & 0xffffff, 0xffffffu);
    EXPECT_EQ(image.pixel(1, 1) & 0xffffff, qRgb(10, 200, 30) & 0xffffff);
  }
}

TEST_F(SkinTest, ARegionCoversTheRunsThatAreNotTransparent) {
  QImage image(5, 2, QImage::Format_RGB32);
  image.fill(kMagenta);
  // Row 0 becomes key, black, black, key, black and row 1 starts with one white pixel. The runs
  // are therefore x 1 to 2 and x 4 in row 0, and x 0 in row 1.
  for (const int x : {1, 2, 4}) image.setPixel(x, 0, qRgb(0, 0, 0));
  image.setPixel(0, 1, qRgb(255, 255, 255));
  const QRegion region = BuildRegion(image, kMagenta);
  // QRegion compares the area covered, so the order in which the runs are added does not matter.
  EXPECT_EQ(region, QRegion(QRect(1, 0, 2, 1)) + QRect(4, 0, 1, 1) + QRect(0, 1, 1, 1));
  // No colour makes white transparent.
  EXPECT_FALSE(BuildRegion(image, std::nullopt).contains(QPoint(0, 1)));
  // Magenta is an ordinary colour once no key is given, so the pixel left out above is now part of
  // the region.
  EXPECT_TRUE(BuildRegion(image, std::nullopt).contains(QPoint(0, 0)));
  // Pixels of other depths are not compared: all of them count.
  EXPECT_EQ(BuildRegion(image.convertToFormat(QImage::Format_Indexed8), kMagenta),
            QRegion(image.rect()));
}

TEST_F(SkinTest, APictureButtonShowsTheLookOfItsState) {
  // Pictures and colours stand in the same order, so one Look value indexes both: normal, down,
  // over, disabled.
  const std::array<QString, 4> looks{Picture("n.png", Qt::red), Picture("d.png", Qt::green),
                                     Picture("o.png", Qt::blue), Picture("x.png", Qt::gray)};
  const std::array<QRgb, 4> colours{QColor(Qt::red).rgb(), QColor(Qt::green).rgb(),
                                    QColor(Qt::blue).rgb(), QColor(Qt::gray).rgb()};
  PictureButton button;
  button.resize(60, 24);
  button.SetHoverTracking(true);
  button.SetImages(looks);
  button.show();
  // Checks the look the button reports and the pixel it draws, since either could be right without
  // the other.
  const auto shows = [&](PictureButton::Look look) {
    EXPECT_EQ(button.CurrentLook(), look);
    EXPECT_EQ(At(button, {3, 3}), colours[look] & 0xffffff);
  };
  shows(PictureButton::kNormal);
  // The events are made by hand and sent straight to the button, so the result does not depend on
  // where the real pointer is. sendEvent delivers before it returns, so the next check already
  // sees the effect.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&button, &enter);
  shows(PictureButton::kOver);
  // The enter event is still in force here, so this also shows that down goes before over. setDown
  // presses the button without a click.
  button.setDown(true);
  shows(PictureButton::kDown);
  button.setDown(false);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&button, &leave);
  shows(PictureButton::kNormal);
  // Losing the focus ends the look under the pointer.
  QApplication::sendEvent(&button, &enter);
  QFocusEvent focusOut(QEvent::FocusOut);
  QApplication::sendEvent(&button, &focusOut);
  shows(PictureButton::kNormal);
  button.setEnabled(false);
  shows(PictureButton::kDisabled);

  // Check-style: down while checked wherever the pointer is, and disabled above all.
  button.setEnabled(true);
  button.setCheckable(true);
  // The leave and focus events above have ended the look under the pointer, so the down look comes
  // from the check alone.
  button.setChecked(true);
  shows(PictureButton::kDown);
  button.setEnabled(false);
  shows(PictureButton::kDisabled);
  // Disabling changes only what is drawn; the check itself must survive it.
  EXPECT_TRUE(button.isChecked());

  // An empty path keeps the look it had.
  button.SetImages({"", "", "", ""});
  // Compared without a mask, because both values carry alpha 255.
  EXPECT_EQ(button.Image(PictureButton::kOver).pixel(0, 0), colours[PictureButton::kOver]);
}

// The style's bits of a pair put the text at one side; both or neither centre it.
TEST_F(SkinTest, AButtonsTextGoesWhereItsStyleSays) {
  using host::kTextBottom, host::kTextLeft, host::kTextRight, host::kTextTop;
  const struct {
    int style;
    Qt::Alignment alignment;
  } cases[] = {
      {0, Qt::AlignHCenter | Qt::AlignVCenter},
      {kTextLeft, Qt::AlignLeft | Qt::AlignVCenter},
      {kTextRight, Qt::AlignRight | Qt::AlignVCenter},
      {kTextLeft | kTextRight | kTextTop, Qt::AlignHCenter | Qt::AlignTop},
      {kTextBottom, Qt::AlignHCenter | Qt::AlignBottom},
      {kTextTop | kTextBottom | kTextRight, Qt::AlignRight | Qt::AlignVCenter},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.style);
    // Each pair is judged by itself. With top, bottom and right set, the vertical pair has both
    // bits and gives AlignVCenter, while right stands alone and gives AlignRight.
    EXPECT_EQ(AlignmentFromStyle(row.style), row.alignment);
  }
  // Drawn there: the dark pixels of the text lie in the left half only.
  PictureButton button;
  // White and exactly as large as the button, so the dark pixels found below can only be text.
  button.SetImages({Picture("w.png", Qt::white, {200, 22}), "", "", ""});
  button.setText("Process Solids");
  button.resize(200, 22);
  button.SetTextStyle(kTextLeft);
  button.show();
  const auto inkColumns = [&] {
    const QImage shown = button.grab().toImage();
    // Starts as an empty range, first column past the end and last column -1. If no ink is drawn
    // it stays {200, -1}, and the check that the text starts before column 5 fails.
    std::pair<int, int> columns{shown.width(), -1};
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if (qGray(shown.pixel(x, y)) < 128)
          columns = {std::min(columns.first, x), std::max(columns.second, x)};
    return columns;
  };
  const auto [leftFrom, leftTo] = inkColumns();
  EXPECT_LT(leftFrom, 5);
  EXPECT_LT(leftTo, 100);
  // No bits set means centred, so the ink must start well in from the left and run past the
  // middle, column 100.
  button.SetTextStyle(0);
  const auto [centreFrom, centreTo] = inkColumns();
  EXPECT_GT(centreFrom, 20);
  EXPECT_GT(centreTo, 100);
}

TEST_F(SkinTest, AButtonWithoutThePictureOfItsStateIsDrawnRaised) {
  PictureButton button;
  button.resize(60, 24);
  button.SetImages({Picture("n.png", Qt::red), "", "", ""});
  button.show();
  EXPECT_EQ(At(button, {30, 12}), QColor(Qt::red).rgb() & 0xffffff);
  // The down state has no picture of its own. The button must then draw its raised face and not
  // fall back on the red normal picture.
  button.setDown(true);
  // The expected colours are taken from the button's own palette, so the test does not depend on
  // the platform's colours.
  const QPalette& colours = button.palette();
  EXPECT_EQ(At(button, {30, 12}), colours.color(QPalette::Midlight).rgb() & 0xffffff);
  EXPECT_EQ(At(button, {0, 0}), colours.color(QPalette::Shadow).rgb() & 0xffffff);
}

TEST_F(SkinTest, ATransparentButtonIsShapedAndLetsItsGroundThrough) {
  // A red disc on magenta.
  const QString disc = Picture("disc.png", QColor(kMagenta), {40, 40}, [](QImage& image) {
    QPainter painter(&image);
    // Without a pen there is no outline in a third colour. QPainter does not smooth edges unless
    // asked, so each pixel is pure red or pure key; a blended pixel would not equal the key and
    // would stay visible.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    painter.drawEllipse(QRect(10, 10, 20, 20));
  });
  const auto ground = Ground({60, 60});
  auto* button = new PictureButton(ground.get());
  button->setGeometry(0, 0, 40, 40);
  button->SetTransparentColor(kMagenta);
  button->SetImages({disc, "", "", ""});
  ground->show();
  EXPECT_TRUE(button->mask().contains(QPoint(20, 20)));
  EXPECT_FALSE(button->mask().contains(QPoint(2, 2)));
  // The ground is grabbed, not the button, because only then can the green show where the mask
  // leaves the button out. (20,20) is inside the disc, and (2,2) is outside it but still within
  // the button's rectangle.
  const QImage shown = ground->grab().toImage();
  EXPECT_EQ(shown.pixel(20, 20) & 0xffffff, QColor(Qt::red).rgb() & 0xffffff);
  EXPECT_EQ(shown.pixel(2, 2) & 0xffffff, qRgb(0, 128, 0) & 0xffffff);
}

TEST_F(SkinTest, TheDialogDrawsItsBackgroundAndKeepsItWhenTheNextCannotBeRead) {
  SkinModel model;
  model.background = Picture("bg.png", QColor(10, 20, 30), {50, 40}).toStdString();
  model.controls.push_back({.id = 1, .kind = host::ControlKind::Label, .text = "", .row = 1});
  auto window = Open(model);
  // Larger than the 50 by 40 picture, so that (2,2) lies on it and (120,100) beyond it. A
  // stretched or tiled picture would cover both points.
  window->resize(200, 150);
  EXPECT_EQ(At(*window, {2, 2}), qRgb(10, 20, 30) & 0xffffff);
  // Past the picture, the dialog's own ground.
  EXPECT_EQ(At(*window, {120, 100}), qRgb(219, 218, 224) & 0xffffff);
  // No such file is written, so reading it fails and the picture already shown has to stay.
  model.background = (folder_ / "none.jpg").native();
  model.Click(0);
  Click(*window, 1);
  window->update();
  EXPECT_EQ(At(*window, {2, 2}), qRgb(10, 20, 30) & 0xffffff);
}

TEST_F(SkinTest, TheModelsLooksReachTheWidgets) {
  SkinModel model;
  const std::string red = Picture("r.png", Qt::red).toStdString();
  model.controls = {
      {.id = 1, .kind = host::ControlKind::Button, .text = "Go", .images = {red, "", "", ""}},
      {.id = 2,
       .kind = host::ControlKind::Check,
       .text = "All",
       .row = 1,
       .images = {red, Picture("g.png", Qt::green).toStdString(), "", ""}},
      {.id = 3, .kind = host::ControlKind::Button, .text = "Plain", .row = 2, .hand = true},
      {.id = 4, .kind = host::ControlKind::Edit, .text = "log.txt", .row = 3, .link = true},
      {.id = 5, .kind = host::ControlKind::Link, .text = "Help", .row = 4}};
  // A checked box wears its down look, the second picture, so green is expected below and not red.
  model.controls[1].checked = true;
  auto window = Open(model);
  // The cast shows which class the window chose: a control with pictures gets a PictureButton, and
  // control 3, which has none, must not.
  auto* go = dynamic_cast<PictureButton*>(ControlWidget(*window, 1));
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(At(*go, {2, 2}), QColor(Qt::red).rgb() & 0xffffff);
  auto* all = dynamic_cast<PictureButton*>(ControlWidget(*window, 2));
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(At(*all, {2, 2}), QColor(Qt::green).rgb() & 0xffffff);
  Click(*window, 2);
  EXPECT_EQ(model.clicked, std::vector<int>{2});
  // A button without pictures stays a stock one.
  EXPECT_EQ(dynamic_cast<PictureButton*>(ControlWidget(*window, 3)), nullptr);

  // The reference is used again after the window takes in a change, so the window must update this
  // widget in place and not replace it.
  auto& edit = Get<QLineEdit>(*window, 4);
  EXPECT_TRUE(edit.font().underline());
  EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 255));
  // Disabled, it greys as any edit does.
  EXPECT_NE(edit.palette().color(QPalette::Disabled, QPalette::Text), QColor(0, 0, 255));
  EXPECT_EQ(edit.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(ControlWidget(*window, 5)->cursor().shape(), Qt::PointingHandCursor);
  // Clicking an edit that is marked as a link must reach the model under the edit's own id, 4.
  QTest::mouseClick(&edit, Qt::LeftButton);
  EXPECT_EQ(model.clicked, (std::vector<int>{2, 4}));
  // Changing the model alone tells the window nothing. The click on control 3 that follows is the
  // occasion for it to read the controls again.
  model.controls[3].link = false;
  Click(*window, 3);
  EXPECT_FALSE(edit.font().underline());
  EXPECT_EQ(edit.cursor().shape(), Qt::IBeamCursor);
  EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
  // Taking the link look off must restore each colour group by itself: black for active text,
  // while disabled text keeps its grey.
  EXPECT_NE(edit.palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::black));
  QTest::mouseClick(&edit, Qt::LeftButton);
  // The 3 comes from the button. The second click on the edit adds nothing, because it is no
  // longer a link.
  EXPECT_EQ(model.clicked, (std::vector<int>{2, 4, 3}));
}

TEST_F(SkinTest, EmbossedTextIsRaisedInTheHighlightAndShadowColours) {
  PictureLabel label;
  label.setText("MMMM");
  // Large and bold, so that strokes have many fully covered pixels. Smoothed edges are blends, and
  // the count takes exact matches only.
  label.setFont(QFont("Arial", 20, QFont::Bold));
  label.resize(120, 40);
  QPalette colours = label.palette();
  // Highlight, shadow and ground get colours that are easy to tell apart, so a match shows which
  // palette role was used.
  colours.setColor(QPalette::Light, QColor(255, 255, 0));
  colours.setColor(QPalette::Dark, QColor(0, 0, 200));
  colours.setColor(QPalette::Window, QColor(255, 255, 255));
  label.setPalette(colours);
  label.setAutoFillBackground(true);
  const auto count = [&](QRgb colour) {
    const QImage shown = label.grab().toImage();
    int found = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) found += (shown.pixel(x, y) & 0xffffff) == colour;
    return found;
  };
  label.show();
  // The plain label must have none of the highlight colour; otherwise the count after embossing
  // would prove nothing.
  EXPECT_EQ(count(qRgb(255, 255, 0) & 0xffffff), 0);
  label.SetEmbossed(true);
  EXPECT_GT(count(qRgb(255, 255, 0) & 0xffffff), 0);
  EXPECT_GT(count(qRgb(0, 0, 200) & 0xffffff), 0);
}

TEST_F(SkinTest, TransparentPicturesStayInTheirCornerAndAGroupsBelowItsTitle) {
  // Larger than both controls, so the places without blue below are not there because the picture
  // ran out.
  const QString blue = Picture("blue.png", Qt::blue, {400, 400});
  const auto ground = Ground({700, 400});
  auto* label = new PictureLabel(ground.get());
  label->setGeometry(0, 0, 300, 300);
  label->SetTransparentColor(kMagenta);
  label->SetBackground(blue);
  auto* group = new PictureGroup("Log file", ground.get());
  group->setGeometry(350, 0, 300, 300);
  group->SetBackground(blue);
  ground->show();
  const QImage shown = ground->grab().toImage();
  const auto at = [&](int x, int y) { return shown.pixel(x, y) & 0xffffff; };
  const QRgb picture = QColor(Qt::blue).rgb() & 0xffffff;
  EXPECT_EQ(at(199, 199), picture);
  // The label is 300 wide and has a transparent colour, yet its picture ends before column 250 and
  // row 250, while (199,199) is still inside it. The group has no such colour, and its picture
  // reaches its last pixel.
  EXPECT_NE(at(250, 100), picture);
  EXPECT_NE(at(100, 250), picture);
  // The group starts at x 350, so this is its own point (100,7). Row 7 is free of the picture and
  // row 8 has it, which fixes where it begins.
  EXPECT_NE(at(350 + 100, 7), picture);
  EXPECT_EQ(at(350 + 100, 8), picture);
  EXPECT_EQ(at(350 + 299, 299), picture);
  // The title is still written, over the picture.
  int title = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 350; x < 450; ++x)
      title += at(x, y) != picture && at(x, y) != (qRgb(0, 128, 0) & 0xffffff);
  // Counts pixels near the group's top left that are neither the picture's blue nor the ground's
  // green. None at all would mean that the picture had covered the title.
  EXPECT_GT(title, 0);
  // A picture that cannot be read changes nothing.
  const QImage before = label->grab().toImage();
  label->SetBackground("none.jpg");
  EXPECT_EQ(label->grab().toImage(), before);
}

TEST_F(SkinTest, AGroupsTitleStandsOnItsPicture) {
  const QString red = Picture("red.png", Qt::red, {400, 40});
  const auto ground = Ground({400, 200});
  auto* group = new PictureGroup("Entity options", ground.get());
  group->setGeometry(0, 0, 300, 150);
  group->SetTitlePicture(red);
  // A title picture that cannot be read must leave the red one in place, so the checks below would
  // fail if this call cleared it.
  group->SetTitlePicture("none.jpg");
  ground->show();
  const QImage shown = ground->grab().toImage();
  const QRgb picture = QColor(Qt::red).rgb() & 0xffffff;
  int band = 0, text = 0, below = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < 300; ++x) {
      const bool isPicture = (shown.pixel(x, y) & 0xffffff) == picture;
      // Rows within the font's height count as the title band. The rows from there to 40 are
      // judged neither way, and past row 40 no red may appear, not even from a repeated picture.
      if (y < group->fontMetrics().height()) {
        band += isPicture;
        text += !isPicture && x < 100;
      } else if (y > 40) {
        below += isPicture;
      }
    }
  // Across the group's top, under a title still written; nothing of it below.
  EXPECT_GT(band, 300);
  EXPECT_GT(text, 0);
  EXPECT_EQ(below, 0);
}

TEST_F(SkinTest, ThePaintedPicturesAllLoadAndRoundButtonsKeepAHardEdge) {
  const QString folder = QString::fromStdString((folder_ / "images").native());
  ASSERT_TRUE(PaintSkinImages(folder));
  for (const QString& name : SkinImageNames()) {
    const QImage image = LoadPicture(folder + '/' + name);
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    // Other pictures need only load; the key colour and the count of colours are checked for the
    // .gif names alone.
    if (!name.endsWith(".gif")) continue;
    // Only the key and the face's own colours: a blend of them would rim the button.
    EXPECT_EQ(image.pixel(0, 0) & 0xffffff, kMagenta & 0xffffff) << name.toStdString();
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) & 0xffffff);
    // The key and two colours of the face. A smoothed edge would add blends of them and raise the
    // count.
    EXPECT_EQ(colours.size(), 3u) << name.toStdString();
  }
}

TEST_F(SkinTest, TheExportAndImportDialogsWearTheSkin) {
  ExportDialog model({.document = folder_ / "doc.SLDPRT",
                      .output = folder_ / "doc.CATPart",
                      .workFolder = folder_ / "work",
                      .settingsFile = folder_ / "Quilmora.ini",
                      .prompt = &prompt_});
  // Only the end of the path is compared, because what stands before it depends on where the
  // program finds its pictures.
  EXPECT_TRUE(model.Background().ends_with("images/Single_bg_solidworks_cat5.jpg"));
  auto window = Open(model);
  // The window shows the picture where no control covers it: the rule along the top, and the
  // left edge, which the advanced layout marks.
  const auto showsItsPicture = [&] {
    // Asks the model anew at each call, so after a change of layout the window is compared with
    // the new picture. Both points must lie inside it, so it has to be at least 201 rows high.
    const QImage picture = LoadPicture(QString::fromStdString(model.Background()));
    // Inside the lambda a failing ASSERT leaves only the lambda, and the test itself goes on.
    ASSERT_FALSE(picture.isNull());
    for (const QPoint at : {QPoint(window->width() / 2, 1), QPoint(1, 200)})
      EXPECT_EQ(At(*window, at), picture.pixel(at) & 0xffffff) << at.x() << "," << at.y();
  };
  showsItsPicture();
  // Kept from before the layout changes. Matching the new picture would not be enough if both
  // pictures had the same left edge, so the two edges are compared later.
  const QRgb collapsedEdge = At(*window, {1, 200});
  auto* translate = dynamic_cast<PictureButton*>(ControlWidget(*window, kExTranslate));
  ASSERT_NE(translate, nullptr);
  // Shaped by its transparent corners, and as large as its picture.
  EXPECT_FALSE(translate->mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(translate->mask().contains(translate->rect().center()));
  EXPECT_EQ(translate->size(), translate->Image(PictureButton::kNormal).size());
  Click(*window, kExAdvanced);
  EXPECT_TRUE(model.Background().ends_with("images/single_bg_solidworks_catv5_advanced.jpg"));
  window->update();
  showsItsPicture();
  EXPECT_NE(At(*window, {1, 200}), collapsedEdge);
  // A second click on the same button must bring back the first background, so the button works as
  // a switch.
  Click(*window, kExAdvanced);
  EXPECT_TRUE(model.Background().ends_with("images/Single_bg_solidworks_cat5.jpg"));

  ImportDialog batch(Import({}, true));
  // The blank after "small_" is part of the file's name.
  EXPECT_TRUE(batch.Background().ends_with("images/small_ batch_bg_cat5_solidworks.jpg"));
  auto batchWindow = Open(batch);
  for (const int id : {kAdd, kClear, kTranslate, kCancel, kClose, kAdvanced, kLogSaveAs})
    EXPECT_NE(dynamic_cast<PictureButton*>(ControlWidget(*batchWindow, id)), nullptr) << id;
  // The entity and option boxes are pictures too, whose check shows: checked and unchecked
  // differ, the text stands at the left, and the frames of the file choice hold their picture.
  for (const int id : {kSolid, kSheet, kWires, kRefEntity, kColours, kHidden}) {
    SCOPED_TRACE(id);
    auto* box = dynamic_cast<PictureButton*>(ControlWidget(*batchWindow, id));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isCheckable());
    EXPECT_EQ(box->TextAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // Room for the text beside the box.
    EXPECT_GT(box->width(), box->Image(PictureButton::kNormal).width() +
                                box->fontMetrics().horizontalAdvance(box->text()));
    ASSERT_FALSE(box->Image(PictureButton::kNormal).isNull());
    EXPECT_NE(box->Image(PictureButton::kDown), box->Image(PictureButton::kNormal));
    // The box's first state is not assumed. The test asks only that one click turns the check over
    // and that the drawing changes with it.
    const bool checked = box->isChecked();
    const QImage before = box->grab().toImage();
    Click(*batchWindow, id);
    EXPECT_NE(box->isChecked(), checked);
    EXPECT_NE(box->grab().toImage(), before);
  }
  EXPECT_TRUE(batch.At(kSelectionGroup).picture.ends_with("images/p_fileselection.jpg"));
  EXPECT_NE(dynamic_cast<PictureGroup*>(ControlWidget(*batchWindow, kSelectionGroup)), nullptr);
  // The titles stand on their band, the V4 model choice's on its own.
  for (const int id : {kFileTypeGroup, kSelectionGroup, kEntityGroup, kLogGroup}) {
    EXPECT_TRUE(batch.At(id).titlePicture.ends_with("images/header.jpg")) << id;
    auto* group = dynamic_cast<PictureGroup*>(ControlWidget(*batchWindow, id));
    ASSERT_NE(group, nullptr) << id;
    // The path in the model shows only what was asked for; a picture that is not null shows that
    // the group could read it.
    EXPECT_FALSE(group->TitlePicture().isNull()) << id;
  }
  for (const auto& [id, name] :
       {std::pair{kV4ModelGroup, "images/p_header.jpg"}, {kLayerGroup, "images/p_header1.jpg"}}) {
    EXPECT_TRUE(batch.At(id).titlePicture.ends_with(name)) << id;
    auto* group = dynamic_cast<PictureGroup*>(ControlWidget(*batchWindow, id));
    ASSERT_NE(group, nullptr) << id;
    EXPECT_FALSE(group->TitlePicture().isNull()) << id;
  }
  // The layer list stands under its own title, beside the model list.
  EXPECT_EQ(batch.At(kLayerGroup).text, "By layers");
  EXPECT_EQ(batch.At(kLayers).group, kLayerGroup);
  for (const auto& [id, name] : {std::pair{kExEntityGroup, "images/header.jpg"},
                                 {kExOutputGroup, "images/header.jpg"},
                                 {kExFormatGroup, "images/p_header1.jpg"},
                                 {kExBodyGroup, "images/p_header.jpg"},
                                 {kExDimensionGroup, "images/p_header4.jpg"}})
    EXPECT_TRUE(model.At(id).titlePicture.ends_with(name)) << id;
  // Entry 1 is the look for down, which a checked box wears, so these names are the checked
  // pictures.
  for (const int id : {kExSolids, kExPoints, kExReference, kExAll, kExFileProperties})
    EXPECT_TRUE(model.At(id).images[1].ends_with("2.jpg")) << id;
  Click(*batchWindow, kAdvanced);
  EXPECT_TRUE(batch.Background().ends_with("images/Adv_batch_bg_cat5_solidworks.jpg"));
}

TEST_F(SkinTest, TheSmallDialogsWearTheirPictures) {
  AboutDialog about(prompt_, folder_ / "help.html");
  AddRepresentationDialog adding(prompt_);
  // The list's type is written out because the two addresses have different types and would not
  // agree on one by themselves.
  for (host::Dialog* model : std::initializer_list<host::Dialog*>{&about, &adding}) {
    // The window lives for one pass of the loop, so it is gone before the next opens and before
    // its model ends.
    auto window = Open(*model);
    const QImage picture = LoadPicture(QString::fromStdString(model->Background()));
    ASSERT_FALSE(picture.isNull()) << model->Background();
    // The middle of the top edge, worked out from the width the window really has. The picture
    // must reach that far, since a pixel outside a QImage cannot be read.
    const QPoint top(window->width() / 2, 1);
    EXPECT_EQ(At(*window, top), picture.pixel(top) & 0xffffff) << model->Title();
    EXPECT_NE(dynamic_cast<PictureButton*>(ControlWidget(*window, 1)), nullptr) << model->Title();
  }
}

}  // namespace
}  // namespace quilmora::ui::test
