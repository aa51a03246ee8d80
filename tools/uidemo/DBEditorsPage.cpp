// Shows the data-aware editors of the control library on one repair order:
// the number, the intake date and time, the status combo box with its SMS
// button, model and serial number (recent entries and an empty-data hint),
// the issue date, and the defect and remark memos, each with its label.
// The row comes from the demo database's `main` table (scripts/db start;
// QUORVEL_DB_PORT, QUORVEL_DB_PASSWORD, QUORVEL_DB_NAME as for the program),
// or from an in-memory table with the same columns when no server answers.
// The popups open below their editors without taking the focus: the
// calendars of the dates, the status list, the recent models (type a letter,
// or Backspace in the empty edit) and the serial number's drop-down form.
// "Сохранить" posts the order, "Отменить" cancels the edit, the arrows move
// between orders. --screenshot FILE saves the window's picture and exits;
// with --open date|status|model|serial that popup is open in the picture.
#include "controls/DropDownForm.h"
#include "dbcontrols/DBComboBoxEh.h"
#include "dbcontrols/DBDateTimeEditEh.h"
#include "dbcontrols/DBEditEh.h"
#include "dbcontrols/DBMemoEh.h"
#include "platform/ado/ADOConnection.h"
#include "platform/ado/ADODataSet.h"
#include "platform/ado/ConnectionString.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/support/data/TestDataSet.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

const char* const kStatuses[] = {"",       "Принят", "В ремонте", "На согласовании", "Ждем запчасти", "Без ремонта",
                                 "Готово", "Выдан"};

// The order table of the demo shop, or nullptr when no server answers.
TDataSet* OpenShopOrders(TComponent* Owner, String& Where) {
  TMySQLSettings s;
  bool ok = false;
  const int port = qEnvironmentVariableIntValue("QUORVEL_DB_PORT", &ok);
  s.Port = ok ? port : 33306;
  if (qEnvironmentVariableIsSet("QUORVEL_DB_PASSWORD")) s.Password = qEnvironmentVariable("QUORVEL_DB_PASSWORD");
  if (qEnvironmentVariableIsSet("QUORVEL_DB_NAME")) s.DB = qEnvironmentVariable("QUORVEL_DB_NAME");
  auto* conn = new TADOConnection(Owner);
  conn->SetLoginPrompt(false);
  conn->SetConnectionTimeout(3);
  conn->SetConnectionString(ADOConnectionString(s));
  auto* q = new TADOQuery(Owner);
  q->SetConnection(conn);
  q->SQL()->Add(
      QStringLiteral("SELECT id, date, status, model, serial, date_end, defect, comment FROM main ORDER BY id"));
  try {
    conn->Open();
    q->Open();
  } catch (const Exception& e) {
    Where = QStringLiteral("нет сервера (%1): таблица в памяти").arg(e.Message().left(60));
    return nullptr;
  }
  Where = QStringLiteral("база %1 на порту %2").arg(s.DB).arg(s.Port);
  return q;
}

// The same columns in memory.
TDataSet* MemoryOrders(TComponent* Owner) {
  auto* t = new TTestDataSet(Owner);
  t->AddFieldDef("id", ftAutoInc)
      .AddFieldDef("date", ftDateTime)
      .AddFieldDef("status", ftWideString, 50)
      .AddFieldDef("model", ftWideString, 150)
      .AddFieldDef("serial", ftWideString, 150)
      .AddFieldDef("date_end", ftDateTime)
      .AddFieldDef("defect", ftWideMemo)
      .AddFieldDef("comment", ftWideMemo);
  t->AddRecord({1, EncodeDateTime(2026, 11, 2, 10, 15, 0, 0), String("Выдан"), String("iPhone 11"),
                String("F2LXK1ABCD12"), EncodeDateTime(2026, 11, 5, 17, 40, 0, 0),
                String("Разбит экран, сенсор не реагирует"), String("Следы падения")});
  t->AddRecord({2, EncodeDateTime(2026, 11, 30, 9, 0, 0, 0), String("В ремонте"), String("Galaxy A5"), Null(), Null(),
                String("Не заряжается"), Null()});
  t->Open();
  return t;
}

