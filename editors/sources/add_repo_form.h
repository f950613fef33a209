// The repository picker "Ort auswählen / anlegen": links an existing or a
// new repository to a source, replacing the source's repository link.
#pragma once

#include "editors/sources/pick_or_create_form.h"

#include <QPointer>

#include <string>

namespace tavlo {

class TfrmAddRepoForm : public TPickOrCreateForm {
    Q_OBJECT
public:
    explicit TfrmAddRepoForm(QWidget* parent = nullptr);

    void PickForSource(const std::string& sourceRef, const std::string& currentRepo);

    void btnClientClientSelectOKClick() override;
    void btnClientClientCreateOKClick() override;

private:
    std::string targetRef_;
};

extern QPointer<TfrmAddRepoForm> frmAddRepoForm;

} // namespace tavlo
