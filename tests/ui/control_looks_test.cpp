// How the grouped and date controls look: pixel checks on what they paint.
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/ComCtrls.h"
#include "platform/ui/std/ExtCtrls.h"
#include "tests/ui/shown_form_fixture.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include <vector>

namespace {

class ControlLooksTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    MakeForm(500, 300);
    ShowForm();
  }
  template <class T>
  T* Put(int L, int T0, int W, int H) {
    auto* c = new T(Form);
    c->SetParent(Form);
    c->SetBounds(L, T0, W, H);
    return c;
  }
  // Lets the new controls lay out and paint.
  static void Settle() {
    UiTest::ProcessEvents();
    UiTest::Wait(50);
  }
};

// The runs of columns of Image that hold a pixel other than Background, as
// [first, last] pairs from left to right.
std::vector<std::pair<int, int>> InkColumns(const QImage& Image, QRgb Background) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < Image.width(); ++x) {
    bool ink = false;
    for (int y = 0; y < Image.height() && !ink; ++y) ink = Image.pixel(x, y) != Background;
    if (!ink) continue;
    if (!runs.empty() && runs.back().second == x - 1)
      runs.back().second = x;
    else
      runs.push_back({x, x});
  }
  return runs;
}

}  // namespace

// Beside the empty group, the group with its items differs only where the
// items' circles and captions are: they leave the frame line, the caption and
// the face around them as the group paints them.
TEST_F(ControlLooksTest, RadioGroupItemsLeaveTheFrameAndTheFaceWhole) {
  auto* empty = Put<TRadioGroup>(10, 10, 200, 190);
  auto* rg = Put<TRadioGroup>(240, 10, 200, 190);
  for (TRadioGroup* g : {empty, rg}) g->SetCaption(QStringLiteral("Права"));
  for (const char* s : {"Администратор", "Аудитор", "Менеджер", "Инженер", "Пользователь", "Гость", "Демо"})
    rg->Items()->Add(QString::fromUtf8(s));
  rg->SetItemIndex(3);
  Settle();
  const QImage e = UiTest::Grab(empty), f = UiTest::Grab(rg);
  ASSERT_EQ(e.size(), f.size());
  const TColor face = UiTest::PixelAt(e, e.width() / 2, e.height() / 2);

  // Where each item's circle and caption may paint.
  QStyle* style = QApplication::style();
  const int indicator =
      style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
  std::vector<TRect> marks;
  for (int i = 0; i < rg->Items()->Count(); ++i) {
    TRadioButton* b = rg->Buttons(i);
    const int text = QFontMetrics(b->Font()->Handle()).horizontalAdvance(b->Caption());
    marks.push_back(Bounds(b->Left(), b->Top(), indicator + text + 4, b->Height()));
  }
  int overFrame = 0, stripes = 0, changed = 0;
  for (int y = 0; y < e.height(); ++y)
    for (int x = 0; x < e.width(); ++x) {
      if (e.pixel(x, y) == f.pixel(x, y)) continue;
      ++changed;
      if (UiTest::PixelAt(e, x, y) != face)
        ++overFrame;
      else if (std::none_of(marks.begin(), marks.end(), [&](const TRect& r) { return r.Contains(TPoint(x, y)); }))
        ++stripes;
    }
  EXPECT_GT(changed, 200) << "the items are painted";
  EXPECT_EQ(overFrame, 0) << "items paint over the frame line or the caption";
  EXPECT_EQ(stripes, 0) << "items paint a background of their own on the group's face";
}

