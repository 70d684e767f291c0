/*
 * Defines the colours as ready-made QColor constants in ResGen::Pal, each built by rgb() from a
 * 0xRRGGBB literal. They are inline const, so all source files that include the header share one
 * object per colour and cannot change it at run time. A colour that is stored elsewhere as a plain
 * number can go through rgb() too, as the title picture does with Title::kChoiceInk.
 */
#pragma once
// The one palette every picture draws from. No colour is pure white: the
// sprite engine treats pure white as transparent in pictures without a mask.
#include <QColor>

namespace ResGen::Pal {

// Shifts one byte at a time down to the low end: 0x1e1a2e gives red 0x1e = 30, green 0x1a = 26 and
// blue 0x2e = 46. Bits above the lowest 24 are masked away, so an alpha byte would be lost and the
// result is always opaque.
inline QColor rgb(unsigned v) { return QColor((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff); }

// outlines and darks
inline const QColor ink = rgb(0x1e1a2e);
inline const QColor inkSoft = rgb(0x3a3550);
// snow, ice and sky
inline const QColor snow = rgb(0xf3f6f9);
inline const QColor snowShade = rgb(0xcbd8e6);
// The title picture layers its hills with snowDeep at the back, snowShade before it and a blend of
// snow and snowShade in front, so these three need to stay clearly apart.
inline const QColor snowDeep = rgb(0x9fb2c9);
inline const QColor sky = rgb(0xbfd9ee);
inline const QColor skyHigh = rgb(0x8fb9df);
inline const QColor ice = rgb(0xd9f1f8);
inline const QColor iceShade = rgb(0xa9d6e8);
// sea
inline const QColor seaDeep = rgb(0x173f6b);
inline const QColor sea = rgb(0x245e94);
inline const QColor seaLight = rgb(0x3d86bd);
inline const QColor foam = rgb(0xe4f3fa);
// road
inline const QColor asphalt = rgb(0x3a3e4a);
inline const QColor asphaltLight = rgb(0x474c5a);
inline const QColor asphaltDark = rgb(0x2c2f38);
inline const QColor laneMark = rgb(0xe9d46c);
// Alternates with red in the kerbs of the title picture's road.
inline const QColor kerbLight = rgb(0xe6e3dc);
// hues, each with a light and a dark step
inline const QColor red = rgb(0xd42f3a);
inline const QColor redLight = rgb(0xf0646a);
inline const QColor redDark = rgb(0x8c1c2a);
inline const QColor green = rgb(0x2f9a4e);
inline const QColor greenLight = rgb(0x6fce7a);
inline const QColor greenDark = rgb(0x1b6233);
inline const QColor frog = rgb(0x5fbd3d);
inline const QColor frogLight = rgb(0xa3e36c);
inline const QColor frogDark = rgb(0x2e7628);
inline const QColor yellow = rgb(0xf3c431);
inline const QColor yellowLight = rgb(0xfce58a);
inline const QColor yellowDark = rgb(0xb0820f);
inline const QColor orange = rgb(0xe8792c);
inline const QColor orangeLight = rgb(0xf6a865);
inline const QColor orangeDark = rgb(0x9e4a17);
inline const QColor blue = rgb(0x2f6fd6);
inline const QColor blueLight = rgb(0x6ea3ef);
inline const QColor blueDark = rgb(0x1b3c86);
inline const QColor purple = rgb(0x7a4bb8);
inline const QColor purpleLight = rgb(0xa581db);
inline const QColor purpleDark = rgb(0x472a72);
inline const QColor wine = rgb(0x8a2434);
inline const QColor wineLight = rgb(0xb84a5a);
inline const QColor wineDark = rgb(0x561420);
inline const QColor navy = rgb(0x27304a);
inline const QColor navyLight = rgb(0x46527a);
inline const QColor charcoal = rgb(0x2b2b35);
inline const QColor charcoalLight = rgb(0x4d4d5c);
inline const QColor grey = rgb(0x8a93a6);
inline const QColor greyLight = rgb(0xc3c9d6);
inline const QColor greyDark = rgb(0x5a6275);
inline const QColor paper = rgb(0xeeeae0);
inline const QColor glass = rgb(0x9fd4f2);
inline const QColor glassDark = rgb(0x4b7da8);
inline const QColor gold = rgb(0xf6c945);
inline const QColor goldDark = rgb(0xb98a1c);
inline const QColor brown = rgb(0x8b5a2b);
inline const QColor brownLight = rgb(0xb97f45);
inline const QColor brownDark = rgb(0x5a3719);
inline const QColor ginger = rgb(0xc98a4b);
inline const QColor gingerLight = rgb(0xe2ad6c);
inline const QColor gingerDark = rgb(0x8e5a2a);
// The title sky blends between night and nightHigh, and a disc of plain night cuts the moon to a
// crescent there.
inline const QColor night = rgb(0x14203e);
inline const QColor nightHigh = rgb(0x2b4677);

} // namespace ResGen::Pal
