// The grid save dialog: turns a table of texts into delimited text for the
// clipboard or a file. The user picks the columns, the delimiter, a
// character around every cell and the line break; a preview shows the first
// rows. The choices live in DEFAULTS.INI [SaveToForm] and are stored only
// after a successful "Go".
#pragma once

#include "core/string_grid.h"
#include "services/modal_dialog.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace tavlo {

class TStringGridView;

// The largest text the dialog builds, in UTF-8 bytes.
constexpr std::size_t MaxGridTextBytes = 16777216;
// Columns beyond this many are neither previewed nor offered.
constexpr int32_t MaxSaveColumns = 10000;

class TfrmSaveToForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmSaveToForm(QWidget* parent = nullptr);
    ~TfrmSaveToForm() override;

    // Fills the dialog for the grid (column 0: row numbers) and shows it
    // modally. The grid's line breaks get marked; nothing else changes.
    void SaveGridTo(TStringGrid& grid);

    // The chosen columns of SourceGrid as delimited text with the chosen
    // delimiter, enclosing character and line break; empty (after a message)
    // when the text would grow beyond MaxGridTextBytes.
    std::string BuildGridText();
    // Takes the chosen delimiter, enclosing character and line break for
    // BuildGridText, the "#" codes of the other fields read; false (after
    // showing the refusal) for an invalid code text.
    bool ReadChoices();

    void clbClientBottomLeftClientClickCheck();
    void btnClientBottomClientClientGOClick();
    void btnClientBottomClientClientSaveToFileSeekClick();

    TStringGrid* PreviewGrid() const { return preview_.get(); }

private:
    void ReadSettings();
    bool WriteSettings();
    // The text of an "other" field with its "#" codes turned into
    // characters; false (after showing the refusal) for an invalid text.
    bool ParsedOther(const QLineEdit* edit, std::string& out) const;

    TStringGridView* sgrClientTop = nullptr;
    QListWidget* clbClientBottomLeftClient = nullptr;
    QRadioButton* btnClientBottomClientClientSeperatorASCII = nullptr;
    QRadioButton* btnClientBottomClientClientSeperatorCSV = nullptr;
    QRadioButton* btnClientBottomClientClientSeperatorTAB = nullptr;
    QRadioButton* btnClientBottomClientClientSeperatorFree = nullptr;
    QLineEdit* edtClientBottomClientClientSeperatorFree = nullptr;
    QRadioButton* btnClientBottomClientClientSaveToClipboard = nullptr;
    QRadioButton* btnClientBottomClientClientSaveToFile = nullptr;
    QLineEdit* edtClientBottomClientClientSaveToFile = nullptr;
    QPushButton* btnClientBottomClientClientSaveToFileSeek = nullptr;
    QRadioButton* btnClientBottomClientClientLineBreakCRLF = nullptr;
    QRadioButton* btnClientBottomClientClientLineBreakLF = nullptr;
    QRadioButton* btnClientBottomClientClientLineBreakFree = nullptr;
    QLineEdit* edtClientBottomClientClientLineBreakFree = nullptr;
    QRadioButton* btnClientBottomClientClientAddCharNone = nullptr;
    QRadioButton* btnClientBottomClientClientAddCharSingle = nullptr;
    QRadioButton* btnClientBottomClientClientAddCharDouble = nullptr;
    QRadioButton* btnClientBottomClientClientAddCharOther = nullptr;
    QLineEdit* edtClientBottomClientClientAddCharOther = nullptr;
    QPushButton* btnClientBottomClientClientGO = nullptr;
    QPushButton* btnClientBottomClientClientCancel = nullptr;

    std::unique_ptr<TStringGrid> preview_;
    TStringGrid* SourceGrid = nullptr;
    // Parsed at "Go", used by BuildGridText.
    std::string delimiter_;
    std::string enclosing_;
    std::string lineBreak_;
};

extern QPointer<TfrmSaveToForm> frmSaveToForm;

// The row text of a "#" code text: every byte above 127 that the codes give
// becomes the character of that number in UTF-8, so the output stays valid
// UTF-8 like the cells around it.
std::string CharCodesToUtf8(const std::string& parsed);

// One cell as the output writes it. A cell that holds the delimiter, the
// enclosing character or a line break (the chosen one, CR or LF) is
// enclosed and its enclosing characters doubled, so a spreadsheet reads it
// as one field; without a chosen enclosing character the double quotation
// mark serves. With a chosen enclosing character every cell is enclosed;
// other cells stay as they are.
std::string DelimitedCell(const std::string& cell, const std::string& delimiter, const std::string& enclosing,
                          const std::string& lineBreak);

} // namespace tavlo
