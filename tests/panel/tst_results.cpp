/*
 * Checks the list of measured results from its data up to the panel that holds it. The model tests
 * read texts, colours and alignments through item roles and watch the signals that views depend on
 * when rows go. The table tests send mouse events to a shown view and expect deleteRow only from a
 * left release on the cross column; the view merely reports the row, and nothing here connects
 * that signal to the model. The panel tests check the layout at two sizes, the column widths and
 * the two buttons.
 */
#include "panel/measureresultsmodel.h"
#include "panel/qmybutton.h"
#include "panel/qmypanel.h"
#include "panel/qmytableview.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

namespace {

// A missing brush reads as the default one, which is black, so a cell without a colour fails the
// comparisons below.
QColor foreground(const QModelIndex &index)
{
    return qvariant_cast<QBrush>(index.data(Qt::ForegroundRole)).color();
}

// The role travels as a plain int. If the model gave none, this would be 0, which equals none of
// the expected alignments.
Qt::Alignment alignment(const QModelIndex &index)
{
    return Qt::Alignment::fromInt(index.data(Qt::TextAlignmentRole).toInt());
}

} // namespace

class TestResultsModel : public QObject
{
    Q_OBJECT
private slots:
    // Values count hundredths of the M unit: 1234 is 12.34 M, and 500000 is 5000 M, shown as 5.000
    // G. The largest G value, 99999999, is 999.99999 G and rounds up to 1000.00 instead of moving
    // to T. A negative int is read as unsigned 32 bits: -1 becomes 4294967295, or 42.9497 T.
    void rows_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::newRow("M") << 1234 << "12.34 M" << QColor(220, 255, 220);
        QTest::newRow("largest M") << 99999 << "999.99 M" << QColor(220, 255, 220);
        QTest::newRow("G") << 500000 << "5.000 G" << QColor(220, 220, 255);
        QTest::newRow("largest G") << 99999999 << "1000.00 G" << QColor(220, 220, 255);
        QTest::newRow("T") << 100000000 << "1.0000 T" << QColor(255, 220, 220);
        QTest::newRow("negative is a large T") << -1 << "42.9497 T" << QColor(255, 220, 220);
    }

    void rows()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        MeasureResultsModel model;
        // A first value puts the tested one in row 1, so the number "2." shows that numbering
        // starts at one while rows start at zero.
        model.appendValue(7);
        model.appendValue(value);
        const QModelIndex number = model.index(1, 0);
        const QModelIndex shown = model.index(1, 1);
        const QModelIndex cross = model.index(1, 2);

        QCOMPARE(number.data().toString(), QStringLiteral("2."));
        QCOMPARE(shown.data().toString(), text);
        QCOMPARE(cross.data().toString(), QStringLiteral("X"));

        QCOMPARE(foreground(number), QColor(Qt::white));
        QCOMPARE(foreground(shown), color);
        QCOMPARE(foreground(cross), QColor(255, 30, 30));

        QCOMPARE(alignment(number), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(alignment(shown), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(alignment(cross), Qt::AlignCenter);

        // Enabled and nothing else: cells can be neither selected nor edited.
        QCOMPARE(model.flags(shown), Qt::ItemIsEnabled);
        QVERIFY(!shown.data(Qt::ToolTipRole).isValid());
    }

    void editingKeepsModelConsistent()
    {
        MeasureResultsModel model;
        // Attached before the first append, so it watches the inserts, the refused removals and
        // the reset, and reports a broken model as a test failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.columnCount(), 3);
        model.appendValue(1);
        model.appendValue(2);
        model.appendValue(3);
        QCOMPARE(model.rowCount(), 3);
        // A cell has no children; the model is a flat table.
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);

        // With three values the valid rows are 0 to 2. An index outside them is refused, and the
        // list stays as it was.
        QVERIFY(!model.removeValue(3));
        QVERIFY(!model.removeValue(-1));
        QCOMPARE(model.values(), QList<int>({1, 2, 3}));

        model.clearValues();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.removeValue(0));
    }

    void deleteRenumbersLaterRows()
    {
        MeasureResultsModel model;
        model.appendValue(1234);
        model.appendValue(500000);
        model.appendValue(100000000);
        // The spies are created after the appends, so they record only what the removals emit.
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        QVERIFY(model.removeValue(1));
        QCOMPARE(model.values(), QList<int>({1234, 100000000}));
        QCOMPARE(removed.count(), 1);
        // The arguments are the parent, the first row and the last row; this is the first one.
        QCOMPARE(removed.at(0).at(1).toInt(), 1);
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("2."));
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("1.0000 T"));

        // Views must hear that the later row's number changed.
        QCOMPARE(changed.count(), 1);
        // The range may be wider than needed, but it has to include row 1 and begin at column 0,
        // where the number is shown.
        const auto from = changed.at(0).at(0).value<QModelIndex>();
        const auto to = changed.at(0).at(1).value<QModelIndex>();
        QVERIFY(from.row() <= 1 && to.row() >= 1 && from.column() == 0);

        changed.clear();
        QVERIFY(model.removeValue(1)); // the last row: nothing after it
        QCOMPARE(changed.count(), 0);
    }
};

