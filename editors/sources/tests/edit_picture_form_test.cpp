// The multimedia object editor over a data space of the real library: files
// shown by their content or handed to a recording desktop opener (programs
// never), the title checked when its field is left, and what each way out
// of the window leaves stored: "Ok" the values typed, any other nothing.
#include "core/ui/radio_group.h"
#include "editors/sources/edit_picture_form.h"
#include "services/typed_text_note.h"
#include "editors/sources/tests/sources_dialog_fixture.h"
#include "kernel/media_picture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

using namespace tavlo;

namespace {

// @O1@ has a relative file, a title and a note, @O2@ a relative file and a title, and @O3@ only a
// title, the case of an object without a file.
const char* const kSpace = "0 HEAD\n1 CHAR UTF-8\n"
                           "0 @O1@ OBJE\n1 FILE .\\bild.png\n1 TITL Mühle\n1 NOTE am Bach\n"
                           "0 @O2@ OBJE\n1 FILE .\\kirche.png\n1 TITL Kirche\n"
                           "0 @O3@ OBJE\n1 TITL Leer\n"
                           "0 TRLR\n";

// Counts the calls that reach the library's store of title, note and file, so tests can tell
// whether anything was written before or without "Ok".
int changeCalls = 0;
decltype(&::GChangeObjectTitelNoteFile) realChange = nullptr;
// Passes every argument unchanged to the library's own function, so storing still works while it
// is counted.
int32_t CountingChange(const char* name, const char* title, const char* newTitle, const char* note,
                       const char* fileName)
{
    ++changeCalls;
    return realChange(name, title, newTitle, note, fileName);
}

class EditPictureFormTest : public tavlo::testing::TSourcesDialogTest {
protected:
    void SetUp() override
    {
        TSourcesDialogTest::SetUp();
        Use(kSpace);
        Picture("bild.png", "PNG");
        Picture("kirche.png", "PNG");
        changeCalls = 0;
        // The binding's export is swapped for the counter after the original is kept in
        // realChange.
        realChange = binding.Exports().GChangeObjectTitelNoteFile;
        binding.Exports().GChangeObjectTitelNoteFile = &CountingChange;
    }

    // Looks the object up by title; a failed lookup fails the test, prints the title and returns
    // an empty record.
    TObjectRec Stored(const std::string& title)
    {
        TObjectRec rec;
        EXPECT_TRUE(binding.GetObjectByName(title, rec)) << title;
        return rec;
    }

    void AnswerEditor(std::function<void(QDialog*)> action) { AnswerWindow(std::move(action), "btnBottomCancel"); }

    // Focus is set before the text so that moving it away afterwards counts as leaving the field
    // and runs the title check.
    void TypeTitle(const QString& text)
    {
        form.edtTitel->setFocus();
        form.edtTitel->setText(text);
    }

    // Moves the focus out of the title, as a click into the note does.
    void LeaveTitle()
    {
        form.memNotiz->setFocus(Qt::TabFocusReason);
        // Lets the focus change, and the check it triggers, run before the test reads the result.
        QTest::qWait(10);
    }

