#pragma once
// The 66 standard paper sizes by paper code (the codes print drivers use:
// 9 is A4, 1 Letter, 256 a custom size), in tenths of a millimetre, portrait,
// and the page orientation. Kept apart from the printers (no device needed),
// so that the report model lays its pages out without the print service.
//
//   double w, h;
//   if (frxGetPaperDimensions(9, w, h)) ...   // 210 x 297 mm

#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Types.h"

enum TPrinterOrientation { poPortrait, poLandscape };
RTL_ENUM_INFO(TPrinterOrientation, "poPortrait", "poLandscape")

struct TPaperInfo {
  int Typ;
  const char* Name;  // empty in every row
  int X;             // width, 0.1 mm
  int Y;             // height, 0.1 mm
};

constexpr int PaperInfoCount = 66;
extern const TPaperInfo PaperInfo[PaperInfoCount];
// The code of a custom size.
constexpr int DMPAPER_USER = 256;
// The bin the driver or the user's properties chose.
constexpr int DMBIN_AUTO = 7;

// Width and height in millimetres of a paper code (portrait); false, and the
// outputs untouched, for a code the table lacks.
bool frxGetPaperDimensions(int PaperSize, double& Width, double& Height);
