#pragma once
// The stored password hashes: what the users editor stores for a password
// and how sign-in compares a typed password with what is stored.
//
// Two forms live side by side in `users.password`:
// - the first form, 32 lower-case hexadecimal digits: MD5 of the text with
//   each UTF-16 unit below 128 as that byte and every other unit as "?"
//   (TfMain::md5). Every password stored before letters beyond Latin
//   counted has it, and a password of Latin letters, digits and signs alone
//   is still stored this way (the same digest as MD5 of its UTF-8 bytes);
// - the marked form, "utf8:" followed by the 32 lower-case hexadecimal
//   digits of MD5 of the text's UTF-8 bytes: a password with any other
//   letter, set or changed since, so that each of its letters counts.
// A stored text that begins with the mark is compared in the marked form,
// any other in the first form, so a user whose password was stored before
// still signs in with it.

#include "platform/rtl/Types.h"

// The hash to store for Password.
String PasswordHash(const String& Password);
// Whether the typed password matches the stored hash (exact, case-sensitive).
bool PasswordMatches(const String& Typed, const String& Stored);
// The first form (TfMain::md5).
String FirstFormPasswordHash(const String& Password);
