// The small builders the label window's pages share: texts through the
// language object and controls made with their object names.
#pragma once

#include "services/nls_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <string>

namespace tavlo::label_window {

inline std::string Tr(const char* section, const char* key, const char* text)
{
    return NLSObject.GetText(section, key, text);
}

inline QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

inline QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

inline QLineEdit* NewEdit(QWidget* parent, const char* name, const QString& text)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(120);
    return e;
}

} // namespace tavlo::label_window
