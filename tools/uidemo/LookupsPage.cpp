// The drop-down data grid: an edit whose drop-down button opens a
// TPopupDataGridEh over the demo shop's clients (name and phone, titled).
// The focus stays in the edit, which hands the list its arrow, page, Home
// and End keys and its typed characters (the list searches them: "Ма" finds
// "Мария Кузнецова"); the list follows the mouse pointer and the wheel, its
// size grip resizes it, and Enter or a click on a row takes the client, Esc
// or the focus leaving the edit closes it without.
// --screenshot FILE opens the list, types "Ма", saves the page and exits.
#include "controls/ComboEdit.h"
#include "controls/DropDownForm.h"
#include "controls/EditButtonControl.h"
#include "grid/PopupDataGridEh.h"
#include "platform/data/DataLink.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/support/data/TestDataSet.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

// The clients of the demo shop (db/demo.sql).
void FillDemoClients(TTestDataSet* DS) {
  DS->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 100).AddFieldDef("phone", ftWideString, 20);
  const char* rows[][2] = {{"Алексей Смирнов", "+7(910)123-45-67"}, {"Мария Кузнецова", "+7(915)234-56-78"},
                           {"Дмитрий Попов", "+7(920)345-67-89"},   {"Елена Васильева", "+7(930)456-78-90"},
                           {"Сергей Новиков", "+7(903)567-89-01"},  {"Ольга Морозова", "+7(916)678-90-12"},
                           {"Андрей Волков", "+7(926)789-01-23"},   {"Наталья Соколова", "+7(905)890-12-34"},
                           {"Игорь Лебедев", "+7(909)901-23-45"},   {"Татьяна Козлова", "+7(915)012-34-56"},
                           {"Павел Егоров", "+7(920)111-22-33"},    {"Марина Павлова", "+7(930)222-33-44"}};
  int id = 0;
  for (const auto& r : rows) DS->AddRecord({++id, QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
}

// An edit that drops the client list down and keeps the focus meanwhile.
class TClientLookupEdit : public TEdit, public IComboEditEh {
 public:
  explicit TClientLookupEdit(TComponent* AOwner) : TEdit(AOwner) {}

  TPopupDataGridEh* List = nullptr;
  TEditButtonControlEh* Button = nullptr;
  TLabel* Status = nullptr;

  bool ListShows() const { return List && List->HandleAllocated() && List->Handle()->isVisible(); }
  void DropDown() {
    if (ListShows()) {
      CloseUp(false);
      return;
    }
    List->SetKeyValue(FKey);
    const TPoint p = AlignDropDownWindow(this, List, taLeftJustify);
    ShowPopupWindow(List, Bounds(p.X, p.Y, List->Width(), List->Height()));
    if (Button) Button->SetAlwaysDown(true);
  }
  void CloseUp(bool Accept) override {
    if (!ListShows()) return;
    List->Handle()->hide();
    if (Button) Button->SetAlwaysDown(false);
    if (Accept && !List->KeyValue().IsNull()) {
      FKey = List->KeyValue();
      SetText(List->SelectedItem());
      Status->SetCaption(QStringLiteral("Выбран клиент: ") + Text());
    } else {
      SetText(FText);
    }
    FText = Text();
    SelectAll();
  }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override {
    if (Key == VK_DOWN && Shift.Contains(ssAlt)) {
      DropDown();
      Key = 0;
      return;
    }
    if (!ListShows()) {
      TEdit::KeyDown(Key, Shift);
      return;
    }
    switch (Key) {
      case VK_RETURN: CloseUp(true); break;
      case VK_ESCAPE: CloseUp(false); break;
      case VK_UP:
      case VK_DOWN:
      case VK_PRIOR:
      case VK_NEXT:
      case VK_HOME:
      case VK_END: List->KeyDown(Key, Shift); break;
      default: TEdit::KeyDown(Key, Shift); return;
    }
    Key = 0;
  }
  // The focus going elsewhere closes the list without a choice.
  void DoExit() override {
    CloseUp(false);
    TEdit::DoExit();
  }
  void KeyPress(QChar& Key) override {
    if (ListShows() && !Key.isNull()) {
      if (Key.unicode() >= 32 || Key.unicode() == 8) {
        List->ProcessSearchKey(Key);
        SetText(List->SearchText().isEmpty() ? FText : List->SelectedItem());
      }
      Key = QChar();
      return;
    }
    TEdit::KeyPress(Key);
  }

 private:
  Variant FKey = Null();
  String FText;
};

}  // namespace

