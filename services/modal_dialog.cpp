#include "services/modal_dialog.h"

#include "core/ui/window_placement.h"
#include "services/var_const_type.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlo {

void ApplyBasicFontSize(QWidget* window)
{
    if (BasicFontSize <= 0)
        return;
    QFont font = window->font();
    font.setPointSize(BasicFontSize);
    window->setFont(font);
}

TModalDialog::TModalDialog(QWidget* parent) : QDialog(parent)
{
}

void TModalDialog::reject()
{
    done(2);
}

void TModalDialog::ApplyBasicFontSize()
{
    tavlo::ApplyBasicFontSize(this);
}

int TModalDialog::ShowModal()
{
    // The windows live for the whole run; each showing is modal over the
    // window the user works in at that moment.
    setWindowModality(Qt::ApplicationModal);
    return exec();
}

void TModalDialog::showEvent(QShowEvent* e)
{
    // A window made for a large screen (the relatives view) is cut to the
    // screen the program runs on; it may cover the main window's bars, which
    // cannot be used while it is shown anyway.
    if (isWindow() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        FitWindowIntoArea(this, AvailableScreenArea(this));
    QDialog::showEvent(e);
}

QPushButton* TModalDialog::AddResultButton(const char* name, const QString& caption, int result, bool isDefault)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(isDefault);
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    return button;
}

QHBoxLayout* TModalDialog::ButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : buttons)
        row->addWidget(button);
    return row;
}

void TModalDialog::LayOutFieldRows(std::initializer_list<std::pair<QLabel*, QWidget*>> rows,
                                   std::initializer_list<QPushButton*> buttons)
{
    auto* grid = new QGridLayout;
    int row = 0;
    for (const auto& [label, field] : rows) {
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(ButtonRow(buttons));
}

bool IsEnterKeyPress(const QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(e)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace tavlo
