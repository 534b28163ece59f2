#pragma once

#include "model/inputmode.h"

#include <QString>
#include <QStringList>

// The fixed words that more than the window speaks: the caption of every
// notice, the items of the effect lists (which the command line reads and
// writes as well), and what the glyph file and the message file say when
// they cannot be used. The window's own words are in shell/windowtexts.h,
// the picture editor's in editor/editortexts.h; the command line words its
// own.
//
// They are kept word for word. Users have seen them in every version, the
// documentation and screenshots of the program show them, and the tests
// compare them to the letter. So the odd spellings, the missing blanks and
// the trailing blanks are all meant: do not correct, trim, reflow or
// translate anything here.

// --- The caption every notice carries

inline const QString kApplicationTitle = QStringLiteral("LED");

// --- Lists: the items of each row's three effect lists
//
// In value order, so that an item's index is the value a file stores and
// the fan is sent; adding, dropping or reordering an item changes what
// every saved file means.

// One caption a line, in the order the lists show them.
// clang-format off
inline const QStringList kEngOpenEffectCaptions{
    QStringLiteral("Left to Right    "),
    QStringLiteral("Right to Left    "),
    QStringLiteral("Two nearby to Middle    "),
    QStringLiteral("Middle to Two nearby    "),
    QStringLiteral("Up to Down    "),
    QStringLiteral("Down to Up    "),
};

inline const QStringList kCnOpenEffectCaptions{
    QStringLiteral("从左到右开    "),
    QStringLiteral("从右到左开    "),
    QStringLiteral("从两边到中间开    "),
    QStringLiteral("从中间到两边开    "),
    QStringLiteral("从上到下开    "),
    QStringLiteral("从下到上开    "),
};

inline const QStringList kEngCloseEffectCaptions{
    QStringLiteral("From left to right    "),
    QStringLiteral("From right to left    "),
    QStringLiteral("From two nearby to middle    "),
    QStringLiteral("From middle to two nearby    "),
    QStringLiteral("From up to down    "),
    QStringLiteral("From down to up    "),
};

inline const QStringList kCnCloseEffectCaptions{
    QStringLiteral("从左到右关    "),
    QStringLiteral("从右到左关    "),
    QStringLiteral("从两边到中间关    "),
    QStringLiteral("从中间到两边关    "),
    QStringLiteral("从上到下关    "),
    QStringLiteral("从下到上关    "),
};

inline const QStringList kEngTurnModeCaptions{
    QStringLiteral("No turn   "),
    QStringLiteral("Clockwise    "),
    QStringLiteral("Counterclockwise   "),
};

inline const QStringList kCnTurnModeCaptions{
    QStringLiteral("不转动    "),
    QStringLiteral("顺时针转    "),
    QStringLiteral("逆时针转    "),
};
// clang-format on

inline QStringList OpenEffectCaptions(InputMode mode)
{
    return mode == InputMode::Eng ? kEngOpenEffectCaptions : kCnOpenEffectCaptions;
}

inline QStringList CloseEffectCaptions(InputMode mode)
{
    return mode == InputMode::Eng ? kEngCloseEffectCaptions : kCnCloseEffectCaptions;
}

inline QStringList TurnModeCaptions(InputMode mode)
{
    return mode == InputMode::Eng ? kEngTurnModeCaptions : kCnTurnModeCaptions;
}

// --- The glyph file row texts are drawn from

// The notice for a glyph file that cannot be opened, once for every
// character drawn without it; the path runs straight into "Error!".
inline QString GlyphFileErrorMessage(const QString &path)
{
    return QStringLiteral("Open File ") + path + QStringLiteral("Error!");
}

// --- Message files

// The notice for a file that holds no lines at all; the path comes first.
inline QString EmptyFileMessage(const QString &path)
{
    return path + QStringLiteral(" error!");
}
