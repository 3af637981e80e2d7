#pragma once

#include "reports/reporttext.h"
#include "reports/sessionreport.h"

#include <QCoreApplication>
#include <QTextCharFormat>

class QTextCursor;
class QTextDocument;
class QTextTable;

// The report's body in a QTextDocument: everything between the page header
// and footer, in reading order, and the texts those print on every page.
class ReportBody
{
    Q_DECLARE_TR_FUNCTIONS(ReportBody)

public:
    ReportBody(const VerificationSession &session, const ReportContext &context);

    // Blocks the page layout keeps on one page: the block at `first` and the
    // one at `last`, or the block after `first` when `last` is -1.
    struct KeepTogether
    {
        int first;
        int last;
    };

    // Fills `doc`, which holds its default font; `chart` places the chart.
    QList<KeepTogether> write(QTextDocument &doc, const QTextCharFormat &chart) const;

    QString title() const;
    QString labName() const;
    QString uutLine() const;
    QString pageLine(int page, int count) const;
    // What every page of a withdrawn report says; empty otherwise.
    QString withdrawalLine() const;
    static QString withdrawnWord();

    // The error of the previous session at this point (PreviousErrors).
    std::optional<double> previousError(const VerificationPoint &point) const;

private:
    using Keeps = QList<KeepTogether>;
    void titleBlock(QTextCursor &cursor) const;
    void particulars(QTextCursor &cursor, Keeps &keeps) const;
    void results(QTextCursor &cursor, const QTextCharFormat &chart, Keeps &keeps) const;
    void pointsTable(QTextCursor &cursor, std::optional<int> voltage,
                     const QList<const VerificationPoint *> &points, Keeps &keeps) const;
    void conformity(QTextCursor &cursor, Keeps &keeps) const;
    void closing(QTextCursor &cursor, Keeps &keeps) const;

    QString orNotStated(const QString &text) const;
    // "point 4" for one number, "points 4, 5" or "points 1–5" for more.
    static QString pointNumbers(const QString &numbers, qsizetype count);
    QString toleranceText() const;
    QString methodText() const;
    QString sourcesText() const;
    QString referenceText() const;
    QString conditionsText() const;
    QString resumedText() const;
    void struckPoints(QTextCursor &cursor, Keeps &keeps) const;

    const VerificationSession &m_session;
    const ReportContext &m_context;
    ReportWords m_words;
    PreviousErrors m_previous;
};
