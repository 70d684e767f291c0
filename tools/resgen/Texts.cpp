/*
 * Produces the text files as byte arrays and leaves writing them to the caller. The release notes
 * and the desktop entry are fixed text, the AppStream data is fixed text around a generated
 * release list, and the licence agreement is reflowed from the text passed in. kReleases feeds
 * both MetaInfo() and ReleaseIsListed(), so a new version needs an entry at its top. The release
 * notes have their own version heading, which must be edited separately.
 */
#include "Texts.h"

#include <QByteArrayList>

namespace ResGen {

// The style sheet repeats the values of ink, snow, redDark and greenDark from the palette as text,
// so a change there has to be made here by hand.
QByteArray ReleaseNotesHtml() {
    return R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Merivane Release Notes</title>
<style>
body { font-family: "Liberation Sans", "DejaVu Sans", sans-serif; font-size: 13px; color: #1e1a2e; background: #f3f6f9; margin: 12px; }
h1 { font-size: 18px; color: #8c1c2a; margin: 0 0 4px 0; }
h2 { font-size: 14px; color: #1b6233; margin: 14px 0 4px 0; }
ul { margin: 4px 0 0 18px; padding: 0; }
li { margin-bottom: 3px; }
</style>
</head>
<body>
<h1>Merivane</h1>
<p>Hop the frog home for the holidays: across five lanes of winter traffic,
over the ice bridges of a freezing sea and under a sky full of flying boots,
candy canes, trees and gingerbread men, to the gift waiting in the snow.</p>
<h2>Version 1.0.0</h2>
<ul>
<li>Seven levels of traffic, each faster and busier than the last.</li>
<li>Five lives; every gift you reach gives one back and banks the bonus.</li>
<li>A table of the ten best scores, with your name and the level you reached.</li>
<li>Music on the title screen and during play, with carols arranged for the game.</li>
<li>Settings for game speed, hop delay, held keys and music in the preferences.</li>
<li>Arrow keys or W, A, S, D to hop; Shift for half a hop; Space or Return to
try again after a splash; Escape to end the game.</li>
</ul>
</body>
</html>
)";
}

// The text starts right after the opening bracket so that the group header is the first line.
// MetaInfo() refers to this entry as merivane.desktop, and the two names have to stay in step.
QByteArray DesktopEntry() {
    return R"([Desktop Entry]
Type=Application
Name=Merivane
GenericName=Arcade Game
Comment=Hop a frog across winter traffic and an icy sea to reach its gift
Exec=merivane
Icon=merivane
Terminal=false
Categories=Game;ArcadeGame;
Keywords=frog;arcade;traffic;
)";
}

namespace {

// Every release, the newest first, with the day it was made.
struct Release {
    const char* version;
    const char* date;
    // All three strings go into the XML as they are, so characters such as & or < must already be
    // written as entities here.
    const char* summary;
};
constexpr Release kReleases[] = {
    {"1.0.0", "2026-12-18", "The first release: seven levels, five lives, a table of the ten best scores, music and "
                            "settings for speed, hop delay, held keys and music."},
};

} // namespace

// Looks at the first entry alone, so an older version gives false even though MetaInfo() lists it.
// This relies on the newest release staying at the top.
bool ReleaseIsListed(const QByteArray& version) { return version == kReleases[0].version; }

QByteArray MetaInfo() {
    QByteArray releases;
    // The elements come out in table order, newest first, and are spliced between the two halves
    // of the literal below.
    for (const Release& r : kReleases) {
        // The first piece is wrapped in a QByteArray because + cannot join a literal to a plain
        // char pointer.
        releases += QByteArray("    <release version=\"") + r.version + "\" date=\"" + r.date + "\">\n" +
                    "      <description>\n        <p>" + r.summary + "</p>\n      </description>\n    </release>\n";
    }
    // Cartoon violence: the frog is run over and drowns, in the game's own
    // drawings. Diagnostics: with a server named at build time, the update
    // check and the notices send the version and the system's name.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<component type="desktop-application">
  <id>org.merivane.merivane</id>
  <metadata_license>CC0-1.0</metadata_license>
  <project_license>GPL-3.0-or-later AND CC-BY-SA-4.0</project_license>
  <name>Merivane</name>
  <summary>Hop a frog across winter traffic and an icy sea to reach its gift</summary>
  <description>
    <p>A lane-crossing arcade game: seven levels of traffic, a freezing sea with
    ice bridges and a band of flying objects stand between the frog and its gift.</p>
  </description>
  <launchable type="desktop-id">merivane.desktop</launchable>
  <categories>
    <category>Game</category>
    <category>ArcadeGame</category>
  </categories>
  <content_rating type="oars-1.1">
    <content_attribute id="violence-cartoon">mild</content_attribute>
    <content_attribute id="social-info">mild</content_attribute>
  </content_rating>
  <releases>
)" + releases + R"(  </releases>
</component>
)";
}

QByteArray LicenseAgreement(const QByteArray& license) {
    // The text area wraps at its own width, so each paragraph of the licence
    // (lines up to a blank one) becomes one line.
    QByteArrayList paragraphs;
    // Holds the tidied lines of the paragraph being gathered, not single words.
    QByteArrayList words;
    // Does nothing for an empty paragraph, so several blank lines in a row count as one break.
    auto endParagraph = [&] {
        if (!words.isEmpty()) paragraphs.append(words.join(' '));
        words.clear();
    };
    for (const QByteArray& line : license.split('\n')) {
        // Trims the line and shrinks inner runs of white space to one space, which also removes a
        // carriage return. A line of spaces alone therefore ends a paragraph, and indentation or
        // columns are lost. The lines "a  b", " c", "" and "d" give the paragraphs "a b c" and
        // "d".
        const QByteArray text = line.simplified();
        if (text.isEmpty()) endParagraph();
        else words.append(text);
    }
    // The text may end without a blank line, and its last paragraph would be dropped without this
    // call.
    endParagraph();
    return "Vandrel\nSoftware License Agreement\n\n" + paragraphs.join("\n\n") + '\n';
}

} // namespace ResGen
