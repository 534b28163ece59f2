#pragma once

#include "editor/polargrid.h"
#include "picture/picturerow.h"

#include <QDialog>

#include <array>
#include <optional>

class ImageCanvas;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QUndoStack;
class UserPrompts;

// The picture editor: a modal dialog in which the dots of one row are lit
// and darkened on a polar grid like the fan's and turned by quarter turns.
// It is handed the row and hands back what became of it; the window that
// owns it applies that to the message. Made once and shown again and again.
// Everything done to the picture while it is open can be undone and redone
// step by step; each opening starts with nothing to undo.
class TEditForm : public QDialog
{
    Q_OBJECT

public:
    enum class Outcome {
        Stored,       // Ok: the row as drawn
        KeptOnCancel, // Cancel, and the change kept when asked
        Discarded,    // Cancel without a change or without keeping it, or the close box
    };

    struct Result
    {
        Outcome outcome = Outcome::Discarded;
        RowBitmap row{}; // in stored order; the row handed in when discarded
        // The picture stored came from a picture file or text laid as a
        // picture, not from dots drawn over the row's own: the row's text
        // no longer says what it shows.
        bool imported = false;
    };

    explicit TEditForm(UserPrompts &prompts, QWidget *parent = nullptr);

    // Shows the editor modally on row (in stored order), unturned, and
    // waits until it is left. rowNumber (1..8) is said in the editor.
    Result Edit(const RowBitmap &row, int rowNumber = 0);

    // Takes row into the editor, unturned (its angle back at 0°), and
    // draws it, without showing the dialog. Forgets the steps of the last
    // opening.
    void LoadRow(const RowBitmap &row, int rowNumber = 0);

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

    // A picture file laid onto the dots, through the import dialog.
    void ImportBtnClick();
    // Text in any alphabet the 5 x 7 font has, laid across the band.
    void TextBtnClick();
    // The dots of a picture, in stored order, in place of the drawing.
    void TakePicture(const RowBitmap &row);
    bool imported() const { return m_imported; }
    // Darkens every dot (the Delete key).
    void ClearPicture();

    // The steps since the editor was loaded. Undo and Redo first close a
    // stroke still being drawn, so that it is a step of its own.
    void Undo();
    void Redo();
    QUndoStack *undoStack() const { return m_undo; }

    const RowBitmap &editBuffer() const { return EditBuffer; }
    // The row as last stored, in stored order.
    const RowBitmap &storedRow() const { return m_stored; }
    bool mouseHeld() const { return MouseHeld; }

    QFrame *MainPanel = nullptr;
    ImageCanvas *MainImage = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    std::array<QRadioButton *, 4> AngleRBs{};
    QPushButton *ImportBtn = nullptr;
    QPushButton *TextBtn = nullptr;
    QLabel *RowLabel = nullptr; // which row of the message is being edited

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // All an undo step has to bring back: small enough to copy whole.
    struct EditState
    {
        RowBitmap buffer{};
        RowBitmap turned{};
        bool imported = false;
        int angle = 0; // the Tag of the checked angle
        bool operator==(const EditState &) const = default;
    };
    class EditStep;

    EditState CurrentState() const;
    // Puts state back without turning anything: the angle's radio is set
    // with its signals blocked, and the buffer is taken as it was.
    void RestoreState(const EditState &state);
    // Pushes a step from before to what is now, unless nothing changed.
    void Record(const EditState &before, const QString &text);
    void BeginStroke();
    void EndStroke();

    UserPrompts &m_prompts;
    RowBitmap m_stored{};
    // What a quarter turn turns: the stored row, or the picture taken in
    // since the editor opened, so that turning never drops an import.
    RowBitmap m_turned{};
    bool m_imported = false;
    // The last import's choices, offered again for the next picture.
    PictureOptions m_importOptions{};
    Outcome m_outcome = Outcome::Discarded;
    RowBitmap EditBuffer{}; // the row in display order
    bool MouseHeld = false;
    int m_angle = 0; // the Tag of the angle checked, as the turn last done
    QUndoStack *m_undo = nullptr;
    // The state when the stroke under way began; none between strokes.
    std::optional<EditState> m_strokeStart;
    // Where the pointer last lit a cell in the stroke under way: a fast
    // drag lights every cell on the way from there.
    QPoint m_lastHit;
};
