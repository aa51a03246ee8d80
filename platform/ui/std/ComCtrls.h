#pragma once
// The common controls, one family a header: the tree view (TreeView.h), the
// page control (PageControl.h), the tool bar (ToolBar.h), the status bar
// (StatusBar.h), the date picker (DateTimePicker.h), the month calendar
// (MonthCalendar.h), the up-down arrows (UpDown.h) and the rich edit
// (RichEdit.h). Include the one you need; this header includes them all (and
// the standard controls).

#include "platform/ui/std/DateTimePicker.h"
#include "platform/ui/std/MonthCalendar.h"
#include "platform/ui/std/PageControl.h"
#include "platform/ui/std/QtDateTime.h"
#include "platform/ui/std/RichEdit.h"
#include "platform/ui/std/StatusBar.h"
#include "platform/ui/std/StdCtrls.h"
#include "platform/ui/std/ToolBar.h"
#include "platform/ui/std/TreeView.h"
#include "platform/ui/std/UpDown.h"
