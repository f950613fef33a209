/*
 * Holds the owned top-level windows in one list, ordered by insertion; each window's destroyed
 * signal removes it, so indexes stay dense.
 */
#include "core/ui/application_windows.h"

#include <algorithm>

namespace tavlo {

void TApplicationWindows::Add(QWidget* window)
{
    if (!window || Contains(window))
        return;
    windows_.push_back(window);
    // The destroyed signal keeps the list free of dead pointers; null and duplicate windows were
    // refused above.
    connect(window, &QObject::destroyed, this, &TApplicationWindows::Forget);
}

int TApplicationWindows::IndexOf(const QObject* window) const
{
    const auto it = std::find(windows_.begin(), windows_.end(), window);
    return it == windows_.end() ? -1 : static_cast<int>(it - windows_.begin());
}

QWidget* TApplicationWindows::At(int index) const
{
    return index >= 0 && index < Count() ? windows_[static_cast<std::size_t>(index)] : nullptr;
}

void TApplicationWindows::Forget(QObject* window)
{
    // Called from the window's destructor: only its address is compared.
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
}

void TApplicationWindows::DestroyAll()
{
    while (!windows_.empty())
        delete windows_.back(); // leaves the list through Forget
}

TApplicationWindows& ApplicationWindows()
{
    // Created on the first call and never deleted, so every call returns the same list.
    static TApplicationWindows* list = new TApplicationWindows;
    return *list;
}

} // namespace tavlo
