/*
 * Holds the message texts for controls, pictures, image lists and the clipboard as constexpr
 * character arrays, which need no construction at start-up. The raising code supplies the
 * arguments by position, so a change to the number or order of placeholders has to be made at the
 * calls too.
 */
#pragma once
// The UI layer's messages. Raise them with RaiseMsg (RtlConsts.h):
//
//   RaiseMsg<EInvalidOperation>(SParentRequired, Name());
//
// Placeholders are %1, %2, ... filled in order. The list index error is the
// runtime library's (ListIndexError).

#include "platform/rtl/RtlConsts.h"

// Controls and forms.
constexpr char SControlParentSetToSelf[] = "A control cannot have itself as its parent";
constexpr char SParentRequired[] = "Control '%1' has no parent window";
// The child's name comes first and the parent's second: Button1 and Panel1 give "Control 'Button1'
// is not a child of 'Panel1'".
constexpr char SNotAChildControl[] = "Control '%1' is not a child of '%2'";
constexpr char SCannotShowModal[] = "Cannot make a visible window modal";
constexpr char SInvalidActiveControl[] = "Invalid control for the active control";
constexpr char SCannotFocus[] = "Cannot focus a disabled or invisible window";

// Colours and graphics.
constexpr char SInvalidBitmap[] = "Bitmap image is not valid";
constexpr char SCannotSaveImage[] = "Cannot save image: %1";
constexpr char SScanLine[] = "Scan line index out of range";
// The letters are outside ASCII, so the bytes stored depend on the compiler's execution character
// set and must be decoded with that same encoding. The x between %1 and %2 is plain text.
constexpr char SJPEGCannotDecode[] = "Рисунок JPEG %1 x %2 точек не удалось прочитать: %3";
constexpr char SUnknownPictureFormat[] = "Unknown picture file format";
// The dot belongs to the message, so the extension is passed without one: bmp gives (.bmp), while
// .bmp would give (..bmp).
constexpr char SUnknownPictureExtension[] = "Unknown picture file extension (.%1)";
constexpr char SNoStreamToReadImage[] = "No stream to read the image from";
constexpr char SNoStreamToWriteImage[] = "No stream to write the image to";
constexpr char SNoStreamToReadPicture[] = "No stream to read the picture from";
constexpr char SNoStreamToWritePicture[] = "No stream to write the picture to";
// A metafile is made by drawing (Metafile.h).
constexpr char SMetafileNotRead[] = "A metafile is made by drawing on its canvas: it is not read from a file here";
constexpr char SMetafileNotWritten[] = "A metafile is drawn where it is put: it is not written to a file here";
constexpr char SThemesNeedApplication[] = "Themed drawing needs the application object";

// Image lists.
constexpr char SInvalidImageSize[] = "Invalid image size %1x%2";
constexpr char SImageIndexError[] = "Image index (%1) out of bounds";

// The clipboard.
constexpr char SCannotOpenClipboard[] = "Cannot open clipboard: no display";
constexpr char SClipboardFormatName[] = "A clipboard format needs a name";
constexpr char SUnknownClipboardFormat[] = "Unknown clipboard format %1";
constexpr char SClipboardNotAnImage[] = "Clipboard picture data are not an image";
