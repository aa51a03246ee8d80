#pragma once
// The user-interface binding modules of the script engine. A program that
// lets its scripts build forms calls fsRegisterUIModules() once at start-up,
// before the first script program registers its bindings (AddRTTI): the
// graphics, forms and dialogs modules then follow the classes module in
// every program, and the events of controls and forms can be handled by
// script routines.

void fsRegisterUIModules();
