// Helpers for tests of modal windows: answer the window once it is shown.
#pragma once

#include "core/ui/tests/qt_test_app.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tavlo {

// Runs action on the next modal window as soon as it is visible and ready
// (a window that sizes itself after showing tells when it is done).
inline void WhenModalShown(std::function<void(QDialog*)> action,
                           std::function<bool(QDialog*)> ready = nullptr)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action, ready] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || (ready && !ready(dialog)))
            return;
        timer->stop();
        timer->deleteLater();
        action(dialog);
    });
    timer->start();
}

inline void ClickNamed(QWidget* window, const char* name)
{
    auto* button = window->findChild<QAbstractButton*>(name);
    if (button) {
        button->click();
        return;
    }
    ADD_FAILURE() << "no button " << name;
    window->close();
}

// A left click on the middle of a shown widget as the window system brings
// it: through the widget's window, so that a window blocked by a modal
// window does not get it.
inline void ClickAsTheUser(QWidget* widget)
{
    QWidget* window = widget->window();
    ASSERT_TRUE(window->windowHandle()) << "the window is not shown";
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(window, widget->rect().center()));
}

} // namespace tavlo