// With its check box shown the picker is still one field: its frame runs
// round the check box as it runs round a plain picker, the check box stands
// on the field's colour and the date follows it; a click on it switches the
// date off.
TEST_F(ControlLooksTest, DatePickerCheckBoxSitsInsideTheFieldFrame) {
  auto* plain = Put<TDateTimePicker>(10, 10, 150, 23);
  auto* dp = Put<TDateTimePicker>(10, 50, 150, 23);
  for (TDateTimePicker* p : {plain, dp}) p->SetDate(EncodeDate(2026, 12, 20));
  dp->SetShowCheckbox(true);
  Settle();
  const QImage p = UiTest::Grab(plain), c = UiTest::Grab(dp);
  ASSERT_EQ(p.size(), c.size());
  auto* check = dp->NativeWidget()->findChild<QCheckBox*>(QStringLiteral("check"));
  ASSERT_NE(check, nullptr);
  const QRect box(check->mapTo(dp->Handle(), QPoint(0, 0)), check->size());
  const int w = c.width(), h = c.height();
  ASSERT_GT(box.left(), 1);
  ASSERT_LT(box.right(), w / 2);

  int frameBroken = 0;
  for (int x = 0; x <= box.right() + 2; ++x)
    for (int y : {0, 1, h - 2, h - 1}) frameBroken += c.pixel(x, y) != p.pixel(x, y);
  for (int y = 0; y < h; ++y)
    for (int x : {0, 1}) frameBroken += c.pixel(x, y) != p.pixel(x, y);
  EXPECT_EQ(frameBroken, 0) << "the frame runs round the check box";
  const QRgb field = p.pixel(box.left() - 1, h / 2);
  EXPECT_EQ(c.pixel(box.left() - 1, h / 2), field) << "the check box stands on the field";
  EXPECT_EQ(UiTest::PixelAt(c, box.left() - 1, h / 2), ColorToRGB(clWindow));
  const TRect text =
      UiTest::InkBounds(c, TRect(box.right() + 1, 3, w / 2 + 20, h - 3), UiTest::PixelAt(c, box.left() - 1, h / 2));
  EXPECT_GE(text.Left, box.right() + 3) << "the date follows the check box";
  EXPECT_LT(text.Left, box.right() + 12);

  int changes = 0;
  dp->OnChange = [&](TObject*) { ++changes; };
  UiTest::ClickAt(check, QPoint(box.width() / 2, box.height() / 2));
  EXPECT_FALSE(dp->Checked());
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(dp->NativeWidget()->findChild<QLineEdit*>(QStringLiteral("edit"))->isEnabled());
}

// The calendar drops down in a frame of its own, and the arrow of the month
// menu stands apart from the month's name.
TEST_F(ControlLooksTest, DatePickerCalendarDropsDownFramedWithTheMonthArrowApart) {
  auto* dp = Put<TDateTimePicker>(10, 10, 150, 23);
  dp->SetDate(EncodeDate(2026, 12, 12));
  Settle();
  auto* edit = dp->NativeWidget()->findChild<QLineEdit*>(QStringLiteral("edit"));
  ASSERT_NE(edit, nullptr);
  UiTest::ClickAt(edit, QPoint(edit->width() - 10, edit->height() / 2));  // the drop-down arrow
  QCalendarWidget* cal = nullptr;
  ASSERT_TRUE(UiTest::WaitFor([&] {
    cal = dp->NativeWidget()->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    return cal && cal->isVisible();
  })) << "the arrow drops the calendar down";
  Settle();
  QWidget* popup = cal->window();
  ASSERT_NE(popup, dp->Handle()->window());
  EXPECT_EQ(cal->selectedDate(), QDate(2026, 12, 12));

  const QImage img = popup->grab().toImage();
  const QRgb ring = img.pixel(0, img.height() / 2);
  int off = 0;
  for (int x = 0; x < img.width(); ++x) off += (img.pixel(x, 0) != ring) + (img.pixel(x, img.height() - 1) != ring);
  for (int y = 0; y < img.height(); ++y) off += (img.pixel(0, y) != ring) + (img.pixel(img.width() - 1, y) != ring);
  EXPECT_EQ(off, 0) << "one frame line runs round the popup";
  const QRect days = cal->geometry();
  EXPECT_GE(days.left(), 1);
  EXPECT_GE(days.top(), 1);
  EXPECT_LT(qGray(ring), qGray(img.pixel(img.width() / 2, img.height() - 4))) << "the frame stands out from the days";

  auto* month = cal->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
  ASSERT_NE(month, nullptr);
  const QImage m = month->grab().toImage();
  const auto runs = InkColumns(m, m.pixel(0, 0));
  ASSERT_GE(runs.size(), 2u) << "the name and the arrow";
  const auto& arrow = runs.back();
  const auto& nameEnd = runs[runs.size() - 2];
  EXPECT_LE(arrow.second - arrow.first, 10) << "the last ink is the arrow alone";
  EXPECT_GE(arrow.first - nameEnd.second, 4) << "room between the month's name and its arrow";
  popup->hide();
}
