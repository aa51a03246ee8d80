#pragma once
// The photo folder and the files in it. The folder is "photo" under the
// process's current directory at start-up (FixPhotoFolder, which the program
// runs once); later changes of the current directory do not move it. The
// program never creates the folder.
//
//   const String name = CopyPhotoToFolder("/pics/IMG_1.JPG", Now());
//   // "050317_140709.JPG" on 5 March 2017 at 14:07:09; a second photo of
//   // the same second "050317_140709_1.JPG", then "_2", ...
//   Image->Picture()->LoadFromFile(PhotoPath(name));

#include "platform/rtl/Types.h"

// The photo folder: "photo" under the current directory now, kept.
void FixPhotoFolder();
// The folder fixed (tests name another one).
String PhotoFolder();
void SetPhotoFolder(const String& Folder);
// The full path of a photo's file name.
String PhotoPath(const String& Name);
// The name of a photo copied at Moment: "ddmmyy_hhnnss" and the source's
// extension as it is written (with its dot and letter case).
String PhotoFileName(const String& Source, TDateTime Moment);
// Copies Source into the photo folder under PhotoFileName, with "_1", "_2",
// ... before the extension while the name is taken; never overwrites a
// file. The copy is checked (every byte written, the size read back); a
// failure leaves no partial file and raises an Exception whose message
// names the file, the folder and the cause. Returns the name (no path).
String CopyPhotoToFolder(const String& Source, TDateTime Moment);
