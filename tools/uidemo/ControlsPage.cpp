// A window with the standard controls of the UI layer, in Russian, as the
// shop's program shows them.
//
//   uidemo --page controls                     runs the window
//   uidemo --page controls --screenshot out    saves every tab as out-1.png, ... and exits
#include "platform/data/DataLink.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "tests/support/data/TestDataSet.h"

#include "platform/dbstd/DBCtrls.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ShortCut.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/std/ActnList.h"
#include "platform/ui/std/StdActns.h"
#include "platform/ui/std/Buttons.h"
#include "platform/ui/std/ComCtrls.h"
#include "platform/ui/std/ExtCtrls.h"
#include "platform/ui/std/Menus.h"
#include "platform/ui/std/StdCtrls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

// A 16x16 picture drawn in code: a coloured rounded square with a letter.
QImage Icon(QColor Color, QChar Letter) {
  // The alpha channel keeps the corners outside the rounded square see-through. The half-pixel
  // offsets line the one-pixel outline up with whole pixels: the left edge at 1.5 covers pixel 1
  // and the right edge at 1.5 + 13 = 14.5 covers pixel 14, leaving a margin of one pixel all
  // round.
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Color);
  p.setPen(Color.darker(140));
  p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setPixelSize(10);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(Letter));
  return img;
}

// Creates a control, puts it into Parent and places it there; L and T0 count from the parent's
// corner. A negative W or H keeps the size the control has by itself: Make<TEdit>(this, P, 150,
// 12, 220) sets the width to 220 and leaves the height alone. Owner and Parent differ on purpose
// of use: the callers pass the form as owner and a page or group box as parent.
template <class T>
T* Make(TComponent* Owner, TWinControl* Parent, int L, int T0, int W = -1, int H = -1) {
  auto* c = new T(Owner);
  c->SetParent(Parent);
  c->SetBounds(L, T0, W < 0 ? c->Width() : W, H < 0 ? c->Height() : H);
  return c;
}

// Sets no size, so the label starts with its own. The text is read as UTF-8, which the Russian
// literals need.
TLabel* Label(TComponent* Owner, TWinControl* Parent, int L, int T0, const char* Text) {
  auto* l = Make<TLabel>(Owner, Parent, L, T0);
  l->SetCaption(QString::fromUtf8(Text));
  return l;
}

class TControlsDemoForm : public TForm {
 public:
  // The order of the steps matters. The tool bar creates Images, which the tree page uses later;
  // the status bar exists before the OnChange handler that writes to it; and Pages exists before
  // AddPage attaches sheets to it. The page control takes the area that the tool bar and the
  // status bar leave free.
  explicit TControlsDemoForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption(QStringLiteral("Сервисный центр — стандартные элементы"));
    SetBounds(60, 40, 860, 600);
    BuildMenu();
    BuildToolBar();
    Status = new TStatusBar(this);
    Status->SetParent(this);
    Status->AddPanel().Width = 220;
    Status->AddPanel().Width = 160;
    Status->AddPanel();
    Status->SetPanelText(0, QStringLiteral("Пользователь: Администратор"));
    Status->SetPanelText(1, QStringLiteral("Заказов: 128"));
    Status->SetPanelText(2, QStringLiteral("Готово"));

