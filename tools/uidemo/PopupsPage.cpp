// The control library's popups, each opened by the drop-down button of an
// edit: a drop-down form that edits a client (name and phone; OK writes both
// back, Esc or a click elsewhere keeps them), a list of device types that
// searches as you type, the month calendar, a menu whose check items stay
// open and the calculator (Enter finishes a sum, Enter again takes it). The
// focus never leaves the edit while a popup shows.
// --screenshot FILE saves the page with the drop-down form open, FILE-2.png
// with the list, FILE-3.png with the calendar and FILE-4.png with the
// calculator in the middle of a sum, and exits.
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
      SetModalResult(mrOk);
      Close();
    };
    SetActiveControl(Name);
  }
  void InitForm(TComponent* Host, TDynVarsEh* Vars) override {
    TCustomDropDownFormEh::InitForm(Host, Vars);
    Name->SetText(Vars->DynVar(QStringLiteral("name"))->AsString());
    Phone->SetText(Vars->DynVar(QStringLiteral("phone"))->AsString());
  }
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
  std::function<void()> Accepted;
  std::function<void()> Open;
  void CloseUp(bool Accept) override {
    if (Popup && Popup->HandleAllocated()) Popup->Handle()->hide();
    if (Button) Button->SetAlwaysDown(false);
    if (HandleAllocated()) PostMessage(Handle(), WM_USER, WPARAM(Handle()), LPARAM(this));
    if (Accept && Accepted) Accepted();
  }
  // The press that closed the popup opens nothing.
  bool JustClosed() {
    TMsg msg;
    return HandleAllocated() && PeekMessage(msg, Handle(), WM_USER, WM_USER, PM_NOREMOVE) && msg.lParam == LPARAM(this);
  }
  void DropDown() {
    if (!Popup || JustClosed()) return;
    const TPoint p = AlignDropDownWindow(this, Popup, taLeftJustify);
    ShowPopupWindow(Popup, Bounds(p.X, p.Y, Popup->Width(), Popup->Height()));
    if (Button) Button->SetAlwaysDown(true);
  }
};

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
  b->SetBounds(340, Y, 17, 22);
  b->SetStyle(ebsDropDownEh);
  e->Button = b;
  b->OnDown = [e, Status, Caption](TObject*, bool, bool&, bool&) {
    Status->SetCaption(QString::fromUtf8(Caption) + QStringLiteral(" …"));
    if (e->Open)
      e->Open();
    else
      e->DropDown();
  };
  return e;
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
  auto* status = new TLabel(form);
  status->SetParent(form);
  status->SetBounds(16, 380, 480, 20);
  status->SetCaption(QStringLiteral("Нажмите кнопку справа от поля"));

  // The drop-down form through the edit button's call parameters.
  TPopupEdit* client = AddEdit(form, status, 20, "Клиент (форма):", QStringLiteral("Иванов И. И."));
  String phone = QStringLiteral("+7 900 123-45-67");
  auto* clientForm = new TClientForm(form);
  auto* settings = new TEditButtonEh(client);
  TDropDownFormCallParamsEh* params = settings->DropDownFormParams();
  params->SetDropDownForm(clientForm);
  params->SetAlign(taLeftJustify);
  params->SetPassParams(pspCustomValuesEh);
  params->SetAssignBackFieldNames(QStringLiteral("name;phone"));
  params->OnOpenDropDownFormProc = [&](TControl*, TEditButtonEh*, TCustomForm*&, TDynVarsEh* Vars) {
    Vars->CreateDynVar(QStringLiteral("name"), Variant(client->Text()));
    Vars->CreateDynVar(QStringLiteral("phone"), Variant(phone));
  };
  params->OnCloseDropDownFormProc = [&](TControl*, TEditButtonEh*, bool Accept, TCustomForm*, TDynVarsEh* Vars) {
    client->Button->SetAlwaysDown(false);
    if (Accept) {
      client->SetText(Vars->DynVar(QStringLiteral("name"))->AsString());
      phone = Vars->DynVar(QStringLiteral("phone"))->AsString();
      status->SetCaption(QStringLiteral("Клиент: ") + client->Text() + QStringLiteral(", ") + phone);
    } else {
      status->SetCaption(QStringLiteral("Форма закрыта без изменений"));
    }
  };
  client->Open = [&] {
    params->SetEditControl(client);
    params->SetEditButton(settings);
    params->SetEditButtonControl(client->Button);
    bool handled = false;
    params->CheckShowDropDownForm(handled);
  };

  // The list.
  TPopupEdit* device = AddEdit(form, status, 60, "Устройство (список):", QStringLiteral("Ноутбук"));
  auto* list = new TPopupListboxEh(device);
  for (const char* s : {"Видеокарта", "Монитор", "Моноблок", "Ноутбук", "Планшет", "Принтер", "Роутер", "Сканер",
                        "Смартфон", "Телевизор", "Фотоаппарат", "Часы"})
    list->Items()->Add(QString::fromUtf8(s));
  list->SetItemHeight(18);
  list->SetBounds(0, 0, 217, 8 * 18 + 4);
  list->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) {
    if (list->IsMouseUpCloseListbox()) device->CloseUp(true);
  };
  device->Popup = list;
  device->Accepted = [&] {
    if (list->ItemIndex() >= 0) device->SetText(list->Items()->Strings(list->ItemIndex()));
    status->SetCaption(QStringLiteral("Устройство: ") + device->Text());
  };
  device->Open = [&] {
    list->SetItemIndex(list->Items()->IndexOf(device->Text()));
    device->DropDown();
  };

  // The calendar.
  TPopupEdit* date = AddEdit(form, status, 100, "Дата (календарь):", DateToStr(EncodeDate(2026, 3, 14)));
  auto* cal = new TPopupMonthCalendarEh(date);
  date->Popup = cal;
  date->Accepted = [&] {
    date->SetText(DateToStr(cal->Date()));
    status->SetCaption(QStringLiteral("Дата: ") + date->Text());
  };
  date->Open = [&] {
    TDateTime d;
    if (TryStrToDate(date->Text(), d)) cal->SetDate(d);
    date->DropDown();
  };

  // The menu.
  TPopupEdit* view = AddEdit(form, status, 140, "Вид (меню):", QStringLiteral("Все заказы"));
  auto* menu = new TPopupMenuEh(form);
  for (const char* s : {"Все заказы", "Только открытые", "Выданные"}) {
    auto* item = new TMenuItem(menu);
    item->SetCaption(QString::fromUtf8(s));
    item->OnClick = [&, item](TObject*) {
      view->SetText(item->Caption());
      status->SetCaption(QStringLiteral("Вид: ") + item->Caption());
    };
    menu->Items()->Add(item);
  }
  auto* line = new TMenuItem(menu);
  line->SetCaption(QStringLiteral("-"));
  menu->Items()->Add(line);
  for (const char* s : {"Показывать итоги", "Показывать телефоны"}) {
    auto* item = new TMenuItemEh(menu);
    item->SetCaption(QString::fromUtf8(s));
    item->SetAutoCheck(true);
    item->SetCloseMenuOnClick(false);
    item->OnClick = [&, item](TObject*) {
      status->SetCaption(item->Caption() + (item->Checked() ? QStringLiteral(": да") : QStringLiteral(": нет")));
    };
    menu->Items()->Add(item);
  }
  view->Open = [&] {
    const TPoint p = view->ClientToScreen(TPoint(0, view->Height()));
    menu->Popup(p.X, p.Y);
  };

  // The calculator.
  TPopupEdit* sum = AddEdit(form, status, 180, "Сумма (калькулятор):", FloatToStr(1250.5));
  auto* calc = new TPopupCalculatorEh(sum);
  sum->Popup = calc;
  sum->Accepted = [&] {
    const Variant v = calc->GetValue();
    if (VarType(v) == varDouble) sum->SetText(FloatToStr(v.AsDouble()));
    status->SetCaption(QStringLiteral("Сумма: ") + sum->Text());
  };
  sum->Open = [&] {
    double v = 0;
    calc->SetValue(Variant(TryStrToFloat(sum->Text(), v) ? v : 0.0));
    sum->DropDown();
  };

  form->Show();
  if (!shot.isEmpty()) {
    // Each picture shows the form with one popup open, as the screen shows it.
    auto grab = [&](const QString& File) {
      const QRect r = form->Handle()->frameGeometry().adjusted(0, 0, 0, 200);
      const QImage img = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
      const bool ok = img.save(File);
      std::printf("%s %s (%dx%d)\n", ok ? "saved" : "could not save", qPrintable(File), img.width(), img.height());
      return ok;
    };
    const QString base = shot.endsWith(QLatin1String(".png")) ? shot.left(shot.size() - 4) : shot;
    QTimer::singleShot(300, [&] {
      client->Open();
      QTimer::singleShot(300, [&] {
        bool ok = grab(shot);
        clientForm->Close();
        device->Open();
        QTimer::singleShot(300, [&, ok]() mutable {
          ok = grab(base + QStringLiteral("-2.png")) && ok;
          device->CloseUp(false);
          QTimer::singleShot(50, [&, ok]() mutable {
            date->Open();
            QTimer::singleShot(300, [&, ok]() mutable {
              ok = grab(base + QStringLiteral("-3.png")) && ok;
              date->CloseUp(false);
              sum->Open();
              QTimer::singleShot(300, [&, ok]() mutable {
                for (QChar k : QStringLiteral("+49,5")) calc->ProcessKey(k);
                QTimer::singleShot(200, [&, ok]() mutable {
                  ok = grab(base + QStringLiteral("-4.png")) && ok;
                  sum->CloseUp(false);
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