    TfrmEditPictureForm form;
};

struct TOpenCase {
    const char* Label;
    std::function<std::string(tavlo::testing::TSourcesDialogTest&)> Make; // the name to open
    int Result;
    // 0 bitmap, 1 JPEG, 2 PNG and 3 icon in the cases below; -1 when nothing is shown as a
    // picture.
    int FormatIndex;       // rgrPictureRight's item index
    const char* HandedOver; // "" nothing, "file" the file's address, else the address
    const char* Box;        // "" none, else the key of the text shown
};

TEST_F(EditPictureFormTest, FilesShowByContentOthersGoToTheDesktopAndProgramsNever)
{
    // The format is judged by content, so a PNG named .jpg still selects PNG, and a leading ".\"
    // is read against the program folder. What is not a picture goes to the desktop opener, except
    // programs, which show EObjectIsProgram; a missing file returns -1 with ObjectNotReadable.
    const TOpenCase cases[] = {
        {"relative below the program folder", [](auto& t) { t.Picture("sub/pic.png", "PNG"); return std::string(".\\sub\\pic.png"); }, 1, 2, "", ""},
        {"PNG named .jpg", [](auto& t) { return t.Picture("falsch.jpg", "PNG"); }, 1, 2, "", ""},
        {"bitmap", [](auto& t) { return t.Picture("a.bmp", "BMP"); }, 1, 0, "", ""},
        {"JPEG", [](auto& t) { return t.Picture("a.jpeg", "JPG"); }, 1, 1, "", ""},
        {"icon", [](auto& t) { return t.Picture("a.ico", "ICO", {32, 32}); }, 1, 3, "", ""},
        {"\".\\\" only further on stays as written", [](auto& t) {
             t.Picture("a./b.png", "PNG");
             // The file lies at a./b.png: the backslash becomes a separator, while the ".\" inside
             // the name is not treated as the current folder.
             return t.programDir.Path() + "a.\\b.png"; }, 1, 2, "", ""},
        {"PDF", [](auto& t) { return t.File("akte.pdf", "%PDF-1.4\n%\xE2\xE3\n1 0 obj\n"); }, 1, -1, "file", ""},
        {"PDF with the execute bit", [](auto& t) {
             const std::string f = t.File("usb/akte.pdf", "%PDF-1.4\n");
             // An execute bit alone does not make a PDF a program; it is still handed over.
             chmod(f.c_str(), 0755);
             return f; }, 1, -1, "file", ""},
        {"web link", [](auto&) { return std::string("www.example.org"); }, 1, -1, "http://www.example.org", ""},
        {"http link", [](auto&) { return std::string("https://example.org/a b"); }, 1, -1, "https://example.org/a%20b", ""},
        {"missing file", [](auto& t) { return t.programDir.Path() + "fehlt.png"; }, -1, -1, "", "ObjectNotReadable"},
        {"ELF program", [](auto& t) { return t.File("prog", std::string("\x7f" "ELF\2\1\1", 7) + std::string(64, '\0')); }, 1, -1, "", "EObjectIsProgram"},
        {"script", [](auto& t) { return t.File("run.sh", "#!/bin/sh\nrm -rf ~\n"); }, 1, -1, "", "EObjectIsProgram"},
        {"desktop launcher", [](auto& t) { return t.File("start.desktop", "[Desktop Entry]\nExec=xterm\n"); }, 1, -1, "", "EObjectIsProgram"},
        {"Windows program", [](auto& t) { return t.File("setup.exe", "MZ\x90\0\3"); }, 1, -1, "", "EObjectIsProgram"},
    };
    // Boxes and opened addresses are emptied per case, so each case checks only what it caused
    // itself.
    for (const TOpenCase& c : cases) {
        SCOPED_TRACE(c.Label);
        boxes.clear();
        opened.clear();
        const std::string name = c.Make(*this);
        // A picture is shown and "Copy" enabled exactly when a format was recognised.
        EXPECT_EQ(form.OpenObjectFile(name), c.Result);
        EXPECT_EQ(form.rgrPictureRight->ItemIndex(), c.FormatIndex);
        EXPECT_EQ(form.btnPictureRightCopy->isEnabled(), c.FormatIndex >= 0);
        EXPECT_EQ(form.imgPicture->Picture().isNull(), c.FormatIndex < 0);
        const std::string handed = c.HandedOver;
        if (handed.empty()) {
            EXPECT_TRUE(opened.empty());
        } else {
            ASSERT_EQ(opened.size(), 1u);
            // "file" stands for the local file URL built from the name exactly as passed.
            if (handed == "file")
                EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(name)));
            else
                EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded).toStdString(), handed);
        }
        const std::string box = c.Box;
        if (box.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            // The message names the file as it was passed, not as resolved.
            const std::string shown = box == "ObjectNotReadable"
                                          ? "Die Datei \"" + name + "\" konnte nicht geöffnet werden!"
                                          : "Die Datei \"" + name + "\" ist ein Programm und wird nicht geöffnet.";
            EXPECT_EQ(boxes[0].Text, shown);
        }
    }
}

