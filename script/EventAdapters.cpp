#include "script/EventAdapters.h"

#include "script/Script.h"

#include "platform/rtl/TypInfo.h"

#include <QHash>

// ---------------------------------------------------------------- events

bool fsSetPublishedEvent(TObject* Instance, const String& Name, const std::any& Method) {
  PPropInfo info = GetPropInfo(Instance, Name);
  if (!info || info->Kind() != tkMethod) return false;
  SetMethodProp(Instance, info, Method);
  return true;
}

void TfsCustomEvent::CallHandler(Variant& Params) { fsCallRoutine(FHandler, Params, true); }

namespace {

// TNotifyEvent: the routine receives the sender.
class TfsNotifyEvent : public TfsCustomEvent {
 public:
  using TfsCustomEvent::TfsCustomEvent;
  bool Install(const String& PropName) override {
    return InstallMethod(PropName, std::any(TNotifyEvent([this](TObject* Sender) {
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

const TfsEventClass* fsFindEventType(const String& TypeName) {
  auto it = EventTypes().constFind(TypeName.toUpper());
  return it == EventTypes().cend() ? nullptr : &it.value();
}
