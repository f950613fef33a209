#include "core/ui/file_dialogs.h"
#include "core/ui/tests/qt_test_app.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QHeaderView>

using namespace tavlo;

// Each choice names its patterns once: texts that carry them already keep
// them, the others get them appended.
TEST(FileDialogNameFilters, EachChoiceShowsItsPatternsOnce)
{
    struct Case {
        const char* filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"RTF-File (*.rtf)|*.rtf", {"RTF-File (*.rtf)"}},
        {"GEDCOM-Datei|*.ged", {"GEDCOM-Datei (*.ged)"}},
        {"Bilder (*.jpg;*.png)|*.jpg;*.png|Alle Dateien (*.*)|*.*",
         {"Bilder (*.jpg *.png)", "Alle Dateien (*.*)"}},
        {"HTML (*.HTM)|*.htm", {"HTML (*.HTM)"}},
        // A bracket that is no pattern list stays part of the name.
        {"Textdatei (UTF-8)|*.txt", {"Textdatei (UTF-8) (*.txt)"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialogNameFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
}

// The program's file dialog writes the sizes and dates of its files in Qt's
// default locale (the language the user chose), not in the machine's: a
// German choice on an English machine shows "531,68 KiB" and a German date.
TEST(FileDialogLocale, SizesAndDatesFollowTheChosenLocale)
{
    EnsureQtApp();
    const QLocale before;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("familie.ged")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.write(QByteArray(544440, '0')) == 544440);
    file.close();

    for (const QLocale& chosen : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        SCOPED_TRACE(chosen.name().toStdString());
        QLocale::setDefault(chosen);
        QString size, date;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QAbstractItemModel* files = dialog->proxyModel();
            ASSERT_NE(files, nullptr);
            // The folder is read in the background.
            QElapsedTimer waited;
            waited.start();
            QModelIndex row;
            while (!row.isValid() && waited.elapsed() < 10000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                const QModelIndexList found =
                    files->match(files->index(0, 0, dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"))
                                                         ->rootIndex()),
                                 Qt::DisplayRole, QStringLiteral("familie.ged"), 1, Qt::MatchExactly);
                if (!found.isEmpty())
                    row = found.first();
            }
            if (row.isValid()) {
                size = files->index(row.row(), 1, row.parent()).data().toString();
                date = files->index(row.row(), 3, row.parent()).data().toString();
            }
            // At the dialog's own small size, the size, type and date
            // columns are as wide as their texts.
            dialog->resize(624, 412);
            auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(details, nullptr);
            details->show();
            QCoreApplication::processEvents();
            for (int column = 1; column <= 3; ++column)
                EXPECT_GE(details->header()->sectionSize(column), static_cast<QAbstractItemView*>(details)->sizeHintForColumn(column)) << column;
            EXPECT_GT(details->header()->sectionSize(0), 0);
            dialog->reject();
        });
        TFileDialogRequest request;
        request.Title = QStringLiteral("Öffnen");
        request.Filter = QStringLiteral("GEDCOM-Datei|*.ged");
        request.Folder = folder.path();
        EXPECT_TRUE(ExecuteOpenFileDialog(nullptr, request).isEmpty());
        EXPECT_EQ(size, chosen.formattedDataSize(544440));
        const QDateTime modified = QFileInfo(file).lastModified();
        EXPECT_EQ(date, chosen.toString(modified, QLocale::ShortFormat));
    }
    EXPECT_EQ(QLocale(QLocale::German, QLocale::Germany).formattedDataSize(544440), "531,68 KiB");
    QLocale::setDefault(before);
}