    Pages = new TPageControl(this);
    Pages->SetParent(this);
    Pages->SetAlign(alClient);
    // Only the third panel follows the tabs; the first two keep the texts set above.
    Pages->OnChange = [this](TObject*) {
      Status->SetPanelText(2, QStringLiteral("Страница: ") + Pages->ActivePage()->Caption());
    };
    BuildEdits(AddPage("Поля ввода"));
    BuildButtons(AddPage("Кнопки и группы"));
    BuildTree(AddPage("Дерево и даты"));
    BuildRich(AddPage("Текст"));
    BuildData(AddPage("Данные"));
    Pages->SetActivePageIndex(0);
  }

  TPageControl* Pages = nullptr;
  TStatusBar* Status = nullptr;

 private:
  // Returns the sheet so that the Build method for it can use it as the parent of its controls.
  // Sheets are numbered in the order of these calls, which is also the order of the screenshots.
  TTabSheet* AddPage(const char* Caption) {
    auto* s = new TTabSheet(this);
    s->SetPageControl(Pages);
    s->SetCaption(QString::fromUtf8(Caption));
    return s;
  }

  void BuildMenu() {
    auto* menu = new TMainMenu(this);
    // Adds one item under parent and hands it back, so that a caller can hang further items below
    // it or set its OnClick. A shortcut of 0 means none, "&" marks the access key and a caption of
    // "-" makes a separating line.
    auto add = [&](TMenuItem* parent, const char* caption, TShortCut sc = 0) {
      auto* i = new TMenuItem(this);
      i->SetCaption(QString::fromUtf8(caption));
      i->SetShortCut(sc);
      parent->Add(i);
      return i;
    };
    TMenuItem* file = add(menu->Items(), "&Файл");
    add(file, "&Новый заказ", ShortCut('N', TShiftState{ssCtrl}));
    add(file, "&Печать...", ShortCut('P', TShiftState{ssCtrl}));
    add(file, "-");
    add(file, "В&ыход", ShortCut(VK_F4, TShiftState{ssAlt}))->OnClick = [this](TObject*) { Close(); };
    TMenuItem* books = add(menu->Items(), "&Справочники");
    add(books, "Клиенты");
    add(books, "Бренды");
    add(books, "Виды работ и цены");
    TMenuItem* view = add(menu->Items(), "&Вид");
    TMenuItem* grid = add(view, "Таблица");
    TMenuItem* cards = add(view, "Карточки");
    // Radio items with the same group index exclude each other, so checking one of the two views
    // clears the other.
    for (TMenuItem* i : {grid, cards}) {
      i->SetRadioItem(true);
      i->SetGroupIndex(1);
    }
    grid->SetChecked(true);
    add(menu->Items(), "&Помощь");
    // Attached last, when the menu is complete.
    SetFormMenu(this, menu);
  }

  // Builds the picture list and two sets of buttons: plain ones with a caption and a picture, and
  // two that are driven by the standard edit actions.
  void BuildToolBar() {
    Images = new TImageList(this);
    // The order here gives the picture numbers: the tool buttons take 0 to 4 in turn, and the tree
    // page uses 3 for device types and 4 for the kinds of work below them.
    const struct {
      QColor Color;
      char16_t Letter;
    } pics[] = {{QColor(46, 125, 50), u'+'},
                {QColor(21, 101, 192), u'✎'},
                {QColor(198, 40, 40), u'×'},
                {QColor(106, 27, 154), u'П'},
                {QColor(239, 108, 0), u'Н'}};
    for (const auto& p : pics) Images->AddImage(Icon(p.Color, QChar(p.Letter)));
    auto* tb = new TToolBar(this);
    tb->SetParent(this);
    tb->SetImages(Images);
    tb->SetShowCaptions(true);
    const char* hints[] = {"Добавить", "Редактировать", "Удалить", nullptr, "Печать", "Настройки"};
    int image = 0;
    for (const char* h : hints) {
      auto* b = new TToolButton(this);
      b->SetParent(tb);
      // A null entry stands for a separator. It leaves before image is advanced, so the button
      // after it, the fifth entry, still gets picture 3 and the last one picture 4. The pictures
      // must therefore match the entries that are not null.
      if (!h) {
        b->SetStyle(tbsSeparator);
        continue;
      }
      b->SetCaption(QString::fromUtf8(h));
      b->SetHint(QString::fromUtf8(h));
      b->SetImageIndex(image++);
    }
    // The standard edit actions: they work on the focused edit, and are
    // enabled while it has something to copy or the clipboard some text.
    auto* sep = new TToolButton(this);
    sep->SetParent(tb);
    sep->SetStyle(tbsSeparator);
    const struct {
      TEditAction* Action;
      const char* Caption;
      const char* Keys;
    } edits[] = {{new TEditCopy(this), "Копировать", "Ctrl+C"}, {new TEditPaste(this), "Вставить", "Ctrl+V"}};
    for (const auto& e : edits) {
      e.Action->SetCaption(QString::fromUtf8(e.Caption));
      e.Action->SetHint(QString::fromUtf8(e.Caption));
      e.Action->SetShortCut(TextToShortCut(QString::fromLatin1(e.Keys)));
      auto* b = new TToolButton(this);
      b->SetParent(tb);
      // The button is given no caption, hint or handler of its own here; it is tied to the action,
      // which was given its caption, hint and shortcut first.
      b->SetAction(e.Action);
    }
  }

  void BuildEdits(TTabSheet* P) {
    Label(this, P, 16, 16, "Фамилия Имя:");
    auto* name = Make<TEdit>(this, P, 150, 12, 220);
    name->SetText(QStringLiteral("Иванов Пётр"));
    Label(this, P, 16, 48, "Телефон:");
    auto* phone = Make<TMaskEdit>(this, P, 150, 44, 150);
    // In the mask a backslash makes the next character a literal, 9 is an optional digit and 0 a
    // required one. The 1 after the first semicolon keeps the literals in the text, and the
    // underscore is shown for a blank.
    phone->SetEditMask(QStringLiteral("!\\+7\\(999\\)000-00-00;1;_"));
    // Written with its literals, as the mask keeps them. It holds seven of the ten digits, so
    // three places are left blank.
    phone->SetText(QStringLiteral("+7(916)123-4"));
    Label(this, P, 16, 80, "Пароль:");
    auto* pwd = Make<TEdit>(this, P, 150, 76, 150);
    // The character changes what is displayed, not the text the edit holds.
    pwd->SetPasswordChar(QChar(0x2022));
    pwd->SetText(QStringLiteral("secret"));
    Label(this, P, 16, 112, "Тип устройства:");
    auto* combo = Make<TComboBox>(this, P, 150, 108, 220);
    // This style allows a choice from the list but no typing. The index is set after the items are
    // there to be chosen; 1 is the second one.
    combo->SetStyle(csDropDownList);
    for (const char* s : {"Телефон", "Ноутбук", "Планшет", "Телевизор"}) combo->Items()->Add(QString::fromUtf8(s));
    combo->SetItemIndex(1);
    Label(this, P, 16, 144, "Комментарий:");
    auto* memo = Make<TMemo>(this, P, 150, 140, 300, 110);
    memo->SetScrollBars(ssVertical);
    memo->Lines()->Add(QStringLiteral("Не включается после падения."));
    memo->Lines()->Add(QStringLiteral("Клиент просит сохранить данные."));
    Label(this, P, 480, 16, "Бренды:");
    auto* list = Make<TListBox>(this, P, 480, 36, 160, 110);
    for (const char* s : {"Apple", "Samsung", "Xiaomi", "Huawei", "Lenovo"}) list->Items()->Add(QString::fromUtf8(s));
    list->SetItemIndex(1);
    Label(this, P, 660, 16, "Работы:");
    auto* checks = Make<TCheckListBox>(this, P, 660, 36, 170, 110);
    for (const char* s : {"Диагностика", "Замена экрана", "Чистка", "Прошивка"})
      checks->Items()->Add(QString::fromUtf8(s));
    checks->SetChecked(0, true);
    checks->SetChecked(1, true);
    auto* readOnly = Make<TEdit>(this, P, 480, 170, 200);
    readOnly->SetText(QStringLiteral("Только чтение"));
    readOnly->SetReadOnly(true);
    // The button-face colour is set separately from the read-only state to make the field look
    // inactive.
    readOnly->SetColor(clBtnFace);
    auto* red = Make<TEdit>(this, P, 480, 202, 200);
    red->SetText(QStringLiteral("Пароли не совпадают"));
    red->SetColor(RGB(255, 205, 205));
  }

  // Shows buttons, check and radio controls, groups, panels, shapes and a picture. Controls whose
  // Parent is gb are placed from the group box's corner, so its label at 10, 34 appears at about
  // 470, 94 on the page.
  void BuildButtons(TTabSheet* P) {
    auto* ok = Make<TButton>(this, P, 16, 16, 90, 27);
    ok->SetCaption(QStringLiteral("Ok"));
    // The default button is the one that Enter presses.
    ok->SetDefault(true);
    auto* cancel = Make<TButton>(this, P, 112, 16, 90, 27);
    cancel->SetCaption(QStringLiteral("Отмена"));
    auto* bit = Make<TBitBtn>(this, P, 208, 16, 120, 27);
    bit->SetCaption(QStringLiteral("Сохранить"));
    TBitmap glyph(16, 16);
    glyph.SetImage(Icon(QColor(46, 125, 50), QChar(u'✓')).convertToFormat(QImage::Format_RGB32));
    bit->SetGlyph(&glyph);
    for (int i = 0; i < 3; ++i) {
      // The buttons are 25 wide and 26 apart, at 344, 370 and 396, so one pixel separates them.
      // Sharing a group index, they act as a set in which one is down at a time.
      auto* sb = Make<TSpeedButton>(this, P, 344 + i * 26, 18, 25, 25);
      sb->SetGroupIndex(1);
      // Each letter is a single UTF-16 unit, so indexing the literal yields a whole character.
      sb->SetCaption(QString(QChar(u"ЛЦП"[i])));
      if (i == 0) sb->SetDown(true);
    }
    auto* cb1 = Make<TCheckBox>(this, P, 16, 60, 200);
    cb1->SetCaption(QStringLiteral("Срочный ремонт"));
    cb1->SetChecked(true);
    auto* cb2 = Make<TCheckBox>(this, P, 16, 84, 200);
    cb2->SetCaption(QStringLiteral("Гарантия"));
    // This button and the next have the page as parent and form one set; the radio group below
    // keeps its own choice, so the two do not disturb each other.
    auto* r1 = Make<TRadioButton>(this, P, 16, 112, 200);
    r1->SetCaption(QStringLiteral("Наличные"));
    r1->SetChecked(true);
    auto* r2 = Make<TRadioButton>(this, P, 16, 136, 200);
    r2->SetCaption(QStringLiteral("Карта"));
    auto* rg = Make<TRadioGroup>(this, P, 240, 60, 200, 190);
    rg->SetCaption(QStringLiteral("Права"));
    for (const char* s : {"Администратор", "Аудитор", "Менеджер", "Инженер", "Пользователь", "Гость", "Демо"})
      rg->Items()->Add(QString::fromUtf8(s));
    // Index 3 is the fourth item, counted from 0.
    rg->SetItemIndex(3);
    auto* gb = Make<TGroupBox>(this, P, 460, 60, 220, 110);
    gb->SetCaption(QStringLiteral("Сменить пароль"));
    Label(this, gb, 10, 34, "Пароль:");
    Make<TEdit>(this, gb, 110, 30, 95)->SetPasswordChar(QChar(0x2022));
    Label(this, gb, 10, 70, "Ещё раз:");
    Make<TEdit>(this, gb, 110, 66, 95)->SetPasswordChar(QChar(0x2022));
    auto* panel = Make<TPanel>(this, P, 16, 270, 250, 60);
    panel->SetCaption(QStringLiteral("Панель с рамкой"));
    panel->SetBevelInner(bvLowered);
    auto* bevel = Make<TBevel>(this, P, 280, 270, 120, 60);
    bevel->SetShape(bsFrame);
    auto* shape = Make<TShape>(this, P, 420, 270, 60, 60);
    shape->SetShape(stEllipse);
    shape->Brush()->SetColor(RGB(255, 193, 7));
    auto* sq = Make<TShape>(this, P, 490, 270, 60, 60);
    sq->SetShape(stRoundRect);
    sq->Brush()->SetColor(RGB(66, 165, 245));
    auto* sb = Make<TScrollBar>(this, P, 16, 350, 250, 18);
    // The position 40 comes first, then the range from 0 to 100.
    sb->SetParams(40, 0, 100);
    Label(this, P, 290, 352, "Копий:");
    auto* copies = Make<TEdit>(this, P, 340, 348, 50);
    // Placed flush against the edit, which ends at 340 + 50 = 390. The range is set before the
    // position, so 2 already lies within 1 to 10 when it is applied, and the edit is attached
    // before that as well.
    auto* ud = Make<TUpDown>(this, P, 390, 348);
    ud->SetMin(1);
    ud->SetMax(10);
    ud->SetAssociate(copies);
    ud->SetPosition(2);
    auto* img = Make<TImage>(this, P, 700, 200, 120, 120);
    TBitmap pic(120, 120);
    QImage q(120, 120, QImage::Format_RGB32);
    q.fill(QColor(236, 239, 241));
    {
      // The block ends the painter before q is handed to the bitmap. The body, 50 by 100 at 35,
      // 10, is centred in the 120 by 120 picture: 35 pixels remain on either side and 10 above and
      // below.
      QPainter p(&q);
      p.setRenderHint(QPainter::Antialiasing);
      p.setBrush(QColor(38, 50, 56));
      p.drawRoundedRect(QRectF(35, 10, 50, 100), 8, 8);
      p.setBrush(QColor(129, 212, 250));
      p.drawRect(QRectF(40, 20, 40, 75));
    }
    pic.SetImage(q);
    img->Picture()->SetGraphic(&pic);
    img->SetCenter(true);
    img->SetProportional(true);
  }

  // The tree fills its second level on demand. A type node starts with one empty child, which is
  // there to make it expandable; the OnExpanding handler swaps that child for the real entries the
  // first time the node opens.
  void BuildTree(TTabSheet* P) {
    auto* tv = Make<TTreeView>(this, P, 8, 8, 260, 420);
    tv->SetImages(Images);
    const char* types[] = {"Телефоны", "Ноутбуки", "Планшеты", "Телевизоры"};
    for (int i = 0; i < 4; ++i) {
      // The number i + 1 is carried in the data pointer itself, as 1 to 4; it is not an address
      // and must not be dereferenced.
      TTreeNode* n =
          tv->Items()->AddChildObject(nullptr, QString::fromUtf8(types[i]), reinterpret_cast<void*>(intptr_t(i + 1)));
      n->SetImageIndex(3);
      n->SetSelectedIndex(3);
      tv->Items()->AddChild(n, QString());  // filled when opened
    }
    tv->OnExpanding = [tv](TObject*, TTreeNode* node, bool&) {
      // Data tells the empty child from real ones: it was added without data, while the entries
      // below carry their parent node. A node opened a second time finds data in its first child
      // and is left alone, so nothing is added twice.
      if (!node->getFirstChild() || node->getFirstChild()->Data()) return;
      node->DeleteChildren();
      for (const char* s : {"Замена экрана", "Замена батареи", "Ремонт платы"}) {
        TTreeNode* c = tv->Items()->AddChildObject(node, QString::fromUtf8(s), node);
        c->SetImageIndex(4);
        c->SetSelectedIndex(4);
      }
    };
    // The handler must be in place by now, since opening the first node is what fills it. The
    // selection on the next line then lands on a real entry and not on the empty child, which has
    // been deleted.
    tv->Items()->GetFirstNode()->Expand(false);
    tv->SetSelected(tv->Items()->GetFirstNode()->getFirstChild());
    Label(this, P, 290, 12, "Дата приёма:");
    auto* date = Make<TDateTimePicker>(this, P, 400, 8, 150);
    // The dates and the time on this page are fixed values, so the page does not depend on the day
    // it is run.
    date->SetDate(EncodeDate(2026, 12, 12));
    Label(this, P, 290, 44, "Время:");
    auto* time = Make<TDateTimePicker>(this, P, 400, 40, 150);
    // The kind is switched to time before the value is set.
    time->SetKind(dtkTime);
    time->SetTime(EncodeTime(14, 30, 0, 0));
    Label(this, P, 290, 76, "Выдать до:");
    auto* until = Make<TDateTimePicker>(this, P, 400, 72, 150);
    // Adds a check box to the picker, which lets the user mark the date as not given.
    until->SetShowCheckbox(true);
    until->SetDate(EncodeDate(2026, 12, 20));
    auto* cal = Make<TMonthCalendar>(this, P, 290, 110, 300, 220);
    cal->SetDate(EncodeDate(2026, 12, 12));
  }

  void BuildRich(TTabSheet* P) {
    auto* re = Make<TRichEdit>(this, P, 8, 8, 820, 420);
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Liberation Sans;}"
        "{\\f1\\fnil\\fcharset204 Liberation Serif;}}"
        "{\\colortbl ;\\red198\\green40\\blue40;\\red21\\green101\\blue192;}"
        "\\pard\\qc\\f1\\fs36\\b \\'c0\\'ea\\'f2 \\'e2\\'fb\\'EF\\'EE\\'EB\\'ED\\'E5\\'ED\\'ED\\'FB\\'F5 "
        "\\'F0\\'E0\\'E1\\'EE\\'F2\\b0\\par"
        "\\pard\\f0\\fs22 \\'c7\\'e0\\'ea\\'e0\\'e7 \\b \\'b9 128\\b0 , \\i \\'ea\\'eb\\'e8\\'e5\\'ed\\'f2\\i0  "
        "\\cf2\\ul \\u1048?\\u1074?\\u1072?\\u1085?\\u1086?\\u1074?\\ulnone\\cf0 .\\par"
        "\\pard{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'B7}}\\'c7\\'e0\\'ec\\'e5\\'ed\\'e0 "
        "\\'FD\\'EA\\'F0\\'E0\\'ED\\'E0 \\cf1 \\strike 3 500\\strike0\\cf0  3 000 \\'f0\\'f3\\'e1.\\par"
        "\\pard{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'B7}}\\'c4\\'e8\\'e0\\'e3\\'ed\\'ee\\'f1\\'"
        "f2\\'e8\\'ea\\'e0 \\'97 \\'e1\\'e5\\'f1\\'ef\\'eb\\'e0\\'f2\\'ed\\'ee\\par"
        "\\pard\\qr\\i \\'cc\\'e0\\'f1\\'f2\\'e5\\'f0: \\'d1\\'e8\\'e4\\'ee\\'f0\\'ee\\'e2 \\'c0.\\i0\\par}";
    re->SetRtfText(rtf);
  }

  // Shows data-aware controls over a data set in memory. The fields are defined first, then the
  // record is added and the data set opened; the controls reach it through one TDataSource and the
  // name of a field.
  void BuildData(TTabSheet* P) {
    Data = new TTestDataSet(this);
    Data->AddFieldDef(QStringLiteral("id"), ftAutoInc)
        .AddFieldDef(QStringLiteral("name"), ftWideString, 60)
        .AddFieldDef(QStringLiteral("phone"), ftWideString, 16)
        .AddFieldDef(QStringLiteral("comment"), ftWideMemo);
    // The values follow the order of the field definitions: id, name, phone, comment. The phone
    // number is 16 characters long and just fills its field.
    Data->AddRecord({1, QStringLiteral("Петров Иван"), QStringLiteral("+7(916)555-12-34"),
                     QStringLiteral("Постоянный клиент.\r\nСкидка 5%.")});
    Data->Open();
    auto* src = new TDataSource(this);
    src->SetDataSet(Data);
    Label(this, P, 16, 16, "Имя Фамилия:");
    auto* name = Make<TDBEdit>(this, P, 150, 12, 250);
    name->SetDataSource(src);
    name->SetDataField(QStringLiteral("name"));
    Label(this, P, 16, 48, "Телефон:");
    auto* phone = Make<TDBEdit>(this, P, 150, 44, 150);
    // This mask also has 16 positions, and the 1 after the semicolon keeps the literals, so what
    // is edited has the same form and length as the stored number.
    phone->SetEditMask(QStringLiteral("!\\+9(999)999-99-99;1;_"));
    phone->SetDataSource(src);
    phone->SetDataField(QStringLiteral("phone"));
    Label(this, P, 16, 80, "Комментарий:");
    auto* memo = Make<TDBMemo>(this, P, 150, 76, 300, 90);
    memo->SetScrollBars(ssVertical);
    memo->SetDataSource(src);
    memo->SetDataField(QStringLiteral("comment"));
    Label(this, P, 16, 184, "Код клиента:");
    // Displays the id without letting it be edited.
    auto* text = Make<TDBText>(this, P, 150, 184, 100, 17);
    text->SetDataSource(src);
    text->SetDataField(QStringLiteral("id"));
  }

  TImageList* Images = nullptr;
  TTestDataSet* Data = nullptr;
};

}  // namespace

