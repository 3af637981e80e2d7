// A program that links only the device layer and common, as a tool beside the
// window would: it must load neither Qt Gui nor Qt Widgets, and with no
// dialogs set, a question gets its default answer instead of a window.

#include "common/prompts.h"
#include "device/devicetype.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

#include <link.h>

namespace {
int countGuiLibraries(dl_phdr_info *info, size_t, void *found)
{
    const char *name = info->dlpi_name;
    if (std::strstr(name, "libQt6Widgets") || std::strstr(name, "libQt6Gui")) {
        std::fprintf(stderr, "loaded: %s\n", name);
        ++*static_cast<int *>(found);
    }
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int found = 0;
    dl_iterate_phdr(countGuiLibraries, &found);
    if (found > 0)
        return 1;
    if (deviceTypeText(1) != QLatin1String("VRC-R1"))
        return 2;
    if (prompts().question(nullptr, QStringLiteral("Test"), QStringLiteral("Proceed?")))
        return 3;
    return 0;
}
