// Draws the report assistant's samples into a folder:
//   make_report_samples <folder>/
// The family book samples are the real family book run over an invented data
// space of four generations, imported like a user's GEDCOM file. The pictures
// are schematics of ours, drawn from the same data: each shows its option's
// caption above a small drawing of the kind of view it stands for. Fixed
// fonts, the offscreen platform and a fixed seed give the same files on
// every run.
#include "core/core_settings.h"
#include "core/random.h"
#include "library/tavlo_exports.h"
#include "reports/books/create_fam_book_form.h"
#include "reports/pivot/build_graphiks_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QtCharts/QChartView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

// Four generations of the invented families Brandauer, Kessler, Lindqvist
// and Morawetz in the invented places Eichental, Hohenwarth, Kleinmoor and
// Seebruck.
const char* const kFixture = R"(0 HEAD
1 SOUR SAMPLES
1 GEDC
2 VERS 5.5.1
2 FORM LINEAGE-LINKED
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Anton /Brandauer/
1 SEX M
1 OCCU Müller
1 BIRT
2 DATE 3 MAR 1821
2 PLAC Eichental
1 DEAT
2 DATE 17 NOV 1889
2 PLAC Eichental
1 FAMS @F1@
0 @I2@ INDI
1 NAME Walburga /Kessler/
1 SEX F
1 BIRT
2 DATE 12 JUL 1825
2 PLAC Hohenwarth
1 DEAT
2 DATE 2 FEB 1890
2 PLAC Eichental
1 FAMS @F1@
0 @I3@ INDI
1 NAME Gustav /Lindqvist/
1 SEX M
1 OCCU Lehrer
1 BIRT
2 DATE 8 JAN 1819
2 PLAC Kleinmoor
1 DEAT
2 DATE 30 APR 1880
2 PLAC Kleinmoor
1 FAMS @F2@
0 @I4@ INDI
1 NAME Rosina /Morawetz/
1 SEX F
1 BIRT
2 DATE 21 SEP 1823
2 PLAC Seebruck
1 DEAT
2 DATE 14 DEC 1871
2 PLAC Kleinmoor
1 FAMC @F9@
1 FAMS @F2@
0 @I5@ INDI
1 NAME Johann /Brandauer/
1 SEX M
1 OCCU Müller
1 BIRT
2 DATE 5 MAY 1848
2 PLAC Eichental
1 DEAT
2 DATE 9 AUG 1911
2 PLAC Eichental
1 FAMC @F1@
1 FAMS @F3@
0 @I6@ INDI
1 NAME Theresia /Brandauer/
1 SEX F
1 BIRT
2 DATE 19 OCT 1850
2 PLAC Eichental
1 FAMC @F1@
1 FAMS @F5@
0 @I7@ INDI
1 NAME Karoline /Lindqvist/
1 SEX F
1 BIRT
2 DATE 2 APR 1852
2 PLAC Kleinmoor
1 DEAT
2 DATE 25 JUN 1920
2 PLAC Eichental
1 FAMC @F2@
1 FAMS @F3@
0 @I8@ INDI
1 NAME Ferdinand /Lindqvist/
1 SEX M
1 OCCU Lehrer
1 BIRT
2 DATE 11 NOV 1854
2 PLAC Kleinmoor
1 FAMC @F2@
1 FAMS @F4@
0 @I9@ INDI
1 NAME Cäcilia /Morawetz/
1 SEX F
1 BIRT
2 DATE 6 JUN 1858
2 PLAC Seebruck
1 FAMC @F9@
1 FAMS @F4@
0 @I10@ INDI
1 NAME Leopold /Kessler/
1 SEX M
1 OCCU Schmied
1 BIRT
2 DATE 27 FEB 1846
2 PLAC Hohenwarth
1 DEAT
2 DATE 3 MAR 1902
2 PLAC Hohenwarth
1 FAMS @F5@
0 @I11@ INDI
1 NAME Alois /Brandauer/
1 SEX M
1 OCCU Müller
1 BIRT
2 DATE 14 JAN 1875
2 PLAC Eichental
1 DEAT
2 DATE 1 SEP 1944
2 PLAC Eichental
1 FAMC @F3@
1 FAMS @F6@
0 @I12@ INDI
1 NAME Maria /Brandauer/
1 SEX F
1 BIRT
2 DATE 30 MAR 1877
2 PLAC Eichental
1 FAMC @F3@
0 @I13@ INDI
1 NAME Franziska /Brandauer/
1 SEX F
1 BIRT
2 DATE 9 DEC 1879
2 PLAC Eichental
1 DEAT
2 DATE 4 JAN 1880
2 PLAC Eichental
1 FAMC @F3@
0 @I14@ INDI
1 NAME Emma /Lindqvist/
1 SEX F
1 BIRT
2 DATE 18 AUG 1880
2 PLAC Kleinmoor
1 FAMC @F4@
1 FAMS @F6@
0 @I15@ INDI
1 NAME Paul /Lindqvist/
1 SEX M
1 OCCU Lehrer
1 BIRT
2 DATE 22 MAY 1883
2 PLAC Kleinmoor
1 FAMC @F4@
1 FAMS @F7@
0 @I16@ INDI
1 NAME Hedwig /Brandauer/
1 SEX F
1 BIRT
2 DATE 7 JUL 1885
2 PLAC Eichental
1 FAMS @F7@
0 @I17@ INDI
1 NAME Rupert /Kessler/
1 SEX M
1 OCCU Schmied
1 BIRT
2 DATE 13 APR 1874
2 PLAC Hohenwarth
1 FAMC @F5@
0 @I18@ INDI
1 NAME Josefa /Kessler/
1 SEX F
1 BIRT
2 DATE 25 SEP 1877
2 PLAC Hohenwarth
1 FAMC @F5@
0 @I19@ INDI
1 NAME Karl /Brandauer/
1 SEX M
1 OCCU Ingenieur
1 BIRT
2 DATE 2 FEB 1905
2 PLAC Eichental
1 DEAT
2 DATE 19 MAR 1978
2 PLAC Seebruck
1 FAMC @F6@
1 FAMS @F8@
0 @I20@ INDI
1 NAME Anna /Brandauer/
1 SEX F
1 BIRT
2 DATE 16 OCT 1907
2 PLAC Eichental
1 FAMC @F6@
0 @I21@ INDI
1 NAME Otto /Brandauer/
1 SEX M
1 OCCU Müller
1 BIRT
2 DATE 28 JUN 1910
2 PLAC Eichental
1 FAMC @F6@
0 @I22@ INDI
1 NAME Luise /Morawetz/
1 SEX F
1 BIRT
2 DATE 4 NOV 1908
2 PLAC Seebruck
1 FAMS @F8@
0 @I23@ INDI
1 NAME Helene /Lindqvist/
1 SEX F
1 BIRT
2 DATE 10 JAN 1912
2 PLAC Kleinmoor
1 FAMC @F7@
0 @I24@ INDI
1 NAME Georg /Lindqvist/
1 SEX M
1 OCCU Lehrer
1 BIRT
2 DATE 5 MAR 1915
2 PLAC Kleinmoor
1 FAMC @F7@
0 @I25@ INDI
1 NAME Peter /Brandauer/
1 SEX M
1 BIRT
2 DATE 12 AUG 1934
2 PLAC Seebruck
1 FAMC @F8@
0 @I26@ INDI
1 NAME Ingrid /Brandauer/
1 SEX F
1 BIRT
2 DATE 30 NOV 1936
2 PLAC Seebruck
1 FAMC @F8@
0 @I27@ INDI
1 NAME Wolfgang /Brandauer/
1 SEX M
1 BIRT
2 DATE 21 APR 1939
2 PLAC Seebruck
1 FAMC @F8@
0 @I28@ INDI
1 NAME Sebastian /Morawetz/
1 SEX M
1 OCCU Fischer
1 BIRT
2 DATE 1 MAY 1830
2 PLAC Seebruck
1 DEAT
2 DATE 2 JUN 1899
2 PLAC Seebruck
1 FAMS @F9@
0 @I29@ INDI
1 NAME Magdalena /Kessler/
1 SEX F
1 BIRT
2 DATE 17 JUL 1834
2 PLAC Hohenwarth
1 FAMS @F9@
0 @I30@ INDI
1 NAME Vinzenz /Morawetz/
1 SEX M
1 OCCU Fischer
1 BIRT
2 DATE 9 SEP 1860
2 PLAC Seebruck
1 FAMC @F9@
0 @F1@ FAM
1 HUSB @I1@
1 WIFE @I2@
1 CHIL @I5@
1 CHIL @I6@
1 MARR
2 DATE 14 FEB 1846
2 PLAC Eichental
0 @F2@ FAM
1 HUSB @I3@
1 WIFE @I4@
1 CHIL @I7@
1 CHIL @I8@
1 MARR
2 DATE 5 OCT 1850
2 PLAC Kleinmoor
0 @F3@ FAM
1 HUSB @I5@
1 WIFE @I7@
1 CHIL @I11@
1 CHIL @I12@
1 CHIL @I13@
1 MARR
2 DATE 20 MAY 1873
2 PLAC Kleinmoor
0 @F4@ FAM
1 HUSB @I8@
1 WIFE @I9@
1 CHIL @I14@
1 CHIL @I15@
1 MARR
2 DATE 11 JUN 1879
2 PLAC Seebruck
0 @F5@ FAM
1 HUSB @I10@
1 WIFE @I6@
1 CHIL @I17@
1 CHIL @I18@
1 MARR
2 DATE 8 SEP 1872
2 PLAC Hohenwarth
0 @F6@ FAM
1 HUSB @I11@
1 WIFE @I14@
1 CHIL @I19@
1 CHIL @I20@
1 CHIL @I21@
1 MARR
2 DATE 3 MAY 1904
2 PLAC Kleinmoor
0 @F7@ FAM
1 HUSB @I15@
1 WIFE @I16@
1 CHIL @I23@
1 CHIL @I24@
1 MARR
2 DATE 9 APR 1910
2 PLAC Eichental
0 @F8@ FAM
1 HUSB @I19@
1 WIFE @I22@
1 CHIL @I25@
1 CHIL @I26@
1 CHIL @I27@
1 MARR
2 DATE 15 JUN 1933
2 PLAC Seebruck
0 @F9@ FAM
1 HUSB @I28@
1 WIFE @I29@
1 CHIL @I4@
1 CHIL @I9@
1 CHIL @I30@
1 MARR
2 DATE 23 NOV 1855
2 PLAC Seebruck
0 TRLR
)";

