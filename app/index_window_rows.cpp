// The four index windows in the rows of the main window's index openers, and
// their kinds in the window layout. The app keeps its own guarded variable
// per row (the opener raises or makes the window through it); the window's
// own global is set alongside, so the index code finds the same window.
#include "app/index_window_rows.h"

#include "app/index_windows.h"
#include "core/sort_keys.h"
#include "app/main_form.h"
#include "app/window_layout.h"
#include "core/ui/application_windows.h"
#include "services/var_const_type.h"
#include "views/lists/index_list_forms.h"

#include <type_traits>

namespace tavlo {

namespace {

template <class TForm>
void FillRow(TIndexWindowRow& row, QPointer<TForm>& global, int32_t* kind)
{
    if (row.Filled())
        return;
    static QPointer<QWidget> variable; // one per window class
    row.Variable = &variable;
    // Made as every window of the program is, so that it is in the
    // application's list: the commands that change the data space close
    // what the list holds.
    row.Create = [&global]() -> QWidget* { return CreateForm<TForm>(global); };
    if (kind)
        row.Kind = [kind] { return *kind; };
    row.Build = [](QWidget* window, const TStringObjectList& items, int32_t k) {
        auto* form = static_cast<TForm*>(window);
        // The library's order puts lower-case names behind "Z"; the index
        // files them as its own openers do, letter case ignored.
        std::vector<std::string> entries = items.Texts();
        SortTextsGerman(entries);
        if constexpr (std::is_base_of_v<TIndexListFormEX, TForm>)
            form->BuildLabels(entries, k);
        else
            form->BuildLabels(entries);
    };
}

} // namespace

void FillIndexWindowRows()
{
    FillRow(IndexWindowRow(TIndexOpener::Names, false), frmNamesListFormEX, &CurrentKindOfNamesToView);
    FillRow(IndexWindowRow(TIndexOpener::Names, true), frmNamesListForm, nullptr);
    FillRow(IndexWindowRow(TIndexOpener::Places, false), frmPlacesListFormEX, &CurrentKindOfPlacesToView);
    FillRow(IndexWindowRow(TIndexOpener::Places, true), frmPlacesListForm, nullptr);
}

void InstallIndexWindowEntries(TfrmMainForm* main)
{
    QPointer<TfrmMainForm> self(main);
    for (const bool places : {false, true}) {
        TWindowLayoutKind* kind = FindWindowLayoutKind(places ? "PlacesList" : "NamesList");
        if (!kind)
            continue;
        kind->Report = [](QWidget* window, TWindowState& state) {
            std::string stem;
            TRect r;
            int32_t filter = 0;
            if (!IndexWindowPlacement(window, stem, r, filter))
                return;
            state.Bounds = QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
            state.Filter = filter;
        };
        // The opener with the saved filter already set; the layout gives the
        // newest index window its bounds.
        kind->Reopen = [self, places](const TWindowState&) -> QWidget* {
            if (!self)
                return nullptr;
            if (places)
                self->tbtPlaceslisteClick(nullptr);
            else
                self->tbtNamenslisteClick(nullptr);
            const TIndexWindowRow& row =
                IndexWindowRow(places ? TIndexOpener::Places : TIndexOpener::Names, AltNameList);
            return row.Variable ? row.Variable->data() : nullptr;
        };
    }
}

} // namespace tavlo
