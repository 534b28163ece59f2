/*
 * Gathers one row's five widgets behind a single interface. Every call forwards to those widgets:
 * enabling touches all five, text is converted from the edit, and effects are mapped between list
 * indexes and RowEffects through FromItems and ItemIndex. The lists are changed under
 * QSignalBlocker, so edits made by the program never reach the currentIndexChanged handlers.
 */
#include "shell/rowline.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

RowLine::RowLine(QLabel *label, QLineEdit *edit, QComboBox *open, QComboBox *close, QComboBox *turn)
    : m_label(label)
    , m_edit(edit)
    , m_open(open)
    , m_close(close)
    , m_turn(turn)
{
}

void RowLine::setEnabled(bool enabled)
{
    m_label->setEnabled(enabled);
    m_edit->setEnabled(enabled);
    m_open->setEnabled(enabled);
    m_close->setEnabled(enabled);
    m_turn->setEnabled(enabled);
}

bool RowLine::isEnabled() const
{
    // If any one control is disabled, the whole row reads as closed.
    return m_label->isEnabled() && m_edit->isEnabled() && m_open->isEnabled() && m_close->isEnabled()
           && m_turn->isEnabled();
}

RowText RowLine::text() const
{
    return ToRowText(m_edit->text());
}

RowEffects RowLine::effects() const
{
    return RowEffects::FromItems(m_open->currentIndex(), m_close->currentIndex(), m_turn->currentIndex());
}

void RowLine::setEffects(const RowEffects &effects)
{
    // The blockers last until the function returns, which covers all three setCurrentIndex calls.
    const QSignalBlocker quietOpen(m_open);
    const QSignalBlocker quietClose(m_close);
    const QSignalBlocker quietTurn(m_turn);
    m_open->setCurrentIndex(ItemIndex(effects.open));
    m_close->setCurrentIndex(ItemIndex(effects.close));
    m_turn->setCurrentIndex(ItemIndex(effects.turn));
}

void RowLine::refillLists(InputMode mode)
{
    const QSignalBlocker quietOpen(m_open);
    const QSignalBlocker quietClose(m_close);
    const QSignalBlocker quietTurn(m_turn);
    // clear() would otherwise emit currentIndexChanged with -1 for every list.
    m_open->clear();
    m_close->clear();
    m_turn->clear();
    m_open->addItems(OpenEffectCaptions(mode));
    m_close->addItems(CloseEffectCaptions(mode));
    m_turn->addItems(TurnModeCaptions(mode));
    // Index 0 is set explicitly so each list ends with its first item chosen.
    m_open->setCurrentIndex(0);
    m_close->setCurrentIndex(0);
    m_turn->setCurrentIndex(0);
}
