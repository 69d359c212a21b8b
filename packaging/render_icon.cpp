// Build tool: draws the SVG icon as a square PNG of the given size (hicolor wants 48 and 256).
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    // Exactly three arguments are needed: the SVG file, the size and the PNG to write.
    if (argc != 4) {
        std::fprintf(stderr, "usage: kelvo-render-icon ICON.svg SIZE OUT.png\n");
        return 1;
    }
    // The offscreen platform lets the tool run without a display, and it has to be set before the
    // QGuiApplication is made.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A size that is not a number becomes 0 and is rejected below.
    const int size = std::atoi(argv[2]);
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    if (size <= 0 || !reader.canRead()) {
        std::fprintf(stderr, "kelvo-render-icon: cannot read %s as an image (is Qt's SVG plugin, libqt6svg6, installed?)\n",
                     argv[1]);
        return 1;
    }
    // The reader draws the image at this size, so the output is square whatever the source's
    // proportions.
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    QImageWriter writer(QString::fromLocal8Bit(argv[3]), "png");
    if (image.isNull() || !writer.write(image)) {
        std::fprintf(stderr, "kelvo-render-icon: cannot write %s: %s\n", argv[3],
                     qPrintable(image.isNull() ? reader.errorString() : writer.errorString()));
        return 1;
    }
    return 0;
}
