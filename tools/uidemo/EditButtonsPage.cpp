// Shows the edit buttons of the control library: one button control per
// style, flat and three-dimensional, an image button with pictures per state,
// and an up-down pair that steps a number while held (400 ms, then every
// 100 ms). The status line reports every press with the half that was hit.
// --classic paints the classic faces instead of the themed ones;
// --screenshot FILE saves the window's picture and exits.
#include "controls/ColorFunctions.h"
#include "controls/EditButtonControl.h"
#include "controls/EditButtons.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/std/StdCtrls.h"
#include "tools/uidemo/DesktopWalk.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>


namespace {

QImage Disc(QColor Color) {
  QImage img(12, 12, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Color);
  p.setPen(Color.darker(150));
  p.drawEllipse(QRectF(1, 1, 10, 10));
  return img;
}

}  // namespace

int RunEditButtonsPage(QApplication& app, const QStringList& args) {
  InitApplicationObjects();
  QString shot;
  for (int i = 1; i + 1 < args.size(); ++i)
    if (args[i] == QLatin1String("--screenshot")) shot = args[i + 1];
  if (args.contains(QLatin1String("--classic"))) SetThemesEnabled(false);

  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(QStringLiteral("Кнопки редактирования"));
  form->SetBounds(60, 60, 560, 300);

  auto* status = new TLabel(form);
  status->SetParent(form);
  status->SetBounds(16, 250, 520, 20);
  status->SetCaption(QStringLiteral("Нажмите кнопку"));

  struct Style {
    TEditButtonStyleEh Style;
    const char* Name;
  } styles[] = {{ebsDropDownEh, "DropDown"},  {ebsEllipsisEh, "Ellipsis"}, {ebsUpDownEh, "UpDown"},
                {ebsPlusEh, "Plus"},          {ebsMinusEh, "Minus"},       {ebsAltDropDownEh, "AltDropDown"},
                {ebsAltUpDownEh, "AltUpDown"}};
  for (int flat = 0; flat < 2; ++flat) {
    auto* caption = new TLabel(form);
    caption->SetParent(form);
    caption->SetBounds(16, 24 + flat * 56, 120, 20);
    caption->SetCaption(flat ? QStringLiteral("Плоские") : QStringLiteral("Объёмные"));
    for (int i = 0; i < int(std::size(styles)); ++i) {
      auto* b = new TEditButtonControlEh(form);
      b->SetParent(form);
      b->SetBounds(120 + i * 44, 16 + flat * 56, 17, 21);
      b->SetStyle(styles[i].Style);
      b->SetFlat(flat == 1);
      b->SetHint(QString::fromLatin1(styles[i].Name));
      const String name = QString::fromLatin1(styles[i].Name);
      b->OnDown = [status, name](TObject*, bool TopButton, bool&, bool&) {
        status->SetCaption(name + (TopButton ? QStringLiteral(": верхняя часть") : QStringLiteral(": нижняя часть")));
      };
    }
  }

  // A glyph button with its own pictures per state.
  auto* images = new TImageList(form, 12, 12);
  images->AddImage(Disc(QColor(0x2e, 0x7d, 0x32)));
  images->AddImage(Disc(QColor(0xef, 0x6c, 0x00)));
  images->AddImage(Disc(QColor(0xc6, 0x28, 0x28)));
  TEditButtonEh settings(form);
  settings.SetStyle(ebsGlyphEh);
  settings.Images()->SetNormalImages(images);
  settings.Images()->SetHotIndex(1);
  settings.Images()->SetPressedIndex(2);
  TEditButtonControlEh* glyph = settings.CreateEditButtonControl();
  glyph->SetStyle(ebsGlyphEh);
  glyph->SetEditButtonImages(settings.Images());
  auto forget = ScopeExit([glyph] { glyph->SetEditButtonImages(nullptr); });
  glyph->SetBounds(120, 136, 21, 21);
  glyph->OnDown = [status](TObject*, bool, bool&, bool&) { status->SetCaption(QStringLiteral("Кнопка с картинкой")); };
  auto* glyphCaption = new TLabel(form);
  glyphCaption->SetParent(form);
  glyphCaption->SetBounds(16, 140, 100, 20);
  glyphCaption->SetCaption(QStringLiteral("С картинкой"));

  // An up-down pair that steps a quantity while it is held.
  auto* qty = new TEdit(form);
  qty->SetParent(form);
  qty->SetBounds(120, 184, 60, 21);
  qty->SetText(QStringLiteral("1"));
  auto* spin = new TEditButtonControlEh(form);
  spin->SetParent(form);
  spin->SetBounds(180, 184, 17, 21);
  spin->SetStyle(ebsUpDownEh);
  spin->OnDown = [qty, status](TObject*, bool TopButton, bool&, bool&) {
    const int v = qty->Text().toInt() + (TopButton ? 1 : -1);
    qty->SetText(String::number(v));
    status->SetCaption(QStringLiteral("Количество: %1").arg(v));
  };
  auto* qtyCaption = new TLabel(form);
  qtyCaption->SetParent(form);
  qtyCaption->SetBounds(16, 188, 100, 20);
  qtyCaption->SetCaption(QStringLiteral("Количество"));

  return *ShowDemoPage(app, form, nullptr, false, shot);
}