QImage Envelope() {
  QImage img(14, 10, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setPen(QColor(0x30, 0x50, 0x90));
  p.setBrush(QColor(0xe8, 0xf0, 0xff));
  p.drawRect(0, 0, 13, 9);
  p.drawLine(0, 0, 7, 5);
  p.drawLine(7, 5, 13, 0);
  return img;
}

// The drop-down form of the serial number: the number and whether the
// device came without one.
class TSerialForm : public TCustomDropDownFormEh {
 public:
  explicit TSerialForm(TComponent* AOwner) : TCustomDropDownFormEh(AOwner) {
    SetBounds(0, 0, 300, 112);
    auto* l = new TLabel(this);
    l->SetParent(this);
    l->SetBounds(10, 10, 200, 18);
    l->SetCaption(QStringLiteral("Серийный номер (IMEI):"));
    Number = new TEdit(this);
    Number->SetParent(this);
    Number->SetBounds(10, 30, 270, 22);
    auto* none = new TButton(this);
    none->SetParent(this);
    none->SetBounds(10, 60, 120, 24);
    none->SetCaption(QStringLiteral("Нет номера"));
    none->OnClick = [this](TObject*) {
      Number->SetText(String());
      Accept();
    };
    auto* ok = new TButton(this);
    ok->SetParent(this);
    ok->SetBounds(140, 60, 80, 24);
    ok->SetCaption(QStringLiteral("ОК"));
    ok->SetDefault(true);  // Enter in the number accepts it
    ok->OnClick = [this](TObject*) { Accept(); };
    SetActiveControl(Number);
  }
  void InitForm(TComponent* Host, TDynVarsEh* Vars) override {
    TCustomDropDownFormEh::InitForm(Host, Vars);
    Number->SetText(Vars->Items(0)->AsString());
    Number->SelectAll();
  }
  void ReturnParams(TComponent* Host, TDynVarsEh* Vars) override {
    TCustomDropDownFormEh::ReturnParams(Host, Vars);
    const String text = Number->Text().trimmed();
    Vars->Items(0)->SetValue(text.isEmpty() ? Null() : Variant(text.toUpper()));
  }

 private:
  void Accept() {
    SetModalResult(mrOk);
    Close();
  }
  TEdit* Number;
};

template <typename T>
T* Put(TForm* Form, TDataSource* Src, const char* Field, const char* Caption, int X, int Y, int W) {
  auto* c = new T(Form);
  c->SetParent(Form);
  c->SetBounds(X, Y, W, c->Height());
  c->SetDataSource(Src);
  c->SetDataField(QString::fromUtf8(Field));
  c->ControlLabel()->SetCaption(QString::fromUtf8(Caption));
  c->ControlLabel()->SetVisible(true);
  c->ControlLabelLocation()->SetPosition(lpLeftTextBaselineEh);
  c->ControlLabelLocation()->SetSpacing(8);
  return c;
}

}  // namespace

