#pragma once

#include "model/effects.h"
#include "model/inputmode.h"
#include "model/rowbitmap.h"
#include "model/rowtext.h"

class QComboBox;
class QLabel;
class QLineEdit;

// The five controls of one message row (its number, its text edit and its
// opening, closing and rotation lists) as one thing: they are opened for
// input together, and the row's text and effect choices are read and
// loaded here. A view over the window's row tables; it owns nothing.
class RowLine
{
public:
    RowLine(QLabel *label, QLineEdit *edit, QComboBox *open, QComboBox *close, QComboBox *turn);

    void setEnabled(bool enabled);
    // A row counts as open for input when all five controls are.
    bool isEnabled() const;

    RowText text() const;

    // The item chosen in each list, -1 for a list without a choice.
    RowEffects effects() const;
    // Chooses items as the program does, not the user: the lists' change
    // handlers do not hear of it.
    void setEffects(const RowEffects &effects);

    // Empties the three lists and fills them with the mode's captions, the
    // first item of each chosen, without telling their change handlers.
    void refillLists(InputMode mode);

private:
    QLabel *m_label;
    QLineEdit *m_edit;
    QComboBox *m_open;
    QComboBox *m_close;
    QComboBox *m_turn;
};