class TestResultsTable : public QObject
{
    Q_OBJECT
private slots:
    void releaseOnCrossDeletes_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("left on cross") << 2 << Qt::LeftButton << true;
        QTest::newRow("left on number") << 0 << Qt::LeftButton << false;
        QTest::newRow("left on value") << 1 << Qt::LeftButton << false;
        QTest::newRow("right on cross") << 2 << Qt::RightButton << false;
    }

    void releaseOnCrossDeletes()
    {
        QFETCH(int, column);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, deletes);
        MeasureResultsModel model;
        model.appendValue(1);
        model.appendValue(2);
        QMyTableView view;
        view.setModel(&model);
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy deleted(&view, &QMyTableView::deleteRow);

        // Mouse events go to the viewport, whose coordinates visualRect() uses. The view is shown
        // first so that its rows are laid out.
        const QPoint at = view.visualRect(model.index(1, column)).center();
        QTest::mousePress(view.viewport(), button, {}, at);
        // The press alone must not delete; only the release does.
        QCOMPARE(deleted.count(), 0);
        QTest::mouseRelease(view.viewport(), button, {}, at);
        QCOMPARE(deleted.count(), deletes ? 1 : 0);
        if (deletes)
            QCOMPARE(deleted.at(0).at(0).toInt(), 1);
    }

    void releaseOutsideRowsDoesNothing()
    {
        MeasureResultsModel model;
        model.appendValue(1);
        QMyTableView view;
        view.setModel(&model);
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy deleted(&view, &QMyTableView::deleteRow);
        const QRect cross = view.visualRect(model.index(0, 2));
        // The point lies in the cross column but 40 pixels below the only row, so the column alone
        // must not be enough.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          QPoint(cross.center().x(), cross.bottom() + 40));
        QCOMPARE(deleted.count(), 0);
    }
};

class TestResultsPanel : public QObject
{
    Q_OBJECT
private slots:
    void placesChildren()
    {
        QMyPanel panel;
        QCOMPARE(panel.minimumHeight(), QMyPanel::MinimumHeight);
        panel.resize(236, 320);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // At 236 by 320 the table keeps 10 pixels from the edges: 236 - 20 = 216 wide. The buttons
        // share the width less 40, so each gets 196 / 2 = 98, and the second starts at 10 + 98 +
        // 20 = 128. Both start 55 above the bottom, at 265.
        QCOMPARE(panel.table()->geometry(), QRect(10, 10, 216, 245));
        QCOMPARE(panel.clearButton()->geometry(), QRect(10, 265, 98, 50));
        QCOMPARE(panel.exportButton()->geometry(), QRect(128, 265, 98, 50));

        panel.resize(300, 400);
        // The same rule at 300 by 400: (300 - 40) / 2 = 130 wide, starting at x 160 and y 345.
        QTRY_COMPARE(panel.exportButton()->geometry(), QRect(160, 345, 130, 50));
    }

    // A header has no columns until a model is set, so widths given earlier would have nothing to
    // apply to. They must therefore be in force after setModel(), even on a panel already shown.
    void modelSetLaterGetsColumnWidths()
    {
        QMyPanel panel;
        panel.resize(236, 320);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        MeasureResultsModel model;
        model.appendValue(1);
        panel.table()->setModel(&model);
        QCOMPARE(panel.table()->columnWidth(0), 30);
        QCOMPARE(panel.table()->columnWidth(1), 150);
        QCOMPARE(panel.table()->columnWidth(2), 25);
        QCOMPARE(panel.table()->rowHeight(0), 25);
    }

    void keysAndFrame()
    {
        QMyPanel panel;
        QCOMPARE(panel.clearButton()->code(), 0);
        QCOMPARE(panel.exportButton()->code(), 0);
        QCOMPARE(panel.clearButton()->imagePath(), QStringLiteral(":/images/clear_ru.png"));
        QCOMPARE(panel.exportButton()->imagePath(), QStringLiteral(":/images/export_ru.png"));
        panel.resize(236, 320);
        const QImage image = panel.grab().toImage();
        // The table starts at x 10, so x 4 is in the margin, where the panel's own painting shows.
        QCOMPARE(image.pixelColor(4, 160), QMyPanel::FrameColor);
    }
};

VRC_TEST(TestResultsModel)
VRC_TEST(TestResultsTable)
VRC_TEST(TestResultsPanel)
#include "tst_results.moc"
