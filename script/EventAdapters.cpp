/*
 * Lets script routines serve host events. A registry maps an event type's upper-cased name to a
 * factory; the adapter it makes installs a closure on the host object, and each time the event is
 * raised the closure packs its arguments into a Variant array for CallHandler. The registry is one
 * table shared by all callers.
 */
#include "script/EventAdapters.h"

#include "script/Script.h"

#include "platform/rtl/TypInfo.h"

#include <QHash>

// ---------------------------------------------------------------- events

bool fsSetPublishedEvent(TObject* Instance, const String& Name, const std::any& Method) {
  PPropInfo info = GetPropInfo(Instance, Name);
  // A property of that name that is not of method kind counts as no event.
  if (!info || info->Kind() != tkMethod) return false;
  SetMethodProp(Instance, info, Method);
  return true;
}

void TfsCustomEvent::CallHandler(Variant& Params) {
  if (!FHandler) return;
  if (!FHandler->Executing()) {
    fsCallRoutine(FHandler, Params, true);
    return;
  }
  // An event raised while its own handler runs (a resize caused by the
  // handler) does not enter the routine again; the host's by-reference
  // arguments get the running activation's parameter values.
  if (!VarIsArray(Params)) return;
  const int low = VarArrayLowBound(Params, 1);
  // The shorter list sets the limit: with three arguments and two parameters n is 2, and the third
  // argument keeps its value.
  const int n = std::min(VarArrayHighBound(Params, 1) - low + 1, FHandler->Count());
  for (int i = 0; i < n; ++i) VarArrayPut(Params, FHandler->Params(i)->GetValue(), {low + i});
}

namespace {

// TNotifyEvent: the routine receives the sender.
class TfsNotifyEvent : public TfsCustomEvent {
 public:
  using TfsCustomEvent::TfsCustomEvent;
  bool Install(const String& PropName) override {
    return InstallMethod(PropName, std::any(TNotifyEvent([this, alive = AliveToken()](TObject* Sender) {
                           // Tested before this is touched, as the closure can outlive the
                           // adapter.
                           if (alive.expired()) return;
                           Variant params = VarArrayOf({VarFromObject(Sender)});
                           CallHandler(params);
                         })));
  }
};

QHash<String, TfsEventClass>& EventTypes() {
  static QHash<String, TfsEventClass> types{
      {QStringLiteral("TNOTIFYEVENT"), [](TObject* o, TfsProcVariable* h) -> std::unique_ptr<TfsCustomEvent> {
         return std::make_unique<TfsNotifyEvent>(o, h);
       }}};
  return types;
}

}  // namespace

void fsRegisterEventType(const String& TypeName, const TfsEventClass& Adapter) {
  if (Adapter)
    EventTypes().insert(TypeName.toUpper(), Adapter);
  else
    EventTypes().remove(TypeName.toUpper());
}

// The pointer leads into the table itself, so a later registration or removal may invalidate it.
const TfsEventClass* fsFindEventType(const String& TypeName) {
  auto it = EventTypes().constFind(TypeName.toUpper());
  return it == EventTypes().cend() ? nullptr : &it.value();
}
