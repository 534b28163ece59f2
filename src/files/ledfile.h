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
    enum class Status {
        Whole, // the rows in use with their text and effects, and the dots of all eight rows
        // A header with no rows in use and nothing else, a file of its own
        // kind: opening it sets the mode and keeps the dots already there.
        HeaderOnly,
        Empty,     // the file holds no lines at all
        Malformed, // error says what is wrong and where
    };
    Status status = Status::Malformed;
    // Rows beyond the file's rows in use have no text and the first item
    // of every list. Of a header alone, only the mode counts.
    Message content;
    QString error;

    bool ok() const { return status == Status::Whole || status == Status::HeaderOnly; }
};

// Reads and checks the whole file; nothing of it is used unless all of it
// parsed. Lines end at CR LF, LF or CR. A header count above 8 reads as 8.
LedReadResult ParseLedFile(const QByteArray &bytes);

// The chosen name with its extension replaced by .led, or .led appended
// when the file name has no dot.
QString WithLedExtension(const QString &path);
