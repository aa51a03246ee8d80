// Themed faces through QStyle.
#include "platform/ui/Themes.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include "platform/ui/UIConsts.h"

namespace {

// Widget styles exist only with a QApplication; without one this raises EInvalidOperation.
QStyle* Style() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) RaiseMsg<EInvalidOperation>(SThemesNeedApplication);
  return QApplication::style();
}

// Normal/hot/pressed/disabled as style flags; Index is 0..3.
QStyle::State StateOf(int Index) {
  QStyle::State s = QStyle::State_Enabled;
  switch (Index) {
    case 1: s |= QStyle::State_MouseOver; break;
    case 2: s |= QStyle::State_Sunken | QStyle::State_MouseOver; break;
    // Assigned, not added, so that State_Enabled goes away; Prepare takes its absence as the sign
    // of a disabled element.
    case 3: s = QStyle::State_None; break;
    default: break;
  }
  return s;
}

// Fills the fields the style options have in common. The palette group is chosen from S alone, so
// S must already say whether the element is enabled; flags a caller adds to O.state afterwards do
// not change the colours.
void Prepare(QStyleOption& O, const TRect& R, QStyle::State S) {
  O.rect = R.ToQRect();
  O.state = S;
  O.palette = QApplication::palette();
  if (!(S & QStyle::State_Enabled)) O.palette.setCurrentColorGroup(QPalette::Disabled);
}

}  // namespace

