// A real GEDCOM file imported through the binding for the pictures of the
// windows: bourbon.ged copied into a temporary folder, with a picture drawn
// at each of its FILE paths and a small PDF for each PDF path, so that the
// import finds them beside the file. Skipped when the corpus is absent.
#pragma once

#include "core/tests/temp_folder.h"
#include "services/tests/binding_space_fixture.h"
#include "services/tests/dialog_test_support.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace tavlo::testing {

class TBourbonSpaceTest : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        TBindingSpaceTest::SetUp();
        const std::string gedcom = TAVLO_TESTDATA_DIR "/gedcom/D-Jeffrey-gedcom-samples/bourbon.ged";
        if (!std::filesystem::exists(gedcom))
            GTEST_SKIP() << "corpus absent";
        EnsureQtApp();
        const std::string copy = folder.Path() + "bourbon.ged";
        std::filesystem::copy_file(gedcom, copy);
        DrawFiles(copy);
        ASSERT_TRUE(binding.ImpLoadFile(copy, false));
        bool readOnly = false;
        binding.DsSelect("Bourbon", readOnly);
        ASSERT_TRUE(binding.ImpReplace());
    }

    // The objects of this file are all written inside their persons, so the
    // data space holds no object records of its own, and the embedded ones
    // come back without their file. For the pickers the test keeps them as
    // records, as a user would create them, each with its drawn file; the
    // titles left out stay as the import made them.
    void MakeObjectRecords(const TStringObjectList& leaveOut)
    {
        for (const auto& [title, file] : filesByTitle)
            if (leaveOut.IndexOf(title) < 0 && !binding.CreateObject(title).empty())
                binding.ChangeObjectTitelNoteFile(title, title, "", folder.Path() + file);
    }

    void DrawFiles(const std::string& gedcom)
    {
        std::ifstream in(gedcom, std::ios::binary);
        std::string line;
        int n = 0;
        const std::regex file(R"(^\d+ FILE (.+\.(jpg|png|pdf))\s*$)");
        const std::regex level(R"(^\D*(\d+) (\S+) ?(.*?)\s*$)");
        int objectLevel = -1;
        std::string title, objectFile;
        while (std::getline(in, line)) {
            std::smatch l;
            if (std::regex_match(line, l, level)) {
                const int at = std::stoi(l[1].str());
                if (objectLevel >= 0 && at <= objectLevel) {
                    if (!title.empty() && !objectFile.empty())
                        filesByTitle.emplace(title, objectFile);
                    objectLevel = -1;
                }
                if (l[2] == "OBJE") {
                    objectLevel = at;
                    title.clear();
                    objectFile.clear();
                } else if (objectLevel >= 0 && l[2] == "TITL" && title.empty()) {
                    title = l[3].str();
                } else if (objectLevel >= 0 && l[2] == "FILE") {
                    objectFile = l[3].str();
                }
            }
            std::smatch m;
            if (!std::regex_match(line, m, file))
                continue;
            const std::string path = folder.Path() + m[1].str();
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            if (m[2] == "pdf") {
                std::ofstream(path, std::ios::binary) << "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
                continue;
            }
            // A portrait: a coloured ground, a frame and a head.
            QImage image(480, 600, QImage::Format_RGB32);
            image.fill(QColor::fromHsv((n++ * 47) % 360, 90, 200));
            QPainter p(&image);
            p.setPen(QPen(Qt::darkYellow, 16));
            p.drawRect(8, 8, 464, 584);
            p.setBrush(QColor(240, 210, 180));
            p.drawEllipse(QPoint(240, 220), 110, 140);
            p.end();
            image.save(QString::fromStdString(path), m[2] == "png" ? "PNG" : "JPG");
        }
    }

    static void Save(const QPixmap& shot, const char* name)
    {
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(QDir::currentPath() + "/" + name));
    }

    TempFolder folder;
    std::map<std::string, std::string> filesByTitle;
};

} // namespace tavlo::testing
