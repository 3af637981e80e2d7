#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the instrument's screen shows, free of widgets, so that tools without
// a window read it from the same code as the panel. QMyScreen::View takes its
// values from here.
namespace ScreenView {
enum View {
    ViewBlank = 0,
    ViewLines = 1,
    ViewValue = 2,
    ViewValueUnit = 3,
    ViewLinesUnit = 4,
    ViewLogo = 7,
    ViewSleep = 8,
    ViewDirectLock = 9,
    ViewLogoAlt = 10
};
} // namespace ScreenView

// What one status report puts on the instrument's screen. Fields left empty
// keep what the screen showed before.
struct ScreenContent
{
    std::optional<int> view; // QMyScreen::View value
    std::optional<QStringList> lines; // exactly three lines when set
    std::optional<QString> valueText;
    std::optional<int> unit; // 0 MOhm, 1 GOhm, 2 TOhm, 3 kOhm
    bool alert = false; // the red border
};

// `report` is a whole status report from byte 0; `settings` the settings
// image whose program records the program pages name.
ScreenContent screenContent(const unsigned char *report, const unsigned char *settings);