// Translates an element and its state into a QStyle option and has the application's style paint
// it into R. An empty R or a canvas that gives no painter draws nothing, and so does an element
// without a case below.
void TThemeServices::DrawElement(HDC DC, const TThemedElementDetails& D, const TRect& R, const TRect* Clip) const {
  if (R.IsEmpty()) return;
  TCanvasPainter painter(DC);
  if (!painter) return;
  QPainter* p = painter.Get();
  QStyle* st = Style();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->setRenderHint(QPainter::Antialiasing, true);
  // Intersecting means Clip can only narrow a clip the painter already has.
  if (Clip) p->setClipRect(Clip->ToQRect(), Qt::IntersectClip);
  switch (D.Element) {
    case teButton: {
      const int s = D.State;
      // The button states are told apart by range, highest first: check boxes, then radio buttons,
      // then push buttons. GetElementSize tests them in the same order, so both depend on the
      // order of the constants.
      if (s >= tbCheckBoxUncheckedNormal) {
        // The states come in groups of four: k / 4 gives the mark (off, on, then mixed) and k % 4
        // the look for StateOf. For k = 6 that is a checked box (1), pressed (2).
        const int k = s - tbCheckBoxUncheckedNormal;
        QStyleOptionButton o;
        Prepare(o, R, StateOf(k % 4));
        o.state |= k / 4 == 0 ? QStyle::State_Off : k / 4 == 1 ? QStyle::State_On : QStyle::State_NoChange;
        st->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, p);
      } else if (s >= tbRadioButtonUncheckedNormal) {
        // Same layout with two groups: k = 5 is a selected button with the mouse over it.
        const int k = s - tbRadioButtonUncheckedNormal;
        QStyleOptionButton o;
        Prepare(o, R, StateOf(k % 4));
        o.state |= k / 4 == 0 ? QStyle::State_Off : QStyle::State_On;
        st->drawPrimitive(QStyle::PE_IndicatorRadioButton, &o, p);
      } else {
        QStyleOptionButton o;
        // The default button looks normal apart from its DefaultButton feature. The maximum turns
        // a state below tbPushButtonNormal into normal too.
        Prepare(o, R, StateOf(s == tbPushButtonDefaulted ? 0 : std::max(0, s - tbPushButtonNormal)));
        o.state |= QStyle::State_Raised;
        if (s == tbPushButtonDefaulted) o.features |= QStyleOptionButton::DefaultButton;
        st->drawControl(QStyle::CE_PushButtonBevel, &o, p);
      }
      break;
    }
    case teComboBox: {
      QStyleOptionToolButton o;
      Prepare(o, R, StateOf(std::max(0, D.State - tcDropDownButtonNormal)));
      o.state |= QStyle::State_Raised;
      st->drawPrimitive(QStyle::PE_PanelButtonCommand, &o, p);
      QStyleOption a;
      // The arrow takes the button's finished state, so it is greyed or sunken together with it.
      Prepare(a, R, o.state);
      st->drawPrimitive(QStyle::PE_IndicatorArrowDown, &a, p);
      break;
    }
    case teSpin: {
      // Whatever lies outside the up range is drawn as the down button, and max below makes a
      // state under tsDownNormal look normal.
      const bool up = D.State >= tsUpNormal && D.State <= tsUpDisabled;
      const int k = up ? D.State - tsUpNormal : D.State - tsDownNormal;
      QStyleOption o;
      Prepare(o, R, StateOf(std::max(0, k)) | QStyle::State_Raised);
      st->drawPrimitive(QStyle::PE_PanelButtonCommand, &o, p);
      st->drawPrimitive(up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &o, p);
      break;
    }
    case teToolBar: {
      QStyleOptionToolButton o;
      int k = 0;
      switch (D.State) {
        case ttbButtonHot:
        case ttbSplitButtonHot: k = 1; break;
        case ttbButtonPressed:
        case ttbSplitButtonPressed: k = 2; break;
        case ttbButtonDisabled: k = 3; break;
        default: break;
      }
      Prepare(o, R, StateOf(k) | QStyle::State_AutoRaise);
      if (D.State == ttbButtonChecked || D.State == ttbButtonCheckedHot)
        o.state |= QStyle::State_On | QStyle::State_Sunken;
      // A button at rest and not checked gets no panel, so the toolbar behind it shows through.
      if (k != 0 || (o.state & QStyle::State_On)) st->drawPrimitive(QStyle::PE_PanelButtonTool, &o, p);
      break;
    }
    case teHeader: {
      QStyleOptionHeader o;
      Prepare(o, R,
              StateOf(D.State == thHeaderItemHot       ? 1
                      : D.State == thHeaderItemPressed ? 2
                                                       : 0) |
                  QStyle::State_Raised);
      // For these states only the arrow is drawn; the header's face takes a call of its own.
      if (D.State == thHeaderSortArrowSortedUp || D.State == thHeaderSortArrowSortedDown) {
        o.sortIndicator =
            D.State == thHeaderSortArrowSortedUp ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
        st->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &o, p);
      } else {
        st->drawControl(QStyle::CE_HeaderSection, &o, p);
      }
      break;
    }
    case teTreeview: {
      QStyleOption o;
      // State_Children makes the style draw the expander sign; without State_Open it is the closed
      // one.
      Prepare(o, R, QStyle::State_Enabled | QStyle::State_Children | QStyle::State_Item);
      if (D.State == ttGlyphOpened) o.state |= QStyle::State_Open;
      st->drawPrimitive(QStyle::PE_IndicatorBranch, &o, p);
      break;
    }
    case teScrollBar: {
      QStyleOptionSizeGrip o;
      Prepare(o, R, QStyle::State_Enabled);
      // Every state not named here puts the grip in the bottom right corner.
      o.corner = D.State == tsSizeBoxLeftAlign       ? Qt::BottomLeftCorner
                 : D.State == tsSizeBoxTopRightAlign ? Qt::TopRightCorner
                 : D.State == tsSizeBoxTopLeftAlign  ? Qt::TopLeftCorner
                                                     : Qt::BottomRightCorner;
      st->drawControl(QStyle::CE_SizeGrip, &o, p);
      break;
    }
    case teToolTip:
    case teWindow: {
      int k = 0;
      if (D.State == tttCloseHot || D.State == twSmallCloseButtonHot) k = 1;
      if (D.State == tttClosePressed || D.State == twSmallCloseButtonPushed) k = 2;
      if (D.State == twSmallCloseButtonDisabled) k = 3;
      // The caption and the frame are plain fills in the highlight colour and leave the case
      // before the close icon is drawn.
      if (D.Element == teWindow && (D.State == twSmallCaptionActive || D.State == twSmallFrameBottomActive)) {
        p->fillRect(R.ToQRect(), QApplication::palette().color(QPalette::Highlight));
        break;
      }
      QStyleOption o;
      Prepare(o, R, StateOf(k) | QStyle::State_Raised);
      // At rest the close button is only its icon; the panel appears when it is hot, pressed or
      // disabled.
      if (k) st->drawPrimitive(QStyle::PE_PanelButtonTool, &o, p);
      const QIcon icon = st->standardIcon(QStyle::SP_TitleBarCloseButton);
      // The icon is a centred square with a margin of at least one pixel: in 20 x 16 the side is
      // 14, set 3 in from the left and 1 from the top. A box of two pixels or less gets no icon.
      const int side = std::min(R.Width(), R.Height()) - 2;
      if (side > 0)
        icon.paint(p, QRect(R.Left + (R.Width() - side) / 2, R.Top + (R.Height() - side) / 2, side, side),
                   Qt::AlignCenter, k == 3 ? QIcon::Disabled : QIcon::Normal);
      break;
    }
    case teGrid:
    case teListView: {
      QStyleOptionViewItem o;
      Prepare(o, R, QStyle::State_Enabled);
      if ((D.Element == teGrid && D.State == tgCellSelected) ||
          (D.Element == teListView && D.State != tlListViewDontCare)) {
        o.state |= QStyle::State_Selected;
        // Without State_Active the style can paint the selection as that of a view without the
        // focus, which is what this one state asks for.
        if (!(D.Element == teListView && D.State == tlGroupHeaderCloseSelectedNotFocused))
          o.state |= QStyle::State_Active | QStyle::State_HasFocus;
        o.showDecorationSelected = true;
        o.viewItemPosition = QStyleOptionViewItem::OnlyOne;
        st->drawPrimitive(QStyle::PE_PanelItemViewItem, &o, p);
      } else if (D.State == tgFixedCellNormal || D.State == tgClassicFixedCellNormal) {
        QStyleOptionHeader h;
        Prepare(h, R, QStyle::State_Enabled | QStyle::State_Raised);
        st->drawControl(QStyle::CE_HeaderSection, &h, p);
      } else {
        // The remaining states are filled with the palette's base colour, without asking the
        // style.
        p->fillRect(R.ToQRect(), QApplication::palette().color(QPalette::Base));
      }
      break;
    }
  }
}

