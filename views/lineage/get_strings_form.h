// The page picker: a check list of prepared print pages in the multimedia
// folder. The user marks pages and closes the window with the command the
// caller carries out (print, delete marked, delete all); a click shows a
// small picture of the page, a double click or "Vorschau" opens it large.
#pragma once

#include "services/modal_dialog.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;
class QTimer;

namespace tavlo {

class TImage;

// Opens a page file large and read-only (the multimedia object dialog);
// app/ fills it at start-up. Empty: the large preview does nothing.
using TPagePreviewHook = std::function<void(const std::string& fileName)>;
TPagePreviewHook& PagePreviewHook();

class TfrmGetStringsForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmGetStringsForm(QWidget* parent = nullptr);

    // Shows the pages modally: 5 print the checked, 4 delete the checked, 8
    // delete all, 1 "Ok", 2 the close box. Without fill the list keeps its
    // items and checks of the previous call.
    int32_t Execute(bool showPreview, const std::vector<std::string>& items, const std::string& caption,
                    bool checkValue, bool fill);
    // Whether the item equal to text (any case) is checked; the last equal
    // item decides.
    bool IsItemChecked(const std::string& text) const;

    void pnlClientRightAllClick();
    void pnlClientRightNoneClick();
    void pnlClientRightInvertClick();
    void pnlClientRightPreviewClick();
    void clbClientClientClick();
    void clbClientClientDblClick();
    void timClientRightTimer();

    QListWidget* clbClientClient = nullptr;
    QPushButton* pnlClientRightAll = nullptr;
    QPushButton* pnlClientRightNone = nullptr;
    QPushButton* pnlClientRightInvert = nullptr;
    QPushButton* pnlClientRightPrint = nullptr;
    QPushButton* pnlClientRightDelete = nullptr;
    QPushButton* pnlClientRightDeleteAll = nullptr;
    QPushButton* pnlClientRightOK = nullptr;
    QPushButton* pnlClientRightPreview = nullptr;
    TImage* imgClientRight = nullptr;
    QTimer* timClientRight = nullptr;
};

extern QPointer<TfrmGetStringsForm> frmGetStringsForm;

} // namespace tavlo
