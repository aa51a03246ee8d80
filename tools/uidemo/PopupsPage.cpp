// The control library's popups, each opened by the drop-down button of an
// edit: a drop-down form that edits a client (name and phone; OK writes both
// back, Esc or a click elsewhere keeps them), a list of device types that
// searches as you type, the month calendar, a menu whose check items stay
// open and the calculator (Enter finishes a sum, Enter again takes it). The
// focus never leaves the edit while a popup shows.
// --screenshot FILE saves the page with the drop-down form open, FILE-2.png
// with the list, FILE-3.png with the calendar and FILE-4.png with the
// calculator in the middle of a sum, and exits. "Модальное окно…" shows the
// same edits in a window shown modally, where the popups work alike.
#include "controls/Calculator.h"
#include "controls/ComboEdit.h"
#include "controls/DropDownForm.h"
#include "controls/DropDownFormCallParams.h"
#include "controls/DynVars.h"
#include "controls/EditButtonControl.h"
#include "controls/EditButtons.h"
#include "controls/Listbox.h"
#include "controls/PopupCalendar.h"
#include "controls/PopupMenuEh.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/StdCtrls.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// The client form: the variables "name" and "phone" in and out.
class TClientForm : public TCustomDropDownFormEh {
 public:
  // The controls are built in code and owned by the form. The edits start empty and get their text
  // in InitForm.
  explicit TClientForm(TComponent* AOwner) : TCustomDropDownFormEh(AOwner) {
    SetBounds(0, 0, 260, 150);
    auto label = [this](int Y, const char* Text) {
      auto* l = new TLabel(this);
      l->SetParent(this);
      l->SetBounds(10, Y + 3, 70, 20);
      l->SetCaption(QString::fromUtf8(Text));
    };
    label(12, "Клиент:");
    label(42, "Телефон:");
    Name = new TEdit(this);
    Name->SetParent(this);
    Name->SetBounds(80, 12, 165, 22);
    Phone = new TEdit(this);
    Phone->SetParent(this);
    Phone->SetBounds(80, 42, 165, 22);
    auto* ok = new TButton(this);
    ok->SetParent(this);
    ok->SetCaption(QStringLiteral("OK"));
    ok->SetBounds(80, 76, 80, 24);
    ok->OnClick = [this](TObject*) {
      // Set before Close, so that closing already finds the accepted result. Any other way of
      // closing leaves mrOk unset.
      SetModalResult(mrOk);
      Close();
    };
    SetActiveControl(Name);
  }
  // Copies the caller's variables into the edits. The names must match those created in
  // OnOpenDropDownFormProc, which has to run before this.
  void InitForm(TComponent* Host, TDynVarsEh* Vars) override {
    TCustomDropDownFormEh::InitForm(Host, Vars);
    Name->SetText(Vars->DynVar(QStringLiteral("name"))->AsString());
    Phone->SetText(Vars->DynVar(QStringLiteral("phone"))->AsString());
  }
  // The way back for the same two variables: the edits' texts go into Vars, where
  // OnCloseDropDownFormProc reads them.
  void ReturnParams(TComponent* Host, TDynVarsEh* Vars) override {
    TCustomDropDownFormEh::ReturnParams(Host, Vars);
    Vars->DynVar(QStringLiteral("name"))->SetValue(Name->Text());
    Vars->DynVar(QStringLiteral("phone"))->SetValue(Phone->Text());
  }
  TEdit* Name;
  TEdit* Phone;
};

