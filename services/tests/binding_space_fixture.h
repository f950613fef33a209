// The binding on the real library over a data space written from GEDCOM-like
// text: the readers' tests state their data the way a GEDCOM file holds it.
#pragma once

#include "library/tests/library_fixture.h"
#include "services/export_filter.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <string>

namespace tavlo::testing {

// The first living person of the binding's data space with these given
// names and surname, as the library lists them; 0 when there is none.
inline int32_t PersonNamed(TTavloImport& binding, const std::string& given, const std::string& surname)
{
    TStringObjectList persons;
    if (!binding.GetAllPersonsName(persons, 0, 0, 0, false))
        return 0;
    for (const TStringObjectItem& person : persons) {
        TPersRec rec;
        if (binding.GetPersByID(person.Object, rec) && rec.GivenNames == given && rec.Surname == surname)
            return person.Object;
    }
    return 0;
}

class TBindingSpaceTest : public TLibraryTest {
protected:
    void SetUp() override
    {
        TLibraryTest::SetUp();
        savedBinding = TavloImport;
        TavloImport = &binding;
    }

    void TearDown() override
    {
        TavloImport = savedBinding;
        SetExportFilterForm(nullptr);
        HTMLExportFilterData = false;
        ShortNames = false;
        AddPersIDToName = false;
        AncestorCalculated = true;
        TLibraryTest::TearDown();
    }

    // Writes the data space "Test" and makes it the binding's current one.
    void Use(const std::string& text)
    {
        WriteSpace("Test", text);
        bool readOnly = false;
        ASSERT_TRUE(binding.DsSelect("Test", readOnly));
    }

    TTavloImport binding;
    TTavloImport* savedBinding = nullptr;
};

} // namespace tavlo::testing
