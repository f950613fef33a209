// The small builders the tree-chart and ornamental settings dialogs share:
// controls made with their object names, and a whole number read from a
// text field.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace tavlo::settings_form {

// A whole number, or nothing (blanks around it allowed).
inline std::optional<int32_t> WholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

inline QLabel* Label(QWidget* parent, const char* name, const char* text)
{
    return Named(new QLabel(QString::fromUtf8(text), parent), name);
}

inline QCheckBox* CheckBox(QWidget* parent, const char* name, const char* text)
{
    return Named(new QCheckBox(QString::fromUtf8(text), parent), name);
}

inline QPushButton* Button(QWidget* parent, const char* name, const char* text)
{
    auto* button = Named(new QPushButton(QString::fromUtf8(text), parent), name);
    button->setAutoDefault(false);
    return button;
}

} // namespace tavlo::settings_form
