#pragma once
// The look the month calendars of the standard controls share (the month
// calendar itself and the date picker's drop-down): Monday first, no week
// numbers and no grid, and a title whose month button keeps its menu arrow
// clear of the month's name.
//
//   auto* c = new QCalendarWidget(parent);
//   SetCalendarLook(c);
//
// FramePopupCalendar puts a frame, as a drop-down menu has, around the popup
// window that holds a calendar.

class QCalendarWidget;
class QWidget;

void SetCalendarLook(QCalendarWidget* Calendar);
void FramePopupCalendar(QWidget* Popup);
