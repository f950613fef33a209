// The source picker "Quelle oder Quellenverweis auswählen / anlegen":
// attaches existing sources to a person, a family or a citing source, or
// creates one by its short name.
#pragma once

#include "core/shared_records.h"
#include "editors/sources/pick_or_create_form.h"

#include <QPointer>

#include <cstdint>
#include <string>

namespace tavlo {

enum TSourceLinkMode : int32_t { slmSource = 1, slmPerson = 2, slmFamily = 3 };

class TfrmAddSourceForm : public TPickOrCreateForm {
    Q_OBJECT
public:
    explicit TfrmAddSourceForm(QWidget* parent = nullptr);

    // attached: the names already attached, as lists show them ("[name]").
    // The trailing flag is kept as the callers pass it and not consulted.
    void PickForFamily(int32_t famID, const TStringObjectList& attached, bool flag);
    void PickForPerson(int32_t persID, const TStringObjectList& attached, bool flag);
    void PickForSource(const std::string& sourceRef, const std::string& sourceName, const TStringObjectList& attached,
                       bool flag);

    void btnClientClientSelectOKClick() override;
    void btnClientClientCreateOKClick() override;

    TSourceLinkMode LinkMode() const { return linkMode_; }

private:
    void Open(TSourceLinkMode mode, const TStringObjectList& attached, const std::string& citing);
    void Link(const std::string& source);
    bool Attached(const std::string& listName) const;

    TSourceLinkMode linkMode_ = slmPerson;
    std::string targetRef_;
    std::string targetName_;
    int32_t personID_ = 0;
    int32_t familyID_ = 0;
    std::vector<std::string> attached_;
    bool flag_ = true;
};

extern QPointer<TfrmAddSourceForm> frmAddSourceForm;

} // namespace tavlo