constexpr int kWidth = 360;
constexpr int kHeight = 240;

// What the schematics draw from: counts and names of the fixture.
struct FixtureFacts {
    std::map<std::string, int> Surnames;
    std::map<std::string, int> Places;
    std::vector<std::string> Persons; // "Surname, Given"
};

FixtureFacts ReadFacts()
{
    FixtureFacts f;
    const std::string text = kFixture;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.rfind("1 NAME ", 0) == 0) {
            const std::size_t a = line.find('/');
            const std::size_t b = line.find('/', a + 1);
            const std::string surname = line.substr(a + 1, b - a - 1);
            const std::string given = line.substr(7, a - 8);
            ++f.Surnames[surname];
            f.Persons.push_back(surname + ", " + given);
        } else if (line.rfind("2 PLAC ", 0) == 0) {
            ++f.Places[line.substr(7)];
        }
    }
    std::sort(f.Persons.begin(), f.Persons.end());
    return f;
}

enum class Kind { List, Chart, Table, Text, Html, Tree, Ornament, Labels, Hourglass, Quick, Relatives, Book };

struct Sample {
    const char* image;
    const char* suffix;
    const char* caption;
    Kind kind;
    int variant; // chart kind, colour scheme, list layout ...
};

QFont SampleFont(int size, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

QStringList Lines(const std::map<std::string, int>& counts)
{
    QStringList out;
    for (const auto& [name, count] : counts)
        out << QString::fromStdString(name) + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
    return out;
}

void Box(QPainter& p, const QRect& r, const QString& text, const QColor& fill)
{
    p.setBrush(fill);
    p.setPen(Qt::black);
    p.drawRect(r);
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, text);
}

