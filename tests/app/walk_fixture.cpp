// The user's hand for the program's tests (walk_fixture.h).

#include "tests/app/walk_fixture.h"

#include "controls/EditButtonControl.h"
#include "dbcontrols/DBComboBoxEh.h"
#include "grid/DBGridEh.h"
#include "grid/PopupDataGridEh.h"
#include "gridtools/DBLookupComboboxEh.h"
#include "platform/data/DataLink.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/VariantValues.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/DateTimePicker.h"
#include "platform/ui/std/PageControl.h"
#include "platform/ui/std/ToolBar.h"
#include "tests/app/app_fixture.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <sstream>
#include <string>

namespace Walk {

namespace {

// How long a step waits for what it needs (a window shown, a menu opened, a
// list dropped down): a loaded desktop can take seconds where an idle one
// takes milliseconds, and a step that waits for a condition ends as soon as
// it holds.
constexpr int kWalkWaitMs = 20000;

bool WalkWaitFor(const std::function<bool()>& Condition, int TimeoutMs = kWalkWaitMs) {
  return UiTest::WaitFor(Condition, TimeoutMs);
}

}  // namespace

void Click(TControl* C) {
  UiTest::Click(C);
  UiTest::ProcessEvents();
}

void Enter(TWinControl* C) { UiTest::Key(C, Qt::Key_Return, QStringLiteral("\r")); }
void Tab(TWinControl* C) { UiTest::Key(C, Qt::Key_Tab, QStringLiteral("\t")); }
void Esc(TWinControl* C) { UiTest::Key(C, Qt::Key_Escape, QStringLiteral("\x1b")); }
void Type(TWinControl* C, const String& Text) { UiTest::Type(C, Text); }

testing::AssertionResult HasFocus(TWinControl* C) {
  if (WalkWaitFor([C] { return UiTest::HasKeyboard(C); })) return testing::AssertionSuccess();
  return testing::AssertionFailure() << C->Name().toStdString() << " never had the keyboard: "
                                     << UiTest::KeyboardState();
}

testing::AssertionResult TypeOver(TWinControl* Edit, const String& Text) {
  // The user clicks into a window once it has the keyboard.
  if (testing::AssertionResult ready = UiTest::WindowReady(Edit); !ready) return ready;
  UiTest::Click(Edit);
  if (testing::AssertionResult focused = HasFocus(Edit); !focused)
    return testing::AssertionFailure() << "the click gave no focus: " << focused.message();
  UiTest::Key(Edit, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
  UiTest::Type(Edit, Text);
  return testing::AssertionSuccess();
}

namespace {

std::string Text(const Variant& V) { return V.IsNull() ? std::string("Null") : VarToStr(V).toStdString(); }

}  // namespace

testing::AssertionResult ChooseByKeys(TCustomDBEditEh* Box, const Variant& Key) {
  auto* box = dynamic_cast<TCustomDBLookupComboboxEh*>(Box);
  if (!box) return testing::AssertionFailure() << Box->Name().toStdString() << " is no lookup box";
  if (testing::AssertionResult focused = UiTest::FocusAndWait(box); !focused) return focused;
  UiTest::Key(box, Qt::Key_Down, QString(), Qt::AltModifier);
  if (!WalkWaitFor([box] { return box->ListVisible() && box->DataList() && box->DataList()->Visible(); }))
    return testing::AssertionFailure() << "Alt+Down dropped no list from " << box->Name().toStdString() << ": "
                                       << UiTest::KeyboardState();
  TPopupDataGridEh* list = box->DataList();
  TDataSet* ds = list->DataSource() ? list->DataSource()->DataSet() : nullptr;
  // Down from the top of the list to the record (Up when it lies above).
  const int count = ds ? ds->RecordCount() : 0;
  bool up = false;
  for (int i = 0; i <= 2 * count + 2 && !VarEquals(list->KeyValue(), Key); ++i) {
    const Variant before = list->KeyValue();
    UiTest::Key(box, up ? Qt::Key_Up : Qt::Key_Down);
    UiTest::ProcessEvents();
    if (VarEquals(before, list->KeyValue()) && !before.IsNull()) up = !up;  // the end of the list
  }
  const bool found = VarEquals(list->KeyValue(), Key);
  const std::string stoodOn = Text(list->KeyValue());
  if (found)
    Enter(box);
  else
    Esc(box);
  WalkWaitFor([box] { return !box->ListVisible(); });
  if (!found)
    return testing::AssertionFailure() << "the list of " << box->Name().toStdString() << " (" << count
                                       << " records) never stood on " << Text(Key) << ", last on " << stoodOn << ": "
                                       << UiTest::KeyboardState();
  if (!VarEquals(box->KeyValue(), Key))
    return testing::AssertionFailure() << "Enter on " << Text(Key) << " left " << box->Name().toStdString()
                                       << " on " << Text(box->KeyValue()) << ": " << UiTest::KeyboardState();
  return testing::AssertionSuccess();
}

namespace {

// Moves the pointer over the rows the list shows until its choice is Key;
// the row's point in the list, or (-1, -1).
TPoint HoverTo(TPopupDataGridEh* List, const Variant& Key) {
  for (int row = List->TopDataOffset(); row < List->TCustomGridEh::RowCount(); ++row) {
    const TRect r = List->CellRect(List->IndicatorOffset(), row);
    if (r.IsEmpty() || r.Bottom > List->ClientHeight()) continue;
    const TPoint p(r.Left + 10, (r.Top + r.Bottom) / 2);
    UiTest::MouseMove(List, p.X, p.Y);
    if (UiTest::WaitFor([&] { return VarEquals(List->KeyValue(), Key); }, 300)) return p;
  }
  return TPoint(-1, -1);
}

}  // namespace

bool ChooseByMouse(TCustomDBEditEh* Box, const Variant& Key) {
  auto* box = dynamic_cast<TCustomDBLookupComboboxEh*>(Box);
  if (!box) return false;
  // The drop-down button sits at the box's right end.
  UiTest::Click(box, box->Width() - 8, box->Height() / 2);
  if (!WalkWaitFor([box] { return box->ListVisible() && box->DataList() && box->DataList()->Visible(); }))
    return false;
  TPopupDataGridEh* list = box->DataList();
  WalkWaitFor([list] { return list->Handle()->isVisible(); });
  TPoint at = HoverTo(list, Key);
  // Not in sight: the wheel turns the list on, down to its end, then up.
  int delta = -120;
  for (int turn = 0; at.X < 0 && turn < 200; ++turn) {
    const QImage before = UiTest::Grab(list);
    UiTest::Wheel(list, list->ClientWidth() / 2, list->ClientHeight() / 2, delta);
    UiTest::ProcessEvents();
    if (UiTest::Grab(list) == before) {
      if (delta > 0) break;  // both ends seen
      delta = 120;
      continue;
    }
    at = HoverTo(list, Key);
  }
  if (at.X < 0) {
    Esc(box);
    WalkWaitFor([box] { return !box->ListVisible(); });
    return false;
  }
  UiTest::Click(list, at.X, at.Y);
  WalkWaitFor([box] { return !box->ListVisible(); });
  return WalkWaitFor([&] { return VarEquals(box->KeyValue(), Key); });
}

bool ClickEditButton(TCustomDBEditEh* Edit, TEditButtonEh* Button) {
  TEditButtonControlEh* control = Edit->GetEditButtonControlByEditButton(Button);
  if (!control || !control->Visible()) return false;
  Click(control);
  return true;
}

testing::AssertionResult StepComboTo(TDBComboBoxEh* Combo, const String& Item) {
  if (testing::AssertionResult focused = UiTest::FocusAndWait(Combo); !focused) return focused;
  const int target = Combo->Items()->IndexOf(Item);
  if (target < 0) return testing::AssertionFailure() << Combo->Name().toStdString() << " offers no " << Item.toStdString();
  for (int i = 0; i < Combo->Items()->Count() && Combo->Text() != Item; ++i) {
    const int now = Combo->Items()->IndexOf(Combo->Text());
    UiTest::Key(Combo, now >= 0 && now > target ? Qt::Key_Up : Qt::Key_Down);
    UiTest::ProcessEvents();
  }
  if (Combo->Text() == Item) return testing::AssertionSuccess();
  return testing::AssertionFailure() << Combo->Name().toStdString() << " shows " << Combo->Text().toStdString()
                                     << " after the arrows: " << UiTest::KeyboardState();
}

testing::AssertionResult TypeDate(TDateTimePicker* Picker, TDateTime Date) {
  if (testing::AssertionResult focused = UiTest::FocusAndWait(Picker); !focused) return focused;
  // Home puts the caret before the day, Up steps the day and so selects it;
  // the digits then replace the day, the month and the year in turn.
  UiTest::Key(Picker, Qt::Key_Home);
  UiTest::Key(Picker, Qt::Key_Up);
  UiTest::Type(Picker, FormatDateTime(QStringLiteral("ddmmyyyy"), Date));
  UiTest::ProcessEvents();
  if (std::trunc(Picker->Date()) == std::trunc(Date)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << Picker->Name().toStdString() << " shows "
                                     << FormatDateTime(QStringLiteral("dd.mm.yyyy"), Picker->Date()).toStdString()
                                     << " after the digits: " << UiTest::KeyboardState();
}

namespace {

TButton* DialogButton(TForm* Form, const char* Name) {
  return dynamic_cast<TButton*>(Form->FindComponent(QString::fromLatin1(Name)));
}

QAction* MenuAction(QWidget* Menu, const char* Caption) {
  for (QAction* a : Menu->actions())
    if (a->text().remove(QLatin1Char('&')) == RtlMsg(Caption).remove(QLatin1Char('&'))) return a;
  return nullptr;
}

}  // namespace

int Ok(TForm* Form) {
  TButton* ok = DialogButton(Form, "btnOk");
  if (!ok) return 0;
  Click(ok);
  return Form->ModalResult();
}

int Cancel(TForm* Form) {
  TButton* cancel = DialogButton(Form, "btnCancel");
  if (!cancel) return 0;
  Click(cancel);
  return Form->ModalResult();
}

namespace {

QMenu* ShownPopupMenu() {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  return menu && menu->isVisible() ? menu : nullptr;
}

// Clicks Item of the pop-up menu a click has just opened, once it shows and
// has laid out its items; a click the busy desktop did not deliver (the menu
// still open on the same items) is given again.
bool ClickPoppedUpItem(const char* Item) {
  QMenu* menu = nullptr;
  if (!WalkWaitFor([&] { return (menu = ShownPopupMenu()) != nullptr; })) return false;
  QAction* item = MenuAction(menu, Item);
  if (!item) return false;
  if (!WalkWaitFor([&] { return !menu->actionGeometry(item).isEmpty(); })) return false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    UiTest::ClickAt(menu, menu->actionGeometry(item).center());
    if (WalkWaitFor([&] { return ShownPopupMenu() != menu; }, kWalkWaitMs / 3)) return true;
  }
  return false;
}

}  // namespace

bool ChooseMenu(TForm* Form, const char* Top, const char* Item) {
  auto* bar = Form->Handle()->findChild<QMenuBar*>();
  if (!bar) return false;
  // The user opens the menu once the window manager has given the window
  // back its activation after a dialog closed: a menu bar of an inactive
  // window may take the click without showing its menu.
  if (testing::AssertionResult ready = UiTest::WindowReady(Form); !ready) {
    ADD_FAILURE() << "the menu bar's window: " << ready.message();
    return false;
  }
  QAction* top = MenuAction(bar, Top);
  if (!top) return false;
  // The bar takes the click once its window is active and the bar laid out;
  // a click the busy desktop did not deliver opens nothing, and is given
  // again while no menu shows.
  if (!WalkWaitFor([&] { return bar->isVisible() && bar->window()->isActiveWindow() && !bar->actionGeometry(top).isEmpty(); }))
    return false;
  for (int attempt = 0; attempt < 3 && !ShownPopupMenu(); ++attempt) {
    UiTest::ClickAt(bar, bar->actionGeometry(top).center());
    WalkWaitFor([] { return ShownPopupMenu() != nullptr; }, kWalkWaitMs / 3);
  }
  return ClickPoppedUpItem(Item);
}

bool ClickMenuBarItem(TForm* Form, const char* Item) {
  auto* bar = Form->Handle()->findChild<QMenuBar*>();
  QAction* item = bar ? MenuAction(bar, Item) : nullptr;
  if (!item) return false;
  UiTest::ClickAt(bar, bar->actionGeometry(item).center());
  return true;
}

bool ChooseFromButtonMenu(TToolButton* Button, const char* Item) {
  UiTest::Click(Button, Button->Width() - 5, Button->Height() / 2);
  return ClickPoppedUpItem(Item);
}

void ClickTab(TPageControl* Pages, int Index) {
  QTabBar* tabs = Pages->Handle()->findChild<QTabBar*>();
  if (tabs) UiTest::ClickAt(tabs, tabs->tabRect(Index).center());
  UiTest::ProcessEvents();
}

namespace {

TPoint CurrentRowPoint(TDBGridEh* Grid) {
  const TRect r = Grid->CellRect(std::max(Grid->Col(), Grid->DataToRawColumn(0)), Grid->Row());
  return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

testing::AssertionResult MakeCurrent(TDBGridEh* Grid, const char* Field, const Variant& Value) {
  // A grid on a page just turned to is laid out once it shows.
  if (!WalkWaitFor([Grid] { return Grid->Showing() && Grid->Handle()->isVisible(); }))
    return testing::AssertionFailure() << Grid->Name().toStdString() << " never showed";
  // The user clicks once the dialog before has gone (a modal window still on
  // the screen blocks the grid's window, and its clicks would be lost) and
  // finds the window active: a click on a window that is not has the window
  // manager activate it before the press arrives.
  if (testing::AssertionResult ready = UiTest::WindowReady(Grid); !ready) return ready;
  TDataSet* ds = Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
  if (!ds || !ds->Active()) return testing::AssertionFailure() << Grid->Name().toStdString() << " shows no open dataset";
  if (!VarEquals(ds->FieldByName(QString::fromLatin1(Field))->Value(), Value) &&
      !ds->Locate(QString::fromLatin1(Field), Value, TLocateOptions()))
    return testing::AssertionFailure() << Grid->Name().toStdString() << " has no record whose " << Field << " is "
                                       << VarToStr(Value).toStdString();
  UiTest::ProcessEvents();
  return testing::AssertionSuccess();
}

}  // namespace

void ClickCurrentRow(TDBGridEh* Grid) {
  const TPoint p = CurrentRowPoint(Grid);
  UiTest::Click(Grid, p.X, p.Y);
  UiTest::ProcessEvents();
}

namespace {

using UiTest::Describe;

// The grid's row and record, the point pressed and the windows around it.
std::string GridState(TDBGridEh* Grid, TPoint P) {
  std::ostringstream s;
  const TRect r = Grid->CellRect(std::max(Grid->Col(), Grid->DataToRawColumn(0)), Grid->Row());
  s << "row " << Grid->Row() << " col " << Grid->Col() << " cell (" << r.Left << ',' << r.Top << ")-(" << r.Right
    << ',' << r.Bottom << ") point (" << P.X << ',' << P.Y << ") client " << Grid->ClientWidth() << 'x'
    << Grid->ClientHeight();
  TDataSet* ds = Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
  if (!ds || !ds->Active()) {
    s << ", no open dataset";
  } else {
    s << ", record " << ds->RecNo() << " state " << int(ds->State());
    if (TField* id = ds->FindField(QStringLiteral("id"))) s << " id " << id->AsString().toStdString();
  }
  QWidget* w = Grid->Handle();
  const TPoint o = Grid->ClientOffset();
  s << ", grid window " << (w->isActiveWindow() ? "active" : "inactive") << (w->isEnabled() ? "" : " disabled")
    << ", under the point " << Describe(QApplication::widgetAt(w->mapToGlobal(QPoint(P.X + o.X, P.Y + o.Y))))
    << ", active window " << Describe(QApplication::activeWindow()) << ", modal "
    << Describe(QApplication::activeModalWidget()) << ", popup " << Describe(QApplication::activePopupWidget())
    << ", mouse grabber " << Describe(QWidget::mouseGrabber()) << ", capture " << Describe(GetCapture());
  return s.str();
}

// The presses and releases the widgets get while it traces.
class MouseTrace : public QObject {
 public:
  MouseTrace() { qApp->installEventFilter(this); }
  ~MouseTrace() override { Stop(); }
  void Stop() {
    if (FOn) qApp->removeEventFilter(this);
    FOn = false;
  }
  const std::string& Text() const { return FText; }

 protected:
  bool eventFilter(QObject* O, QEvent* E) override {
    const char* kind = nullptr;
    switch (E->type()) {
      case QEvent::MouseButtonPress: kind = "press"; break;
      case QEvent::MouseButtonRelease: kind = "release"; break;
      case QEvent::MouseButtonDblClick: kind = "double click"; break;
      default: return false;
    }
    if (!O->isWidgetType()) return false;
    const QPoint p = static_cast<QMouseEvent*>(E)->position().toPoint();
    std::ostringstream s;
    s << kind << " (" << p.x() << ',' << p.y() << ") to " << Describe(O) << "; ";
    FText += s.str();
    return false;
  }

 private:
  bool FOn = true;
  std::string FText;
};

}  // namespace

void DoubleClickCurrentRow(TDBGridEh* Grid) {
  const TPoint p = CurrentRowPoint(Grid);
  // What the double click met and did, for the step that waits for the
  // window it opens.
  std::string note = "double click on " + Describe(Grid->Handle()) + ": before it " + GridState(Grid, p);
  MouseTrace trace;
  bool taken = false;
  std::string atDouble;
  const TNotifyEvent handler = Grid->OnDblClick;
  Grid->OnDblClick = [&](TObject* Sender) {
    taken = true;
    trace.Stop();
    atDouble = GridState(Grid, p);
    if (handler) handler(Sender);
  };
  {
    // A grid whose window went with the double click keeps nothing.
    const QPointer<QWidget> alive(Grid->Handle());
    auto restore = ScopeExit([&] {
      if (alive) Grid->OnDblClick = handler;
    });
    UiTest::DoubleClick(Grid, p.X, p.Y);
    UiTest::ProcessEvents();
  }
  trace.Stop();
  note += "; events: " + (trace.Text().empty() ? std::string("none") : trace.Text());
  note += taken ? "the grid's OnDblClick ran at " + atDouble : std::string("the grid's OnDblClick did not run");
  OpeningNote() = note;
}

testing::AssertionResult ClickRecord(TDBGridEh* Grid, const char* Field, const Variant& Value) {
  testing::AssertionResult current = MakeCurrent(Grid, Field, Value);
  if (current) ClickCurrentRow(Grid);
  return current;
}

testing::AssertionResult DoubleClickRecord(TDBGridEh* Grid, const char* Field, const Variant& Value) {
  testing::AssertionResult current = MakeCurrent(Grid, Field, Value);
  if (current) DoubleClickCurrentRow(Grid);
  return current;
}

MessageBoxes::MessageBoxes(TOwnedPtr<UiTest::ScriptedDialogs>& Dialogs) : FDialogs(Dialogs), FTimer(new QTimer) {
  FDialogs.reset();
  FTimer->setInterval(20);
  QObject::connect(FTimer, &QTimer::timeout, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box->property("walk-answered").toBool()) return;
    box->setProperty("walk-answered", true);
    FTexts.push_back(box->text().toStdString());
    UiTest::KeyTo(box, Qt::Key_Return, QStringLiteral("\r"));
  });
  FTimer->start();
}

MessageBoxes::~MessageBoxes() {
  delete FTimer;
  FDialogs = std::make_unique<UiTest::ScriptedDialogs>();
}

bool WaitModal(TForm* Form, int TimeoutMs) {
  return UiTest::WaitFor([Form] { return Form->Modal() && UiTest::WindowHasKeyboard(Form->Handle()); }, TimeoutMs);
}

}  // namespace Walk
