#include "reports/sessionreport.h"

#include "common/applocations.h"
#include "common/savefile.h"
#include "common/settingskeys.h"
#include "reports/chartobject.h"
#include "reports/reportbody.h"
#include "reports/reportnumber.h"
#include "verification/previoussession.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSettings>
#include <QTextBlock>
#include <QTextDocument>

namespace {

class SessionReport
{
    Q_DECLARE_TR_FUNCTIONS(SessionReport)

public:
    static QString notReportable()
    {
        return tr("Only a finished or withdrawn verification has a report.");
    }
    static QString cannotDraw() { return tr("The report could not be drawn."); }
    static QString needsApplication()
    {
        return tr("The report is drawn with Qt Widgets: the program must run a QApplication.");
    }
    static QString cannotWrite(const QString &path, const QString &reason)
    {
        return tr("The report %1 could not be written: %2")
            .arg(QDir::toNativeSeparators(path), reason);
    }
};

// Millimetres of the A4 page. The header and footer sit in the margins.
constexpr qreal SideMm = 18;
constexpr qreal HeaderTopMm = 9;
constexpr qreal BodyTopMm = 19;
constexpr qreal BottomMm = 19;
constexpr qreal FooterGapMm = 5; // from the body's foot to the footer's rule
constexpr qreal BodyPointSize = 9;
constexpr qreal MarginPointSize = 7.5;
constexpr int Resolution = 300;
// The text document measures its margins and spacing in pixels of a 96 dpi
// screen and scales them to its paint device.
constexpr qreal DocumentDpi = 96;
constexpr qreal ChartAspect = 0.56;
// The reason beside WITHDRAWN on every page; the title block holds it whole.
constexpr int MarginReasonLength = 240;

const QString Family = QStringLiteral("DejaVu Sans");
const QColor MarginText(80, 80, 80);
const QColor MarginRule(150, 150, 150);
const QColor Withdrawn(0xc0, 0x1c, 0x1c);
const QColor WithdrawnMark(0xc0, 0x1c, 0x1c, 28);

qreal mmToDocument(qreal mm)
{
    return mm / 25.4 * DocumentDpi;
}

// The report's font. Any letter spacing keeps Qt from joining "fi" into one
// ligature glyph, which a PDF reader would copy, and a search would miss, as
// one strange character; this one is far below a printer's dot.
QFont reportFont(qreal pointSize, bool bold = false)
{
    QFont font(Family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.02);
    return font;
}

// The chart's texts in pixels of its own drawing: a point size would be
// taken at the PDF's resolution and then scaled again with the drawing.
QFont chartFont()
{
    QFont font = reportFont(8);
    font.setPixelSize(10);
    return font;
}

// Moves a block that the layout left at the foot of a page, apart from the
// block it belongs with, to the next page. Each move shifts the pages after
// it, so the search starts over.
void keepTogether(QTextDocument &doc, const QList<ReportBody::KeepTogether> &keeps,
                  qreal pageHeight)
{
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    // Where the block's first line is drawn: the layout moves a line that
    // would cross a page's foot within its block, which stays where it was.
    const auto pageOf = [&](const QTextBlock &block) {
        const QTextLayout *lines = block.layout();
        const qreal line = lines && lines->lineCount() > 0 ? lines->lineAt(0).y() : 0;
        return int((layout->blockBoundingRect(block).top() + line) / pageHeight);
    };
    for (bool moved = true; moved;) {
        moved = false;
        for (const ReportBody::KeepTogether &keep : keeps) {
            const QTextBlock first = doc.findBlock(keep.first);
            const QTextBlock last = keep.last < 0 ? first.next() : doc.findBlock(keep.last);
            QTextBlockFormat format = first.blockFormat();
            if (!last.isValid() || format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore
                || pageOf(first) == pageOf(last))
                continue;
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(first).setBlockFormat(format);
            // A partial relayout misplaces what follows a new page break.
            doc.markContentsDirty(0, doc.characterCount());
            moved = true;
            break;
        }
    }
}

// Draws the document page by page with what every page carries around it.
class PagePainter
{
public:
    PagePainter(QPdfWriter &writer, const ReportBody &body)
        : m_writer(writer)
        , m_body(body)
        , m_toDevice(writer.logicalDpiY() / DocumentDpi)
        , m_page(writer.width(), writer.height())
        , m_side(mmToDocument(SideMm) * m_toDevice)
        , m_marginFont(reportFont(MarginPointSize))
        , m_withdrawalFont(reportFont(BodyPointSize, true))
    {
        QString reason = body.withdrawalLine();
        if (reason.size() > MarginReasonLength)
            reason = reason.left(MarginReasonLength) + QStringLiteral("…");
        m_withdrawal = reason;
    }