void DrawChart(QPainter& p, const QRect& area, const std::map<std::string, int>& counts, int kind)
{
    std::vector<std::pair<QString, int>> values;
    for (const auto& [name, count] : counts)
        values.emplace_back(QString::fromStdString(name), count);
    int maxValue = 1;
    for (const auto& v : values)
        maxValue = std::max(maxValue, v.second);
    const int n = static_cast<int>(values.size());
    const double step = area.width() / double(std::max(1, n));
    const QColor colours[] = {QColor(70, 110, 180), QColor(200, 90, 60), QColor(90, 160, 80), QColor(220, 170, 50),
                              QColor(140, 90, 170), QColor(60, 160, 170)};
    p.setFont(SampleFont(10));
    const auto pointOf = [&](int i) {
        const double x = area.left() + step * (i + 0.5);
        const double y = area.bottom() - 14 - (area.height() - 24) * values[static_cast<std::size_t>(i)].second /
                                                   double(maxValue);
        return QPointF(x, y);
    };
    if (kind == 2) { // pie
        const QRect pie(area.left() + 10, area.top() + 5, area.height() - 10, area.height() - 10);
        int total = 0;
        for (const auto& v : values)
            total += v.second;
        int start = 0;
        for (int i = 0; i < n; ++i) {
            const int span = 5760 * values[static_cast<std::size_t>(i)].second / std::max(1, total);
            p.setBrush(colours[i % 6]);
            p.drawPie(pie, start, i == n - 1 ? 5760 - start : span);
            start += span;
            p.drawRect(pie.right() + 20, area.top() + 10 + i * 18, 10, 10);
            p.drawText(pie.right() + 36, area.top() + 20 + i * 18, values[static_cast<std::size_t>(i)].first);
        }
        return;
    }
    p.setPen(Qt::gray);
    p.drawLine(area.left(), area.bottom() - 14, area.right(), area.bottom() - 14);
    for (int i = 0; i < n; ++i) {
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left() + step * i, area.bottom() - 13, step, 13), Qt::AlignCenter,
                   values[static_cast<std::size_t>(i)].first);
    }
    if (kind == 4) { // bars
        for (int i = 0; i < n; ++i) {
            const QPointF top = pointOf(i);
            p.setBrush(colours[i % 6]);
            p.drawRect(QRectF(top.x() - step * 0.3, top.y(), step * 0.6, area.bottom() - 14 - top.y()));
        }
        return;
    }
    QPolygonF line;
    for (int i = 0; i < n; ++i)
        line << pointOf(i);
    p.setPen(QPen(colours[0], 2));
    if (kind == 0) // line
        p.drawPolyline(line);
    if (kind == 3) { // area
        QPolygonF shape = line;
        shape << QPointF(line.last().x(), area.bottom() - 14) << QPointF(line.first().x(), area.bottom() - 14);
        p.setBrush(QColor(70, 110, 180, 150));
        p.drawPolygon(shape);
    }
    for (int i = 0; i < n; ++i) {
        p.setBrush(colours[i % 6]);
        const double r = kind == 5 ? 4 + 4 * values[static_cast<std::size_t>(i)].second : 4;
        if (kind == 1 || kind == 5 || kind == 0)
            p.drawEllipse(pointOf(i), r, r);
    }
}

