#pragma once
// Event adapters: a host event handled by a script routine goes through an
// adapter object that has the event's signature and calls the routine. The
// adapters of the event types are registered by the type's name, as classes
// publish their events (RTL_EVENT); a binding module registers the adapters
// of its own event types:
//
//   fsRegisterEventType("TKeyEvent", [](TObject* o, TfsProcVariable* h) {
//     return std::make_unique<TKeyEventAdapter>(o, h);
//   });

#include "script/Items.h"

#include <any>
#include <memory>

// Sets the published event Name of Instance to Method (an empty value clears
// it). False when the class publishes no such event.
bool fsSetPublishedEvent(TObject* Instance, const String& Name, const std::any& Method);

// An event adapter: bridges a host event to a script routine. The program
// that installed it owns it.
class TfsCustomEvent : public TObject {
 public:
  TfsCustomEvent(TObject* AObject, TfsProcVariable* AHandler) : FInstance(AObject), FHandler(AHandler) {}
  TObject* Instance() const { return FInstance; }
  TfsProcVariable* Handler() const { return FHandler; }
  // Calls the routine with Params (0-based Variant array or Unassigned) and
  // writes the routine's final parameter values back into Params. While the
  // routine runs already, it is not entered again: Params only receive the
  // running routine's parameter values.
  void CallHandler(Variant& Params);
  // Installs this adapter as the handler of the event property PropName of
  // Instance. False when the object has no such event.
  virtual bool Install(const String& PropName) = 0;

 protected:
  // Expires when the adapter goes (with its program). The handler an
  // adapter installs holds it and does nothing once it has expired, so an
  // object that outlives the script program raises its events harmlessly.
  std::weak_ptr<int> AliveToken() const { return FAlive; }
  // Sets the published event PropName of the instance to Method (a
  // std::function of the event's type).
  bool InstallMethod(const String& PropName, const std::any& Method) {
    return fsSetPublishedEvent(FInstance, PropName, Method);
  }

 private:
  TObject* FInstance;
  TfsProcVariable* FHandler;
  std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};
// Creates the adapter of one event signature for (object, routine).
using TfsEventClass = std::function<std::unique_ptr<TfsCustomEvent>(TObject* AObject, TfsProcVariable* AHandler)>;
// Clears the event property PropName of Instance. False when there is no
// such event. Without one, the published event of that name is cleared.
using TfsEventClear = std::function<bool(TObject* Instance, const String& PropName)>;

// The adapters of event types, by the type's name as classes publish it
// (RTL_EVENT). A bound class's published events of a registered type are
// members of the class; TNotifyEvent is registered by the engine. An empty
// adapter takes the type's registration back.
void fsRegisterEventType(const String& TypeName, const TfsEventClass& Adapter);
// The adapter of that event type; nullptr when none is registered.
const TfsEventClass* fsFindEventType(const String& TypeName);
