#pragma once
// Makes the report library create this library's preview window
// (TfrxPreviewForm), page store (TfrxPreviewPages) and progress window
// (TfrxProgress), show its errors in a message box and ask for the password
// of a protected report: call once when the program starts, before a report
// is shown.

void InstallPreviewFactories();
