#pragma once

#include <QByteArray>
#include <QString>

// A row's text as the fan, the files and every check see it: bytes in the
// GBK code page, with pictograms as single bytes below 32.
using RowText = QByteArray;

// Edits and buttons cannot show characters below U+0020, so a pictogram
// byte c is shown as the private-use character U+F000 + c, which the kvd
// font draws. GBK maps nothing to or from that range, so the two never mix.
inline constexpr char16_t kPictogramDisplayBase = 0xF000;
inline constexpr quint8 kFirstPictogramCode = 1;
inline constexpr quint8 kLastPictogramCode = 27;

// The only conversions between what an edit shows and a RowText. A
// character GBK cannot hold becomes '?'; bytes that are no GBK character
// become U+FFFD.
RowText ToRowText(const QString &text);
QString FromRowText(const RowText &bytes);

// What an edit or a palette button shows for one code.
QString DisplayText(quint8 code);
