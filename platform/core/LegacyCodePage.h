#pragma once
// The code page old files were written in: the one Windows gives the user's
// locale (Windows-1250 for Polish, -1251 for Russian, 932 for Japanese, …), as the
// Windows program wrote its files in its system's code page. This program writes
// UTF-8 alone; the code page serves the reading of files that are no UTF-8.
#include <QByteArrayView>
#include <QString>

namespace platform {

// The Windows code page of a locale named as the environment names it
// ("pl_PL.UTF-8", "sr_RS@latin", "C"), of the first of LC_ALL, LC_CTYPE and LANG
// that is set and not empty, as the C library chooses the locale of characters:
// 1252 for a locale of no other code page, for C and POSIX, and for Japanese,
// Chinese and Korean where Qt holds no converter of their code page.
int CodePageOfLocale(QByteArrayView lcAll, QByteArrayView lcCtype, QByteArrayView lang);

// The code page of old files in this process: that of the locale in the
// environment when it is first asked for.
int LegacyCodePage();

// A seam for tests: old files read in `codePage` until it is set again; 0 goes
// back to the locale's. Gives the one set before.
int SetLegacyCodePageForTests(int codePage);

// Bytes of a text in a code page CodePageOfLocale gives. A byte the code page
// leaves undefined reads as the character of its number (a C1 control from 0x80
// to 0x9F), as Windows reads those of 1252; bytes that Qt's converter of a
// double-byte code page cannot read are its stand-in (U+FFFD, or U+001A for 932).
QString DecodeCodePage(QByteArrayView bytes, int codePage);
// Whether the code page holds the character (one it decodes some bytes to).
bool CodePageHolds(int codePage, char32_t character);

} // namespace platform
