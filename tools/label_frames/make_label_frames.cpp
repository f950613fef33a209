// Writes the label frame pictures into the folder given as the only
// argument (ending in "/"): "<style>.tvp" at 700 x 370 pixels and
// "_<style>.tvp" at 140 x 74 pixels, 24-bit Windows bitmaps.
#include "label_frame_styles.h"

#include <QGuiApplication>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_label_frames <folder/>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const std::string folder = argv[1];
    for (const std::string& style : LabelFrameStyleNames()) {
        const struct {
            std::string Name;
            int Width, Height;
        } sizes[] = {{style, 700, 370}, {"_" + style, 140, 74}};
        for (const auto& size : sizes) {
            const QImage picture = DrawLabelFrame(style, size.Width, size.Height);
            const std::string path = folder + size.Name + ".tvp";
            if (picture.isNull() || !picture.save(QString::fromStdString(path), "BMP")) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
