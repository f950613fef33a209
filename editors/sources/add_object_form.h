// The multimedia picker: attaches an existing multimedia object to a source,
// a repository, a person or a family, or creates one by its title and
// completes it in the object editor.
#pragma once

#include "core/shared_records.h"
#include "editors/sources/pick_or_create_form.h"

#include <QPointer>

#include <cstdint>
#include <string>

namespace tavlo {

class TImage;

enum TObjectLinkMode : int32_t { olmSource = 1, olmRepo = 2, olmPerson = 3, olmFamily = 4 };

class TfrmAddObjectForm : public TPickOrCreateForm {
    Q_OBJECT
public:
    explicit TfrmAddObjectForm(QWidget* parent = nullptr);

    // Each entry lists every object title less those already attached and
    // shows the window modally. PickForSource also sets the basic font size.
    void PickForSource(const std::string& sourceRef, const std::string& sourceName,
                       const TStringObjectList& attached);
    void PickForRepo(const std::string& repoName, const TStringObjectList& attached);
    void PickForPerson(int32_t persID, const TStringObjectList& attached);
    void PickForFamily(int32_t famID, const TStringObjectList& attached);

    void btnClientClientSelectOKClick() override;
    void btnClientClientCreateOKClick() override;
    void timImageTimer();

    TObjectLinkMode LinkMode() const { return linkMode_; }

    TImage* imgClientClient = nullptr;
    QTimer* timImage = nullptr;

protected:
    void FilterApplied() override;
    void SelectionChanged() override;

private:
    void Open(TObjectLinkMode mode, const TStringObjectList& attached, bool removeAttached);
    void Link(const std::string& title);

    TObjectLinkMode linkMode_ = olmPerson;
    std::string targetRef_;
    std::string targetName_;
    std::string targetRepo_;
    int32_t personID_ = 0;
    int32_t familyID_ = 0;
    std::vector<std::string> attached_;
};

extern QPointer<TfrmAddObjectForm> frmAddObjectForm;

} // namespace tavlo
