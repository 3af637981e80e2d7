#pragma once

// Where the program keeps its user settings: QSettings(organisation, application).
namespace SettingsKeys {
inline constexpr char Organisation[] = "Kavrin";
inline constexpr char Application[] = "QX";
inline constexpr char Language[] = "/Settings/lang";
} // namespace SettingsKeys
