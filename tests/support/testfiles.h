/*
 * Reads or writes a test fixture file whole; a file that cannot be opened gives empty bytes or
 * false.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Files of test fixtures, whole.

inline QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when every byte was written, so a short write also fails.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
