#pragma once

#include "model/fixedtexts.h"
#include "model/inputmode.h"

#include <QString>

// The main window's fixed words: its title and captions, the captions each
// input mode writes on the command buttons and the headings, and what its
// commands, its row entry and its link to the fan say in their boxes and
// in the status bar. The caption of every notice and the effect lists'
// items are shared with the rest of the program (model/fixedtexts.h).
//
// They are kept word for word. Users have seen them in every version, the
// documentation and screenshots of the program show them, and the window's
// tests compare them to the letter. So the odd spellings ("Dispaly",
// "Warring", "Disconnect."), the missing blanks ("Has existed!You want"),
// the trailing blanks and the TAB are all meant: do not correct, trim,
// reflow or translate anything here.
//
// What the window says in words of our own (how much room a row has left,
// what to do about a fan Linux will not let us open, the tooltips) is
// written where it is said, through tr(), and may be reworded like any
// code.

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

// One caption a line, in the order of the members they fill.
// clang-format off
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
// clang-format on

inline const ModeTexts &TextsFor(InputMode mode)
{
    return mode == InputMode::Eng ? kEngModeTexts : kCnModeTexts;
}

// --- Row texts

// The one notice for a row text holding a byte its mode does not accept,
// whichever byte it is and in either mode.
inline const QString kRefusedCharacterMessage = QStringLiteral("The character input does not meet the requirement!");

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

// --- The link to the fan: the status bar and the download's notices

// The status bar's word for the link's state: whether the fan is open for
// the window's use.
inline QString LinkStateText(bool connected)
{
    return connected ? QStringLiteral("USB Connected.") : QStringLiteral("USB Disconnect.");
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