// An edit with a drop-down button that opens Popup below itself and takes
// its value when the popup accepts.
class TPopupEdit : public TEdit, public IComboEditEh {
 public:
  explicit TPopupEdit(TComponent* AOwner) : TEdit(AOwner) {}
  TWinControl* Popup = nullptr;
  TEditButtonControlEh* Button = nullptr;
  // Runs on an accepted close, after the popup is hidden, and moves the popup's value into the
  // edit.
  std::function<void()> Accepted;
  // When set, runs on a button press in place of DropDown. It loads the edit's text into the popup
  // and then calls DropDown itself, or opens something that is not held in Popup, as the client
  // form and the menu are.
  std::function<void()> Open;
  // Hides the popup and releases the button whether or not the value is accepted. The message
  // posted here marks the close for JustClosed; it stays in the queue until the current press has
  // been handled.
  void CloseUp(bool Accept) override {
    if (Popup && Popup->HandleAllocated()) Popup->Handle()->hide();
    if (Button) Button->SetAlwaysDown(false);
    if (HandleAllocated()) PostMessage(Handle(), WM_USER, WPARAM(Handle()), LPARAM(this));
    if (Accept && Accepted) Accepted();
  }
  // The press that closed the popup opens nothing.
  bool JustClosed() {
    // Looks for the message CloseUp posted, without taking it out. While it is still queued, the
    // press being handled is the one that closed the popup, and opening again would make the
    // button unable to close it. Once the message has been dispatched, the next press opens the
    // popup as usual. lParam ties the mark to this edit.
    TMsg msg;
    return HandleAllocated() && PeekMessage(msg, Handle(), WM_USER, WM_USER, PM_NOREMOVE) && msg.lParam == LPARAM(this);
  }
  // Places the popup by the edit in screen coordinates and keeps the popup's own size. The button
  // stays pressed until CloseUp releases it.
  void DropDown() {
    if (!Popup || JustClosed()) return;
    const TPoint p = AlignDropDownWindow(this, Popup, taLeftJustify);
    ShowPopupWindow(Popup, Bounds(p.X, p.Y, Popup->Width(), Popup->Height()));
    if (Button) Button->SetAlwaysDown(true);
  }
};

// Builds one row: label, edit and button. Caption is kept as a bare pointer in the button's
// handler, so it must outlive the form; the callers pass string literals.
TPopupEdit* AddEdit(TForm* Form, TLabel* Status, int Y, const char* Caption, const String& Text) {
  auto* l = new TLabel(Form);
  l->SetParent(Form);
  l->SetBounds(16, Y + 3, 120, 20);
  l->SetCaption(QString::fromUtf8(Caption));
  auto* e = new TPopupEdit(Form);
  e->SetParent(Form);
  e->SetBounds(140, Y, 200, 22);
  e->SetText(Text);
  auto* b = new TEditButtonControlEh(Form);
  b->SetParent(Form);
  // Starts at 140 + 200 = 340, the right edge of the edit, so the two look like one control.
  b->SetBounds(340, Y, 17, 22);
  b->SetStyle(ebsDropDownEh);
  e->Button = b;
  b->OnDown = [e, Status, Caption](TObject*, bool, bool&, bool&) {
    Status->SetCaption(QString::fromUtf8(Caption) + QStringLiteral(" …"));
    // Open is looked up at the press, not now, because the caller sets it after AddEdit has
    // returned.
    if (e->Open)
      e->Open();
    else
      e->DropDown();
  };
  return e;
}

// The five edits and their popups on a form; what the popups share lives
// here (the form owns the controls).
struct TPopupEdits {
  TPopupEdit* Client = nullptr;
  TClientForm* ClientForm = nullptr;
  TEditButtonEh* ClientSettings = nullptr;
  // Has no edit of its own on the page. It is kept here between two openings of the client form
  // and replaced when the form closes with OK.
  String Phone = QStringLiteral("+7 900 123-45-67");
  TPopupEdit* Device = nullptr;
  TPopupListboxEh* List = nullptr;
  TPopupEdit* Date = nullptr;
  TPopupMonthCalendarEh* Cal = nullptr;
  TPopupEdit* View = nullptr;
  TPopupMenuEh* Menu = nullptr;
  TPopupEdit* Sum = nullptr;
  TPopupCalculatorEh* Calc = nullptr;
};