TEST_F(EditPictureFormTest, AHugeFileWithoutPictureSignatureIsReadOnlyAsFarAsItsFirstBlock)
{
    const std::string film = programDir.Path() + "film.mp4";
    {
        std::ofstream out(film, std::ios::binary);
        out << "\0\0\0\x18" "ftypmp42";
    }
    // Extends the file to 2^30 bytes, so reading it whole would far exceed the 4096 checked below.
    ASSERT_EQ(truncate(film.c_str(), 1LL << 30), 0);
    int64_t read = 0;
    // The hook adds up every byte the media code reads while deciding what the file is.
    SetMediaReadHook([&](int64_t n) { read += n; });
    EXPECT_EQ(form.OpenObjectFile(film), 1);
    SetMediaReadHook(nullptr);
    EXPECT_LE(read, 4096);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(film)));
    // No picture data is kept from the file.
    EXPECT_TRUE(form.PictureData().empty());
}

TEST_F(EditPictureFormTest, ViewOnlyMissingFileIsNotShownAndALinkIsShownAndHandedOver)
{
    // Shown view-only; weg.png does not exist.
    TObjectRec missing{"Mühle", "", programDir.Path() + "weg.png"};
    bool shown = false;
    {
        // A window that shows is closed again, and counted.
        QTimer watch;
        // Polls every 5 ms for a modal dialog, rejects it and notes that one appeared, so an
        // editor shown by mistake cannot block the test.
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = true;
                d->reject();
            }
        });
        watch.start();
        // Returns 0 without showing the editor; only the message about the file appears.
        EXPECT_EQ(form.EditMultiMediaObject(missing, false, true, false), 0);
    }
    EXPECT_TRUE(BoxShown("Die Datei \"" + programDir.Path() + "weg.png\" konnte nicht geöffnet werden!"));
    EXPECT_FALSE(shown);

    TObjectRec link{"Kirche", "", "www.example.org"};
    boxes.clear();
    AnswerEditor([&](QDialog*) { shown = true; EXPECT_FALSE(form.pnlClientBottom->isHidden()); });
    form.EditMultiMediaObject(link, false, true, false);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("http://www.example.org"));
}

TEST_F(EditPictureFormTest, TitleIsCheckedOnLeavingAndStoredAtOkUnlessAnotherObjectHasIt)
{
    TObjectRec obj = Stored("Mühle");
    std::string focusAfterBlank, focusAfterTaken;
    bool openAfterTaken = false;
    AnswerEditor([&](QDialog*) {
        // The title field holds the focus as the editor opens.
        EXPECT_EQ(QApplication::focusWidget(), form.edtTitel);
        // Blank is refused on leaving and the focus returns to the title.
        TypeTitle("   ");
        LeaveTitle();
        focusAfterBlank = QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "";
        // Another object's title in other case: leaving the field neither stores nor refuses it;
        // the refusal comes at Ok, with the window kept open and the focus back in the title.
        TypeTitle("kirche");
        LeaveTitle();
        EXPECT_EQ(changeCalls, 0);
        ClickNamed(&form, "btnBottomOK");
        openAfterTaken = form.isVisible();
        focusAfterTaken = QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "";
        TypeTitle("Alte Mühle");
        LeaveTitle();
        ClickNamed(&form, "btnBottomOK");
    });
    EXPECT_EQ(form.EditMultiMediaObject(obj, true, false, false), 1);
    EXPECT_FALSE(stayedOpen);
    EXPECT_TRUE(openAfterTaken);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Die Multimediadatei muss eine Bezeichnung haben!",
                                                    "Eine Multimediadatei mit einem solchen Namen exisitiert bereits!"}));
    EXPECT_EQ(focusAfterBlank, "edtTitel");
    EXPECT_EQ(focusAfterTaken, "edtTitel");
    // Two calls reached the library in all, though leaving the field twice before the first Ok
    // made none.
    EXPECT_EQ(changeCalls, 2);
    EXPECT_EQ(obj.Title, "Alte Mühle");
    // Only the title line changed; the file and note lines stayed.
    EXPECT_EQ(Record("@O1@"), (std::vector<std::string>{"1 FILE .\\bild.png", "1 TITL Alte Mühle", "1 NOTE am Bach"}));
    EXPECT_EQ(Record("@O2@"), (std::vector<std::string>{"1 FILE .\\kirche.png", "1 TITL Kirche"}));
}

