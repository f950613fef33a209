// The citation editor "Quellenverweis": a source in its role as a citation
// of another source, edited like a source but without citations of its own.
#pragma once

#include "editors/sources/source_editor_base.h"

#include <QPointer>

namespace tavlo {

class TfrmViewSubSourceForm : public TSourceEditorBase {
    Q_OBJECT
public:
    explicit TfrmViewSubSourceForm(QWidget* parent = nullptr);

    // name may carry the list brackets. True when closed with "Ok"; every
    // change is stored whatever the result.
    bool ShowSubSource(const std::string& name, const TSourceRec& record, const TStringObjectList& pictures,
                       bool editable);
};

extern QPointer<TfrmViewSubSourceForm> frmViewSubSourceForm;

} // namespace tavlo