// The handlers keep a reference to P, so P must stay at the same address, neither moved nor
// copied, for as long as they can run.
void BuildPopupEdits(TPopupEdits& P, TForm* form, TLabel* status) {
  // The drop-down form through the edit button's call parameters.
  P.Client = AddEdit(form, status, 20, "Клиент (форма):", QStringLiteral("Иванов И. И."));
  P.ClientForm = new TClientForm(form);
  P.ClientSettings = new TEditButtonEh(P.Client);
  TDropDownFormCallParamsEh* params = P.ClientSettings->DropDownFormParams();
  params->SetDropDownForm(P.ClientForm);
  params->SetAlign(taLeftJustify);
  params->SetPassParams(pspCustomValuesEh);
  // These names must be the same as those of the variables created below and used by TClientForm.
  params->SetAssignBackFieldNames(QStringLiteral("name;phone"));
  // Supplies the values the form starts with: the name as it now stands in the edit, typed changes
  // included, and the phone kept in P.
  params->OnOpenDropDownFormProc = [&P](TControl*, TEditButtonEh*, TCustomForm*&, TDynVarsEh* Vars) {
    Vars->CreateDynVar(QStringLiteral("name"), Variant(P.Client->Text()));
    Vars->CreateDynVar(QStringLiteral("phone"), Variant(P.Phone));
  };
  params->OnCloseDropDownFormProc = [&P, status](TControl*, TEditButtonEh*, bool Accept, TCustomForm*,
                                                 TDynVarsEh* Vars) {
    // Done before Accept is looked at, since the button has to come up after a cancelled form too.
    // This edit has no Popup, so CloseUp plays no part here.
    P.Client->Button->SetAlwaysDown(false);
    if (Accept) {
      P.Client->SetText(Vars->DynVar(QStringLiteral("name"))->AsString());
      P.Phone = Vars->DynVar(QStringLiteral("phone"))->AsString();
      status->SetCaption(QStringLiteral("Клиент: ") + P.Client->Text() + QStringLiteral(", ") + P.Phone);
    } else {
      status->SetCaption(QStringLiteral("Форма закрыта без изменений"));
    }
  };
  // The call parameters need to know the edit, its button's settings and the button control before
  // they can show the form, so these are set ahead of the call.
  P.Client->Open = [&P, params] {
    params->SetEditControl(P.Client);
    params->SetEditButton(P.ClientSettings);
    params->SetEditButtonControl(P.Client->Button);
    bool handled = false;
    params->CheckShowDropDownForm(handled);
  };

  // The list.
  P.Device = AddEdit(form, status, 60, "Устройство (список):", QStringLiteral("Ноутбук"));
  P.List = new TPopupListboxEh(P.Device);
  for (const char* s : {"Видеокарта", "Монитор", "Моноблок", "Ноутбук", "Планшет", "Принтер", "Роутер", "Сканер",
                        "Смартфон", "Телевизор", "Фотоаппарат", "Часы"})
    P.List->Items()->Add(QString::fromUtf8(s));
  P.List->SetItemHeight(18);
  // The width is that of the edit and its button together, 200 + 17 = 217. The height holds eight
  // of the twelve rows at 18 pixels each, with 4 pixels over: 148.
  P.List->SetBounds(0, 0, 217, 8 * 18 + 4);
  P.List->OnMouseUp = [&P](TObject*, TMouseButton, TShiftState, int, int) {
    // Not each release of the mouse is a choice; the list itself tells whether this one should
    // close it. The release then counts as an acceptance.
    if (P.List->IsMouseUpCloseListbox()) P.Device->CloseUp(true);
  };
  P.Device->Popup = P.List;
  P.Device->Accepted = [&P, status] {
    // An index of -1 means nothing is selected, and the edit keeps its text.
    if (P.List->ItemIndex() >= 0) P.Device->SetText(P.List->Items()->Strings(P.List->ItemIndex()));
    status->SetCaption(QStringLiteral("Устройство: ") + P.Device->Text());
  };
  P.Device->Open = [&P] {
    // Selects the row equal to the edit's text, so "Ноутбук" opens the list at index 3. A text
    // that is not in the list gives -1 and opens it without a selection.
    P.List->SetItemIndex(P.List->Items()->IndexOf(P.Device->Text()));
    P.Device->DropDown();
  };

  // The calendar.
  P.Date = AddEdit(form, status, 100, "Дата (календарь):", DateToStr(EncodeDate(2026, 3, 14)));
  P.Cal = new TPopupMonthCalendarEh(P.Date);
  P.Date->Popup = P.Cal;
  P.Date->Accepted = [&P, status] {
    P.Date->SetText(DateToStr(P.Cal->Date()));
    status->SetCaption(QStringLiteral("Дата: ") + P.Date->Text());
  };
  P.Date->Open = [&P] {
    TDateTime d;
    // A text that is no date leaves the calendar on the date it had, and it opens all the same.
    if (TryStrToDate(P.Date->Text(), d)) P.Cal->SetDate(d);
    P.Date->DropDown();
  };

  // The menu.
  P.View = AddEdit(form, status, 140, "Вид (меню):", QStringLiteral("Все заказы"));
  P.Menu = new TPopupMenuEh(form);
  for (const char* s : {"Все заказы", "Только открытые", "Выданные"}) {
    auto* item = new TMenuItem(P.Menu);
    item->SetCaption(QString::fromUtf8(s));
    // The handler holds its own item, since one loop builds the three choices and each has to
    // report its own caption.
    item->OnClick = [&P, status, item](TObject*) {
      P.View->SetText(item->Caption());
      status->SetCaption(QStringLiteral("Вид: ") + item->Caption());
    };
    P.Menu->Items()->Add(item);
  }
  auto* line = new TMenuItem(P.Menu);
  // A caption of "-" makes the item a separator line.
  line->SetCaption(QStringLiteral("-"));
  P.Menu->Items()->Add(line);
  for (const char* s : {"Показывать итоги", "Показывать телефоны"}) {
    auto* item = new TMenuItemEh(P.Menu);
    item->SetCaption(QString::fromUtf8(s));
    item->SetAutoCheck(true);
    // Keeps the menu open after a click, so that both marks can be changed in one visit. The three
    // choices above are plain items and close it.
    item->SetCloseMenuOnClick(false);
    item->OnClick = [status, item](TObject*) {
      status->SetCaption(item->Caption() + (item->Checked() ? QStringLiteral(": да") : QStringLiteral(": нет")));
    };
    P.Menu->Items()->Add(item);
  }
  // The menu places and closes itself, so this edit has neither Popup nor Accepted. The point is
  // the edit's lower left corner, turned into screen coordinates.
  P.View->Open = [&P] {
    const TPoint p = P.View->ClientToScreen(TPoint(0, P.View->Height()));
    P.Menu->Popup(p.X, p.Y);
  };

  // The calculator.
  P.Sum = AddEdit(form, status, 180, "Сумма (калькулятор):", FloatToStr(1250.5));
  P.Calc = new TPopupCalculatorEh(P.Sum);
  P.Sum->Popup = P.Calc;
  P.Sum->Accepted = [&P, status] {
    const Variant v = P.Calc->GetValue();
    // Only a number is taken over. With any other kind of value the edit keeps its text, and the
    // status line shows that text.
    if (VarType(v) == varDouble) P.Sum->SetText(FloatToStr(v.AsDouble()));
    status->SetCaption(QStringLiteral("Сумма: ") + P.Sum->Text());
  };
  P.Sum->Open = [&P] {
    double v = 0;
    // The calculator starts from the edit's number, or from 0 when the text cannot be read as one.
    // TryStrToFloat has filled v before it is read.
    P.Calc->SetValue(Variant(TryStrToFloat(P.Sum->Text(), v) ? v : 0.0));
    P.Sum->DropDown();
  };
}

