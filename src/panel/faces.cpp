/*
 * Holds the tables of key codes and pictures for the panel's states and puts them on the buttons.
 * A set names only the keys it changes, so callers lay sets over one another and the last one
 * applied wins: ModelManager::showPage applies adjustFaces and then programPageFaces. The sets
 * carry the untranslated "_ru" paths; translation happens in setTranslatedFace each time a face is
 * applied, which is why sets built once still follow a language switch.
 */
#include "panel/faces.h"

#include "device/deviceprofile.h"
#include "panel/qmybutton.h"

#include <QByteArrayView>
#include <QCoreApplication>

namespace Faces {
namespace {
// Range and program keys always send these codes, whatever they show.
constexpr int FirstRangeCode = 8;
constexpr int SecondRangeCode = 0;
constexpr int ThirdRangeCode = 9;

// Only the picture is used: a key blanked with it keeps its own code, as KeyStart keeps 10 in
// digitFaces.
constexpr Face Empty {0, ":/images/na.png"};

// The sets store these pointers without copying the text, so pass string literals or other text
// that outlives the set.
FaceSet threeRangeKeys(const char *m, const char *g, const char *t)
{
    return {{KeyM, {FirstRangeCode, m}}, {KeyG, {SecondRangeCode, g}}, {KeyT, {ThirdRangeCode, t}}};
}

// The picture of a range key by the range it picks, the same for every type.
const char *rangeImage(RangeUnit unit)
{
    switch (unit) {
    case RangeUnit::KiloOhm:
        return ":/images/k.png";
    case RangeUnit::MegaOhm:
        return ":/images/m.png";
    case RangeUnit::GigaOhm:
        return ":/images/g.png";
    case RangeUnit::TeraOhm:
        return ":/images/t.png";
    case RangeUnit::None:
        break;
    }
    // A key without a range goes blank. The switch has no default, so a compiler can warn when a
    // unit is added but not handled.
    return Empty.image;
}

// The units stand in the order KeyM, KeyG, KeyT. A first unit of KiloOhm puts the k picture on
// KeyM, which still sends 8.
FaceSet rangeKeyFaces(const RangeKeyUnits &units)
{
    return threeRangeKeys(rangeImage(units[0]), rangeImage(units[1]), rangeImage(units[2]));
}
} // namespace

// Covers all sixteen keys, with each code from 0 to 15 used once; the digit, range and program
// sets repeat these codes. The translatable pictures are marked for the "MainWindow" context, so
// apply the set with that context.
FaceSet initialFaces()
{
    return {
        {KeyM, {8, ":/images/m.png"}},
        {KeyG, {0, ":/images/g.png"}},
        {KeyT, {9, ":/images/t.png"}},
        {KeyShift, {1, ":/images/shift.png"}},
        {KeyStart, {10, QT_TRANSLATE_NOOP("MainWindow", ":/images/start_ru.png")}},
        {Key7, {7, ":/images/7.png"}},
        {Key8, {6, ":/images/8.png"}},
        {Key9, {5, ":/images/9.png"}},
        {Key4, {15, ":/images/4.png"}},
        {Key5, {14, QT_TRANSLATE_NOOP("MainWindow", ":/images/5_ru.png")}},
        {Key6, {13, ":/images/6.png"}},
        {Key1, {12, ":/images/1.png"}},
        {Key2, {4, ":/images/2.png"}},
        {Key3, {3, ":/images/3.png"}},
        {Key0, {2, QT_TRANSLATE_NOOP("MainWindow", ":/images/0_ru.png")}},
        {KeyComma, {11, QT_TRANSLATE_NOOP("MainWindow", ":/images/comma_ru.png")}},
    };
}

FaceSet languageFaces()
{
    return {
        {Key0, {2, ":/images/0_ru.png"}},
        {KeyComma, {11, ":/images/comma_ru.png"}},
        {KeyStart, {10, ":/images/start_ru.png"}},
    };
}

// The sets every display update applies are made once.
const FaceSet &digitKeyFaces()
{
    // The 5 has the same picture in both languages and is not translated here.
    static const FaceSet faces {
        {Key1, {12, ":/images/1.png"}},    {Key2, {4, ":/images/2.png"}},
        {Key3, {3, ":/images/3.png"}},     {Key4, {15, ":/images/4.png"}},
        {Key5, {14, ":/images/5_ru.png"}}, {Key6, {13, ":/images/6.png"}},
        {Key7, {7, ":/images/7.png"}},     {Key8, {6, ":/images/8.png"}},
        {Key9, {5, ":/images/9.png"}},
    };
    return faces;
}

const FaceSet &digitFaces()
{
    // Built on the first call from digitKeyFaces, so the digits cannot differ between the two
    // sets. The range keys are left out and keep what they show.
    static const FaceSet faces = [] {
        FaceSet all {
            {KeyStart, {10, Empty.image}},
            {KeyShift, {1, Empty.image}},
        };
        const FaceSet &digits = digitKeyFaces();
        all.insert(all.end(), digits.begin(), digits.end());
        all.push_back({Key0, {2, QT_TRANSLATE_NOOP("ModelManager", ":/images/0_ru.png")}});
        all.push_back({KeyComma, {11, QT_TRANSLATE_NOOP("ModelManager", ":/images/comma_ru.png")}});
        return all;
    }();
    return faces;
}

// Key0 and the range keys are left out: programPageFaces sets the range keys, and
// ModelManager::showProgram sets Key0 whether or not a slot is chosen.
const FaceSet &adjustFaces()
{
    static const FaceSet faces {
        {KeyStart, {10, Empty.image}},     {KeyShift, {1, Empty.image}},
        {Key1, {12, ":/images/volM.png"}}, {Key3, {3, ":/images/brM.png"}},
        {Key7, {7, ":/images/volP.png"}},  {Key9, {5, ":/images/brP.png"}},
        {Key2, {4, Empty.image}},          {Key4, {15, Empty.image}},
        {Key5, {14, Empty.image}},         {Key6, {13, Empty.image}},
        {Key8, {6, Empty.image}},          {KeyComma, {11, Empty.image}},
    };
    return faces;
}

FaceSet rangeFaces(int deviceType)
{
    return rangeKeyFaces(rangeKeyUnits(deviceType));
}

FaceSet defaultRangeFaces()
{
    return rangeKeyFaces(DefaultRangeUnits);
}

// Three programs to a page: page 2 shows P4 to P6, and page 4 has only P10 and two blank keys. The
// empty set for other pages changes nothing when applied.
FaceSet programPageFaces(int page)
{
    switch (page) {
    case 1:
        return threeRangeKeys(QT_TRANSLATE_NOOP("ModelManager", ":/images/P1_ru.png"),
                              QT_TRANSLATE_NOOP("ModelManager", ":/images/P2_ru.png"),
                              QT_TRANSLATE_NOOP("ModelManager", ":/images/P3_ru.png"));
    case 2:
        return threeRangeKeys(QT_TRANSLATE_NOOP("ModelManager", ":/images/P4_ru.png"),
                              QT_TRANSLATE_NOOP("ModelManager", ":/images/P5_ru.png"),
                              QT_TRANSLATE_NOOP("ModelManager", ":/images/P6_ru.png"));
    case 3:
        return threeRangeKeys(QT_TRANSLATE_NOOP("ModelManager", ":/images/P7_ru.png"),
                              QT_TRANSLATE_NOOP("ModelManager", ":/images/P8_ru.png"),
                              QT_TRANSLATE_NOOP("ModelManager", ":/images/P9_ru.png"));
    case 4:
        return threeRangeKeys(QT_TRANSLATE_NOOP("ModelManager", ":/images/P10_ru.png"), Empty.image,
                              Empty.image);
    default:
        return {};
    }
}

// These codes lie outside the usual 0 to 15, so whatever is applied on leaving the recording page
// must set all five keys again. digitFaces and adjustFaces restore KeyShift and KeyStart, the
// range and program sets the other three.
FaceSet recordingFaces()
{
    return {
        {KeyM, {100, ":/images/plus.png"}},
        {KeyG, {101, ":/images/minus.png"}},
        {KeyT, {102, ":/images/plusplus.png"}},
        {KeyShift, {103, ":/images/minusminus.png"}},
        {KeyStart, {SaveCode, QT_TRANSLATE_NOOP("ModelManager", ":/images/save_ru.png")}},
    };
}

void setTranslatedFace(QMyButton *key, int code, const char *image, const char *context)
{
    // Every display update puts faces on the keys; only a few need the catalogue.
    if (!QByteArrayView(image).endsWith("_ru.png")) {
        key->setFace(code, image);
        return;
    }
    // A path with no entry in this context comes back unchanged, so the "_ru" picture is shown.
    // The pointer given to setFace is valid only during the call.
    key->setFace(code, QCoreApplication::translate(context, image).toLatin1().constData());
}

void apply(const Keys &keys, const FaceSet &faces, const char *context)
{
    for (const KeyFace &f : faces)
        setTranslatedFace(keys[f.key], f.face.code, f.face.image, context);
}

} // namespace Faces
