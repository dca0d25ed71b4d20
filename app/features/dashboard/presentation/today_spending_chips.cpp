/*
 * Shows today's spending as a card with a total and a row of capsule chips, one per category up to
 * a limit. The model supplies the spending and the currency formatter; the card registers for both
 * and builds its content anew through draw(). That function picks the view for data, failure or
 * loading, and chipsView() lays out the data. No figures are stored here, so each drawing reads
 * the model's current state.
 */
#include "features/dashboard/presentation/today_spending_chips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "core/saturating_add.h"
#include "features/dashboard/presentation/dashboard_tab_model.h"
#include "theme/theme_metrics.h"
#include "widgets/flow_layout.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

constexpr QRgb kNoSpendingGreen = 0xFF22C55E;
// Shared by the chips, the total and the count of the rest, so that everything in the flow lines
// up on one row height.
constexpr int kChipHeight = 32;
constexpr int kChipDot = 8;
constexpr int kChipsSpinner = 20;
constexpr int kNoSpendingIcon = 20;

// A capsule in the category's colour at 10 % with a dot, the name and the amount.
class SpendingChip : public QWidget {
  Q_OBJECT

 public:
  // The amount arrives already formatted, so a chip knows nothing of currencies and has to be
  // rebuilt when the formatter changes.
  SpendingChip(const CategorySpendingItem& item, const QString& amount, QWidget* parent)
      : QWidget(parent), color_(item.color) {
    setObjectName(QStringLiteral("spendingChip"));
    // Gives assistive tools the name and the amount as one text for the whole chip.
    setAccessibleName(item.categoryName + QLatin1Char(' ') + amount);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(Metrics::spaceM, 0, Metrics::spaceM, 0);
    layout->setSpacing(kDashboardLineGap);
    auto* dot = new ColorDot(color_, kChipDot, this);
    dot->setObjectName(QStringLiteral("chipDot"));
    layout->addWidget(dot);
    layout->addWidget(makeDashboardLabel(item.categoryName, Metrics::textSmall, QFont::Normal, {}, this));
    layout->addWidget(makeDashboardLabel(amount, Metrics::textSmall, QFont::DemiBold, {}, this));
    setFixedHeight(kChipHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = color_;
    // Only the copy is made translucent; the member keeps the colour as given. The value replaces
    // any alpha the category's colour had.
    fill.setAlphaF(0.1);
    QPainterPath path;
    // A radius of half the height makes the ends full half circles: 16 at the fixed height of 32.
    path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(path, fill);
  }

 private:
  QColor color_;
};

}  // namespace

TodaySpendingChips::TodaySpendingChips(std::shared_ptr<DashboardTabModel> model, QWidget* parent)
    : DashboardCard(QStringLiteral("오늘 지출"), QStringLiteral("today"), parent), model_(std::move(model)) {
  setObjectName(QStringLiteral("todaySpendingChips"));
  // The parameter has been moved from by now, so the body must use the member. The amounts are
  // formatted when the chips are built, which is why the formatter is registered as well as the
  // spending.
  redrawOn(model_, model_->todaySpending());
  redrawOn(model_, model_->formatter());
  // Gives the card its first content from whatever state the model is in already, usually before
  // any change is announced.
  draw();
}

// Rebuilds the content instead of recolouring the existing widgets.
void TodaySpendingChips::restyle() { draw(); }

// The callbacks stand in the order data, failure, loading. The failure's exception is not shown,
// only a fixed sentence.
void TodaySpendingChips::draw() {
  model_->todaySpending().state().when(
      [this](const std::vector<CategorySpendingItem>& items) { setContent(chipsView(items)); },
      [this](const std::exception_ptr&) {
        QLabel* label = makeDashboardLabel(QStringLiteral("로드 실패"), Metrics::textSmall, QFont::Normal,
                                           DashboardTextColor::secondary(), this);
        label->setAlignment(Qt::AlignCenter);
        setContent(label);
      },
      [this] { setContent(makeDashboardSpinner(kChipsSpinner, Metrics::spaceXs, this)); });
}

QWidget* TodaySpendingChips::chipsView(const std::vector<CategorySpendingItem>& items) {
  auto* view = new QWidget(this);
  // No items is an answer of its own, with a check mark and a sentence, and returns before the
  // formatter is needed.
  if (items.empty()) {
    auto* row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Metrics::spaceS);
    auto* check = new QLabel(view);
    check->setObjectName(QStringLiteral("noSpendingCheck"));
    check->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("check_circle"),
                                                      QColor::fromRgba(kNoSpendingGreen), kNoSpendingIcon));
    row->addWidget(check);
    QLabel* text = makeDashboardLabel(QStringLiteral("오늘은 아직 지출이 없어요!"), Metrics::textSmall, QFont::Normal,
                                      DashboardTextColor::secondary(), view);
    text->setObjectName(QStringLiteral("noSpendingText"));
    row->addWidget(text);
    row->addStretch(1);
    return view;
  }
  const CurrencyFormatter& formatter = model_->formatter().state();
  auto* flow = new FlowLayout(view, Metrics::spaceS, Metrics::spaceS);
  qint64 sum = 0;
  // Adds up every item, including those beyond the chip limit, so the total can exceed the sum of
  // the visible chips. The addition saturates rather than overflowing.
  for (const CategorySpendingItem& item : items) sum = saturatingAdd(sum, item.amount);
  QLabel* total =
      makeDashboardLabel(QStringLiteral("합계 ") + formatter.format(sum), Metrics::textBody, QFont::Bold, {}, view);
  total->setObjectName(QStringLiteral("todayTotal"));
  total->setFixedHeight(kChipHeight);
  flow->addWidget(total);
  // Takes the items from the front in the model's order, without sorting. If the limit were 5, 8
  // items would give 5 chips and a closing "+3건", while 5 items would give 5 chips and no such
  // label.
  const int shown = std::min<int>(static_cast<int>(items.size()), kDashboardShownChips);
  for (int i = 0; i < shown; ++i) {
    const CategorySpendingItem& item = items[static_cast<std::size_t>(i)];
    flow->addWidget(new SpendingChip(item, formatter.format(item.amount), view));
  }
  // Counts the items left out, not their amounts.
  if (static_cast<int>(items.size()) > kDashboardShownChips) {
    QLabel* more = makeDashboardLabel(QStringLiteral("+") +
                                          QString::number(static_cast<int>(items.size()) - kDashboardShownChips) +
                                          QStringLiteral("건"),
                                      Metrics::textSmall, QFont::Normal, DashboardTextColor::secondary(), view);
    more->setObjectName(QStringLiteral("moreChips"));
    more->setFixedHeight(kChipHeight);
    flow->addWidget(more);
  }
  return view;
}

}  // namespace brumelo

#include "today_spending_chips.moc"

#include "moc_today_spending_chips.cpp"
