#pragma once

#include "model/inputmode.h"
#include "model/rowbitmap.h"

#include <QString>

// The captions an input mode gives the command buttons and the headings
// over the rows. Trailing blanks and the TAB are part of them.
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

const ModeTexts &TextsFor(InputMode mode);

// The one message for a row text holding a byte its mode does not accept.
inline const QString kRefusedCharacterMessage =
    QStringLiteral("The character input does not meet the requirement!");
