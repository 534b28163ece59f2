#include "editor/editform.h"

TEditForm::TEditForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("EditForm"));
    setWindowTitle(QStringLiteral("Editor"));
    setFixedSize(622, 526);
}
