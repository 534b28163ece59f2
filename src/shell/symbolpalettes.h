#pragma once

#include "model/inputmode.h"
#include "model/palette.h"

#include <QObject>
#include <QPoint>

#include <array>

class QEvent;
class QFrame;
class QPushButton;
class QScrollArea;
class QWidget;

// The two symbol palettes: CNBtn1..CNBtn109 in CNScrollBox, and
// EngBtn1..EngBtn105 in EngScrollBox, which lies on EngPanel over the
// other and shows in Eng mode; the captions and tooltips a mode writes on
// its palette's buttons; the arrow keys that walk a palette's grid and the
// Enter that presses a button as Space does. A button pressed says which it
// was; what it inserts, and where, is the rows' business.
class SymbolPalettes : public QObject
{
    Q_OBJECT

public:
    // Both palettes, their boxes at `at` in parent.
    SymbolPalettes(QWidget *parent, QPoint at);

    // Shows mode's palette and writes its buttons' captions; the other
    // palette keeps whatever captions it had.
    void showMode(InputMode mode);
    // Both palettes scrolled back to their first line.
    void scrollToStart();

    // The buttons' handlers, each shared by all buttons of its palette.
    void CNBtnClick(QPushButton *button);
    void EngBtnClick(QPushButton *button);

signals:
    // The button of mode's palette with this tag was pressed: clicked, or
    // from the keyboard, when it keeps the focus so that the next key goes
    // on in the palette.
    void pressed(InputMode mode, int tag, bool fromKeyboard);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QScrollArea *buildPalette(QWidget *parent, const char *name, QPoint at, InputMode mode);
    void writeCaptions(InputMode mode);
    bool keyEvent(QPushButton *button, QEvent *event);

    QScrollArea *CNScrollBox = nullptr;
    QFrame *EngPanel = nullptr;
    QScrollArea *EngScrollBox = nullptr;
    // CNBtn1..CNBtn109 and EngBtn1..EngBtn105, at index n - 1.
    std::array<QPushButton *, kCnPaletteButtons> CNBtns{};
    std::array<QPushButton *, kEngPaletteButtons> EngBtns{};
};
