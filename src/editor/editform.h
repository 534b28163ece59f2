#pragma once

#include <QDialog>

// The picture editor: a modal dialog in which a row's dots are drawn by
// hand. Created once at start-up and shown again and again.
class TEditForm : public QDialog
{
    Q_OBJECT

public:
    explicit TEditForm(QWidget *parent = nullptr);
};