void DrawTree(QPainter& p, const QRect& area, const FixtureFacts& f, bool ancestors, int additions)
{
    const QColor fill = additions == 1 ? QColor(250, 235, 200) : QColor(225, 235, 250);
    p.setFont(SampleFont(9));
    const int levels = 3;
    for (int level = 0; level < levels; ++level) {
        const int count = ancestors ? (1 << level) : (level == 0 ? 1 : level == 1 ? 3 : 5);
        const int y = ancestors ? area.bottom() - (level + 1) * 52 : area.top() + level * 52;
        for (int i = 0; i < count; ++i) {
            const int w = area.width() / count;
            const QRect r(area.left() + i * w + 3, y, w - 6, 40);
            const std::string& name = f.Persons[static_cast<std::size_t>((level * 7 + i * 3) % f.Persons.size())];
            Box(p, r, QString::fromStdString(name), fill);
        }
    }
    if (additions == 2) { // labels: the cut lines of a label sheet
        p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
        for (int x = area.left(); x < area.right(); x += area.width() / 3)
            p.drawLine(x, area.top(), x, area.bottom());
    }
}

QImage DrawSample(const Sample& s, const FixtureFacts& f)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.setFont(SampleFont(12, true));
    const QRect title(6, 4, kWidth - 12, 34);
    p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, QString::fromUtf8(s.caption));
    p.drawLine(6, 40, kWidth - 6, 40);
    const QRect area(8, 46, kWidth - 16, kHeight - 54);
    p.setFont(SampleFont(10));
    switch (s.kind) {
    case Kind::List: {
        QStringList lines;
        if (s.variant == 0 || s.variant == 2 || s.variant == 4) {
            for (const auto& [place, count] : f.Places) {
                lines << QString::fromStdString(place);
                if (s.variant != 4)
                    for (const auto& [name, c] : f.Surnames)
                        lines << QStringLiteral("    ") + QString::fromStdString(name);
            }
        } else if (s.variant == 6) {
            for (const std::string& person : f.Persons)
                lines << QString::fromStdString(person);
        } else {
            for (const auto& [name, count] : f.Surnames) {
                lines << QString::fromStdString(name);
                if (s.variant != 5)
                    for (const auto& [place, c] : f.Places)
                        lines << QStringLiteral("    ") + QString::fromStdString(place);
            }
        }
        int y = area.top() + 12;
        for (const QString& line : lines) {
            if (y > area.bottom())
                break;
            p.setFont(SampleFont(10, !line.startsWith(QLatin1Char(' '))));
            p.drawText(area.left(), y, line);
            y += 14;
        }
        break;
    }
    case Kind::Chart:
        DrawChart(p, area, s.variant < 10 ? f.Surnames : f.Places, s.variant % 10);
        break;
    case Kind::Table: {
        const QStringList rows = Lines(s.variant == 0 ? f.Surnames : f.Places);
        const int cols = 4;
        const int cw = area.width() / (cols + 1);
        p.setBrush(QColor(230, 230, 230));
        p.drawRect(area.left(), area.top(), area.width(), 16);
        for (int r = 0; r < rows.size() && area.top() + 16 * (r + 2) < area.bottom(); ++r) {
            p.drawText(area.left() + 2, area.top() + 16 * (r + 2) - 4, rows[r]);
            for (int c = 0; c < cols; ++c)
                p.drawText(area.left() + cw * (c + 1) + 20, area.top() + 16 * (r + 2) - 4,
                           QString::number((r * 3 + c * 5 + s.variant) % 7));
        }
        break;
    }
    case Kind::Text: {
        QStringList lines = {QStringLiteral("Personen: %1").arg(f.Persons.size()),
                             QStringLiteral("Nachnamen: %1").arg(f.Surnames.size()),
                             QStringLiteral("Orte: %1").arg(f.Places.size()), QStringLiteral("Zeitraum: 1819 - 1939")};
        if (s.variant == 0)
            lines << Lines(f.Surnames) << Lines(f.Places);
        int y = area.top() + 12;
        for (const QString& line : lines) {
            if (y > area.bottom())
                break;
            p.drawText(area.left(), y, line);
            y += 14;
        }
        break;
    }
    case Kind::Html: {
        const QColor head = s.variant == 0 ? QColor(40, 70, 120) : QColor(150, 60, 40);
        const QColor back = s.variant == 0 ? QColor(245, 245, 250) : QColor(255, 245, 225);
        p.fillRect(area, back);
        p.fillRect(QRect(area.left(), area.top(), area.width(), 26), head);
        p.setPen(Qt::white);
        p.setFont(SampleFont(12, true));
        p.drawText(QRect(area.left(), area.top(), area.width(), 26), Qt::AlignCenter, QStringLiteral("Stammbaum"));
        p.setPen(head);
        p.setFont(SampleFont(10));
        int y = area.top() + 44;
        for (const auto& [name, count] : f.Surnames) {
            p.drawText(area.left() + 12, y, QString::fromStdString(name));
            y += 16;
        }
        break;
    }
    case Kind::Tree:
        DrawTree(p, area, f, s.variant < 10, s.variant % 10);
        break;
    case Kind::Ornament: {
        p.setPen(QPen(QColor(120, 80, 30), 3));
        p.drawRoundedRect(area.adjusted(4, 2, -4, -2), 12, 12);
        DrawTree(p, area.adjusted(20, 10, -20, -6), f, true, 1);
        break;
    }
    case Kind::Labels: {
        p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
        const int w = area.width() / 3, h = area.height() / 4;
        for (int i = 0; i < 12; ++i) {
            const QRect r(area.left() + (i % 3) * w, area.top() + (i / 3) * h, w, h);
            p.drawRect(r);
            p.drawText(r, Qt::AlignCenter, QString::fromStdString(f.Persons[static_cast<std::size_t>(i)]));
        }
        break;
    }
    case Kind::Hourglass: {
        p.setFont(SampleFont(9));
        const QRect middle(area.center().x() - 60, area.center().y() - 14, 120, 28);
        Box(p, middle, QStringLiteral("Brandauer, Karl"), QColor(250, 230, 200));
        for (int i = 0; i < 2; ++i) {
            Box(p, QRect(area.left() + 30 + i * 170, area.top(), 120, 28),
                QString::fromStdString(f.Persons[static_cast<std::size_t>(i + 4)]), QColor(225, 235, 250));
            Box(p, QRect(area.left() + i * 120, area.bottom() - 28, 110, 28),
                QString::fromStdString(f.Persons[static_cast<std::size_t>(i + 1)]), QColor(225, 245, 225));
        }
        Box(p, QRect(area.left() + 240, area.bottom() - 28, 100, 28),
            QString::fromStdString(f.Persons[3]), QColor(225, 245, 225));
        break;
    }
    case Kind::Quick:
    case Kind::Relatives:
    case Kind::Book: {
        p.setFont(SampleFont(9));
        const QStringList heads = s.kind == Kind::Relatives
                                      ? QStringList{QStringLiteral("(1.°) Vater:"), QStringLiteral("(1.°) Mutter:"),
                                                    QStringLiteral("(2.°) Geschwister:"),
                                                    QStringLiteral("(3.°) Onkel/Tanten:")}
                                      : QStringList{QStringLiteral("Vater"), QStringLiteral("Mutter"),
                                                    QStringLiteral("Partner"), QStringLiteral("Kinder")};
        for (int i = 0; i < heads.size(); ++i) {
            const QRect r(area.left() + (i % 2) * (area.width() / 2), area.top() + (i / 2) * (area.height() / 2),
                          area.width() / 2 - 6, area.height() / 2 - 6);
            p.setBrush(s.kind == Kind::Book ? Qt::white : QColor(240, 240, 240));
            p.drawRect(r);
            p.drawText(r.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop,
                       heads[i] + QLatin1Char('\n') +
                           QString::fromStdString(f.Persons[static_cast<std::size_t>(i * 3 + 1)]) +
                           QLatin1Char('\n') + QString::fromStdString(f.Persons[static_cast<std::size_t>(i * 3 + 2)]));
        }
        break;
    }
    }
    return image;
}

