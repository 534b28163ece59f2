#pragma once

#include "model/message.h"

#include <QByteArray>
#include <QString>

// The .led message file: a header line, one line per row in use with its
// text and effects, and eight lines of column bytes. Text in GBK, CR LF
// after every line.

// The digit a list without a selection is written as: it names no item, so
// reading it back gives no selection again. Any digit beyond a list's items
// reads as no selection too.
inline constexpr char kNoSelectionDigit = '9';

// The file of a message: its rows in use with their text and effects, and
// the dots of all eight rows.
QByteArray FormatLedFile(const Message &message);

struct LedReadResult
{
    bool ok = false;
    bool empty = false; // the file holds no lines at all
    // Rows beyond the file's rows in use have no text and the first item
    // of every list.
    Message content;
    // False for a file that is a header with no rows in use and nothing
    // else: opening it sets the mode and keeps the dots already there.
    bool hasColumns = true;
    QString error; // what is wrong and where, when not ok
};

// Reads and checks the whole file; nothing of it is used unless all of it
// parsed. Lines end at CR LF, LF or CR. A header count above 8 reads as 8.
LedReadResult ParseLedFile(const QByteArray &bytes);

// The chosen name with its extension replaced by .led, or .led appended
// when the file name has no dot.
QString WithLedExtension(const QString &path);