    qreal textWidth() const { return m_page.width() - 2 * m_side; }
    QSizeF page() const { return m_page; }

    // Where the body starts, in document units: below the header and, when
    // withdrawn, the notice.
    qreal bodyTop() const
    {
        qreal top = mmToDocument(BodyTopMm);
        if (!m_withdrawal.isEmpty())
            top += withdrawalRect().height() / m_toDevice + mmToDocument(2);
        return top;
    }

    void draw(QPainter &painter, QTextDocument &doc)
    {
        const int count = doc.pageCount();
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, Qt::black);
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                m_writer.newPage();
            painter.save();
            const QRectF view(0, i * m_page.height(), m_page.width(), m_page.height());
            painter.translate(0, -view.top());
            painter.setClipRect(view);
            context.clip = view;
            doc.documentLayout()->draw(&painter, context);
            painter.restore();
            if (!m_withdrawal.isEmpty())
                drawWithdrawnMark(painter);
            drawMargins(painter, i + 1, count);
        }
    }

private:
    qreal mm(qreal value) const { return mmToDocument(value) * m_toDevice; }

    QRectF withdrawalRect() const
    {
        const QFontMetricsF metrics(m_withdrawalFont, &m_writer);
        const QRectF area(m_side, mm(BodyTopMm - 3), textWidth(), m_page.height());
        return metrics.boundingRect(area, Qt::TextWordWrap, m_withdrawal);
    }

    void drawMargins(QPainter &painter, int page, int count)
    {
        painter.save();
        painter.setFont(m_marginFont);
        const QFontMetricsF metrics(m_marginFont, &m_writer);
        const qreal width = textWidth();
        const qreal lineHeight = metrics.height();

        const QRectF header(m_side, mm(HeaderTopMm), width, lineHeight);
        const QString title = m_body.title();
        const qreal titleWidth = metrics.horizontalAdvance(title);
        painter.setPen(MarginText);
        painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter, title);
        painter.drawText(
            header, Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(m_body.labName(), Qt::ElideRight, width - titleWidth - mm(6)));
        painter.setPen(QPen(MarginRule, mm(0.2)));
        painter.drawLine(QPointF(m_side, header.bottom() + mm(1)),
                         QPointF(m_side + width, header.bottom() + mm(1)));

        const qreal footerTop = m_page.height() - mm(BottomMm) + mm(FooterGapMm);
        painter.drawLine(QPointF(m_side, footerTop), QPointF(m_side + width, footerTop));
        const QRectF footer(m_side, footerTop + mm(1), width, lineHeight);
        const QString pageLine = m_body.pageLine(page, count);
        const qreal pageWidth = metrics.horizontalAdvance(pageLine);
        painter.setPen(MarginText);
        painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, pageLine);
        painter.drawText(
            footer, Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(m_body.uutLine(), Qt::ElideRight, width - pageWidth - mm(6)));

        if (!m_withdrawal.isEmpty()) {
            painter.setFont(m_withdrawalFont);
            painter.setPen(Withdrawn);
            painter.drawText(withdrawalRect(), Qt::TextWordWrap, m_withdrawal);
        }
        painter.restore();
    }

    // A faint word across the page, over the text: no reader misses it, and
    // the chart's white ground does not hide it. Drawn as outlines, so that
    // it stays out of the text a reader copies or searches.
    void drawWithdrawnMark(QPainter &painter)
    {
        QFont font = reportFont(80, true);
        font.setPixelSize(int(mm(26)));
        QPainterPath word;
        word.addText(0, 0, font, m_body.withdrawnWord());
        const QRectF bounds = word.boundingRect();
        painter.save();
        painter.translate(m_page.width() / 2, m_page.height() / 2);
        painter.rotate(-50);
        painter.translate(-bounds.center());
        painter.fillPath(word, WithdrawnMark);
        painter.restore();
    }

    QPdfWriter &m_writer;
    const ReportBody &m_body;
    qreal m_toDevice;
    QSizeF m_page;
    qreal m_side;
    QFont m_marginFont;
    QFont m_withdrawalFont;
    QString m_withdrawal;
};