std::vector<Sample> Samples()
{
    std::vector<Sample> out;
    const char* groups[7] = {"Nach Orten und Namen gruppiert", "Nach Namen und Orten gruppiert",
                             "Nach Orten gruppiert mit Namen", "Nach Namen gruppiert mit Orten",
                             "Nach Orten gruppiert",           "Nach Namen gruppiert",
                             "Kompletter Inhalt der Datenbank"};
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7"};
    for (int i = 0; i < 7; ++i)
        out.push_back({"imgClientClientAllClientListClientGroup", digits[i], groups[i], Kind::List, i});
    out.push_back({"imgClientClientAllClientListClientBirthday", "", "Geburtstagslisten", Kind::Text, 1});
    out.push_back({"imgClientClientAllClientListClientOverview", "0", "Ausführliche schriftliche Zusammenfassung",
                   Kind::Text, 0});
    out.push_back({"imgClientClientAllClientListClientOverview", "1", "Komprimierte schriftliche Zusammenfassung",
                   Kind::Text, 1});
    const char* kinds[6] = {"Linienchart", "Punktchart", "Kuchenchart", "Bergchart", "Balkenchart", "Blasenchart"};
    static const char* const pairs[2][6] = {{"00", "01", "02", "03", "04", "05"},
                                            {"10", "11", "12", "13", "14", "15"}};
    static std::vector<std::string> chartCaptions;
    chartCaptions.clear();
    for (int n = 0; n < 2; ++n)
        for (int k = 0; k < 6; ++k)
            chartCaptions.push_back(std::string(n == 0 ? "Name: " : "Ort: ") + kinds[k]);
    for (int n = 0; n < 2; ++n)
        for (int k = 0; k < 6; ++k)
            out.push_back({"imgClientClientAllClientGrafik", pairs[n][k],
                           chartCaptions[static_cast<std::size_t>(n * 6 + k)].c_str(), Kind::Chart, n * 10 + k});
    const char* pivots[8] = {"Beruf-Geschlecht",
                             "Beruf-Alter",
                             "Nachname-Geburtsort",
                             "Nachname/Vorname-Geburtsort",
                             "Nachname-Geburtsort/Geburtsjahr",
                             "Geburtsjahr-Alter",
                             "Nachname/Änderungsdatum-Vorname",
                             "Geburtstag-Nachname/Vorname"};
    for (int i = 0; i < 8; ++i)
        out.push_back({"imgClientClientAllClientPivot", digits[i], pivots[i], Kind::Table, i % 2});
    const char* lists[6] = {"Geburtsortliste", "Taufortsliste",   "Sterbeortsliste",
                            "Beerdigungsortsliste", "Heiratsortliste", "Scheidungsortsliste"};
    for (int i = 0; i < 6; ++i)
        out.push_back({"imgClientClientAllClientPivotDev", digits[i], lists[i], Kind::Table, 1});
    out.push_back({"imgClientClientAllClientHTML", "0", "Vorgabeschema nutzen (empfohlen)", Kind::Html, 0});
    out.push_back({"imgClientClientAllClientHTML", "1", "Farben wie im Farbdialog ausgewählt", Kind::Html, 1});
    out.push_back({"imgClientClientOneClientAncestorListFamBook", "", "Familienbuch der Vorfahren", Kind::Book, 0});
    const char* kekule[4] = {"Vorfahrenliste nach Kekulé", "Kinder als erste Generation",
                             "Generationen mit römischen Ziffern", "Römische Ziffern, Kinder als erste Generation"};
    static const char* const kekuleSuffix[4] = {"00", "01", "10", "11"};
    for (int i = 0; i < 4; ++i)
        out.push_back({"imgClientClientOneClientAncestorListClientKekule", kekuleSuffix[i], kekule[i], Kind::Book, i});
    const char* ancestors[3] = {"Nur den Baum aufbauen", "Schmuckansicht des Baumes", "Etikettendruck des Baumes"};
    for (int i = 0; i < 3; ++i)
        out.push_back({"imgClientClientOneClientAncestorListClientTreeView", digits[i], ancestors[i], Kind::Tree, i});
    const char* descendants[6] = {"Nur den Baum / Ahnenliste aufbauen",       "Nachkommensliste der Personen",
                                  "Schmuckansicht des Baumes / der Ahnenliste", "Etikettendruck des Baumes / der Ahnenliste",
                                  "Stammliste (männlich)",                    "Stammliste (weiblich)"};
    for (int i = 0; i < 6; ++i)
        out.push_back({"imgClientClientOneClientDescendentTreeView", digits[i], descendants[i],
                       i == 3 ? Kind::Labels : Kind::Tree, 10 + (i == 2 ? 1 : 0)});
    out.push_back({"imgClientClientOneClientDescendentTreeView", "01", "Baumansicht als Ahnenliste", Kind::Tree, 10});
    out.push_back({"imgClientClientOneClientDescendentTreeView", "11", "Schmuckansicht der Ahnenliste", Kind::Tree, 11});
    const char* family[3] = {"Nur die Ansicht aufbauen", "Schmuckansicht der Familienmitglieder",
                             "Etikettendruck der Familienmitglieder"};
    for (int i = 0; i < 3; ++i)
        out.push_back({"imgClientClientOneClientDescendentFamiliy", digits[i], family[i],
                       i == 2 ? Kind::Labels : Kind::Tree, 10 + (i == 1 ? 1 : 0)});
    out.push_back({"imgClientClientOneClientFastView", "", "Schnellansicht", Kind::Quick, 0});
    out.push_back({"imgClientClientOneClientNiceView", "", "Schmuck- und Künstleransichten", Kind::Ornament, 0});
    out.push_back({"imgClientClientOneClientSandClock", "", "Sanduhransichten", Kind::Hourglass, 0});
    out.push_back({"imgClientClientOneClientRelationView", "", "Verwandschaftsansicht", Kind::Relatives, 0});
    return out;
}

