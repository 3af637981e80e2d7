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
