#pragma once

#include "model/inputmode.h"

#include <QString>
#include <QStringList>

#include <array>

// Every text the program shows as its own fixed words, in one place.
//
// They are kept word for word. Users have seen them in every version, the
// documentation and screenshots of the program show them, and the window's
// tests compare them to the letter. So the odd spellings ("Dispaly",
// "Warring", "Disconnect."), the missing blanks ("Has existed!You want"),
// the trailing blanks and the TAB are all meant: do not correct, trim,
// reflow or translate anything here.
//
// What the program says in words of our own (why a file cannot be read,
// what to do about a fan Linux will not let us open, the command line's
// help and errors) is not kept here; that may be reworded like any code.

// --- The caption every notice carries

inline const QString kApplicationTitle = QStringLiteral("LED");

// --- The main window

inline const QString kMainWindowTitle = QStringLiteral("Qelvo");
inline const QString kProductNameCaption = QStringLiteral("Vortigram");
inline const QString kVersionCaption = QStringLiteral("V1.0");

// --- Mode captions: the command buttons and the headings over the rows
//
// Each input mode writes its own set when the window is put into it. The
// trailing blanks pad the captions the way the buttons have always looked;
// the Cn heading over the turn lists holds a TAB before its two blanks.

struct ModeTexts
{
    QString BtnStart;
    QString BtnStop;
    QString BtnEditor;
    QString BtnOpen;
    QString BtnSend;
    QString BtnSave;
    QString BtnClear;
    QString BtnExit;
    QString DisplayDataLabel;
    QString OpenOptionLabel;
    QString CloseOptionLabel;
    QString TurnOptionLabel;
};

inline const ModeTexts kEngModeTexts{
    QStringLiteral("Start     "),
    QStringLiteral("Stop     "),
    QStringLiteral("Editor  "),
    QStringLiteral("Open     "),
    QStringLiteral("Download  "),
    QStringLiteral("Save    "),
    QStringLiteral("Clear    "),
    QStringLiteral("Exit        "),
    QStringLiteral("Dispaly Data"),
    QStringLiteral("Open Option"),
    QStringLiteral("Close Option"),
    QStringLiteral("Turn Option"),
};

inline const ModeTexts kCnModeTexts{
    QStringLiteral("开始   "),
    QStringLiteral("停止   "),
    QStringLiteral("编辑   "),
    QStringLiteral("打开    "),
    QStringLiteral("发送   "),
    QStringLiteral("保存   "),
    QStringLiteral("清除   "),
    QStringLiteral("退出    "),
    QStringLiteral("显示内容   "),
    QStringLiteral("开幕方式   "),
    QStringLiteral("关幕方式   "),
    QStringLiteral("旋转方式\t  "),
};

inline const ModeTexts &TextsFor(InputMode mode)
{
    return mode == InputMode::Eng ? kEngModeTexts : kCnModeTexts;
}

// --- Lists: the items of each row's three effect lists
//
// In value order, so that an item's index is the value a file stores and
// the fan is sent; adding, dropping or reordering an item changes what
// every saved file means.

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

// --- Row texts

// The one notice for a row text holding a byte its mode does not accept,
// whichever byte it is and in either mode.
inline const QString kRefusedCharacterMessage =
    QStringLiteral("The character input does not meet the requirement!");

// --- The glyph file row texts are drawn from

// The notice for a glyph file that cannot be opened, once for every
// character drawn without it; the path runs straight into "Error!".
inline QString GlyphFileErrorMessage(const QString &path)
{
    return QStringLiteral("Open File ") + path + QStringLiteral("Error!");
}

// --- File commands
//
// The open and save dialogs offer one filter; its name holds the pattern
// once more, as it always has.

inline const QString kLedFileFilterName = QStringLiteral("*.led(LED Files)");
inline const QString kLedFilePattern = QStringLiteral("*.led");

// The Yes/No questions of the file commands carry this caption instead of
// the notices' one.
inline const QString kYesNoQuestionCaption = QStringLiteral("Warring");

// Asked before unsaved rows are given up (closing, a mode switch).
inline const QString kSaveQuestion = QStringLiteral("You want to save the data?");

// Asked before a save replaces a file; the path comes first.
inline QString ReplaceQuestion(const QString &path)
{
    return path + QStringLiteral(" Has existed!You want replace it?");
}

// The notice for a file that holds no lines at all; the path comes first.
inline QString EmptyFileMessage(const QString &path)
{
    return path + QStringLiteral(" error!");
}

// --- The picture editor

inline const QString kEditorTitle = QStringLiteral("Editor");
inline const QString kEditorOkCaption = QStringLiteral("Ok");
inline const QString kEditorCancelCaption = QStringLiteral("Cancel");
inline const QString kEditorAngleHeading = QStringLiteral("Angle:");
// One radio button per quarter turn, in the order of their tags.
inline const std::array<QString, 4> kEditorAngleCaptions{
    QStringLiteral("0"),
    QStringLiteral("90"),
    QStringLiteral("180"),
    QStringLiteral("270"),
};

// Asked, with OK and Cancel, when the editor is left by Cancel after the
// picture was changed.
inline const QString kKeepChangesQuestion = QStringLiteral("Data has been changed, the need to save?");
inline const QString kKeepChangesCaption = QStringLiteral("Data archiving");

// --- The link to the fan: the status bar and the download's notices

inline const QString kLinkConnectedText = QStringLiteral("USB Connected.");
inline const QString kLinkDisconnectedText = QStringLiteral("USB Disconnect.");

inline const QString &LinkStateText(bool connected)
{
    return connected ? kLinkConnectedText : kLinkDisconnectedText;
}

inline const QString kNotificationFailedMessage = QStringLiteral("Failed to Register Device Notifications");
inline const QString kDownloadDoneMessage = QStringLiteral("USB download data successfully.");

// A report that did not go out is told in a box of its own caption, one
// text for each way a write can end badly (HidWriteResult, Written aside).
// The step names in them are the ones users have always been shown; they
// stay as they are whatever the step is called on the platform in use.
inline const QString kWriteErrorCaption = QStringLiteral("Tramonvale");
inline const QString kWriteRefusedMessage = QStringLiteral("USB Writer Data Error:ERROR_IO_PENDING");
inline const QString kWriteIncompleteMessage = QStringLiteral("USB Writer Data Error:WAIT_OBJECT_0");
inline const QString kWriteTimedOutMessage = QStringLiteral("USB Writer Data timeout:WAIT_TIMEOUT");
inline const QString kWriteFailedMessage = QStringLiteral("USB Writer Data Error:default");
