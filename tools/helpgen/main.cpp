// Writes the user's guide as PDF files: each Markdown guide of docs/help with
// screenshots of the window on the simulated instrument, taken in the guide's
// own language.
//
//   vrc-helpgen GUIDE_FOLDER OUTPUT_FOLDER FIRMWARE_FILE
//
// writes help_ru.pdf, help_en.pdf, help.pdf (the Russian one, the interface's
// default language) and the screenshots as images/<name>_<language>.png.

#include "guidepdf.h"
#include "screenshots.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform cannot raise a window, and says so whenever the
// firmware dialog is shown; nothing here needs it.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.startsWith(QLatin1String("This plugin does not support")))
        defaultHandler(type, context, message);
}

int fail(const QString &reason)
{
    QTextStream(stderr) << "vrc-helpgen: " << reason << Qt::endl;
    return 1;
}

struct Language
{
    MainWindow::Language code;
    const char *suffix;
    const char *title;
};

const Language Languages[] = {
    {MainWindow::Russian, "ru", "VRC Panel. Руководство пользователя"},
    {MainWindow::English, "en", "VRC Panel. User's guide"},
};

} // namespace

int main(int argc, char *argv[])
{
    // Headless whatever the session, at a fixed DPI, and never with the
    // user's own settings: the window stores its language and the password.
    QTemporaryDir home;
    if (!home.isValid())
        return fail(QStringLiteral("no temporary folder"));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    defaultHandler = qInstallMessageHandler(quietHandler);
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    QApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() != 4)
        return fail(QStringLiteral("usage: vrc-helpgen GUIDE_FOLDER OUTPUT_FOLDER FIRMWARE_FILE"));
    const QDir guides(QFileInfo(args.at(1)).absoluteFilePath());
    const QDir output(QFileInfo(args.at(2)).absoluteFilePath());
    const QString firmware = QFileInfo(args.at(3)).absoluteFilePath();
    if (!QDir().mkpath(output.filePath(QStringLiteral("images"))))
        return fail(QStringLiteral("%1 cannot be created").arg(output.path()));

    // The dialog shows the file as it was chosen: a bare name rather than
    // this machine's folders.
    const QString firmwareName = QFileInfo(firmware).fileName();
    if (!QFile::copy(firmware, home.filePath(firmwareName)))
        return fail(QStringLiteral("%1 cannot be read").arg(firmware));
    QDir::setCurrent(home.path());

    for (const Language &language : Languages) {
        const QString suffix = QString::fromLatin1(language.suffix);
        QFile source(guides.filePath(QStringLiteral("guide_%1.md").arg(suffix)));
        if (!source.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1: %2").arg(source.fileName(), source.errorString()));
        Guide guide;
        guide.markdown = QString::fromUtf8(source.readAll());
        guide.title = QString::fromUtf8(language.title);

        QString error;
        if (!takeScreenshots(language.code, firmwareName, &guide.images, &error))
            return fail(error);
        for (auto it = guide.images.cbegin(); it != guide.images.cend(); ++it) {
            const QString name = QFileInfo(it.key()).completeBaseName();
            const QString file
                = output.filePath(QStringLiteral("images/%1_%2.png").arg(name, suffix));
            if (!it.value().save(file))
                return fail(QStringLiteral("%1 cannot be written").arg(file));
            guide.referenceWidth = qMax(guide.referenceWidth,
                                        int(it.value().width() / it.value().devicePixelRatio()));
        }

        int pages = 0;
        const QString pdf = output.filePath(QStringLiteral("help_%1.pdf").arg(suffix));
        if (!writeGuidePdf(guide, pdf, &pages, &error))
            return fail(QStringLiteral("%1: %2").arg(source.fileName(), error));
        QTextStream(stdout) << pdf << ": " << pages << " pages" << Qt::endl;
    }

    const QString defaultGuide = output.filePath(QStringLiteral("help.pdf"));
    QFile::remove(defaultGuide);
    if (!QFile::copy(output.filePath(QStringLiteral("help_ru.pdf")), defaultGuide))
        return fail(QStringLiteral("%1 cannot be written").arg(defaultGuide));
    return 0;
}
