#pragma once

// Where the program keeps its user settings: QSettings(organisation, application).
namespace SettingsKeys {
inline constexpr char Organisation[] = "Kavrin";
inline constexpr char Application[] = "QX";
inline constexpr char Language[] = "/Settings/lang";
// The service password as a random salt and its PBKDF2-SHA256 digest, both
// base64; the password itself is never stored.
inline constexpr char ServicePasswordSalt[] = "/Service/passwordSalt";
inline constexpr char ServicePasswordDigest[] = "/Service/passwordDigest";
// The laboratory's name as verification sessions record it.
inline constexpr char LabName[] = "/Verification/labName";
// Its address, as the verification reports print it.
inline constexpr char LabAddress[] = "/Verification/labAddress";
// Whether the Verification page presses START after each reading.
inline constexpr char AdvanceAfterReading[] = "/Verification/advanceAfterReading";
// The lab's results server: a libpq connection string or service
// ("service=vrclab"); never a password, which libpq takes from ~/.pgpass.
// Empty: no server. The server names the bench by the login it connects as.
inline constexpr char ResultsServer[] = "/ResultsServer/connInfo";
} // namespace SettingsKeys
