// Draws the pictures compiled into the program (keys, screen logos, window
// icon) and writes them as PNG files into the folder named on the command line,
// each also at twice its size for dense screens ("name@2x.png").

#include <QDir>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The key widget fills its face with the top-left pixel's colour.
const QColor kKeyFace(58, 181, 228);
const QColor kInk(20, 30, 40);
const QColor kStopRed(180, 10, 20);
const QColor kStartGreen(10, 105, 30);
// main checks that this family resolves to itself before anything is drawn, since every text size
// below is measured from its glyphs.
const QString kFamily = QStringLiteral("DejaVu Sans");
const QChar kOmega(0x03A9);

// The size is set in pixels, not points, so the glyphs don't depend on the screen's DPI. Full
// hinting fits the stems to the pixel grid, which is why sizes and positions are taken from
// rendered ink in inkBounds rather than from font metrics.
QFont makeFont(int pixelSize, bool condensed = false)
{
    QFont font(kFamily);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setStretch(condensed ? QFont::Condensed : QFont::Unstretched);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Pixels a string really covers when drawn at a whole-pixel origin, relative
// to that origin, on a canvas `scale` times as fine (in its pixels); hinting
// moves the ink away from the outline's bounds.
QRect inkBounds(const QString &text, const QFont &font, int scale = 1)
{
    const QFontMetrics metrics(font);
    // The canvas is 4 pads wider and higher than the text, and the origin sits 2 pads in, so ink
    // that overhangs its advance or line height is still caught. With a 20 pixel font the text
    // starts at x = 40 and has 40 spare pixels after it.
    const int pad = font.pixelSize();
    const QPoint origin(2 * pad, 2 * pad + metrics.ascent());
    QImage scratch((metrics.horizontalAdvance(text) + 4 * pad) * scale,
                   (metrics.height() + 4 * pad) * scale, QImage::Format_ARGB32_Premultiplied);
    // From here the painter works in unscaled units, while width(), height() and the scan lines
    // below still count real pixels.
    scratch.setDevicePixelRatio(scale);
    scratch.fill(Qt::transparent);
    {
        QPainter p(&scratch);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(origin, text);
    }
    // The limits start inside out, so the first inked pixel sets all four of them, and right stays
    // -1 when nothing was painted.
    int left = scratch.width(), top = scratch.height(), right = -1, bottom = -1;
    for (int y = 0; y < scratch.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width(); ++x) {
            // Even the faintest antialiased edge counts as ink.
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Text without ink, such as a space, gives a null rectangle of size 0 x 0, which fits any box
    // of non-negative size.
    if (right < 0)
        return {};
    // Both corners are inclusive. The origin is in unscaled units and the scan in real pixels,
    // hence the factor: at scale 2 an origin of (40, 59) is taken off as (80, 118). Ink above the
    // baseline gets a negative y.
    return QRect(QPoint(left, top), QPoint(right, bottom)).translated(-origin * scale);
}

// Measures at scale 1 whatever canvas the text is meant for, so a picture and its @2x twin get the
// same font size. Ink exactly as large as the box still fits.
bool fits(const QString &text, const QFont &font, const QSizeF &box)
{
    const QRect ink = inkBounds(text, font);
    return ink.width() <= box.width() && ink.height() <= box.height();
}

// The largest pixel size at which every text fits the box; one size per group
// so that keys shown side by side have letters of the same height.
int commonPixelSize(const QStringList &texts, const QSizeF &box, bool condensed = false)
{
    // This is the floor, returned unchecked: if 5 is already too large the result is 4, whether or
    // not 4 fits.
    int size = 4;
    // Climbs one pixel at a time and stops at the first size where some text is too large, so the
    // largest possible result is 399. Each step renders the texts again through inkBounds.
    for (int candidate = 5; candidate < 400; ++candidate) {
        const QFont font = makeFont(candidate, condensed);
        if (!std::all_of(texts.begin(), texts.end(),
                         [&](const QString &t) { return fits(t, font, box); }))
            break;
        size = candidate;
    }
    return size;
}

// Draws text with its ink centred on a point, snapped to whole pixels of the
// canvas so hinted stems stay sharp.
void drawCentred(QPainter &p, const QString &text, const QFont &font, const QPointF &centre,
                 const QColor &colour)
{
    // The ink is measured at the target's own scale, because hinting at twice the size is not
    // simply twice the hinting at the normal one.
    const int scale = qRound(p.device()->devicePixelRatioF());
    const QRect ink = inkBounds(text, font, scale);
    // Rounding happens in real pixels. For a centre at x = 16 on a scale 2 canvas, with ink 20
    // wide starting at 3, the origin is 32 - 3 - 10 = 19; drawText gets 9.5, which the canvas
    // ratio turns back into the whole pixel 19.
    const QPoint origin(qRound(centre.x() * scale - ink.x() - ink.width() / 2.0),
                        qRound(centre.y() * scale - ink.y() - ink.height() / 2.0));
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QPointF(origin) / scale, text);
}

// Picks a size for this one text alone. Texts that must match in height need a shared font from
// commonPixelSize and drawCentred instead.
void drawFitted(QPainter &p, const QString &text, const QRectF &box, const QColor &colour,
                bool condensed = false)
{
    const QFont font = makeFont(commonPixelSize({text}, box.size(), condensed), condensed);
    drawCentred(p, text, font, box.center(), colour);
}

// Rectangle of whole pixels centred as near as possible on a point.
QRectF crispRect(qreal cx, qreal cy, int w, int h)
{
    // Halves round away from zero: a 5 wide bar centred on 23 would start at 20.5 and is moved to
    // 21. Whole unscaled pixels are whole pixels at scale 2 as well, so the edges stay sharp there
    // too.
    return QRectF(std::round(cx - w / 2.0), std::round(cy - h / 2.0), w, h);
}

void drawPlus(QPainter &p, qreal cx, qreal cy, int arm, int stroke)
{
    // The two bars overlap in the middle; the ink is opaque, so the crossing doesn't show.
    p.fillRect(crispRect(cx, cy, arm, stroke), kInk);
    p.fillRect(crispRect(cx, cy, stroke, arm), kInk);
}

void drawMinus(QPainter &p, qreal cx, qreal cy, int arm, int stroke)
{
    p.fillRect(crispRect(cx, cy, arm, stroke), kInk);
}

void drawSign(QPainter &p, bool plus, qreal cx, qreal cy, int arm, int stroke)
{
    if (plus)
        drawPlus(p, cx, cy, arm, stroke);
    else
        drawMinus(p, cx, cy, arm, stroke);
}

void drawSpeaker(QPainter &p, qreal cx, qreal cy)
{
    QPainterPath speaker;
    // The body reaches to cx - 2 and the cone starts at cx - 3, so they overlap by one pixel and
    // no seam can open between them.
    speaker.addRect(cx - 8, cy - 5, 6, 10);
    QPolygonF cone;
    cone << QPointF(cx - 3, cy - 5) << QPointF(cx + 6, cy - 12) << QPointF(cx + 6, cy + 12)
         << QPointF(cx - 3, cy + 5);
    speaker.addPolygon(cone);
    speaker.closeSubpath();
    // With the default odd-even rule the strip where body and cone overlap would become a hole.
    // simplified() then merges the two into one outline.
    speaker.setFillRule(Qt::WindingFill);
    p.fillPath(speaker.simplified(), kInk);
}

void drawHalfCircle(QPainter &p, const QPointF &centre, qreal radius)
{
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath half;
    half.moveTo(centre);
    // Qt counts angles anticlockwise from three o'clock, so this runs from the top through the
    // left side to the bottom and fills the left half.
    half.arcTo(circle, 90, 180);
    half.closeSubpath();
    p.fillPath(half, kInk);
    p.setPen(QPen(kInk, 2.5));
    p.setBrush(Qt::NoBrush);
    // The pen straddles its line, so the radius shrinks by half the pen's 2.5: for radius 10 the
    // line lies at 8.75 and the ring's outer edge at 10, flush with the filled half.
    p.drawEllipse(centre, radius - 1.25, radius - 1.25);
}

struct Picture
{
    // Without the extension, which main adds when saving, but with any "@2x" mark already in
    // place.
    QString name;
    QImage image;
};

// Every picture is drawn twice: at its size, and at `scale` 2 for screens of
// twice the pixel density ("name@2x.png", which Qt loads with that ratio).
// Drawing code works in the pixels of the first; the canvas's ratio scales it.
constexpr int kScales[] = {1, 2};

// Scale 1 keeps the plain name; ("icon", 2) gives "icon@2x".
QString fileName(const QString &name, int scale)
{
    return scale == 1 ? name : QStringLiteral("%1@%2x").arg(name).arg(scale);
}

// Sizes are in unscaled pixels: 46 x 43 at scale 2 allocates 92 x 86, still painted in coordinates
// up to 46 x 43. A new QImage holds undefined pixels, so the fill is needed even where the drawing
// covers most of it.
QImage canvas(int w, int h, int scale, QImage::Format format, const QColor &ground)
{
    QImage image(w * scale, h * scale, format);
    image.setDevicePixelRatio(scale);
    image.fill(ground);
    return image;
}

// The key's drawing has to leave the top-left pixel alone, since the widget takes its face colour
// from there.
QImage keyCanvas(int w, int h, int scale)
{
    return canvas(w, h, scale, QImage::Format_RGB32, kKeyFace);
}

QImage opaqueCanvas(int w, int h, int scale)
{
    return canvas(w, h, scale, QImage::Format_RGB32, Qt::white);
}

// Gives each picture a fresh painter, so a pen, brush or font set by one drawing cannot leak into
// the next. Fills have no outline unless the drawing sets a pen itself.
QImage draw(QImage image, const std::function<void(QPainter &, const QRectF &)> &paint)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    // The rectangle is in unscaled units, so the same paint function serves both scales and its
    // centre is the same point in each.
    paint(p, QRectF(QPointF(0, 0), image.deviceIndependentSize()));
    return image;
}

