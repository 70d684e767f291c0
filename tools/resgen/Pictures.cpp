/*
 * Builds the table that ties each picture constant to its file name and to a callable that draws
 * it. Build() fills a Catalogue in a fixed order, and AllPictures() runs it once, on first use,
 * and returns that same vector afterwards. Nothing is drawn while the table is built: an image is
 * made when a caller invokes a recipe's draw. FindPicture() searches the same vector, so its
 * pointers stay valid until the program shuts down.
 */
#include "Pictures.h"

namespace ResGen {
namespace {

// The file of a constant: a trailing "2x" becomes "@2x", then the extension.
QString FileOf(const QString& constant, const QString& ext) {
    if (constant.endsWith(QLatin1String("2x"))) return constant.chopped(2) + QStringLiteral("@2x.") + ext;
    return constant + QLatin1Char('.') + ext;
}

class Catalogue {
public:
    // The empty last field marks a recipe that is not a double-resolution twin.
    void Single(const QString& constant, std::function<QImage()> draw) {
        mList.push_back({constant, FileOf(constant, QStringLiteral("png")), std::move(draw), {}});
    }
    // A normal picture and its double-resolution twin, each drawn at its own
    // resolution by the same code.
    void Pair(const QString& constant, std::function<QImage(int)> draw, const QString& ext1 = QStringLiteral("png"),
              const QString& ext2 = QStringLiteral("png")) {
        // The lambdas hold draw by value because they outlive this call, and each of the two
        // recipes needs its own copy.
        mList.push_back({constant, FileOf(constant, ext1), [draw] { return draw(1); }, {}});
        const QString twin = constant + QStringLiteral("2x");
        // The twin directly follows its normal picture and names it in the last field, which is
        // how the two can be matched up.
        mList.push_back({twin, FileOf(twin, ext2), [draw] { return draw(2); }, constant});
    }
    std::vector<PictureRecipe> mList;
};

// The order of the calls is the order of the table, so a new picture has to be inserted at its
// proper place. The 44 single pictures and 11 pairs make 66 entries.
std::vector<PictureRecipe> Build() {
    Catalogue c;
    c.Single("picGameMainScreen", TitleScreen);
    c.Single("picObjectBackdrop", Backdrop);
    c.Single("picObjectGift", Gift);
    c.Single("picObjectLevelIndicator", LevelIndicator);
    c.Single("picObjectLevelTitle", LevelTitle);
    // i is captured by value, since the recipe runs long after the loop has ended.
    for (int i = 1; i <= 5; ++i) c.Single(QStringLiteral("picObjectLife%1").arg(i), [i] { return Lives(i); });
    c.Single("picObjectLifeMore", [] { return Lives(6); });
    // AppIcon takes a size in pixels, not a scale, so this pair is drawn at 64 and 128 and the
    // next at 384 and 768.
    c.Pair("picAppIcon", [](int s) { return AppIcon(64 * s); });
    c.Pair("picAppIcon_384x384", [](int s) { return AppIcon(384 * s); });
    // Capturing the bare pointer is enough here, because string literals live as long as the
    // program.
    for (const char* kind : {"Black", "Blue", "Cop", "Red", "Taxi"})
        c.Single(QStringLiteral("picCar") + kind, [kind] { return Car(kind); });
    // Names count from 1 but frames from 0, so picDozer1 draws frame 0.
    for (int i = 1; i <= 4; ++i) c.Single(QStringLiteral("picDozer%1").arg(i), [i] { return Dozer(i - 1); });
    for (int i = 1; i <= 3; ++i) c.Single(QStringLiteral("picFlyingBoot%1").arg(i), [i] { return FlyingBoot(i - 1); });
    c.Single("picFlyingCaneEast", [] { return FlyingCane(1); });
    c.Single("picFlyingCaneNorth", [] { return FlyingCane(0); });
    c.Single("picFlyingCaneSouth", [] { return FlyingCane(2); });
    c.Single("picFlyingCaneWest", [] { return FlyingCane(3); });
    c.Single("picFlyingTree", FlyingTree);
    c.Single("picVedoCollider", FrogCollider);
    c.Single("picVedoDead", FrogDead);
    c.Single("picVedoUp", FrogUp);
    c.Single("picGingerbreadMan", GingerbreadMan);
    for (int i = 1; i <= 3; ++i) c.Single(QStringLiteral("picOceanFrame%1").arg(i), [i] { return SeaFrame(i - 1); });
    for (const char* colour : {"Green", "Orange", "Red", "Yellow"})
        c.Single(QStringLiteral("picTruck") + colour, [colour] { return Truck(colour); });
    for (const char* kind : {"Ambulance", "DarkRed", "Fire", "Purple", "SWAT"})
        c.Single(QStringLiteral("picVan") + kind, [kind] { return Van(kind); });
    c.Pair("picToolbarGeneral", ToolbarGeneral);
    c.Pair("picToolbarSoftwareUpdate", ToolbarSoftwareUpdate);
    c.Pair("picReportABug", ReportABug);
    c.Pair("picSmile128", Smile);
    c.Pair("picToolbarDebug", ToolbarDebug);
    c.Pair("picSetupActive", [](int s) { return SetupBullet(0, s); }, "png", "tiff");
    c.Pair("picSetupFinished", [](int s) { return SetupBullet(1, s); }, "png", "tiff");
    c.Pair("picSetupFinishedNot", [](int s) { return SetupBullet(2, s); }, "tiff", "tiff");
    c.Pair("picBorderlessResizer", BorderlessResizer);
    return c.mList;
}

} // namespace

const std::vector<PictureRecipe>& AllPictures() {
    static const std::vector<PictureRecipe> list = Build();
    return list;
}

const PictureRecipe* FindPicture(const QString& constant) {
    // Compares whole names, case included, and gives null when no recipe matches, so callers must
    // check the result.
    for (const PictureRecipe& p : AllPictures())
        if (p.constant == constant) return &p;
    return nullptr;
}

} // namespace ResGen
