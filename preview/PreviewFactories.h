#pragma once
// Makes the report library create this library's preview window
// (TfrxPreviewForm) and page store (TfrxPreviewPages), and registers the
// PDF export filter (TfrxPDFExport): call once when the program starts,
// before a report is shown.

void InstallPreviewFactories();
