#include "shell/messagedocument.h"

#include <algorithm>

MessageDocument::MessageDocument(QObject *parent)
    : QObject(parent)
{
}

void MessageDocument::setModified(bool modified)
{
    if (!modified)
        m_unsavedPicture = false;
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

void MessageDocument::editRowText(int row, const RowText &text)
{
    m_message.Texts[row] = text;
    countRowsInUse(row + 1);
    setModified(true);
}

void MessageDocument::editRowEffects(int row, const RowEffects &effects)
{
    m_message.Effects[row] = effects;
    setModified(true);
}

void MessageDocument::setRowDots(int row, const RowBitmap &dots)
{
    m_message.RowBitmaps[row] = dots;
}

void MessageDocument::importRowPicture(int row, const RowBitmap &dots)
{
    m_message.Texts[row].clear();
    m_message.RowBitmaps[row] = dots;
    countRowsInUse(row + 1);
    m_unsavedPicture = true;
    setModified(true);
}

void MessageDocument::swapRows(int a, int b)
{
    std::swap(m_message.Texts[a], m_message.Texts[b]);
    std::swap(m_message.Effects[a], m_message.Effects[b]);
    std::swap(m_message.RowBitmaps[a], m_message.RowBitmaps[b]);
    countRowsInUse(std::max(a, b) + 1);
    NoteTextlessPicture(a);
    NoteTextlessPicture(b);
    setModified(true);
}

void MessageDocument::copyRow(int from, int to)
{
    m_message.Texts[to] = m_message.Texts[from];
    m_message.Effects[to] = m_message.Effects[from];
    m_message.RowBitmaps[to] = m_message.RowBitmaps[from];
    countRowsInUse(to + 1);
    NoteTextlessPicture(to);
    setModified(true);
}

void MessageDocument::clearRow(int row)
{
    m_message.Texts[row].clear();
    m_message.Effects[row] = {};
    m_message.RowBitmaps[row].fill(0);
    setModified(true);
}

void MessageDocument::NoteTextlessPicture(int row)
{
    // A picture without text moved or copied is as much a change to keep
    // as one taken in.
    if (m_message.Texts[row].isEmpty() && !IsEmptyRow(m_message.RowBitmaps[row]))
        m_unsavedPicture = true;
}

void MessageDocument::countRowsInUse(int count)
{
    m_message.RowsInUse = std::clamp(count, m_message.RowsInUse, kRowCount);
}

void MessageDocument::resetRows(InputMode mode)
{
    m_message.Mode = mode;
    bool emptied = false;
    for (int r = 0; r < kRowCount; ++r) {
        m_message.Effects[r] = {};
        if (m_message.Texts[r].isEmpty())
            continue;
        m_message.Texts[r].clear();
        if (mode == InputMode::Eng)
            m_message.RowBitmaps[r].fill(0);
        countRowsInUse(r + 1);
        emptied = true;
    }
    if (emptied)
        setModified(true);
}

void MessageDocument::clear()
{
    resetRows(m_message.Mode);
    m_message.RowsInUse = 0;
    for (RowBitmap &row : m_message.RowBitmaps)
        row.fill(0);
    m_unsavedPicture = false; // no picture is left to lose
    setModified(true);
}

void MessageDocument::load(const Message &message, bool hasColumns)
{
    resetRows(message.Mode);
    m_message.Texts = message.Texts;
    m_message.Effects = message.Effects;
    if (hasColumns) {
        m_message.RowsInUse = message.RowsInUse;
        m_message.RowBitmaps = message.RowBitmaps;
    }
}
