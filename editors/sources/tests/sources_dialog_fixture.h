// What the tests of the source and multimedia dialogs share: a data space of
// the real library, files in a temporary program folder, pictures drawn by
// the test, a recording desktop opener, file dialogs and message boxes
// answered in turn, and the records' GEDCOM lines before and after.
#pragma once

#include "core/ui/file_dialogs.h"
#include "editors/person/tests/person_dialog_fixture.h"
#include "platform/ui/desktop_actions.h"
#include "services/get_a_string_form.h"
#include "store/block_index.h"

#include <QImage>
#include <QLineEdit>
#include <QUrl>

#include <deque>
#include <filesystem>
#include <fstream>

namespace tavlo::testing {

class TSourcesDialogTest : public TPersonDialogTest {
protected:
    void SetUp() override
    {
        TPersonDialogTest::SetUp();
        savedProgramDir = ProgramDir;
        ProgramDir = programDir.Path();
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            boxes.push_back(r);
            if (answers.empty())
                return 1;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        platform::SetOpenAddressHook([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        SetFileDialogHook([this](const TFileDialogRequest&) {
            const QString file = fileAnswer;
            return file;
        });
    }

    void TearDown() override
    {
        platform::SetOpenAddressHook(nullptr);
        SetFileDialogHook(nullptr);
        ProgramDir = savedProgramDir;
        if (frmGetAStringForm) {
            delete frmGetAStringForm;
            frmGetAStringForm = nullptr;
        }
        TPersonDialogTest::TearDown();
    }

public:
    // A picture drawn here and written in the format ("PNG", "BMP", "JPG", "ICO").
    std::string Picture(const std::string& relative, const char* format, QSize size = {64, 48})
    {
        const std::string path = programDir.Path() + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, x * size.height() / size.width(), Qt::yellow);
        EXPECT_TRUE(image.save(QString::fromStdString(path), format)) << path;
        return path;
    }

    std::string File(const std::string& relative, const std::string& content)
    {
        const std::string path = programDir.Path() + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // The record's lines without the change stamps.
    std::vector<std::string> Record(const std::string& xref) const
    {
        const TSpace s = Loaded();
        std::vector<std::string> out;
        const int32_t block = FindBlockByXref(s.BlockIDX, xref);
        if (block < 0)
            return out;
        for (const std::string& line : RecordText(s, block))
            if (line.find("CHAN") == std::string::npos && line.find("1 DATE") == std::string::npos &&
                line.find("2 DATE") == std::string::npos && line.find("TIME") == std::string::npos)
                out.push_back(line);
        return out;
    }

    int32_t RecordNo(const std::string& xref) const { return FindBlockByXref(DB()->BlockIDX, xref); }

    // Answers the next input line with a text (or cancels it), then runs then.
    static void AnswerInput(const QString& text, bool confirm = true, std::function<void()> then = {})
    {
        WhenModalShown([text, confirm, then](QDialog* dialog) {
            if (auto* edit = dialog->findChild<QLineEdit*>("edtString"))
                edit->setText(text);
            ClickNamed(dialog, confirm ? "btnBottomOK" : "btnBottomCancel");
            if (then)
                then();
        });
    }

    // As Answer, for a window whose cancel button has another name.
    void AnswerWindow(std::function<void(QDialog*)> action, const char* cancel)
    {
        stayedOpen = false;
        WhenModalShown([this, action, cancel](QDialog* dialog) {
            dialog->activateWindow();
            QApplication::setActiveWindow(dialog);
            QTest::qWait(20);
            action(dialog);
            if (dialog->isVisible()) {
                stayedOpen = true;
                ClickNamed(dialog, cancel);
            }
        });
    }

    // Types the text key by key, umlauts too.
    static void TypeKeys(QWidget* widget, const QString& text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    bool BoxShown(const std::string& text) const
    {
        for (const TMessageBoxRequest& r : boxes)
            if (r.Text == text)
                return true;
        return false;
    }

    TempFolder programDir;
    std::string savedProgramDir;
    std::deque<int> answers;
    std::vector<QUrl> opened;
    QString fileAnswer;
};

} // namespace tavlo::testing