int RunDBEditorsPage(QApplication& app, const QStringList& args) {
  InitApplicationObjects();
  QString shot, open;
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--screenshot")) shot = args[i + 1];
    if (args[i] == QLatin1String("--open")) open = args[i + 1];
  }

  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(QStringLiteral("Ремонт: Редактирование"));
  form->SetBounds(60, 60, 620, 470);

  String where;
  TDataSet* orders = OpenShopOrders(form, where);
  if (!orders) orders = MemoryOrders(form);
  auto* src = new TDataSource(form);
  src->SetDataSet(orders);

  const int x = 190, w = 400;
  auto* id = Put<TDBEditEh>(form, src, "id", "Номер", x, 16, 80);
  id->SetReadOnly(true);
  id->SetEnabled(false);
  auto* date = Put<TDBDateTimeEditEh>(form, src, "date", "Дата и время приемки", x, 48, 180);
  date->SetEditFormat(QStringLiteral("DD/MM/YYYY HH:NN:SS"));
  auto* status = Put<TDBComboBoxEh>(form, src, "status", "Статус:", x, 80, 220);
  for (const char* s : kStatuses) status->Items()->Add(QString::fromUtf8(s));
  auto* images = new TImageList(form, 14, 10);
  images->AddImage(Envelope());
  TEditButtonEh* sms = status->EditButtons()->Add();
  sms->SetStyle(ebsGlyphEh);
  sms->SetWidth(25);
  sms->SetHint(QStringLiteral("Отправить SMS о статусе"));
  sms->Images()->SetNormalImages(images);
  auto* model = Put<TDBEditEh>(form, src, "model", "Модель", x, 112, w);
  model->EmptyDataInfo()->SetText(QStringLiteral("Модель устройства"));
  model->MRUList()->SetActive(true);
  for (const char* m : {"iPhone 11", "iPhone 12", "Galaxy A5", "Galaxy S23", "Redmi Note 8"})
    model->MRUList()->Items()->Add(QString::fromUtf8(m));
  auto* serial = Put<TDBEditEh>(form, src, "serial", "Серийный номер", x, 144, w);
  serial->EmptyDataInfo()->SetText(QStringLiteral("Нет серийного номера"));
  serial->SetHighlightRequired(true);
  TEditButtonEh* serialButton = serial->EditButtons()->Add();
  serialButton->SetStyle(ebsDropDownEh);
  serialButton->SetHint(QStringLiteral("Ввести серийный номер"));
  serialButton->DropDownFormParams()->SetDropDownForm(new TSerialForm(form));
  serialButton->DropDownFormParams()->SetAlign(taRightJustify);
  // Both dates day first, whatever the machine's locale.
  auto* dateEnd = Put<TDBDateTimeEditEh>(form, src, "date_end", "Дата выдачи", x, 176, 120);
  dateEnd->SetEditFormat(QStringLiteral("DD/MM/YYYY"));
  auto* defect = Put<TDBMemoEh>(form, src, "defect", "Неисправность", x, 208, w);
  defect->SetHeight(72);
  auto* comment = Put<TDBMemoEh>(form, src, "comment", "Примечание", x, 292, w);
  comment->SetHeight(56);
  comment->SetScrollBars(ssVertical);

  auto* state = new TLabel(form);
  state->SetParent(form);
  state->SetBounds(16, 400, 590, 20);
  auto showState = [state, orders, where] {
    const TDataSetState s = orders->State();
    const String mode = s == dsEdit     ? QStringLiteral("правка")
                        : s == dsInsert ? QStringLiteral("новый")
                                        : QStringLiteral("просмотр");
    state->SetCaption(
        QStringLiteral("Заказ %1 из %2, %3; %4").arg(orders->RecNo()).arg(orders->RecordCount()).arg(mode, where));
  };
  src->OnStateChange = [showState](TObject*) { showState(); };
  src->OnDataChange = [showState](TObject*, TField*) { showState(); };

  struct Command {
    const char* Caption;
    std::function<void()> Run;
  } commands[] = {
      {"<", [orders] { orders->Prior(); }},
      {">", [orders] { orders->Next(); }},
      {"Сохранить",
       [orders] {
         if (IsEditModeState(orders->State())) orders->Post();
       }},
      {"Отменить", [orders] { orders->Cancel(); }},
  };
  int bx = x;
  for (const Command& c : commands) {
    auto* b = new TButton(form);
    b->SetParent(form);
    const bool wide = QString::fromUtf8(c.Caption).size() > 1;
    b->SetBounds(bx, 360, wide ? 100 : 32, 28);
    b->SetCaption(QString::fromUtf8(c.Caption));
    auto run = c.Run;
    b->OnClick = [run](TObject*) { run(); };
    bx += (wide ? 100 : 32) + 8;
  }
  showState();
  (void)id;

  form->Show();
  // A popup to show in the picture: opened as the user opens it.
  auto press = [](TCustomDBEditEh* E, int Index) {
    if (TEditButtonControlEh* b = E->ButtonsBox()->Entry(Index).EditButtonControl) {
      E->SetFocus();
      bool autoRepeat = false;
      b->EditButtonDown(false, autoRepeat);
      b->Click();
    }
  };
  if (open == QLatin1String("date"))
    QTimer::singleShot(200, [=] { press(date, 0); });
  else if (open == QLatin1String("status"))
    QTimer::singleShot(200, [=] { press(status, 0); });
  else if (open == QLatin1String("serial"))
    QTimer::singleShot(200, [=] { press(serial, 1); });
  else if (open == QLatin1String("model"))
    QTimer::singleShot(200, [=] {
      model->SetFocus();
      model->SelectAll();
      QKeyEvent key(QEvent::KeyPress, Qt::Key_I, Qt::NoModifier, QStringLiteral("i"));
      QApplication::sendEvent(model->Widget(), &key);
    });
  if (!shot.isEmpty()) {
    QTimer::singleShot(600, [&] {
      // With a popup open, the screen under the window and the popup.
      const QImage img = open.isEmpty()
                             ? form->Handle()->grab().toImage()
                             : QGuiApplication::primaryScreen()
                                   ->grabWindow(0, form->Left(), form->Top(), form->Width() + 40, form->Height() + 40)
                                   .toImage();
      const bool ok = img.save(shot);
      std::printf("%s %s (%dx%d)\n", ok ? "saved" : "could not save", qPrintable(shot), img.width(), img.height());
      app.exit(ok ? 0 : 1);
    });
    return app.exec();
  }
  Application->Run();
  return 0;
}
