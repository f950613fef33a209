// The source editor "Quelle": one source with its repository, pictures and
// (when sources may cite sources) the sources it cites.
#pragma once

#include "editors/sources/source_editor_base.h"

#include <QPointer>

class QListWidget;

namespace tavlo {

class TfrmViewSourceForm : public TSourceEditorBase {
    Q_OBJECT
public:
    explicit TfrmViewSourceForm(QWidget* parent = nullptr);

    // name: the short name or title without brackets; record and lists as
    // GetSourceByName delivered them for it. True when the short name or
    // title stored last differs from the record's, however the window was
    // closed: the caller's names must then be read again.
    bool ShowSource(const std::string& name, const TSourceRec& record, const TStringObjectList& citations,
                    const TStringObjectList& pictures, bool editable, bool citationsVisible);

    void btnClientVerweiseRightNewClick();
    void btnClientVerweiseRightDelClick();
    void btnClientVerweiseRightEditClick();

    QWidget* tshClientVerweise = nullptr;
    QListWidget* lbxClientVerweiseClient = nullptr;
    QPushButton* btnClientVerweiseRightNew = nullptr;
    QPushButton* btnClientVerweiseRightDel = nullptr;
    QPushButton* btnClientVerweiseRightEdit = nullptr;

private:
    void FillCitations(const TStringObjectList& citations, const std::string& select);
    // The citations read again; the entry reselected when still there.
    void RefillCitations(const std::string& select, bool reportFailure);
};

extern QPointer<TfrmViewSourceForm> frmViewSourceForm;

// What the person sheet's source labels run: the source read by its name
// (brackets allowed) and shown in the source editor; 1 when its short name
// or title changed, 0 otherwise or when it cannot be read.
int32_t EditSourceOfSheet(const std::string& name);

} // namespace tavlo
