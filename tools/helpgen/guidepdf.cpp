#include "guidepdf.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>

#include <utility>

namespace {

// Millimetres of the A4 page around the text; the footer sits in the bottom one.
constexpr qreal SideMarginMm = 20;
constexpr qreal TopMarginMm = 18;
constexpr qreal BottomMarginMm = 22;
constexpr qreal BodyPointSize = 10;
// The text document measures in pixels of a 96 dpi screen (Qt::AA_Use96Dpi).
constexpr qreal DocumentDpi = 96;

const QString BodyFamily = QStringLiteral("DejaVu Sans");
// Named, so that code looks the same whatever the machine's fixed font is.
const QString CodeFamily = QStringLiteral("DejaVu Sans Mono");
const QColor Rule(160, 160, 160);
const QColor Shade(238, 238, 238);

qreal mmToDocument(qreal mm)
{
    return mm / 25.4 * DocumentDpi;
}

// Qt's Markdown reader drops a picture without a description, and a name
// without a picture would leave an empty paragraph: both are mistakes in the
// guide, found here rather than in the printed result.
QString checkPictures(const Guide &guide)
{
    static const QRegularExpression picture(QStringLiteral(R"(!\[([^\]]*)\]\(([^)\s]+)\))"));
    for (auto it = picture.globalMatch(guide.markdown); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).trimmed().isEmpty())
            return QStringLiteral("the picture %1 needs a description: ![...](%1)")
                .arg(m.captured(2));
        if (!guide.images.contains(m.captured(2)))
            return QStringLiteral("no picture is made for %1").arg(m.captured(2));
    }
    return {};
}

// A shaded heading row and a thin rule under every row, no vertical lines.
void shapeTable(QTextTable *table)
{
    QTextTableFormat format = table->format();
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(3);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setTopMargin(4);
    format.setBottomMargin(8);
    format.setHeaderRowCount(1);
    table->setFormat(format);
    for (int row = 0; row < table->rows(); ++row)
        for (int column = 0; column < table->columns(); ++column) {
            QTextTableCell cell = table->cellAt(row, column);
            QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            cellFormat.setBottomBorder(0.75);
            cellFormat.setBottomBorderBrush(Rule);
            cellFormat.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            if (row == 0)
                cellFormat.setBackground(Shade);
            cell.setFormat(cellFormat);
        }
}

// Spacing and breaks that Markdown cannot say: chapters start a page, headings
// keep their paragraph close, code is shaded, pictures are centred and share
// one scale.
void shapeDocument(QTextDocument &doc, qreal pictureScale)
{
    QList<std::pair<int, QTextImageFormat>> pictures;
    QList<std::pair<int, int>> codeRuns;
    bool firstChapter = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        const int level = format.headingLevel();
        if (level > 0) {
            format.setTopMargin(level == 1 ? 0 : level == 2 ? 14 : 10);
            format.setBottomMargin(level <= 2 ? 8 : 4);
            if (level == 2) {
                format.setPageBreakPolicy(firstChapter ? QTextFormat::PageBreak_Auto
                                                       : QTextFormat::PageBreak_AlwaysBefore);
                firstChapter = false;
            }
        } else if (format.nonBreakableLines()) {
            format.setBackground(Shade);
            format.setLeftMargin(format.leftMargin() + 6);
        }

        bool hasPicture = false;
        bool hasText = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat charFormat = fragment.charFormat();
            if (charFormat.fontFixedPitch())
                codeRuns.append({fragment.position(), fragment.length()});
            if (!charFormat.isImageFormat()) {
                hasText = hasText || !fragment.text().trimmed().isEmpty();
                continue;
            }
            hasPicture = true;
            QTextImageFormat picture = charFormat.toImageFormat();
            const QImage image
                = doc.resource(QTextDocument::ImageResource, QUrl(picture.name())).value<QImage>();
            picture.setWidth(image.width() / image.devicePixelRatio() * pictureScale);
            // One fragment may hold several pictures of the same format.
            for (int i = 0; i < fragment.length(); ++i)
                pictures.append({fragment.position() + i, picture});
        }
        if (hasPicture && !hasText) {
            format.setAlignment(Qt::AlignHCenter);
            format.setTopMargin(6);
            format.setBottomMargin(2);
        }
        QTextCursor(block).setBlockFormat(format);
    }

    QTextCursor cursor(&doc);
    QTextCharFormat code;
    code.setFontFamilies({CodeFamily});
    code.setFontPointSize(BodyPointSize - 1);
    for (const auto &[position, length] : std::as_const(codeRuns)) {
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(code);
    }
    for (const auto &[position, picture] : std::as_const(pictures)) {
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture);
    }
    for (QTextFrame *frame : doc.rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(frame))
            shapeTable(table);
}

