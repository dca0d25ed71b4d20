// Where the focus goes when the list it was on is built again: to the row with the same key, else
// to the row now in its place (the next one, or the new last), never to the first control of the
// page. The same holds when the list was rebuilt while a layer over the page had the focus.
#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/router/focus_return.h"
#include "support/event_loop.h"
#include "support/tab_chain.h"

namespace brumelo {
namespace {

using test::nextTurn;

// A page with a button above a list of rows, each a button with a focus key, drawn anew at once.
class KeyedPage : public QWidget {
 public:
  KeyedPage() {
    auto* layout = new QVBoxLayout(this);
    top = new QPushButton(QStringLiteral("top"), this);
    layout->addWidget(top);
    list = new QWidget(this);
    rows_ = new QVBoxLayout(list);
    layout->addWidget(list);
    layer = new QPushButton(QStringLiteral("layer"), this);
    layout->addWidget(layer);
  }

  void draw(const QStringList& keys) {
    for (QPushButton* row : std::exchange(shown, {})) delete row;
    for (const QString& key : keys) {
      auto* row = new QPushButton(key, list);
      row->setObjectName(key);
      setFocusKey(row, QStringLiteral("row/") + key);
      rows_->addWidget(row);
      row->show();
      shown << row;
    }
  }

  QPushButton* row(const QString& key) const {
    for (QPushButton* row : shown) {
      if (row->objectName() == key) return row;
    }
    return nullptr;
  }

  QPushButton* top;
  QWidget* list;
  QPushButton* layer;  // stands for a layer over the page that takes the focus for a while
  QList<QPushButton*> shown;

 private:
  QVBoxLayout* rows_;
};

struct RebuildCase {
  const char* what;
  QStringList before;
  QString focused;
  QStringList after;
  QString expected;  // the row that has the focus after, or "top" for the page's first control
};

void PrintTo(const RebuildCase& c, std::ostream* out) { *out << c.what; }

const RebuildCase kRebuilds[] = {
    {"the row stays", {"a", "b", "c"}, "b", {"a", "b", "c"}, "b"},
    {"the row moved", {"a", "b", "c"}, "b", {"c", "a", "b"}, "b"},
    {"a middle row went: the next one took its place", {"a", "b", "c"}, "b", {"a", "c"}, "c"},
    {"the first row went", {"a", "b", "c"}, "a", {"b", "c"}, "b"},
    {"the last row went: the new last", {"a", "b", "c"}, "c", {"a", "b"}, "b"},
    {"two rows went", {"a", "b", "c", "d"}, "c", {"a", "d"}, "d"},
    {"the list is empty: the page's first control", {"a", "b"}, "a", {}, "top"},
};

class FocusKeeperTest : public ::testing::TestWithParam<RebuildCase> {
 protected:
  FocusKeeperTest() {
    test::showActive(&page);
    page.draw(GetParam().before);
    nextTurn();
    page.row(GetParam().focused)->setFocus(Qt::TabFocusReason);
  }

  QString focusedName() const {
    QWidget* focus = QApplication::focusWidget();
    return focus == page.top ? QStringLiteral("top") : focus ? focus->objectName() : QStringLiteral("(no focus)");
  }

  KeyedPage page;
};

TEST_P(FocusKeeperTest, ARebuildUnderTheFocusKeepsItOnTheRowOrTheOneInItsPlace) {
  {
    const FocusKeeper keep(&page);
    page.draw(GetParam().after);
  }
  EXPECT_EQ(focusedName(), GetParam().expected) << GetParam().what;
}

TEST_P(FocusKeeperTest, ALayerThatGoesAfterARebuildGivesTheFocusToTheRowOrTheOneInItsPlace) {
  const FocusReturn back = FocusReturn::capture(&page);
  page.layer->setFocus(Qt::OtherFocusReason);
  page.draw(GetParam().after);
  nextTurn();
  EXPECT_TRUE(back.restore());
  EXPECT_EQ(focusedName(), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Rebuilds, FocusKeeperTest, ::testing::ValuesIn(kRebuilds));

}  // namespace
}  // namespace brumelo