TLabel* AddStatus(TForm* Form, int Y) {
  auto* status = new TLabel(Form);
  status->SetParent(Form);
  status->SetBounds(16, Y, 480, 20);
  status->SetCaption(QStringLiteral("Нажмите кнопку справа от поля"));
  return status;
}

}  // namespace

int RunPopupsPage(QApplication& app, const QStringList& args) {
  InitApplicationObjects();
  QString shot;
  for (int i = 1; i + 1 < args.size(); ++i)
    if (args[i] == QLatin1String("--screenshot")) shot = args[i + 1];

  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(QStringLiteral("Выпадающие окна"));
  form->SetBounds(60, 60, 520, 420);
  TLabel* status = AddStatus(form, 380);
  TPopupEdits edits;
  BuildPopupEdits(edits, form, status);
  // The same popups in a window shown modally, as the program's editors and
  // its sign-in window are: they take the mouse there as anywhere.
  auto* modal = new TButton(form);
  modal->SetParent(form);
  modal->SetBounds(140, 230, 217, 26);
  modal->SetCaption(QStringLiteral("Модальное окно…"));
  // The dialog builds its own controls and its own TPopupEdits, so what is changed there does not
  // reach the page behind it. ShowModal returns only when the dialog is closed, and both locals
  // stay alive until then.
  modal->OnClick = [form](TObject*) {
    TForm dialog(form);
    dialog.SetCaption(QStringLiteral("Выпадающие окна в модальном окне"));
    dialog.SetPosition(poMainFormCenter);
    dialog.SetBounds(0, 0, 420, 300);
    TLabel* dialogStatus = AddStatus(&dialog, 230);
    TPopupEdits dialogEdits;
    BuildPopupEdits(dialogEdits, &dialog, dialogStatus);
    dialog.ShowModal();
  };
  TPopupEdit* client = edits.Client;
  TClientForm* clientForm = edits.ClientForm;
  TPopupEdit* device = edits.Device;
  TPopupEdit* date = edits.Date;
  TPopupEdit* sum = edits.Sum;
  TPopupCalculatorEh* calc = edits.Calc;

  form->Show();
  if (!shot.isEmpty()) {
    // Each picture shows the form with one popup open, as the screen shows it.
    auto grab = [&](const QString& File) {
      // The popups are windows of their own, so the screen is grabbed instead of the form. The 200
      // pixels added at the bottom make room for a popup that hangs below the form's edge.
      const QRect r = form->Handle()->frameGeometry().adjusted(0, 0, 0, 200);
      const QImage img = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
      const bool ok = img.save(File);
      std::printf("%s %s (%dx%d)\n", ok ? "saved" : "could not save", qPrintable(File), img.width(), img.height());
      return ok;
    };
    // The numbered pictures are named after the first one: page.png is followed by page-2.png,
    // page-3.png and page-4.png.
    const QString base = shot.endsWith(QLatin1String(".png")) ? shot.left(shot.size() - 4) : shot;
    // Each timer gives the event loop time to paint before the next grab. The page's variables are
    // captured by reference, which holds because exec below keeps this function running until the
    // last timer calls exit.
    QTimer::singleShot(300, [&] {
      client->Open();
      QTimer::singleShot(300, [&] {
        bool ok = grab(shot);
        clientForm->Close();
        device->Open();
        // ok is copied because it is a local of the handler that starts the timer and is gone when
        // the timer fires.
        QTimer::singleShot(300, [&, ok]() mutable {
          // grab stands before the && so that the picture is taken even if an earlier one failed;
          // ok stays false once a save has failed.
          ok = grab(base + QStringLiteral("-2.png")) && ok;
          device->CloseUp(false);
          QTimer::singleShot(50, [&, ok]() mutable {
            date->Open();
            QTimer::singleShot(300, [&, ok]() mutable {
              ok = grab(base + QStringLiteral("-3.png")) && ok;
              date->CloseUp(false);
              sum->Open();
              QTimer::singleShot(300, [&, ok]() mutable {
                // Enter is not sent, so the picture shows the sum unfinished: 49,5 being added to
                // the 1250.5 from the edit.
                for (QChar k : QStringLiteral("+49,5")) calc->ProcessKey(k);
                QTimer::singleShot(200, [&, ok]() mutable {
                  ok = grab(base + QStringLiteral("-4.png")) && ok;
                  sum->CloseUp(false);
                  // Becomes the result of exec and so of the page: 0 when the four pictures were
                  // saved, otherwise 1.
                  app.exit(ok ? 0 : 1);
                });
              });
            });
          });
        });
      });
    });
    return app.exec();
  }
  Application->Run();
  return 0;
}
