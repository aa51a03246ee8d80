#pragma once
// The standard controls, one family a header: edits (Edit.h, MaskEdit.h),
// memos (Memo.h), buttons (ButtonControl.h, Button.h, CheckBox.h,
// RadioButton.h), group boxes (GroupBox.h), labels (Label.h), combo boxes
// (ComboBox.h), list boxes (ListBox.h, CheckListBox.h) and scroll bars
// (ScrollBar.h). Include the one you need; this header includes them all.

#include "platform/ui/std/Button.h"
#include "platform/ui/std/ButtonControl.h"
#include "platform/ui/std/CheckBox.h"
#include "platform/ui/std/CheckListBox.h"
#include "platform/ui/std/ComboBox.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/GroupBox.h"
#include "platform/ui/std/Label.h"
#include "platform/ui/std/ListBox.h"
#include "platform/ui/std/MaskEdit.h"
#include "platform/ui/std/Memo.h"
#include "platform/ui/std/RadioButton.h"
#include "platform/ui/std/ScrollBar.h"