// What belongs with the block after it: a heading, a picture (its caption
// follows) and a paragraph that introduces a list or table with a colon.
bool belongsToNext(const QTextBlock &block)
{
    const QString text = block.text().trimmed();
    return block.blockFormat().headingLevel() > 0
        || text.contains(QChar::ObjectReplacementCharacter) || text.endsWith(QLatin1Char(':'));
}

// The layout may leave such a block at the foot of a page and what follows it
// on the next one; then the block starts the next page too. Each move changes
// the pages after it, so the search starts over.
void keepWithNext(QTextDocument &doc, qreal pageHeight)
{
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    const auto pageOf = [&](const QTextBlock &block) {
        return int(layout->blockBoundingRect(block).top() / pageHeight);
    };
    for (bool moved = true; moved;) {
        moved = false;
        for (QTextBlock block = doc.begin(); block.isValid() && !moved; block = block.next()) {
            const QTextBlock next = block.next();
            QTextBlockFormat format = block.blockFormat();
            if (!next.isValid() || !belongsToNext(block)
                || format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore
                || pageOf(block) == pageOf(next))
                continue;
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
            // A partial relayout misplaces what follows a new page break.
            doc.markContentsDirty(0, doc.characterCount());
            moved = true;
        }
    }
}

// Code keeps its lines whole, so a long one would run off the page.
QString checkCodeWidth(const QTextDocument &doc, qreal right)
{
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (!block.blockFormat().nonBreakableLines())
            continue;
        const qreal left = layout->blockBoundingRect(block).left();
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            if (left + line.x() + line.naturalTextWidth() > right)
                return QStringLiteral("this line of code is too long for the page: %1")
                    .arg(block.text());
        }
    }
    return {};
}

} // namespace

bool writeGuidePdf(const Guide &guide, const QString &path, int *pages, QString *error)
{
    if (const QString problem = checkPictures(guide); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    QTextDocument doc;
    QFont body(BodyFamily);
    body.setPointSizeF(BodyPointSize);
    doc.setDefaultFont(body);
    doc.setMarkdown(guide.markdown);
    // After the text: setting it drops the resources added before.
    for (auto it = guide.images.cbegin(); it != guide.images.cend(); ++it)
        doc.addResource(QTextDocument::ImageResource, QUrl(it.key()), it.value());

    const qreal textWidth = mmToDocument(210 - 2 * SideMarginMm);
    const qreal pictureScale
        = guide.referenceWidth > 0 ? qMin(1.0, textWidth / guide.referenceWidth) : 1.0;
    shapeDocument(doc, pictureScale);

    QTextFrameFormat frame = doc.rootFrame()->frameFormat();
    frame.setLeftMargin(mmToDocument(SideMarginMm));
    frame.setRightMargin(mmToDocument(SideMarginMm));
    frame.setTopMargin(mmToDocument(TopMarginMm));
    frame.setBottomMargin(mmToDocument(BottomMarginMm));
    doc.rootFrame()->setFrameFormat(frame);

    // Written under a temporary name: a failed run leaves no half a file behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    QPdfWriter writer(&file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(300);
    writer.setTitle(guide.title);
    writer.setCreator(QStringLiteral("vrc-helpgen"));

    QPainter painter;
    if (!painter.begin(&writer)) {
        *error = QStringLiteral("%1: the PDF could not be started").arg(path);
        return false;
    }
    // Screenshots stay sharp: the PDF would otherwise hold them as JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    // Laid out for the PDF itself, so that line breaks match what is drawn.
    doc.documentLayout()->setPaintDevice(&writer);
    const QSizeF page(writer.width(), writer.height());
    doc.setPageSize(page);
    keepWithNext(doc, page.height());
    const int count = doc.pageCount();

    const qreal toDevice = writer.logicalDpiY() / DocumentDpi;
    const qreal side = mmToDocument(SideMarginMm) * toDevice;
    if (const QString problem = checkCodeWidth(doc, page.width() - side); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    QFont footerFont = body;
    footerFont.setPointSizeF(BodyPointSize - 2);
    const QFontMetricsF footerMetrics(footerFont, &writer);
    const QRectF footer(side, page.height() - mmToDocument(BottomMarginMm) * toDevice * 0.6,
                        page.width() - 2 * side, footerMetrics.height());

    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            writer.newPage();
        painter.save();
        const QRectF view(0, i * page.height(), page.width(), page.height());
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        context.clip = view;
        doc.documentLayout()->draw(&painter, context);
        painter.restore();

        painter.setFont(footerFont);
        painter.setPen(QColor(90, 90, 90));
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, guide.title);
        painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1 / %2").arg(i + 1).arg(count));
    }
    painter.end();
    if (!file.commit()) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    *pages = count;
    return true;
}
