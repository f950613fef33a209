/*
 * Tests how NLSObject.TranslateForm fills a window's component texts from that window's section of
 * the language file, and how it adds keys for texts the file lacks. TfrmSampleForm holds one
 * component of each kind the translation handles, plus a few that it skips. Each test starts from
 * the NlsFolderTest fixture: Prepare supplies the file's section, and FileText, Keys and Value
 * read the file back afterwards. The last two tests check that windows opened through the window
 * bar get translated, and that Qt's own dialog strings follow the chosen language.
 */
#include "services/nls_support.h"

#include "core/ui/bit_btn.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/radio_group.h"
#include "core/ui/tests/qt_test_app.h"
#include "core/ui/window_bar.h"
#include "services/tests/nls_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLibraryInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavlo;

namespace {

// A label class of its own: not a label for the translation.
class TSpecialLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

// One component per kind of the translation table.
class TfrmSampleForm : public QWidget {
    Q_OBJECT
public:
    TfrmSampleForm()
    {
        setObjectName("frmSampleForm2"); // the section drops the digit
        setWindowTitle("Beispiel");
        auto* layout = new QVBoxLayout(this);
        // Names the widget, puts it in the column and returns the same typed pointer, so a caller
        // can chain a setter such as setToolTip or setText onto the call.
        auto add = [&](auto* w, const char* name) {
            w->setObjectName(name);
            layout->addWidget(w);
            return w;
        };
        auto* box = add(new QGroupBox("Gruppe"), "GroupBox1");
        box->setToolTip("Gruppentipp"); // a group box has no hint key
        add(new QLabel("Name:"), "lblName");
        // An empty text adds no key: "lblEmpty" is missing from the keys expected after a walk
        // over an empty file.
        add(new QLabel(""), "lblEmpty");
        // Has a key of its own in the prepared file, yet keeps "Sonder", because only plain labels
        // are translated.
        add(new TSpecialLabel("Sonder"), "lblSpecial");
        // Has no object name, so it gets neither a lookup nor a key.
        layout->addWidget(new QLabel("Ohne Namen"));
        // Both panels are looked up under the shared key "Panel". Panel2's caption differs from
        // Panel1's, so it goes under "Panel2_Caption" instead.
        auto* panel1 = add(new TPanel, "Panel1");
        panel1->SetCaption("Kopf eins");
        auto* panel2 = add(new TPanel, "Panel2");
        panel2->SetCaption("Kopf zwei");
        auto* bar = add(new QToolBar, "ToolBar1");
        auto* barButton = new QToolButton(bar);
        barButton->setObjectName("ToolButton1");
        barButton->setText("Werkzeug");
        barButton->setToolTip("Werkzeugtipp");
        bar->addWidget(barButton);
        auto* ok = add(new QPushButton("Übernehmen"), "BitBtn1");
        ok->setToolTip("Übernimmt die Angaben");
        // Same text as BitBtn1, so it shares the "BitBtn" key. It has no tooltip, so only BitBtn1
        // adds a hint key.
        add(new TBitBtn, "BitBtn2")->setText("Übernehmen");
        auto* speed = add(new QToolButton, "SpeedButton1");
        speed->setText("Schnell");
        speed->setToolTip("Schnelltipp");
        add(new QRadioButton("Auswahl"), "rbtChoice")->setToolTip("Auswahltipp");
        add(new QCheckBox("Merken"), "cbxRemember");
        auto* tabs = add(new QTabWidget, "PageControl1");
        auto* page = new QWidget;
        page->setObjectName("tabGeneral");
        tabs->addTab(page, "Allgemein");
        tabs->setTabToolTip(0, "Allgemeine Angaben");
        // Only the hint is translated: the item "bleibt" is still the same after translation.
        auto* combo = add(new QComboBox, "cboKind");
        combo->setToolTip("Art wählen");
        combo->addItem("bleibt");
        auto* group = add(new TRadioGroup, "rgrSex");
        group->setTitle("Geschlecht");
        group->SetItems({"männlich", "weiblich"});
        // The file's "edtInput_Hint" is not applied, and a walk over an empty file adds no hint
        // key for the line edit.
        add(new QLineEdit("Eingabe"), "edtInput")->setToolTip("Eingabetipp");
        // Parented to the form, so findChild reaches the menu and the actions it owns.
        auto* menu = new QMenu("Datei", this);
        menu->setObjectName("mnuFile");
        auto* print = menu->addAction("&Drucken...");
        print->setObjectName("actPrint");
        print->setToolTip("Druckt die Seite");
        menu->addAction("Speichern")->setObjectName("actSave"); // no hint of its own
    }
};

// EnsureQtApp runs before the fixture's own setup, so a QApplication exists before any widget is
// built.
struct TranslateForm : NlsFolderTest {
    void SetUp() override
    {
        EnsureQtApp();
        NlsFolderTest::SetUp();
    }
};

// A missing name counts as a failed expectation, but the function still returns nullptr to its
// caller.
template <class T>
T* Find(QWidget& form, const char* name)
{
    T* found = form.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

TEST_F(TranslateForm, EveryKindOfComponentGetsItsTexts)
{
    // Type keys such as "GroupBox" or "BitBtn" carry the caption without the digit. Hints use the
    // full name plus "_Hint", and radio group items use the group name followed by the item text.
    Prepare("[frmSampleForm]\n"
            "frmSampleForm=Sample\n"
            "GroupBox=Group\nGroupBox1_Hint=Group hint\n"
            "lblName=Name:\nlblSpecial=Special\nPanel=Header\nPanel2_Caption=Header two\n"
            "ToolButton=Tool\nToolButton1_Hint=Tool hint\n"
            "BitBtn=Apply\nBitBtn1_Hint=Applies the details\n"
            "SpeedButton=Quick\nSpeedButton1_Hint=Quick hint\n"
            "rbtChoice=Choice\nrbtChoice_Hint=Choice hint\ncbxRemember=Remember\n"
            "tabGeneral=General\ntabGeneral_Hint=General details\n"
            "cboKind_Hint=Choose a kind\n"
            "rgrSex=Sex\nrgrSexmännlich=male\nrgrSexweiblich=female\n"
            "edtInput_Hint=Input hint\n"
            "mnuFile=File\nactPrint=&Print...\nactPrint_Hint=Prints the page\nactSave=Save\n");
    // Saved before translating, so the final check can show that no key was written.
    const std::string before = FileText();
    TfrmSampleForm form;
    NLSObject.TranslateForm(&form);

    EXPECT_EQ(form.windowTitle(), "Sample");
    EXPECT_EQ(Find<QGroupBox>(form, "GroupBox1")->title(), "Group");
    // A "GroupBox1_Hint" key is present, yet the group box keeps its tooltip.
    EXPECT_EQ(Find<QGroupBox>(form, "GroupBox1")->toolTip(), "Gruppentipp");
    EXPECT_EQ(Find<QLabel>(form, "lblName")->text(), "Name:");
    EXPECT_EQ(Find<QLabel>(form, "lblSpecial")->text(), "Sonder");
    EXPECT_EQ(Find<TPanel>(form, "Panel1")->Caption(), "Header");
    // "Panel2" shares the key "Panel" with "Panel1" but has a text of its
    // own, so it is looked up under a key of its own.
    EXPECT_EQ(Find<TPanel>(form, "Panel2")->Caption(), "Header two");
    EXPECT_EQ(Find<QToolButton>(form, "ToolButton1")->text(), "Tool");
    // The button inside the toolbar keeps its tooltip despite "ToolButton1_Hint", while
    // SpeedButton1's hint below is replaced.
    EXPECT_EQ(Find<QToolButton>(form, "ToolButton1")->toolTip(), "Werkzeugtipp");
    EXPECT_EQ(Find<QPushButton>(form, "BitBtn1")->text(), "Apply");
    EXPECT_EQ(Find<QPushButton>(form, "BitBtn1")->toolTip(), "Applies the details");
    EXPECT_EQ(Find<TBitBtn>(form, "BitBtn2")->text(), "Apply");
    EXPECT_EQ(Find<QToolButton>(form, "SpeedButton1")->text(), "Quick");
    EXPECT_EQ(Find<QToolButton>(form, "SpeedButton1")->toolTip(), "Quick hint");
    EXPECT_EQ(Find<QRadioButton>(form, "rbtChoice")->text(), "Choice");
    EXPECT_EQ(Find<QRadioButton>(form, "rbtChoice")->toolTip(), "Choice hint");
    EXPECT_EQ(Find<QCheckBox>(form, "cbxRemember")->text(), "Remember");
    auto* tabs = Find<QTabWidget>(form, "PageControl1");
    EXPECT_EQ(tabs->tabText(0), "General");
    EXPECT_EQ(tabs->tabToolTip(0), "General details");
    EXPECT_EQ(Find<QComboBox>(form, "cboKind")->toolTip(), "Choose a kind");
    EXPECT_EQ(Find<QComboBox>(form, "cboKind")->itemText(0), "bleibt");
    auto* group = Find<TRadioGroup>(form, "rgrSex");
    EXPECT_EQ(group->title(), "Sex");
    // Each item is looked up as "rgrSex" plus its German text, for example "rgrSexmännlich" gives
    // "male". The buttons show the new item texts too.
    EXPECT_EQ(group->Items(), (QStringList{"male", "female"}));
    EXPECT_EQ(group->Button(1)->text(), "female");
    EXPECT_EQ(Find<QLineEdit>(form, "edtInput")->toolTip(), "Eingabetipp");
    EXPECT_EQ(Find<QMenu>(form, "mnuFile")->title(), "File");
    auto* print = form.findChild<QAction*>("actPrint");
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->text(), "&Print...");
    EXPECT_EQ(print->toolTip(), "Prints the page");
    EXPECT_EQ(form.findChild<QAction*>("actSave")->text(), "Save");
    // Every text was in the file: nothing was added.
    EXPECT_EQ(FileText(), before);
}

// Nothing is prepared here, so every nonempty text the walk meets becomes a new key holding the
// form's own text.
TEST_F(TranslateForm, NewKeysFollowTheWalkAndEmptyTextsAddNone)
{
    TfrmSampleForm form;
    NLSObject.TranslateForm(&form);
    // Owned components first, in creation order, the window last; the radio
    // group's items after its caption and hint.
    const std::vector<std::string> expected = {
        "GroupBox", "lblName", "Panel", "Panel2_Caption", "ToolButton", "BitBtn", "BitBtn1_Hint", "SpeedButton",
        "SpeedButton1_Hint", "rbtChoice", "rbtChoice_Hint", "cbxRemember", "tabGeneral", "tabGeneral_Hint",
        "cboKind_Hint", "rgrSex", "rgrSexmännlich", "rgrSexweiblich", "actPrint", "actPrint_Hint", "actSave",
        "mnuFile", "frmSampleForm",
    };
    EXPECT_EQ(Keys("frmSampleForm"), expected);
    // The shared type key stores the first panel's caption, because it is met first in the walk.
    EXPECT_EQ(Value("frmSampleForm", "Panel"), "Kopf eins");
    // The second panel keeps its own text under a key of its own.
    EXPECT_EQ(Find<TPanel>(form, "Panel2")->Caption(), "Kopf zwei");
    EXPECT_EQ(Value("frmSampleForm", "Panel2_Caption"), "Kopf zwei");
    // Stored as it stands, with its "&" accelerator kept.
    EXPECT_EQ(Value("frmSampleForm", "actPrint"), "&Drucken...");
}

TEST_F(TranslateForm, WindowsOpenedThroughTheWindowBarAreTranslated)
{
    Prepare("[frmSampleForm]\nfrmSampleForm=Sample\nBitBtn=Apply\n");
    QPointer<TfrmSampleForm> form;
    TWindowBarButton* button = nullptr;
    // The window is created through the window bar and comes back already translated, without a
    // separate TranslateForm call.
    OpenWindowsBarButton(form, nullptr, nullptr, false, false, QString(), button);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Sample");
    EXPECT_EQ(Find<QPushButton>(*form, "BitBtn1")->text(), "Apply");
    // Deletes the window through the guarded pointer, because the test has no other owner for it.
    delete form.data();
}

TEST_F(TranslateForm, QtDialogsFollowTheChosenLanguage)
{
    const QString qm = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm";
    // The check depends on Qt's installed German catalogue, so without it the test is skipped
    // rather than failed.
    if (!QFile::exists(qm))
        GTEST_SKIP() << "Qt's translations are not installed (qt6-translations-l10n)";
    NLSObject.SetLanguage(49);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
    // After switching back, "Cancel" comes out untranslated, which shows the catalogue loaded for
    // the earlier language no longer applies.
    NLSObject.SetLanguage(44);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

} // namespace

#include "translate_form_test.moc"
