#pragma once

// The main window's controls, found as anything outside the window finds
// them: by the object names the layout gives them. Tests never lean on how
// the window keeps its controls, only on what it calls them.
//
// Rows are counted from 0, as the window counts them; the names count from
// 1, as the layout names them: row 0 is L1, ME1, CBA1, CBB1 and CBC1.

#include "device/fanlink.h"
#include "shell/downloaddriver.h"
#include "shell/mainform.h"
#include "shell/previewplayback.h"
#include "shell/rowline.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <array>

// The control of that name and type anywhere under the window, however
// deep. A name that finds nothing ends the run there and then: a renamed
// control must not pass for a missing one, nor crash a test later on a
// null pointer far from its cause.
template <typename T>
T *Control(const QObject &form, const QString &name)
{
    T *found = form.findChild<T *>(name);
    if (!found)
        qFatal("%s has no %s named \"%s\"", qPrintable(form.objectName()), T::staticMetaObject.className(),
               qPrintable(name));
    return found;
}

inline QPushButton *Button(const TMainForm &form, const QString &name)
{
    return Control<QPushButton>(form, name);
}

inline QString RowControlName(const char *prefix, int row)
{
    return QLatin1String(prefix) + QString::number(row + 1);
}

inline QLabel *RowLabel(const TMainForm &form, int row)
{
    return Control<QLabel>(form, RowControlName("L", row));
}

inline QLineEdit *RowEdit(const TMainForm &form, int row)
{
    return Control<QLineEdit>(form, RowControlName("ME", row));
}

inline QComboBox *OpenBox(const TMainForm &form, int row)
{
    return Control<QComboBox>(form, RowControlName("CBA", row));
}

inline QComboBox *CloseBox(const TMainForm &form, int row)
{
    return Control<QComboBox>(form, RowControlName("CBB", row));
}

inline QComboBox *TurnBox(const TMainForm &form, int row)
{
    return Control<QComboBox>(form, RowControlName("CBC", row));
}

// The five controls of a row as one, as the window reads and sets them.
inline RowLine Row(const TMainForm &form, int row)
{
    return {RowLabel(form, row), RowEdit(form, row), OpenBox(form, row), CloseBox(form, row), TurnBox(form, row)};
}

// The five controls of a row, in the order they stand.
inline std::array<QWidget *, 5> RowControls(const TMainForm &form, int row)
{
    return {RowLabel(form, row), RowEdit(form, row), OpenBox(form, row), CloseBox(form, row), TurnBox(form, row)};
}

// Palette buttons by the number in their name, CNBtn1 and EngBtn1 first.
inline QPushButton *CnButton(const TMainForm &form, int number)
{
    return Control<QPushButton>(form, QStringLiteral("CNBtn%1").arg(number));
}

inline QPushButton *EngButton(const TMainForm &form, int number)
{
    return Control<QPushButton>(form, QStringLiteral("EngBtn%1").arg(number));
}

// The status bar's panels, 0 for the messages and 1 for the link's state.
inline QLabel *StatusPanel(const TMainForm &form, int panel)
{
    return Control<QLabel>(form, QStringLiteral("USBStatusPanel%1").arg(panel));
}

inline QTimer *DisplayTimer(const TMainForm &form)
{
    return Control<QTimer>(form, QStringLiteral("DisplayTimer"));
}

inline QTimer *USBTimer(const TMainForm &form)
{
    return Control<QTimer>(form, QStringLiteral("USBTimer"));
}

// The objects that run the window's parts and are no controls, found by
// their type: the window has one of each.
template <typename T>
T &Part(const TMainForm &form)
{
    return *Control<T>(form, QString());
}

// The link to the fan.
inline FanLink &Link(const TMainForm &form)
{
    return Part<FanLink>(form);
}

// The download to the fan, with the image it sends.
inline DownloadDriver &Download(const TMainForm &form)
{
    return Part<DownloadDriver>(form);
}

// The preview playing on the fan drawn in the window.
inline PreviewPlayback &Preview(const TMainForm &form)
{
    return Part<PreviewPlayback>(form);
}
