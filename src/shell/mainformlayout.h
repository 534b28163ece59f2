#pragma once

#include <QCoreApplication>
#include <QPoint>

class ImageCanvas;
class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;
struct ModeTexts;

// The main window's own controls, each under the name the code everywhere
// gives it, and where they stand, as a form designer keeps a form's layout.
// The rows, the palettes and the status bar are laid out by the objects
// that run them, between these steps: the order of building is the order
// in which Tab walks the controls and in which they overlap.
struct MainFormLayout
{
    Q_DECLARE_TR_FUNCTIONS(MainFormLayout)

public:
    // Where the palettes stand in GroupBox2.
    static constexpr QPoint kPaletteAt{168, 6};

    // The window itself, its title, and GroupBox3 with the headings over
    // the rows and DataScrollBox, whose widget takes the row lines.
    void buildRowArea(QWidget *window);
    // GroupBox2, which takes the palettes, with GroupBox4 and the command
    // buttons in it. BtnEng and BtnCn exist for their handlers; nothing
    // shows them.
    void buildCommandArea(QWidget *window);
    // Panel1 and the fan drawn in it, ImageLed.
    void buildFan(QWidget *window);
    // The message's undo and redo, on their keys anywhere in the window.
    void buildHistoryActions(QWidget *window);

    // An input mode's captions on the command buttons and the headings.
    void writeCaptions(const ModeTexts &texts);

    QLabel *Label6 = nullptr;
    QLabel *Label1 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QLabel *DisplayDataLabel = nullptr;
    QLabel *OpenOptionLabel = nullptr;
    QLabel *CloseOptionLabel = nullptr;
    QLabel *TurnOptionLabel = nullptr;
    QScrollArea *DataScrollBox = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    QFrame *Panel1 = nullptr;
    ImageCanvas *ImageLed = nullptr;

    QPushButton *BtnStart = nullptr;
    QPushButton *BtnStop = nullptr;
    QPushButton *BtnEditor = nullptr;
    QPushButton *BtnClear = nullptr;
    QPushButton *BtnOpen = nullptr;
    QPushButton *BtnSave = nullptr;
    QPushButton *BtnSend = nullptr;
    QPushButton *BtnExit = nullptr;
    QPushButton *BtnEng = nullptr;
    QPushButton *BtnCn = nullptr;

    QAction *UndoAction = nullptr;
    QAction *RedoAction = nullptr;
};
