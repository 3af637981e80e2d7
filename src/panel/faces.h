#pragma once

#include <array>
#include <vector>

class QMyButton;

// What the sixteen panel keys show: a key code sent on a click and a picture.
// Pictures ending in "_ru" are translatable: the English catalogue maps them
// to their "_en" twins.
namespace Faces {

enum Key {
    KeyM,
    KeyG,
    KeyT,
    KeyShift,
    KeyStart,
    Key1,
    Key2,
    Key3,
    Key4,
    Key5,
    Key6,
    Key7,
    Key8,
    Key9,
    Key0,
    KeyComma,
    KeyCount
};

struct Face
{
    int code;
    const char *image; // resource path
};

struct KeyFace
{
    Key key;
    Face face;
};

using FaceSet = std::vector<KeyFace>;

inline constexpr int SaveCode = 9999;

// The faces the keys carry before the first status report.
FaceSet initialFaces();
// The language-dependent start-up faces, put back after a language switch.
FaceSet languageFaces();
// Digits 1 to 9 only, as restored at the start of every display update.
const FaceSet &digitKeyFaces();
const FaceSet &digitFaces();
const FaceSet &adjustFaces();
// The range keys for a device type code.
FaceSet rangeFaces(int deviceType);
// The range keys after the status has failed for a while.
FaceSet defaultRangeFaces();
// The program keys of program page 1 to 4; other pages give no faces.
FaceSet programPageFaces(int page);
FaceSet recordingFaces();

using Keys = std::array<QMyButton *, KeyCount>;
// Puts a face on a key; a picture ending in "_ru" is looked up in the
// catalogue context given.
void setTranslatedFace(QMyButton *key, int code, const char *image, const char *context);
void apply(const Keys &keys, const FaceSet &faces, const char *context);

} // namespace Faces
