#pragma once
// Every picture the game loads, with the drawing code that makes it.
#include <QImage>
#include <QString>
#include <functional>
#include <vector>

namespace ResGen {

struct PictureRecipe {
    QString constant;           // the picture constant, e.g. "picAppIcon2x"
    QString file;               // its file, e.g. "picAppIcon@2x.png"
    std::function<QImage()> draw;
    QString normalConstant;     // for a double-resolution picture: its normal twin
};

// All 66 pictures in the order of the program's constant table.
const std::vector<PictureRecipe>& AllPictures();
const PictureRecipe* FindPicture(const QString& constant);

// Layout of the play field that the pictures are drawn for.
namespace Field {
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSeaTop = 100;       // the sea strip's y
constexpr int kSeaHeight = 48;
constexpr int kRoadTop = 234;
constexpr int kRoadBottom = 418;
constexpr int kLaneY[5] = {385, 350, 310, 275, 243}; // lanes 1 (bottom) to 5
constexpr int kCarHeight = 22;     // lanes are laid out around a car's height
// Centres of the clear passages through the sea, shared with the backdrop's
// ice bridges.
constexpr int kPassageCentre[5] = {64, 186, 311, 440, 572};
constexpr int kPassageHalfWidth = 18;
} // namespace Field

// The title picture's four choices lie inside the title window's click areas.
namespace Title {
struct Choice {
    const char* label;
    int x, y, width, height;
};
constexpr Choice kChoices[4] = {{"NEW GAME", 383, 241, 187, 38},
                                {"HIGH SCORES", 388, 287, 175, 38},
                                {"OPTIONS", 395, 336, 161, 38},
                                {"QUIT", 399, 381, 151, 38}};
// The letters of the choices, a colour used nowhere else in the picture.
constexpr unsigned kChoiceInk = 0xfff4d6;
} // namespace Title

// Play field (normal resolution only).
QImage Backdrop();
QImage SeaFrame(int frame);               // 0, 1, 2
QImage Gift();
QImage LevelIndicator();
QImage LevelTitle();
QImage Lives(int count);                  // 1..5; 6 for "more"
QImage Car(const QString& kind);          // Black, Blue, Cop, Red, Taxi
QImage Van(const QString& kind);          // Ambulance, DarkRed, Fire, Purple, SWAT
QImage Truck(const QString& colour);      // Green, Orange, Red, Yellow
QImage Dozer(int frame);                  // 0..3
QImage FlyingBoot(int frame);             // 0..2
QImage FlyingCane(int quarterTurns);      // 0 north, 1 east, 2 south, 3 west
QImage FlyingTree();
QImage GingerbreadMan();
QImage FrogUp();
QImage FrogDead();
QImage FrogCollider();
QImage TitleScreen();

// Window pictures, drawn at a scale of 1 or 2.
QImage AppIcon(int pixels);
QImage ToolbarGeneral(int scale);
QImage ToolbarSoftwareUpdate(int scale);
QImage ToolbarDebug(int scale);
QImage ReportABug(int scale);
QImage Smile(int scale);
QImage SetupBullet(int state, int scale); // 0 active, 1 finished, 2 still to come
QImage BorderlessResizer(int scale);

} // namespace ResGen