// Returns the exit code of the page. With --screenshot the value is the start of the file names,
// and the event loop is pumped by hand instead of being started; the form is released on return
// either way.
int RunControlsPage(QApplication& app, const QStringList& args) {
  QApplication::setStyle(QStringLiteral("Fusion"));
  // Called after the style is set and before the form is created, so that the form is built with
  // colours read under that style.
  RefreshSystemColors();
  QString shot;
  for (int i = 1; i + 1 < args.size(); ++i)
    if (args[i] == QLatin1String("--screenshot")) shot = args[i + 1];
  auto form = std::make_unique<TControlsDemoForm>(nullptr);
  form->Show();
  if (!shot.isEmpty()) {
    // Each page, once it has been laid out and painted.
    auto settle = [] {
      // Handles events for at least 400 ms in slices of up to 20 ms. A single call would not do,
      // as layout and painting can post further events.
      QElapsedTimer t;
      t.start();
      while (t.elapsed() < 400) QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    // Lets the window itself appear before the first tab is picked.
    settle();
    for (int page = 0; page < form->Pages->PageCount(); ++page) {
      form->Pages->SetActivePageIndex(page);
      settle();
      // Grabs the form's own widget, so other windows on the screen do not get into the picture.
      // Pages count from 0 and files from 1: with "out" the first page goes to out-1.png and the
      // fifth to out-5.png.
      form->Handle()->grab().toImage().save(QStringLiteral("%1-%2.png").arg(shot).arg(page + 1));
    }
    return 0;
  }
  // Without --screenshot the window stays open and the usual Qt event loop runs; its result
  // becomes the exit code.
  return QApplication::exec();
}
