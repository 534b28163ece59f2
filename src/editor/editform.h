#pragma once

#include "editor/polargrid.h"

#include <QDialog>

#include <array>

class EditorHost;
class ImageCanvas;
class QFrame;
class QGroupBox;
class QPushButton;
class QRadioButton;
class UserPrompts;

// The picture editor: a modal dialog in which the dots of one row (the
// host's WorkRow) are lit and darkened on a polar grid like the fan's and
// turned by quarter turns. Created once and shown again and again.
class TEditForm : public QDialog
{
    Q_OBJECT

public:
    TEditForm(EditorHost &host, UserPrompts &prompts, QWidget *parent = nullptr);

    // Takes the WorkRow into the buffer, unturned, and draws it.
    void LoadWorkRow();

    void DrawEditor();
    void HitCell(HitMode mode, int x, int y);
    void RotatePicture(int quarterTurns);
    bool StoreEdit();
    bool EditChanged() const;

    void OkBtnClick();
    void CancelBtnClick();
    void AngleRB1Click(QRadioButton *sender);
    void MainImageMouseDown(int x, int y);
    void MainImageMouseMove(int x, int y);
    void MainImageMouseUp();

    const RowBitmap &editBuffer() const { return EditBuffer; }
    bool mouseHeld() const { return MouseHeld; }

    QFrame *MainPanel = nullptr;
    ImageCanvas *MainImage = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    std::array<QRadioButton *, 4> AngleRBs{};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    const RowBitmap &storedRow() const;

    EditorHost &m_host;
    UserPrompts &m_prompts;
    RowBitmap EditBuffer{}; // the row in display order
    bool MouseHeld = false;
};