TEST_F(EditPictureFormTest, OkStaysOpenOnARefusedTitleAndEveryOtherWayOutStoresNothing)
{
    TObjectRec obj = Stored("Mühle");
    bool stillOpen = false;
    AnswerEditor([&](QDialog*) {
        TypeTitle("");
        form.memNotiz->setPlainText("neu");
        // An empty title, and then another object's title, are both refused at Ok and keep the
        // window open.
        ClickNamed(&form, "btnBottomOK");
        stillOpen = form.isVisible();
        TypeTitle("Kirche");
        ClickNamed(&form, "btnBottomOK");
        stillOpen = stillOpen && form.isVisible();
    });
    // The call still returns 2, and the note typed before the refusals was not stored.
    EXPECT_EQ(form.EditMultiMediaObject(obj, true, false, false), 2);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(obj.Title, "Mühle");
    EXPECT_EQ(obj.Note, Stored("Mühle").Note);
    EXPECT_EQ(Record("@O1@"), (std::vector<std::string>{"1 FILE .\\bild.png", "1 TITL Mühle", "1 NOTE am Bach"}));

    // The note typed first, the title changed and left, then a way out
    // other than "Ok": nothing is stored.
    struct TWayOut {
        const char* Label;
        std::function<void(QDialog*)> Leave;
    };
    const TWayOut ways[] = {
        {"Abbruch", [](QDialog* d) { ClickNamed(d, "btnBottomCancel"); }},
        {"Escape", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"close box", [](QDialog* d) { d->close(); }},
    };
    boxes.clear();
    changeCalls = 0;
    const std::string note = Stored("Mühle").Note;
    // Each way out returns 2 and stores nothing, although the title left behind was free and the
    // note had changed; the library is not called once across all three.
    for (const TWayOut& way : ways) {
        SCOPED_TRACE(way.Label);
        AnswerEditor([&](QDialog* d) {
            form.memNotiz->setFocus();
            form.memNotiz->setPlainText("an der Mühlenstraße");
            TypeTitle("Wassermühle");
            LeaveTitle();
            way.Leave(d);
        });
        EXPECT_EQ(form.EditMultiMediaObject(obj, true, false, false), 2);
        EXPECT_EQ(obj.Title, "Mühle");
        EXPECT_EQ(obj.Note, note);
        EXPECT_EQ(Record("@O1@"), (std::vector<std::string>{"1 FILE .\\bild.png", "1 TITL Mühle", "1 NOTE am Bach"}));
    }
    EXPECT_EQ(changeCalls, 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EditPictureFormTest, PagePreviewClosesWithOkAndStoresNothing)
{
    // The page picker's preview: a page file, no title, nothing to edit.
    const std::string page = Picture("Seite1.png", "PNG");
    // A page file with no title, shown as the page picker's preview.
    TObjectRec obj{"", "", page};
    bool detailsHidden = false;
    AnswerEditor([&](QDialog*) {
        // The details panel is hidden for a page.
        detailsHidden = form.pnlClientBottom->isHidden();
        ClickNamed(&form, "btnBottomOK");
    });
    // Ok returns 1 here without any call to the library.
    EXPECT_EQ(form.EditMultiMediaObject(obj, false, true, true), 1);
    EXPECT_FALSE(stayedOpen);
    EXPECT_TRUE(detailsHidden);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(changeCalls, 0);
}

TEST_F(EditPictureFormTest, NoteAndFileAreStoredAtOkOnly)
{
    Picture("neu.png", "PNG");
    TObjectRec obj = Stored("Kirche");
    fileAnswer = QString::fromStdString(programDir.Path() + "neu.png");
    AnswerEditor([&](QDialog*) {
        form.memNotiz->setPlainText("Turm");
        // The file chosen with btnFileSelect is only shown; nothing reaches the library before Ok.
        ClickNamed(&form, "btnFileSelect");
        EXPECT_EQ(changeCalls, 0);
        ClickNamed(&form, "btnBottomOK");
    });
    EXPECT_EQ(form.EditMultiMediaObject(obj, true, false, false), 1);
    // A single call at Ok stores note and file together, the file line holding the full path
    // chosen.
    EXPECT_EQ(changeCalls, 1);
    EXPECT_EQ(obj.FileName, programDir.Path() + "neu.png");
    EXPECT_EQ(Record("@O2@"), (std::vector<std::string>{"1 FILE " + programDir.Path() + "neu.png", "1 TITL Kirche",
                                                        "1 NOTE Turm"}));
}

TEST_F(EditPictureFormTest, AnObjectWithoutFileAsksForOne)
{
    Picture("scan.png", "PNG");
    struct TCase {
        const char* Label;
        int Answer;        // to "Möchten Sie eine Verknüpfung ...?"
        bool Confirm;      // the file dialog or the link input
        int Result;
        const char* File;  // stored afterwards
        bool Shown;
    };
    const std::string scan = programDir.Path() + "scan.png";
    // Every case returns 2. Only "Nein" with a file chosen stores it, at once, even for a caller
    // passing no editing; each declined or cancelled step stores nothing and shows no editor.
    const TCase cases[] = {
        {"Nein and a file: stored at once, also for a caller that edits nothing", mrNo, true, 2, "scan", true},
        {"Ja and a link: not stored", mrYes, true, 2, "", true},
        {"Cancel at the question", mrCancel, true, 2, "", false},
        {"Nein and the file dialog cancelled", mrNo, false, 2, "", false},
        {"Ja and the input cancelled", mrYes, false, 2, "", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        // A new object per case, titled "Leer 0" to "Leer 4" by the case's index, so each one
        // starts without a file.
        const std::string title = std::string("Leer ") + std::to_string(&c - cases);
        ASSERT_FALSE(binding.CreateObject(title).empty());
        TObjectRec obj = Stored(title);
        answers = {c.Answer};
        fileAnswer = c.Confirm ? QString::fromStdString(scan) : QString();
        bool shown = false;
        auto showEditor = [&] {
            AnswerEditor([&](QDialog*) {
                shown = true;
                // The editor shows the link or file just given, with the title read-only.
                EXPECT_EQ(form.edtFile->text().toStdString(), c.Answer == mrYes ? "www.example.org/kb" : scan);
                EXPECT_TRUE(form.edtTitel->isReadOnly());
            });
        };
        // For "Ja" the link input is answered first, and the editor only after it, when one is
        // expected.
        if (c.Answer == mrYes)
            AnswerInput("www.example.org/kb", c.Confirm, c.Shown ? std::function<void()>(showEditor) : nullptr);
        else if (c.Shown)
            showEditor();
        EXPECT_EQ(form.EditMultiMediaObject(obj, false, false, false), c.Result);
        EXPECT_EQ(shown, c.Shown);
        const std::string file = c.File == std::string("scan") ? scan : c.File;
        EXPECT_EQ(Stored(title).FileName, file);
        if (c.Shown) {
            // Nothing waits for a window any more.
            QTest::qWait(20);
        }
    }
}

TEST_F(EditPictureFormTest, SizeToggleFitsAgainAndCopyPutsThePictureOnTheClipboard)
{
    Picture("gross.png", "PNG", {1600, 1200});
    TObjectRec obj{"Groß", "", programDir.Path() + "gross.png"};
    // Created and given its file through the binding, so the editor works on a stored object
    // titled Groß.
    ASSERT_FALSE(binding.CreateObject("Groß").empty());
    ASSERT_TRUE(binding.ChangeObjectTitelNoteFile("Groß", "Groß", "", obj.FileName));
    AnswerEditor([&](QDialog*) {
        // Fitted, the picture fills the viewing area less 4 pixels each way.
        const QSize fitted = form.sbxPicture->size() - QSize(4, 4);
        EXPECT_EQ(form.imgPicture->size(), fitted);
        // The toggle shows the picture at its own 1600x1200, and resizing the window no longer
        // changes it.
        ClickNamed(&form, "btnPictureRightRelease");
        EXPECT_TRUE(form.NaturalSize());
        QTest::qWait(20);
        EXPECT_EQ(form.imgPicture->size(), QSize(1600, 1200));
        form.resize(form.width() - 50, form.height() - 40);
        QTest::qWait(20);
        EXPECT_EQ(form.imgPicture->size(), QSize(1600, 1200));
        ClickNamed(&form, "btnPictureRightRelease");
        EXPECT_FALSE(form.NaturalSize());
        EXPECT_EQ(form.imgPicture->size(), form.sbxPicture->size() - QSize(4, 4));
        // Fitted again, a resize follows the viewing area.
        form.resize(form.width() + 50, form.height() + 40);
        QTest::qWait(20);
        EXPECT_EQ(form.imgPicture->size(), form.sbxPicture->size() - QSize(4, 4));
        // Copy puts the whole picture on the clipboard at 1600x1200, not the fitted view, and
        // confirms with a message.
        ClickNamed(&form, "btnPictureRightCopy");
    });
    form.EditMultiMediaObject(obj, true, false, false);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(1600, 1200));
    EXPECT_TRUE(BoxShown("Die Bildansicht wurde in die Zwischenablage kopiert."));
}

// The title's field counts against its limit of 48 characters; a title
// another program stored longer is shown and kept whole, never cut by
// opening and leaving the field.
TEST_F(EditPictureFormTest, ATitleStoredLongerThanTheLimitIsKeptWholeAndTheCountIsShown)
{
    // 64 characters, longer than the field's limit of 48.
    const std::string longTitle = "Kirche St. Peter und Paul in Görlitz, Ansicht von Südwesten 1890";
    Use("0 HEAD\n1 CHAR UTF-8\n0 @O1@ OBJE\n1 FILE .\\kirche.png\n1 TITL " + longTitle + "\n0 TRLR\n");
    TObjectRec obj = Stored(longTitle);
    QString shown, note;
    AnswerEditor([&](QDialog*) {
        shown = form.edtTitel->text();
        // The counter beside the field, read without typing anything.
        note = form.edtTitelNote->text();
        LeaveTitle();
        ClickNamed(&form, "btnBottomOK");
    });
    EXPECT_EQ(form.EditMultiMediaObject(obj, true, false, false), 1);
    EXPECT_EQ(shown.toStdString(), longTitle);
    // The count's maximum shown here is the stored length, 64.
    EXPECT_EQ(note, QString::fromUtf8("64 von höchstens 64 Zeichen"));
    // Opening, leaving and Ok keep the long title whole.
    EXPECT_EQ(Record("@O1@"), (std::vector<std::string>{"1 FILE .\\kirche.png", "1 TITL " + longTitle}));
}

TEST_F(EditPictureFormTest, TitleIsStoredAsTypedAndOnlyWhatALineCannotHoldIsRefused)
{
    TObjectRec obj = Stored("Kirche");
    std::string typed, pasted, refusedFocus;
    bool openAfterRefused = false;
    AnswerEditor([&](QDialog*) {
        form.edtTitel->clear();
        // Brackets, angle brackets and an umlaut are typed in as they are.
        TypeKeys(form.edtTitel, "A[b]<ö>");
        typed = form.edtTitel->text().toStdString();
        form.edtTitel->clear();
        // Letters from several scripts, brackets and the euro sign are pasted whole.
        QGuiApplication::clipboard()->setText(QStringLiteral("Łódź Привет 中文 [1] <2> \u20AC"));
        form.edtTitel->paste();
        pasted = form.edtTitel->text().toStdString();
        // A tab is refused at Ok: the message names it, the window stays open and the focus
        // returns to the title.
        form.edtTitel->setText(QStringLiteral("Kirche\tTurm"));
        ClickNamed(&form, "btnBottomOK");
        openAfterRefused = form.isVisible();
        refusedFocus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "";
        form.edtTitel->setText(QString::fromStdString(pasted));
        ClickNamed(&form, "btnBottomOK");
    });
    EXPECT_EQ(form.EditMultiMediaObject(obj, true, false, false), 1);
    EXPECT_EQ(typed, "A[b]<ö>");
    EXPECT_EQ(pasted, "Łódź Привет 中文 [1] <2> €");
    EXPECT_TRUE(openAfterRefused);
    EXPECT_EQ(refusedFocus, "edtTitel");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "Die Bezeichnung enthält ein Zeichen, das nicht gespeichert werden kann: "
                              "Tabulator (U+0009)"}));
    ASSERT_NE(form.edtTitelNote, nullptr);
    // The field's own limit is 48.
    EXPECT_EQ(form.edtTitelNote->Limit(), 48);
    // Stored as typed and found again by that title, brackets and all.
    EXPECT_EQ(Record("@O2@"), (std::vector<std::string>{"1 FILE .\\kirche.png", "1 TITL Łódź Привет 中文 [1] <2> €"}));
    EXPECT_EQ(Stored("Łódź Привет 中文 [1] <2> €").FileName, ".\\kirche.png");
    // The lookup finds the object both by the bare title and by the title in square brackets.
    EXPECT_EQ(Stored("[Łódź Привет 中文 [1] <2> €]").FileName, ".\\kirche.png");
}

} // namespace
