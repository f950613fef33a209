// Small helpers the windows of this folder share: text conversion and
// buttons that never react to Enter unless they are the default.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>

#include <string>

namespace tavlo::sources {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string S(const QString& text) { return text.toStdString(); }

inline QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setToolTip(hint);
    return button;
}

inline QLabel* Label(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

} // namespace tavlo::sources