// The check box, radio button and scroll bar sizes come from the current style and can change with
// it, so callers should not keep them over a style change. The tree glyph, sort arrow and close
// button sizes are fixed. A default TSize is returned for elements given no size of their own,
// such as push buttons.
TSize TThemeServices::GetElementSize(const TThemedElementDetails& D) const {
  QStyle* st = Style();
  switch (D.Element) {
    case teButton:
      if (D.State >= tbCheckBoxUncheckedNormal)
        return TSize(st->pixelMetric(QStyle::PM_IndicatorWidth), st->pixelMetric(QStyle::PM_IndicatorHeight));
      if (D.State >= tbRadioButtonUncheckedNormal)
        return TSize(st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth),
                     st->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight));
      return TSize();
    case teTreeview: return TSize(9, 9);
    case teHeader:
      if (D.State == thHeaderSortArrowSortedUp || D.State == thHeaderSortArrowSortedDown) return TSize(9, 5);
      return TSize();
    case teScrollBar: {
      const int e = st->pixelMetric(QStyle::PM_ScrollBarExtent);
      return TSize(e, e);
    }
    case teComboBox:
    case teSpin: return TSize(st->pixelMetric(QStyle::PM_ScrollBarExtent), st->pixelMetric(QStyle::PM_ScrollBarExtent));
    case teToolTip:
    case teWindow: return TSize(16, 16);
    default: return TSize();
  }
}

TColor TThemeServices::GetElementTextColor(const TThemedElementDetails& D) const {
  const QPalette pal = QApplication::palette();
  if ((D.Element == teGrid && D.State == tgCellSelected) || D.Element == teListView)
    return FromQColor(pal.color(QPalette::HighlightedText));
  if (D.Element == teButton || D.Element == teHeader || D.Element == teToolBar)
    return FromQColor(pal.color(QPalette::ButtonText));
  return FromQColor(pal.color(QPalette::Text));
}

// R is a copy, so a rectangle that the flags cause to be measured or changed does not reach the
// caller. The text colour and background mode are put back afterwards, leaving the canvas as it
// was for later drawing.
void TThemeServices::DrawText(HDC DC, const TThemedElementDetails& D, const String& S, TRect R, unsigned Flags) const {
  if (!DC) return;
  const TColor old = DC->TextColor();
  const int bk = DC->BkMode();
  DC->SetTextColor(GetElementTextColor(D));
  // An opaque background would paint the brush colour over the face DrawElement has drawn.
  DC->SetBkMode(TRANSPARENT);
  ::DrawText(DC, S, -1, R, Flags);
  DC->SetTextColor(old);
  DC->SetBkMode(bk);
}

// Made at the first call and shared by all callers.
TThemeServices& ThemeServices() {
  static TThemeServices s;
  return s;
}