bool renderReport(const VerificationSession &session, const ReportContext &context, QByteArray *pdf,
                  QString *error)
{
    QBuffer buffer(pdf);
    buffer.open(QIODevice::WriteOnly);
    const ReportBody body(session, context);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(Resolution);
    writer.setTitle(body.title() + u' ' + reportNumber(session.id));
    writer.setCreator(QStringLiteral("VRC Panel"));

    QPainter painter;
    if (!painter.begin(&writer)) {
        *error = SessionReport::cannotDraw();
        return false;
    }
    PagePainter pages(writer, body);

    QTextDocument doc;
    doc.setDefaultFont(reportFont(BodyPointSize));
    QTextOption option = doc.defaultTextOption();
    // Hostile or careless text (a serial number of 300 digits) still fits.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(option);
    doc.setDocumentMargin(0);
    QTextFrameFormat frame = doc.rootFrame()->frameFormat();
    frame.setLeftMargin(mmToDocument(SideMm));
    frame.setRightMargin(mmToDocument(SideMm));
    frame.setTopMargin(pages.bodyTop());
    frame.setBottomMargin(mmToDocument(BottomMm));
    doc.rootFrame()->setFrameFormat(frame);
    // Laid out for the PDF itself, so that line breaks match what is drawn.
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setPageSize(pages.page());

    const qreal toDevice = writer.logicalDpiY() / DocumentDpi;
    const qreal chartWidth = pages.textWidth();
    ChartObject chartObject(errorChart(session, context.russian),
                            QSizeF(chartWidth, chartWidth * ChartAspect), toDevice, chartFont());
    doc.documentLayout()->registerHandler(ChartObject::Type, &chartObject);

    const QList<ReportBody::KeepTogether> keeps = body.write(doc, chartObject.format());
    keepTogether(doc, keeps, pages.page().height());
    pages.draw(painter, doc);
    if (!painter.end()) {
        *error = SessionReport::cannotDraw();
        return false;
    }
    return true;
}

bool isRefused(QChar c)
{
    // What one file system or another refuses, and what a shell or a
    // listing would garble: path separators, control characters.
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7f || refused.contains(c)
        || c.category() == QChar::Other_Format || c.category() == QChar::Separator_Line
        || c.category() == QChar::Separator_Paragraph;
}

} // namespace

bool writeSessionReport(const VerificationSession &session, const ReportContext &context,
                        const QString &path, QString *error)
{
    QString ignored;
    QString &reason = error ? *error : ignored;
    if (session.state != SessionState::Finished && session.state != SessionState::Withdrawn) {
        reason = SessionReport::notReportable();
        return false;
    }
    // Its fonts need a GUI application, and the program and vrc-cli run a
    // QApplication; a plain QCoreApplication would abort the process
    // instead of failing here.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        reason = SessionReport::needsApplication();
        return false;
    }
    QByteArray pdf;
    if (!renderReport(session, context, &pdf, &reason))
        return false;
    QString saveError;
    if (!saveWholeFile(path, pdf, &saveError)) {
        reason = SessionReport::cannotWrite(path, saveError);
        return false;
    }
    return true;
}

QString reportFileName(const VerificationSession &session)
{
    // Names longer than this many bytes are refused by common file systems.
    constexpr int MaxNameBytes = 255;
    const QDateTime when = session.finishedUtc.isValid() ? session.finishedUtc : session.startedUtc;
    const QString date = when.isValid() ? when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"))
                                        : QStringLiteral("undated");
    const QString tail = u'_' + date + u'_' + reportNumber(session.id) + QStringLiteral(".pdf");

    QString serial;
    for (const QChar c : session.uutSerial.trimmed().left(MaxNameBytes))
        serial += isRefused(c) ? u'-' : c;
    // Neither hidden nor ending in a dot or a blank, which some systems drop.
    while (serial.startsWith(u'.') || serial.startsWith(u' '))
        serial.remove(0, 1);
    while (serial.endsWith(u'.') || serial.endsWith(u' '))
        serial.chop(1);
    if (serial.isEmpty())
        serial = QStringLiteral("no-serial");
    while (serial.toUtf8().size() + tail.toUtf8().size() > MaxNameBytes) {
        serial.chop(1);
        // Never half a surrogate pair.
        if (!serial.isEmpty() && serial.back().isHighSurrogate())
            serial.chop(1);
    }
    return serial + tail;
}

bool reportsInRussian()
{
    const QSettings settings = AppLocations::settings();
    // Russian (0) unless English was chosen, as the window starts.
    return settings.value(QString::fromLatin1(SettingsKeys::Language), 0).toInt() == 0;
}
