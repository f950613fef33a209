// The file menu's GEDCOM exports: the whole data space, the persons of the
// list window looked at last, and the whole data space with numbered copies
// of its multimedia files in the chosen folder. The GEDCOM writer is the
// library's; the commands ask, pick the file, refresh the header and, for the
// multimedia variant, point the objects at the copies while the file is
// written.
#pragma once

#include <QString>

#include <string>

class QWidget;

namespace tavlo {

// What the exports use of the main window.
class TGedComExportHost {
public:
    virtual ~TGedComExportHost() = default;
    // False: the program no longer runs from its drive; do nothing.
    virtual bool CheckProgramDrive() = 0;
    // After the data space was selected again.
    virtual void CheckDataBaseVersion() = 0;
    virtual bool DataModified() const = 0;
    virtual void SetDataModified(bool value) = 0;
    virtual void SaveWindowLayout() = 0;
    // The owner of the file dialogs.
    virtual QWidget* DialogOwner() = 0;
};

// The two save dialogs: the picked file's full path, empty when cancelled.
QString GetComSaveDialog(QWidget* owner);
QString GetComMMSaveDialog(QWidget* owner);

// The three commands.
void ExportAsGedCom(TGedComExportHost& host);
void ExportAsGedComOnlyShownPers(TGedComExportHost& host);
void ExportAsGedComWithMM(TGedComExportHost& host);

// Copies every multimedia file of the current data space to targetFolder +
// subFolder + its position in the list of object titles + its extension and
// points the object at the copy (in memory only: the caller exports and then
// loads the data space again). subFolder uses "\" or "/" as separators; "\"
// alone means the target folder itself, and the objects then get the bare
// file name, which the GEDCOM import finds beside the file. Web links are
// left alone and a missing file is skipped. A file that is there and cannot
// be copied does not stop the copies: the result is then true and
// firstNotCopied names the first such file.
bool CopyMultiMediaFiles(const std::string& targetFolder, const std::string& subFolder, std::string& firstNotCopied);

// The copy failure's message, naming the first file not copied when known.
std::string CopyErrorText(const std::string& firstNotCopied);
// The message of an export file that could not be written, naming it: the
// data space is not what failed.
std::string ExportFileErrorText(const std::string& fileName);

// The state of one multimedia export run, for its closing step.
struct TGedComMMExportRun {
    bool Failed = false;
    // The data space could not be saved before the export (nothing else
    // was done then).
    bool SaveFailed = false;
    // The GEDCOM file that could not be written, empty when it was.
    std::string FileNotWritten;
    // The first multimedia file that could not be copied.
    std::string FirstFileNotCopied;
    // The objects were pointed at the copies: the data space must be loaded
    // again from its files, which hold the objects as they were.
    bool ObjectsRewritten = false;
};

// The closing step of the multimedia export: loads the data space again when
// its objects were rewritten, closes the progress window and tells the
// outcome.
void RestoreAfterGedComExport(TGedComExportHost& host, const TGedComMMExportRun& run);

} // namespace tavlo
