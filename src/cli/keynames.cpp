/*
 * Turns a key's word into the code that key sends. The word is first matched in a table to a panel
 * key, and the key is then looked up among the panel's own faces, so no code is repeated here. The
 * list of words comes from the same table.
 */
#include "cli/keynames.h"

#include "panel/faces.h"

#include <utility>

namespace KeyNames {

namespace {

using Faces::Key;

// "stop" and "0" share Key0, so both give the same code.
const std::pair<const char *, Key> Names[] = {
    {"0", Faces::Key0},      {"1", Faces::Key1},         {"2", Faces::Key2},
    {"3", Faces::Key3},      {"4", Faces::Key4},         {"5", Faces::Key5},
    {"6", Faces::Key6},      {"7", Faces::Key7},         {"8", Faces::Key8},
    {"9", Faces::Key9},      {"comma", Faces::KeyComma}, {"start", Faces::KeyStart},
    {"stop", Faces::Key0},   {"shift", Faces::KeyShift}, {"range1", Faces::KeyM},
    {"range2", Faces::KeyG}, {"range3", Faces::KeyT},
};

// The codes the panel's keys send on the entry page, which are the keys'
// own codes whatever page the instrument shows.
std::optional<int> codeOf(Key key)
{
    // The digit faces are searched first, and the first face with the key wins.
    for (const Faces::FaceSet &set : {Faces::digitFaces(), Faces::defaultRangeFaces()})
        for (const Faces::KeyFace &f : set)
            if (f.key == key)
                return f.face.code;
    return std::nullopt;
}

} // namespace

std::optional<int> code(const QString &name)
{
    for (const auto &[word, key] : Names)
        if (name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return codeOf(key);
    return std::nullopt;
}

QStringList all()
{
    QStringList names;
    for (const auto &entry : Names)
        names << QLatin1String(entry.first);
    return names;
}

} // namespace KeyNames
