#pragma once

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSize>
#include <QString>

// A picture of `size` at the device pixel `ratio`, drawn once by `draw` on
// `ground` with antialiasing and then kept in the pixmap cache under `name`:
// the rounded frames of the panel are most of its paint and seldom change.
template<typename Draw>
QPixmap cachedPicture(const QString &name, QSize size, qreal ratio, const QColor &ground, Draw draw)
{
    const QString key
        = QStringLiteral("%1@%2x%3x%4").arg(name).arg(size.width()).arg(size.height()).arg(ratio);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = QPixmap(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(ground);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

// Our pictures come twice: "name.png" and, drawn at twice the size for dense
// screens, "name@2x.png" beside it. Qt loads only the file it is given, but
// gives an "@2x" file that ratio, so either is drawn at the same logical size.
inline QString sharpPicturePath(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot <= path.lastIndexOf(u'/'))
        return path + QStringLiteral("@2x");
    return QString(path).insert(dot, QStringLiteral("@2x"));
}

// The picture at `path` for a device of pixel `ratio`: above 1, its sharp
// twin when there is one. QPixmap keeps what it loaded from a file in the
// pixmap cache, so a paint may ask for it every time.
inline QPixmap pictureForRatio(const QString &path, const QString &sharpPath, qreal ratio)
{
    if (ratio > 1) {
        const QPixmap sharp(sharpPath);
        if (!sharp.isNull())
            return sharp;
    }
    return QPixmap(path);
}
