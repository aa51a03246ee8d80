#pragma once
// Makes the report library create this library's preview window
// (TfrxPreviewForm) and page store (TfrxPreviewPages): call once when the
// program starts, before a report is shown.

void InstallPreviewFactories();
