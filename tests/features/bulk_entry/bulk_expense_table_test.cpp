/*
 * Checks the grid model for bulk expense entry without any view. Each test builds its own table,
 * which starts with five blank rows, then changes it through cell edits, a category choice, a
 * paste, or removal and replacement of rows. Results are read back from the same table. Row
 * numbers are zero-based except in the message about a paste.
 */
#include "features/bulk_entry/domain/bulk_expense_table.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "features/bulk_entry/bulk_test_support.h"

namespace brumelo {
namespace {

TEST(BulkExpenseTableTest, RowsAreAddedAndRemovedButNeverTheLast) {
  BulkExpenseTable table;
  EXPECT_EQ(table.rowCount(), 5);
  table.addRows(5);
  table.addRows(20);
  EXPECT_EQ(table.rowCount(), 30);
  while (table.rowCount() > 1) table.removeRow(0);
  table.removeRow(0);
  EXPECT_EQ(table.rowCount(), 1);
}

TEST(BulkExpenseTableTest, AnEditRedrawsItsRowStateAtOnce) {
  BulkExpenseTable table;
  QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
  EXPECT_EQ(table.rowState(1), BulkExpenseTable::RowState::empty);
  EXPECT_FALSE(table.data(table.index(1, BulkExpenseTable::deleteColumn), BulkExpenseTable::removableRole).toBool());
  ASSERT_TRUE(table.setData(table.index(1, BulkExpenseTable::amountColumn), QStringLiteral("1000"), Qt::EditRole));
  // One edit gives one signal, whose two indexes span the row. The assert ends the test before
  // changed[0] would be read from an empty list.
  ASSERT_EQ(changed.size(), 1);
  // The whole row, delete button included, is told.
  EXPECT_EQ(changed[0][0].toModelIndex(), table.index(1, 0));
  EXPECT_EQ(changed[0][1].toModelIndex(), table.index(1, BulkExpenseTable::deleteColumn));
  EXPECT_EQ(table.rowState(1), BulkExpenseTable::RowState::invalid);
  EXPECT_TRUE(table.data(table.index(1, BulkExpenseTable::deleteColumn), BulkExpenseTable::removableRole).toBool());
  ASSERT_TRUE(table.setData(table.index(1, BulkExpenseTable::dateColumn), QStringLiteral("2025-04-12"), Qt::EditRole));
  // An amount and a date are enough: the row turns valid while its category and store are still
  // blank.
  EXPECT_EQ(table.rowState(1), BulkExpenseTable::RowState::valid);
}

TEST(BulkExpenseTableTest, ChoosingACategoryNamesTheRow) {
  BulkExpenseTable table;
  table.setCategories({bulkTestCategory("food", "식비"), bulkTestCategory("bus", "교통")});
  table.chooseCategory(0, QStringLiteral("bus"));
  EXPECT_EQ(table.row(0).categoryId, QStringLiteral("bus"));
  EXPECT_EQ(table.row(0).category, QStringLiteral("교통"));
}

TEST(BulkExpenseTableTest, PasteFillsFromTheFocusedRowAndLeavesThreeRowsAfter) {
  BulkExpenseTable table;
  table.setCategories({bulkTestCategory("food", "식비")});
  table.setData(table.index(4, BulkExpenseTable::storeColumn), QStringLiteral("kept"), Qt::EditRole);
  table.setData(table.index(3, BulkExpenseTable::memoColumn), QStringLiteral("overwritten"), Qt::EditRole);
  const BulkExpenseTable::Pasted pasted =
      table.paste(QStringLiteral("2025-04-12\t12,000원\t식비\t점심\t\r\n\n  \n2025-04-13\r\n"), 2);
  // The empty line and the line of two spaces take up no row, so the two dated lines land next to
  // each other in rows 2 and 3.
  EXPECT_EQ(pasted.lines, 2);
  EXPECT_EQ(BulkExpenseTable::pastedMessage(pasted), QStringLiteral("2건의 데이터를 3행부터 붙여넣었습니다"));
  // Start 2 plus 2 pasted lines plus 3 spare rows makes 7, so the grid of five grows by two.
  EXPECT_EQ(table.rowCount(), 7);
  const BulkExpenseRow& first = table.row(2);
  EXPECT_EQ(first.date, QStringLiteral("2025-04-12"));
  EXPECT_EQ(first.amount, QStringLiteral("12000"));
  EXPECT_EQ(first.categoryId, QStringLiteral("food"));
  EXPECT_EQ(first.store, QStringLiteral("점심"));
  EXPECT_TRUE(first.memo.isEmpty());
  // A one-cell line sets the date and clears the rest, its carriage return trimmed.
  const BulkExpenseRow& second = table.row(3);
  EXPECT_EQ(second.date, QStringLiteral("2025-04-13"));
  EXPECT_TRUE(second.memo.isEmpty());
  EXPECT_FALSE(second.categoryId);
  EXPECT_EQ(table.row(4).store, QStringLiteral("kept"));
}

TEST(BulkExpenseTableTest, PasteClampsItsStartAndIgnoresBlankText) {
  BulkExpenseTable table;
  EXPECT_EQ(table.paste(QStringLiteral(" \n\t\n"), 0).lines, 0);
  EXPECT_EQ(table.rowCount(), 5);
  const BulkExpenseTable::Pasted pasted = table.paste(QStringLiteral("a\nb\nc"), 99);
  // Index 99 lies past the grid and falls back to 4, the last of the five rows.
  EXPECT_EQ(pasted.startRow, 4);
  EXPECT_EQ(table.rowCount(), 10);  // rows 5 to 7 pasted, three after them
  EXPECT_EQ(table.row(6).date, QStringLiteral("c"));
  EXPECT_EQ(table.rowState(5), BulkExpenseTable::RowState::invalid);
}

TEST(BulkExpenseTableTest, SavedRecordsLeaveAndAReplacedGridKeepsHeldRecords) {
  BulkExpenseTable table;
  const std::shared_ptr<BulkExpenseRow> held = table.rows()[1];
  held->store = QStringLiteral("held");
  // Row 0 is as blank as rows 2 to 4, yet those stay: 5 - 2 = 3. Records are matched by identity,
  // not by content.
  table.removeRecords({table.rows()[0], held});
  EXPECT_EQ(table.rowCount(), 3);
  table.replaceRows({BulkExpenseRow{}});
  EXPECT_EQ(table.rowCount(), 1);
  // The shared pointer keeps the record alive and unchanged after the grid has let go of it.
  EXPECT_EQ(held->store, QStringLiteral("held"));
}

}  // namespace
}  // namespace brumelo