int RunLookupsPage(QApplication& app, const QStringList& args) {
  InitApplicationObjects();
  QString shot;
  for (int i = 1; i + 1 < args.size(); ++i)
    if (args[i] == QLatin1String("--screenshot")) shot = args[i + 1];

  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(QStringLiteral("Выбор из списка"));
  form->SetBounds(60, 60, 520, 360);

  auto* clients = new TTestDataSet(form);
  FillDemoClients(clients);
  auto* source = new TDataSource(form);
  source->SetDataSet(clients);
  clients->Open();

  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetBounds(16, 23, 80, 20);
  label->SetCaption(QStringLiteral("Клиент:"));
  auto* edit = new TClientLookupEdit(form);
  edit->SetParent(form);
  edit->SetBounds(100, 20, 240, 22);
  auto* button = new TEditButtonControlEh(form);
  button->SetParent(form);
  button->SetBounds(340, 20, 17, 22);
  button->SetStyle(ebsDropDownEh);
  auto* status = new TLabel(form);
  status->SetParent(form);
  status->SetBounds(16, 320, 480, 20);
  status->SetCaption(QStringLiteral("Нажмите кнопку справа от поля или Alt+Вниз"));

  auto* list = new TPopupDataGridEh(edit);
  list->SetListSource(source);
  list->SetKeyField(QStringLiteral("id"));
  list->SetListField(QStringLiteral("name;phone"));
  list->SetShowTitles(true);
  list->SetRowCount(8);
  list->Column(0)->Title()->SetCaption(QStringLiteral("Клиент"));
  list->Column(0)->SetWidth(170);
  list->Column(0)->SetInitWidth(170);
  list->Column(1)->Title()->SetCaption(QStringLiteral("Телефон"));
  list->Column(1)->SetWidth(120);
  list->Column(1)->SetInitWidth(120);
  // Both columns fit the list's width, without a horizontal bar.
  list->SetWidth(330);
  list->SetAutoFitColWidths(true);
  list->OnMouseCloseUp = [edit](TObject*, bool Accept) { edit->CloseUp(Accept); };
  list->OnUserKeyValueChange = [edit, list](TObject*) { edit->SetText(list->SelectedItem()); };
  edit->List = list;
  edit->Button = button;
  edit->Status = status;
  button->OnDown = [edit](TObject*, bool, bool&, bool&) { edit->DropDown(); };

  form->Show();
  edit->SetFocus();
  if (!shot.isEmpty()) {
    // The list opens once the window manager has activated the form.
    QTimer::singleShot(1000, [&] {
      edit->DropDown();
      QTimer::singleShot(200, [&] {
        for (QChar ch : QStringLiteral("Ма")) {
          QChar k = ch;
          list->ProcessSearchKey(k);
        }
        edit->SetText(list->SelectedItem());
        QTimer::singleShot(300, [&] {
          const QRect r = form->Handle()->frameGeometry().adjusted(0, 0, 0, 60);
          const QImage img =
              QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
          const bool ok = img.save(shot);
          std::printf("%s %s (%dx%d)\n", ok ? "saved" : "could not save", qPrintable(shot), img.width(), img.height());
          app.exit(ok ? 0 : 1);
        });
      });
    });
    return app.exec();
  }
  Application->Run();
  return 0;
}
