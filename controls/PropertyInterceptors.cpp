/*
 * Keeps a table that pairs a class with its interceptor class, and implements the interceptor that
 * gathers a form's stored placement before applying it as a whole. The constructor copies the
 * form's present placement into fields, so a value that is not overwritten keeps what the form
 * had. SetLeft and SetTop change only those fields; Readed, which has to run after them, scales
 * the numbers and hands them to the form.
 */
#include "controls/PropertyInterceptors.h"

#include "platform/rtl/RtlMath.h"
#include "platform/ui/Screen.h"

#include <QWidget>

#include <vector>

namespace {

struct TInterceptorEntry {
  TClass Target;
  TClass Interceptor;
};

std::vector<TInterceptorEntry>& Registry() {
  // A local static is built on first use, so a registration made during another file's static
  // initialisation finds the table ready.
  static std::vector<TInterceptorEntry> list = {
      {TForm::StaticClass(), TFormStoragePropertyInterceptor::StaticClass()}};
  return list;
}

}  // namespace

void RegisterReadPropertyInterceptor(TClass Target, TClass Interceptor) {
  auto& r = Registry();
  // Removing the old entry first keeps one interceptor per target, and the latest registration
  // wins.
  std::erase_if(r, [&](const TInterceptorEntry& e) { return e.Target == Target; });
  r.push_back({Target, Interceptor});
}

void UnregisterReadPropertyInterceptor(TClass Target, TClass Interceptor) {
  // Both classes must match, so unregistering an interceptor that has been replaced leaves its
  // successor in place.
  std::erase_if(Registry(),
                [&](const TInterceptorEntry& e) { return e.Target == Target && e.Interceptor == Interceptor; });
}

TClass ReadPropertyInterceptorFor(TClass Target) {
  // The class must match exactly; a descendant of a registered class gets nullptr unless
  // registered itself.
  for (const TInterceptorEntry& e : Registry())
    if (e.Target == Target) return e.Interceptor;
  return nullptr;
}

int ReadPropertyInterceptorCount() { return int(Registry().size()); }

TRect GetFormNormalPlacement(TCustomForm* Form) {
  if (!Form) return TRect();
  if (Form->WindowState() != wsNormal && Form->HandleAllocated() && Form->Handle()->isVisible()) {
    // For a minimized or maximized window Qt keeps here the bounds it will return to when
    // restored.
    const QRect g = Form->Handle()->normalGeometry();
    if (g.isValid()) return Bounds(g.x(), g.y(), g.width(), g.height());
  }
  return Bounds(Form->Left(), Form->Top(), Form->Width(), Form->Height());
}

TFormStoragePropertyInterceptor::TFormStoragePropertyInterceptor(TObject* ATarget)
    : TStoragePropertyInterceptor(ATarget) {
  auto* form = dynamic_cast<TCustomForm*>(ATarget);
  if (!form) return;
  const TRect r = GetFormNormalPlacement(form);
  FLeft = r.Left;
  FTop = r.Top;
  FWidth = r.Width();
  FHeight = r.Height();
  FPixelsPerInch = form->PixelsPerInch();
  FWindowState = form->WindowState();
  FActiveControl = form->ActiveControl();
}

void TFormStoragePropertyInterceptor::SetLeft(int Value) {
  FLeft = Value;
  FPosPresent = true;
}

void TFormStoragePropertyInterceptor::SetTop(int Value) {
  FTop = Value;
  FPosPresent = true;
}

void TFormStoragePropertyInterceptor::Readed() {
  // A placement stored without a resolution is taken as it is.
  const int screen = Screen ? Screen->PixelsPerInch() : 96;
  // A width of 300 stored at 144 pixels per inch becomes 300 * 96 / 144 = 200 on a screen of 96.
  if (FPixelsPerInch > 0 && FPixelsPerInch != screen) {
    FHeight = MulDiv(FHeight, screen, FPixelsPerInch);
    FLeft = MulDiv(FLeft, screen, FPixelsPerInch);
    FTop = MulDiv(FTop, screen, FPixelsPerInch);
    FWidth = MulDiv(FWidth, screen, FPixelsPerInch);
  }
  auto* form = dynamic_cast<TCustomForm*>(Target());
  if (!form) return;
  // A control the form does not contain is skipped, while nullptr is passed on to clear the active
  // control.
  if (!FActiveControl || form->ContainsControl(FActiveControl)) form->SetActiveControl(FActiveControl);
  if (FWindowState != wsNormal && form->HandleAllocated() && form->Handle()->isVisible()) {
    // The normal bounds of a shown minimized or maximized form: set while
    // it is restored.
    form->SetWindowState(wsNormal);
    form->SetBounds(FLeft, FTop, FWidth, FHeight);
  } else {
    form->SetBounds(FLeft, FTop, FWidth, FHeight);
  }
  // The state comes after the bounds, so that these are taken as the normal ones and not as those
  // of a maximized window.
  form->SetWindowState(FWindowState);
  // A centred form keeps its centring; a stored position only moves it to
  // the desktop's centre instead of its monitor's.
  const TPosition pos = form->Position();
  if (FPosPresent && (pos == poScreenCenter || pos == poDesktopCenter)) form->SetDefaultMonitor(dmDesktop);
}

RTL_CLASS_IMPL(TStoragePropertyInterceptor)
RTL_CLASS_IMPL(TFormStoragePropertyInterceptor)
