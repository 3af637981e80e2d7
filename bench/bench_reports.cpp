// The verification report against the bare cost of its table, in thread CPU
// time, both sides in turn in each iteration (sidebyside.h):
// - Report: writeSessionReport of a finished session of 300 points (one
//   outside its limit, one struck out, over four test voltages): the whole
//   document, its chart, the pages with their headers and footers, the PDF
//   and its safe save into a temporary folder; against a bare QTextDocument
//   holding one table of the same 300 rows and columns, with the same texts
//   and font, printed to a PDF file with QTextDocument::print. Budget:
//   ratio <= 2.
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "reports/reporttext.h"
#include "reports/sessionreport.h"
#include "sessions.h"
#include "sidebyside.h"

#include <QApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <benchmark/benchmark.h>

namespace {

constexpr double Budget = 2.0;
constexpr int Points = 300;

VerificationSession session()
{
    VerificationSession s = Sessions::finished(Points);
    Sessions::makeFail(s, 7);
    s.points[11].struck = true;
    return s;
}

// The table alone, as a plain QTextDocument would print it.
void printBareTable(const VerificationSession &s, const QString &path)
{
    const ReportWords words(false);
    QTextDocument doc;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    doc.setDefaultFont(font);
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    QTextTable *table = cursor.insertTable(int(s.points.size()) + 1, 6);
    const QStringList headings
        = {QStringLiteral("No."),      QStringLiteral("Nominal"),  QStringLiteral("Reading"),
           QStringLiteral("Error, %"), QStringLiteral("Limit, %"), QStringLiteral("Result")};
    for (int c = 0; c < headings.size(); ++c)
        table->cellAt(0, c).firstCursorPosition().insertText(headings[c]);
    for (int i = 0; i < s.points.size(); ++i) {
        const VerificationPoint &p = s.points[i];
        const QStringList cells = {QString::number(p.number),
                                   words.nominal(p.nominal10k),
                                   words.reading(p),
                                   words.percent(p.errorPercent, true),
                                   QStringLiteral("±") + words.percent(p.limitPercent, false),
                                   ReportWords::pointResult(p)};
        for (int c = 0; c < cells.size(); ++c)
            table->cellAt(i + 1, c).firstCursorPosition().insertText(cells[c]);
    }
    cursor.endEditBlock();
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    doc.print(&writer);
}

void BM_Report(benchmark::State &state)
{
    VerificationSession s = session();
    s.labName = QStringLiteral("Harbour Metrology Laboratory");
    s.labAddress = QStringLiteral("12 Instrument Lane, Harbour City");
    const ReportContext context;
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report.pdf"));
    const QString bare = dir.filePath(QStringLiteral("bare.pdf"));
    bool written = true;
    SideBySide run(state, 1);
    for (auto _ : state) {
        run.iteration([&] { written = writeSessionReport(s, context, report, nullptr) && written; },
                      [&] { printBareTable(s, bare); });
    }
    if (!written)
        state.SkipWithError("the report was not written");
    run.report(Budget);
}
BENCHMARK(BM_Report)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
