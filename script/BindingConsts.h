#pragma once
// Messages of the binding modules, the event adapters and the late-bound
// automation calls.

constexpr char SfsObjectFreed[] = "Object reference is no longer valid: the object has been freed";
constexpr char SfsOleError[] = "OLE error %1: %2: %3";
constexpr char SfsOleSource[] = "Source        ::  ";
constexpr char SfsOleDescription[] = "Description ::  ";
constexpr char SfsOleHelpFile[] = "Help File     ::  ";
constexpr char SfsOleTooManyArgs[] = "Too many arguments for an automation call (at most 64)";
constexpr char SfsUnknownName[] = "Unknown name.";
constexpr char SfsNotImplemented[] = "Not implemented";