// The statistics chart window itself over the fixture: source 0 surnames,
// 1 places; kind as the window numbers it. The chart under the caption.
QImage ChartSample(const Sample& s, int source, int kind)
{
    TfrmBuildGraphiksForm form;
    form.SetChartKind(kind);
    form.BuildChartData(source, nullptr, 0, 0, false);
    form.resize(900, 640);
    form.show();
    QApplication::processEvents();
    const QImage chart = form.chtChart->grab().toImage();
    form.hide();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setFont(SampleFont(12, true));
    p.drawText(QRect(6, 4, kWidth - 12, 20), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(s.caption));
    const QImage scaled =
        chart.scaled(kWidth - 8, kHeight - 30, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage((kWidth - scaled.width()) / 2, 26, scaled);
    return image;
}

// The family book of the fixture in one style, from the "Sippenbuch"
// heading up to the registers, as Qt rich text.
QString FamilyBook(int style)
{
    TfrmCreateFamBookForm form;
    form.PauseMilliseconds = 0;
    form.PrepareExecute(false, true, style);
    form.btnGoClick();
    QTextDocument* doc = form.rmeClientClient->document();
    QTextCursor from = doc->find(QStringLiteral("Sippenbuch"));
    QTextCursor to = doc->find(QStringLiteral("Familienregister"), from);
    if (from.isNull() || to.isNull())
        return QString();
    QTextCursor part(doc);
    part.setPosition(from.selectionStart());
    part.setPosition(to.block().previous().position(), QTextCursor::KeepAnchor);
    QTextDocument sample;
    QTextCursor(&sample).insertFragment(part.selection());
    return sample.toHtml();
}

bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: make_report_samples <Ordner>/\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setFont(SampleFont(12));
    RandomSeed(1);
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    // The data space of the samples, imported like a user's file.
    QTemporaryDir work;
    const std::string dir = work.path().toStdString() + "/";
    CoreSettings().SysdataDir = dir;
    if (GInit(0, 3, 1000, ".") != 0 || GDatabase(dir.c_str(), "", "", "") != 0) {
        std::fprintf(stderr, "Die Datenbank lässt sich nicht anlegen\n");
        return 1;
    }
    const QString gedcom = work.path() + "/Beispiel.ged";
    if (!WriteFile(gedcom, QByteArray(kFixture))) {
        std::fprintf(stderr, "Kann die Beispieldatei nicht schreiben\n");
        return 1;
    }
    TTavloImport binding;
    TavloImport = &binding;
    SetMessageBoxHook([](TMessageBoxRequest&) -> std::optional<int> { return mrNo; });
    bool readOnly = false;
    binding.DsSelect("Beispiel", readOnly);
    if (!binding.ImpLoadFile(gedcom.toStdString(), false) || !binding.ImpReplace()) {
        std::fprintf(stderr, "Der Import der Beispieldatei ist misslungen\n");
        return 1;
    }
    const FixtureFacts facts = ReadFacts();
    for (const Sample& s : Samples()) {
        const QString file = out + QString::fromLatin1(s.image) + QString::fromLatin1(s.suffix) + ".png";
        // The chart window's own kinds of "Art der Grafik" in list order.
        static const int chartKinds[6] = {0, 2, 4, 1, 3, 5};
        const QImage image = s.kind == Kind::Chart
                                 ? ChartSample(s, s.variant / 10, chartKinds[s.variant % 10])
                                 : DrawSample(s, facts);
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "Kann %s nicht schreiben\n", file.toLocal8Bit().constData());
            return 1;
        }
    }

    const struct {
        int style;
        const char* file;
    } books[] = {{kFamBookStyleStandard, "FamilyBookStandard.html"},
                 {kFamBookStyleAlternative, "FamilyBookAlternativ.html"},
                 {kFamBookStyleMinimal, "FamilyBookMinimal.html"}};
    for (const auto& book : books) {
        const QString html = FamilyBook(book.style);
        if (html.isEmpty() || !WriteFile(out + QString::fromLatin1(book.file), html.toUtf8())) {
            std::fprintf(stderr, "Das Familienbuch %s ist misslungen\n", book.file);
            return 1;
        }
    }
    SetMessageBoxHook(nullptr);
    TavloImport = nullptr;
    return 0;
}
