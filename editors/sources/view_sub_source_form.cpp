/*
 * Opens one cited source in the shared source editor as "Quellenverweis", with no citation list of
 * its own: ShowSubSource strips list brackets, prepares the editor, runs it modally and then stops
 * the picture page's timer.
 */
#include "editors/sources/view_sub_source_form.h"

#include "core/text_utils.h"
#include "editors/sources/pictures_page.h"

#include "kernel/media_picture.h"

#include <QListWidget>
#include <QTimer>
#include <QTabWidget>

namespace tavlo {

QPointer<TfrmViewSubSourceForm> frmViewSubSourceForm;

TfrmViewSubSourceForm::TfrmViewSubSourceForm(QWidget* parent)
    : TSourceEditorBase(parent, "frmViewSubSourceForm", "Quellenverweis", false, false)
{
    WatchPageMarks();
}

bool TfrmViewSubSourceForm::ShowSubSource(const std::string& name, const TSourceRec& record,
                                          const TStringObjectList& pictures, bool editable)
{
    // Every bracket goes, so "[Taufbuch]" is prepared as "Taufbuch".
    std::string plain = name;
    std::erase(plain, '[');
    std::erase(plain, ']');
    Prepare(plain, record, pictures, editable);
    // No entry is selected: the preview waits for the user's click.
    const int result = ShowModal();
    tshClientBilder->timClientBilderClientRight->stop();
    return result == 1;
}

} // namespace tavlo
