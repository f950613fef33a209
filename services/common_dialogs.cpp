/*
 * Makes the program-wide dialogs, each in its global pointer, through CreateOnce, which fills a
 * pointer only while it is still null. Calling CreateCommonDialogs again keeps the windows that
 * exist, and it installs the information sink after them.
 */
#include "services/common_dialogs.h"

#include "services/error_form.h"
#include "services/get_2ways_form.h"
#include "services/get_a_string_form.h"
#include "services/get_font_form.h"
#include "services/get_utf8_form.h"
#include "services/my_message_dlg_form.h"
#include "services/sel_string_list_item_form.h"
#include "services/stammbaum_progress_form.h"

namespace tavlo {

namespace {

// The pointer is taken by reference, so the global itself is set.
template <class TForm>
void CreateOnce(TForm*& form, QWidget* owner)
{
    if (!form)
        form = new TForm(owner);
}

} // namespace

void CreateCommonDialogs(QWidget* owner)
{
    CreateOnce(frmStammbaumProgressForm, owner);
    CreateOnce(frmGet2WaysForm, owner);
    CreateOnce(frmSelStringListItemForm, owner);
    CreateOnce(frmGetAStringForm, owner);
    CreateOnce(frmGetFontForm, owner);
    CreateOnce(frmGetUTF8Form, owner);
    CreateOnce(frmErrorForm, owner);
    InstallInfoMessageSink();
}

} // namespace tavlo