// Colours of the product mark; the sleep screen uses a grey set.
struct MarkColours
{
    QColor badgeLight;
    QColor badgeDark;
    QColor badgeSymbol;
    QColor wordmark;
    QColor resistor;
    QColor tagline;
};

// The values follow the order of the fields. All six have the same type, so a swapped pair would
// still compile and show up only in the picture.
const MarkColours kMarkColour {QColor(58, 181, 228), QColor(18, 98, 170),  Qt::white,
                               QColor(22, 44, 84),   QColor(240, 130, 20), QColor(95, 105, 120)};
const MarkColours kMarkGrey {QColor(205, 205, 205), QColor(160, 160, 160), Qt::white,
                             QColor(140, 140, 140), QColor(185, 185, 185), QColor(170, 170, 170)};

// Rounded square with an Ω: the mark on its own, as in the window icon.
void drawBadge(QPainter &p, const QRectF &box, const MarkColours &c)
{
    // Every measure below is a share of the box, so one routine serves the logos and icons of all
    // sizes.
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, c.badgeLight);
    gradient.setColorAt(1, c.badgeDark);
    // Text drawn earlier with the same painter leaves its pen set, which would outline the badge.
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    const qreal radius = box.width() * 0.2;
    p.drawRoundedRect(box, radius, radius);
    // The symbol keeps clear of the lowest 30% of the box. The resistor is centred 17% up and 10%
    // high, so its body spans 12% to 22%, leaving a gap below the symbol.
    const QRectF inner = box.adjusted(box.width() * 0.18, box.height() * 0.14, -box.width() * 0.18,
                                      -box.height() * 0.3);
    drawFitted(p, QString(kOmega), inner, c.badgeSymbol);
    // A small resistor body under the Ω.
    const qreal y = box.bottom() - box.height() * 0.17;
    const qreal w = box.width() * 0.6;
    // The floor keeps the lines visible in small icons. It applies to boxes under 37.5 high: the
    // 16 pixel icon has a box of 15, where 4% would be only 0.6.
    const qreal stroke = std::max<qreal>(1.5, box.height() * 0.04);
    p.setPen(QPen(c.badgeSymbol, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const qreal left = box.center().x() - w / 2;
    const qreal bodyH = box.height() * 0.1;
    // The lead, body and second lead take a quarter, a half and a quarter of the width.
    p.drawLine(QPointF(left, y), QPointF(left + w * 0.25, y));
    p.drawRect(QRectF(left + w * 0.25, y - bodyH / 2, w * 0.5, bodyH));
    p.drawLine(QPointF(left + w * 0.75, y), QPointF(left + w, y));
    p.setPen(Qt::NoPen);
}

// Leads and a zigzag: the classic resistor symbol as a rule under the wordmark.
void drawZigzag(QPainter &p, const QRectF &band, const QColor &colour, qreal stroke)
{
    const int peaks = 8;
    const qreal lead = band.width() * 0.3;
    const qreal zigWidth = band.width() - 2 * lead;
    // Each peak has one corner at the top and one at the bottom, so 8 peaks need 16 steps. In a
    // band 178 wide the leads take 53.4 each, leaving 71.2 for the zigzag and 4.45 a step.
    const qreal step = zigWidth / (2 * peaks);
    QPainterPath path;
    path.moveTo(band.left(), band.center().y());
    path.lineTo(band.left() + lead, band.center().y());
    for (int i = 0; i < 2 * peaks; ++i) {
        // Corners sit in the middle of their steps, which leaves half a step at both ends to
        // return to the centre line and makes the spacing even.
        const qreal x = band.left() + lead + step * (i + 0.5);
        const qreal y = (i % 2 == 0) ? band.top() : band.bottom();
        path.lineTo(x, y);
    }
    path.lineTo(band.right() - lead, band.center().y());
    path.lineTo(band.right(), band.center().y());
    p.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
}

// The screen draws its logo at (80, 27) and writes the mode ("Sleep mode",
// "Direct lock", in either language) over it with the baseline at (250, 135):
// this corner of the logo stays blank for that text.
const QRect kCaptionRoom(160, 84, 160, 46);

// The caption's baseline falls at (250 - 80, 135 - 27) = (170, 108) within this logo. The left
// column therefore has to end before x = 160, and the wordmark and zigzag have to end above y =
// 84. The zigzag's band ends at 78, which leaves room for its stroke of 3.
QImage screenLogo(const MarkColours &c, int scale)
{
    return draw(opaqueCanvas(320, 130, scale), [&](QPainter &p, const QRectF &) {
        drawBadge(p, QRectF(30, 8, 76, 76), c);
        const QFont tag = makeFont(10);
        drawCentred(p, QStringLiteral("RESISTANCE"), tag, QPointF(68, 99), c.tagline);
        drawCentred(p, QStringLiteral("CALIBRATOR"), tag, QPointF(68, 114), c.tagline);
        drawFitted(p, QStringLiteral("VRC"), QRectF(124, 6, 182, 58), c.wordmark);
        drawZigzag(p, QRectF(126, 68, 178, 10), c.resistor, 3);
    });
}

// Compares the whole area with its own first pixel, so it tests for one even colour, not for white
// in particular.
bool captionRoomIsBlank(const QImage &logo)
{
    // pixel() counts real pixels, so the room is scaled first: at scale 2 it starts at (320, 168)
    // and is 320 x 92. The last row is 168 + 92 - 1 = 259, within the 260 rows of the canvas, and
    // the loops include it.
    const int scale = qRound(logo.devicePixelRatio());
    const QRect room(kCaptionRoom.topLeft() * scale, kCaptionRoom.size() * scale);
    for (int y = room.top(); y <= room.bottom(); ++y)
        for (int x = room.left(); x <= room.right(); ++x)
            if (logo.pixel(x, y) != logo.pixel(room.topLeft()))
                return false;
    return true;
}

QImage headerLogo(int scale)
{
    const MarkColours &c = kMarkColour;
    return draw(opaqueCanvas(180, 60, scale), [&](QPainter &p, const QRectF &) {
        drawBadge(p, QRectF(8, 7, 46, 46), c);
        drawFitted(p, QStringLiteral("VRC"), QRectF(66, 6, 106, 36), c.wordmark);
        drawZigzag(p, QRectF(68, 45, 102, 8), c.resistor, 2);
    });
}

// The badge with a margin of 1/32 of the side: 2 pixels at the window's 64.
QImage windowIcon(int side, int scale = 1)
{
    // This format has an alpha channel, so the corners outside the rounded square stay
    // transparent; the RGB32 canvases of the keys and logos have none.
    const QImage image
        = canvas(side, side, scale, QImage::Format_ARGB32_Premultiplied, Qt::transparent);
    // Kept fractional: a side of 16 gives a margin of 0.5 and a badge of 15.
    const qreal margin = side / 32.0;
    return draw(image, [&](QPainter &p, const QRectF &) {
        drawBadge(p, QRectF(margin, margin, side - 2 * margin, side - 2 * margin), kMarkColour);
    });
}

// The desktop's icon theme sizes, as <root>/<n>x<n>/apps/vrc-panel.png.
bool writeThemeIcons(const QDir &root)
{
    // Each size is drawn anew rather than shrunk from a larger one, so the stroke floor in
    // drawBadge can act. The first failure ends the loop and leaves the sizes already written in
    // place.
    for (int side : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(side);
        if (!root.mkpath(folder)
            || !windowIcon(side).save(root.filePath(folder + QStringLiteral("/vrc-panel.png")),
                                      "PNG")) {
            std::fprintf(stderr, "cannot write icons into %s\n", qPrintable(root.path()));
            return false;
        }
    }
    return true;
}

std::vector<Picture> keyPictures()
{
    std::vector<Picture> out;
    // Adds one picture per scale and runs `paint` before it returns. That is why the callers may
    // capture loop variables and local fonts by reference.
    const auto key = [&](const QString &name, int w, int h,
                         const std::function<void(QPainter &, const QRectF &)> &paint) {
        for (int scale : kScales)
            out.push_back({fileName(name, scale), draw(keyCanvas(w, h, scale), paint)});
    };

    // Every digit key shares one digit height, also on the 0 and 5 keys.
    const QStringList digits = QString("0123456789").split(QString(), Qt::SkipEmptyParts);
    // On the 32 x 46 keys this box leaves at least 4 pixels at the sides and 7 above and below.
    const QFont digitFont = makeFont(commonPixelSize(digits, QSizeF(24, 32)));
    // Starts at 1 because 0 shares its key with the stop word and is drawn further down.
    for (int d = 1; d <= 9; ++d) {
        key(QString::number(d), 32, 46, [&](QPainter &p, const QRectF &r) {
            drawCentred(p, QString::number(d), digitFont, r.center(), kInk);
        });
    }
    // The two pictures are alike; only their names carry the language.
    for (const QString &lang : {QStringLiteral("ru"), QStringLiteral("en")}) {
        key("5_" + lang, 47, 47, [&](QPainter &p, const QRectF &r) {
            drawCentred(p, QStringLiteral("5"), digitFont, r.center(), kInk);
        });
    }

    const QString stopRu = QStringLiteral("СТОП");
    const QString stopEn = QStringLiteral("STOP");
    // Fitted to both words at once, so the letters keep their height when the language changes.
    const QFont stopFont = makeFont(commonPixelSize({stopRu, stopEn}, QSizeF(66, 20)));
    for (const auto &[lang, word] :
         {std::pair {QStringLiteral("ru"), stopRu}, std::pair {QStringLiteral("en"), stopEn}}) {
        key("0_" + lang, 122, 48, [&](QPainter &p, const QRectF &r) {
            // The word is at most 66 wide around x = 44, so it spans 11 to 77. The 0 is at most 24
            // wide around 98 and spans 86 to 110, so the two cannot touch.
            drawCentred(p, word, stopFont, QPointF(44, r.center().y()), kStopRed);
            drawCentred(p, QStringLiteral("0"), digitFont, QPointF(98, r.center().y()), kInk);
        });
    }

    // The box limits the comma's ink, not its line height, so the font size comes out larger than
    // the box suggests.
    const QFont commaFont = makeFont(commonPixelSize({QStringLiteral(",")}, QSizeF(12, 17)));
    for (const QString &lang : {QStringLiteral("ru"), QStringLiteral("en")}) {
        key("comma_" + lang, 45, 44, [&](QPainter &p, const QRectF &r) {
            // A comma hangs low, as it does after a digit.
            drawCentred(p, QStringLiteral(","), commaFont, r.center() + QPointF(0, 4), kInk);
        });
    }

    const QString startRu = QStringLiteral("ПУСК");
    const QString startEn = QStringLiteral("START");
    const QFont startFont = makeFont(commonPixelSize({startRu, startEn}, QSizeF(66, 22)));
    key("start_ru", 76, 36, [&](QPainter &p, const QRectF &r) {
        drawCentred(p, startRu, startFont, r.center(), kStartGreen);
    });
    key("start_en", 76, 36, [&](QPainter &p, const QRectF &r) {
        drawCentred(p, startEn, startFont, r.center(), kStartGreen);
    });

    key("shift", 33, 33, [](QPainter &p, const QRectF &) {
        QPolygonF triangle;
        triangle << QPointF(16.5, 7) << QPointF(27, 25) << QPointF(6, 25);
        p.setBrush(kInk);
        // The round pen softens the corners and widens the triangle by 0.75 on every side.
        p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(triangle);
    });
    key("delete", 33, 33, [](QPainter &p, const QRectF &) {
        QPainterPath arrow;
        // The arrow mirrors about y = 16.5, the middle of the 33 pixel key: the shaft runs from 13
        // to 20 and the head from 7 to 26. A change above that line needs its counterpart below.
        arrow.moveTo(5, 16.5);
        arrow.lineTo(15, 7);
        arrow.lineTo(15, 13);
        arrow.lineTo(28, 13);
        arrow.lineTo(28, 20);
        arrow.lineTo(15, 20);
        arrow.lineTo(15, 26);
        arrow.closeSubpath();
        p.fillPath(arrow, kInk);
    });

    const QString ohm(kOmega);
    // The table below picks these by index, so their order has to match the key names there.
    const QStringList units {"k" + ohm, "M" + ohm, "G" + ohm, "T" + ohm};
    // Condensed, so that the widest label still leaves the letters tall.
    const QFont unitFont = makeFont(commonPixelSize(units, QSizeF(40, 25), true), true);
    for (const auto &[name, w, text] : {std::tuple {QStringLiteral("k"), 53, units[0]},
                                        std::tuple {QStringLiteral("m"), 46, units[1]},
                                        std::tuple {QStringLiteral("g"), 46, units[2]},
                                        std::tuple {QStringLiteral("t"), 46, units[3]}}) {
        key(name, w, 43, [&](QPainter &p, const QRectF &r) {
            drawCentred(p, text, unitFont, r.center(), kInk);
        });
    }
    // Paints nothing: the picture is the bare key face.
    key("na", 46, 43, [](QPainter &, const QRectF &) {});

    QStringList programLabels;
    for (int n = 1; n <= 10; ++n)
        programLabels << QStringLiteral("П%1").arg(n) << QStringLiteral("P%1").arg(n);
    // One size for the labels of both languages, so "P1" has letters as tall as "P10". The
    // condensed flag goes to the fit and to the final font alike; otherwise the widths measured
    // would not be those drawn.
    const QFont programFont = makeFont(commonPixelSize(programLabels, QSizeF(40, 25), true), true);
    for (int n = 1; n <= 10; ++n) {
        key(QStringLiteral("P%1_ru").arg(n), 46, 43, [&](QPainter &p, const QRectF &r) {
            drawCentred(p, QStringLiteral("П%1").arg(n), programFont, r.center(), kInk);
        });
        key(QStringLiteral("P%1_en").arg(n), 46, 43, [&](QPainter &p, const QRectF &r) {
            drawCentred(p, QStringLiteral("P%1").arg(n), programFont, r.center(), kInk);
        });
    }

    key("plus", 46, 43,
        [](QPainter &p, const QRectF &r) { drawPlus(p, r.center().x(), r.center().y(), 22, 5); });
    key("minus", 46, 43,
        [](QPainter &p, const QRectF &r) { drawMinus(p, r.center().x(), r.center().y(), 22, 5); });
    key("plusplus", 46, 43, [](QPainter &p, const QRectF &r) {
        // Centres 13 and 33 with arms of 16 give 5 to 21 and 25 to 41: a gap of 4 between the
        // signs and margins of 5 on the 46 wide key.
        drawPlus(p, r.center().x() - 10, r.center().y(), 16, 4);
        drawPlus(p, r.center().x() + 10, r.center().y(), 16, 4);
    });
    key("minusminus", 46, 43, [](QPainter &p, const QRectF &r) {
        drawMinus(p, r.center().x() - 10, r.center().y(), 16, 4);
        drawMinus(p, r.center().x() + 10, r.center().y(), 16, 4);
    });

    for (const bool plus : {false, true}) {
        const QString suffix = plus ? QStringLiteral("P") : QStringLiteral("M");
        key("vol" + suffix, 45, 47, [&](QPainter &p, const QRectF &r) {
            // The speaker spans 8 to 22 and the sign 28 to 39. The half circle below reaches 26,
            // so its sign is centred 2 pixels further right.
            drawSpeaker(p, 16, r.center().y());
            drawSign(p, plus, 33, r.center().y(), 11, 3);
        });
        key("br" + suffix, 45, 47, [&](QPainter &p, const QRectF &r) {
            drawHalfCircle(p, QPointF(16, r.center().y()), 10);
            drawSign(p, plus, 35, r.center().y(), 11, 3);
        });
    }

    // Small caption pictures: one-pixel margin, condensed so long words stay legible.
    const auto word = [&](const QString &name, int w, int h, const QString &text) {
        // Each caption is fitted to its own picture, so letter heights may differ between words
        // and languages.
        key(name, w, h, [&](QPainter &p, const QRectF &r) {
            drawFitted(p, text, r.adjusted(1, 1, -1, -1), kInk, true);
        });
    };
    word("save_ru", 90, 22, QStringLiteral("Сохранить"));
    word("save_en", 39, 16, QStringLiteral("Save"));
    word("clear_ru", 81, 15, QStringLiteral("Очистить"));
    word("clear_en", 43, 17, QStringLiteral("Clear"));
    word("export_ru", 69, 18, QStringLiteral("Экспорт"));
    word("export_en", 54, 18, QStringLiteral("Export"));
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to exist before the first QFont or QFontMetrics is used.
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [ICON_THEME_FOLDER]\n", argv[0]);
        return 2;
    }
    // Another family would silently change every picture's proportions.
    if (QFontInfo(makeFont(20)).family() != kFamily) {
        std::fprintf(stderr, "font \"%s\" is not installed\n", qPrintable(kFamily));
        return 1;
    }
    // The exit code is 2 for a wrong command line and 1 for a failure later on.
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // Creates the folder itself with its missing parents, and also succeeds when it already
    // exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    // All these pictures are built in memory before the first is saved, so a logo that fails its
    // check leaves earlier files in the folder untouched.
    std::vector<Picture> pictures = keyPictures();
    for (int scale : kScales) {
        const QImage awake = screenLogo(kMarkColour, scale);
        const QImage asleep = screenLogo(kMarkGrey, scale);
        // Checked at each scale, since rounding and antialiasing differ between them.
        if (!captionRoomIsBlank(awake) || !captionRoomIsBlank(asleep)) {
            std::fprintf(stderr, "the screen logo covers the room of the mode's caption\n");
            return 1;
        }
        pictures.push_back({fileName(QStringLiteral("Kavrin400"), scale), awake});
        pictures.push_back({fileName(QStringLiteral("KavrinSleep"), scale), asleep});
        pictures.push_back({fileName(QStringLiteral("logo"), scale), headerLogo(scale)});
        pictures.push_back({fileName(QStringLiteral("icon"), scale), windowIcon(64, scale)});
    }

    for (const Picture &picture : pictures) {
        const QString path = dir.filePath(picture.name + QStringLiteral(".png"));
        // Stops at the first failure; pictures saved before it remain.
        if (!picture.image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    std::printf("wrote %zu pictures to %s\n", pictures.size(), qPrintable(dir.path()));
    // The theme icons are optional and come last, so a failure here still leaves the full set of
    // pictures written.
    if (argc == 3 && !writeThemeIcons(QDir(QString::fromLocal8Bit(argv[2]))))
        return 1;
    return 0;
}
