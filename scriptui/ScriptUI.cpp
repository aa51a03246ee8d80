#include "scriptui/ScriptUI.h"

#include "scriptui/DialogsModule.h"
#include "scriptui/FormsModule.h"
#include "scriptui/GraphicsModule.h"
#include "scriptui/UIEventAdapters.h"

#include "script/Script.h"

void fsRegisterUIModules() {
  static bool done = false;
  if (done) return;
  done = true;
  fsRegisterUIEventTypes();
  // After the system library and the classes module, before the ini files.
  std::vector<TfsRTTIModuleFactory>& modules = fsRTTIModules();
  const auto at = modules.begin() + std::min<ptrdiff_t>(2, ptrdiff_t(modules.size()));
  modules.insert(at, {&fsCreateGraphicsFunctions, &fsCreateFormsFunctions, &fsCreateDialogsFunctions});
}
