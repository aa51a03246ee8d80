#pragma once
// Makes the report library create this library's preview window
// (TfrxPreviewForm), page store (TfrxPreviewPages) and progress window
// (TfrxProgress), show its errors in a message box, ask for the password
// of a protected report and register the PDF export filter (TfrxPDFExport):
// call once when the program starts, before a report is shown.

void InstallPreviewFactories();
