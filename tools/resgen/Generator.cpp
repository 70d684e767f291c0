/*
 * Turns the picture, sound, tune and text recipes into files below one root folder, and separately
 * draws the pictures onto one big sheet. GenerateAll runs each recipe, sends pictures through
 * EncodePicture and hands the resulting bytes to WriteFile, stopping at the first failure with the
 * earlier files left in place. ContactSheet writes no file: it composes a sample play field, lays
 * out the recipes' pictures below it and returns the image.
 */
#include "Generator.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QSaveFile>

#include "Audio.h"
#include "Draw.h"
#include "Palette.h"
#include "Pictures.h"
#include "Texts.h"

namespace ResGen {
namespace {

// QSaveFile fills a temporary file and replaces the target only in commit(), so a failed write
// leaves an earlier file as it was. A folder that cannot be made shows up as a failed open.
// `error` may be null.
bool WriteFile(const QString& path, const QByteArray& bytes, QString* error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The order matters: commit() is reached only after a successful open and a write of the full
    // length.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

// The folder names must match the path prefixes used in GenerateAll. That function also writes
// ResourceInventory.txt and the desktop folder, which are not listed here.
QStringList InventoryEntries() {
    return {QStringLiteral("HTML"), QStringLiteral("Music"), QStringLiteral("Pictures"), QStringLiteral("Sound FX"),
            QStringLiteral("License.txt")};
}

QByteArray InventoryText() { return InventoryEntries().join(QLatin1Char('\n')).toUtf8() + '\n'; }

QList<int> DesktopIconSizes() { return {16, 24, 32, 48, 64, 128, 256, 512}; }

// Returns an empty array when the writer fails, which GenerateAll tests before writing a picture.
QByteArray EncodePicture(const QImage& image, const QString& fileName) {
    // The test is case-sensitive and wants the full suffix: "a.tif" or "a.TIFF" would be encoded
    // as PNG.
    const bool tiff = fileName.endsWith(QLatin1String(".tiff"));
    // Straight alpha keeps the colours of see-through pixels exact in the file.
    const QImage out = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32) : image;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, tiff ? "tiff" : "png");
    if (tiff) writer.setCompression(1); // LZW
    else writer.setCompression(100); // percent: the smallest file
    if (!writer.write(out)) return {};
    return bytes;
}

// `root` need not exist, since WriteFile makes the folders. `error` may be null.
bool GenerateAll(const QString& root, QString* error) {
    const QDir dir(root);
    for (const PictureRecipe& pic : AllPictures()) {
        const QByteArray bytes = EncodePicture(pic.draw(), pic.file);
        if (bytes.isEmpty()) {
            if (error) *error = QStringLiteral("cannot encode %1").arg(pic.file);
            return false;
        }
        if (!WriteFile(dir.filePath(QStringLiteral("Pictures/") + pic.file), bytes, error)) return false;
    }
    for (const Sound& s : AllSounds())
        if (!WriteFile(dir.filePath(QStringLiteral("Sound FX/") + s.file), s.make(), error)) return false;
    for (const Tune& t : AllTunes())
        if (!WriteFile(dir.filePath(QStringLiteral("Music/") + t.file), t.make(), error)) return false;
    if (!WriteFile(dir.filePath(QStringLiteral("HTML/releasenotes.html")), ReleaseNotesHtml(), error)) return false;
    // The path is fixed at compile time, so the licence file must still be there when the
    // generator runs.
    QFile license(QStringLiteral(MERIVANE_LICENSE_FILE));
    if (!license.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read %1: %2").arg(license.fileName(), license.errorString());
        return false;
    }
    if (!WriteFile(dir.filePath(QStringLiteral("License.txt")), LicenseAgreement(license.readAll()), error)) return false;
    if (!WriteFile(dir.filePath(QStringLiteral("ResourceInventory.txt")), InventoryText(), error)) return false;
    if (!WriteFile(dir.filePath(QStringLiteral("desktop/merivane.desktop")), DesktopEntry(), error)) return false;
    // A version that is not accepted ends the run here, before the metainfo file and the icons but
    // after everything above has been written.
    if (!ReleaseIsListed(MERIVANE_VERSION)) {
        if (error) *error = QStringLiteral("version %1 is not the newest release in the AppStream data").arg(MERIVANE_VERSION);
        return false;
    }
    if (!WriteFile(dir.filePath(QStringLiteral("desktop/org.merivane.merivane.metainfo.xml")), MetaInfo(), error)) return false;
    for (int size : DesktopIconSizes()) {
        // One arg() call fills both %1 marks, so 48 gives "48x48". EncodePicture gets the whole
        // path because it looks only at the ending.
        const QString path = QStringLiteral("desktop/icons/hicolor/%1x%1/apps/merivane.png").arg(size);
        if (!WriteFile(dir.filePath(path), EncodePicture(AppIcon(size), path), error)) return false;
    }
    return true;
}

QImage ContactSheet() {
    // The play field as a player sees it: backdrop, sea, traffic, flyers, frog, gift, overlay.
    QImage field = Backdrop().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        // The block ends this painter before `field` is copied onto the sheet below.
        QPainter p(&field);
        p.drawImage(0, Field::kSeaTop, SeaFrame(0));
        const char* cars[] = {"Black", "Blue", "Cop", "Red", "Taxi"};
        const char* vans[] = {"Ambulance", "DarkRed", "Fire", "Purple", "SWAT"};
        const char* trucks[] = {"Green", "Orange", "Red", "Yellow"};
        // Mirroring on both axes is a half turn, so a vehicle seen from above faces the other way.
        auto place = [&](const QImage& img, int x, int y, bool left) {
            p.drawImage(x, y, left ? img.mirrored(true, true) : img);
        };
        // Lanes 0 and 1 keep the drawn direction and lanes 2 to 4 are turned. Vans sit two lanes
        // further on than the cars: i = 3 gives lane (3 + 2) % 5 = 0, not turned.
        for (int i = 0; i < 5; ++i) {
            place(Car(cars[i]), 20 + i * 120, Field::kLaneY[i], i >= 2);
            place(Van(vans[i]), 80 + i * 120, Field::kLaneY[(i + 2) % 5] + 0, (i + 2) % 5 >= 2);
        }
        for (int i = 0; i < 4; ++i) place(Truck(trucks[i]), 150 + i * 120, Field::kLaneY[(i + 1) % 5] + 2, (i + 1) % 5 >= 2);
        place(Dozer(0), 560, 382, false);
        place(Dozer(1), 480, 238, true);
        const QImage flyers[] = {FlyingBoot(0), FlyingCane(0), FlyingTree(), GingerbreadMan(), FlyingBoot(1), FlyingCane(1)};
        for (int i = 0; i < 6; ++i) p.drawImage(40 + i * 100, 110 + (i * 37) % 90, flyers[i]);
        p.drawImage(300, 444, FrogUp());
        p.drawImage(200, 420, FrogDead());
        p.drawImage(420, 50, Gift());
        p.drawImage(0, 0, Lives(5));
        const QImage title = LevelTitle();
        p.drawImage(201, 0, title);
        for (int i = 1; i <= 3; ++i) p.drawImage(201 + title.width() - 8 + 16 * i, 5, LevelIndicator());
    }
    const auto& pics = AllPictures();
    // Lay out the other pictures in rows, each at 1× and again at 2×.
    const int width = 2000, pad = 10;
    // The first pass only measures and stores one corner per picture. The second pass reads them
    // by index, so both must walk `pics` in the same order.
    QList<QPoint> at;
    // Starts at y = 1000, below the field (10 to 490) and its enlarged upper half (500 to 980).
    int x = pad, y = 480 + 2 * pad + 500, rowHeight = 0;
    for (const PictureRecipe& pic : pics) {
        const QImage img = pic.draw();
        // Three widths hold the 1× and 2× copies side by side, and the 14 extra rows hold the
        // label. A 40×30 picture takes 130×74.
        const int w = img.width() * 3 + pad, h = img.height() * 2 + 14;
        if (x + w > width) {
            x = pad;
            y += rowHeight + pad;
            rowHeight = 0;
        }
        at.append(QPoint(x, y));
        x += w + pad;
        rowHeight = std::max(rowHeight, h);
    }
    QImage sheet(width, y + rowHeight + pad, QImage::Format_RGB32);
    sheet.fill(Pal::greyLight);
    QPainter p(&sheet);
    p.drawImage(pad, pad, field);
    p.drawImage(640 + 2 * pad, pad, TitleScreen());
    p.drawImage(QRect(pad, 480 + 2 * pad, 640 * 2, 240 * 2), field, QRect(0, 0, 640, 240));
    const PixelTextStyle label = Lettering(1, Pal::ink, Pal::ink, QColor(), 0);
    for (size_t i = 0; i < pics.size(); ++i) {
        const QImage img = pics[i].draw();
        const QPoint o = at[i];
        // The green ground shows which pixels are transparent. It lies under the 1× copy only; the
        // 2× copy stands on the sheet's grey.
        p.fillRect(QRect(o, img.size()), QColor(0x6b, 0x8f, 0x6b));
        p.drawImage(o, img);
        p.drawImage(QRect(o.x() + img.width() + 4, o.y(), img.width() * 2, img.height() * 2), img);
        DrawPixelText(p, pics[i].constant.mid(3).toUpper(), QPointF(o.x(), o.y() + img.height() * 2 + 4), label);
    }
    return sheet;
}

} // namespace ResGen
