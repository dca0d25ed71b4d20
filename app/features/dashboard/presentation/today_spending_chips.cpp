#include "features/dashboard/presentation/today_spending_chips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "core/currency/currency_providers.h"
#include "features/dashboard/domain/dashboard_providers.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "widgets/flow_layout.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

constexpr int kChipHeight = 32;

// A capsule in the category's colour at 10 % with a dot, the name and the amount.
class SpendingChip : public QWidget {
  Q_OBJECT

 public:
  SpendingChip(const CategorySpendingItem& item, const QString& amount, QWidget* parent)
      : QWidget(parent), color_(item.color) {
    setObjectName(QStringLiteral("spendingChip"));
    setAccessibleName(item.categoryName + QLatin1Char(' ') + amount);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 14, 0);
    layout->setSpacing(6);
    auto* dot = new QWidget(this);
    dot->setFixedSize(8, 8);
    dot->setObjectName(QStringLiteral("chipDot"));
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(cssColor(color_)));
    layout->addWidget(dot);
    layout->addWidget(makeDashboardLabel(item.categoryName, 13, QFont::Normal, {}, this));
    layout->addWidget(makeDashboardLabel(amount, 13, QFont::DemiBold, {}, this));
    setFixedHeight(kChipHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = color_;
    fill.setAlphaF(0.1);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(path, fill);
  }

 private:
  QColor color_;
};

}  // namespace

TodaySpendingChips::TodaySpendingChips(ProviderContainer& container, QWidget* parent)
    : DashboardCard(QStringLiteral("오늘 지출"), QStringLiteral("today"), parent), container_(container) {
  setObjectName(QStringLiteral("todaySpendingChips"));
  container_.listen(currencyFormatterProvider, [this](const CurrencyFormatter*, const CurrencyFormatter&) { draw(); })
      .bindTo(this);
  container_
      .listen(
          todayCategorySpendingProvider,
          [this](const AsyncValue<std::vector<CategorySpendingItem>>*,
                 const AsyncValue<std::vector<CategorySpendingItem>>& next) {
            items_ = next;
            draw();
          },
          true)
      .bindTo(this);
}

void TodaySpendingChips::restyle() { draw(); }

void TodaySpendingChips::draw() {
  const AppColors& colors = AppColors::of(this);
  items_.when([this](const std::vector<CategorySpendingItem>& items) { setContent(chipsView(items)); },
              [this, &colors](const std::exception_ptr&) {
                QLabel* label =
                    makeDashboardLabel(QStringLiteral("로드 실패"), 13, QFont::Normal, colors.textSecondary(), this);
                label->setAlignment(Qt::AlignCenter);
                setContent(label);
              },
              [this] { setContent(makeDashboardSpinner(20, 4, this)); });
}

QWidget* TodaySpendingChips::chipsView(const std::vector<CategorySpendingItem>& items) {
  const AppColors& colors = AppColors::of(this);
  auto* view = new QWidget(this);
  if (items.empty()) {
    auto* row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* check = new QLabel(view);
    check->setObjectName(QStringLiteral("noSpendingCheck"));
    check->setPixmap(
        MaterialIcons::instance().pixmap(QStringLiteral("check_circle"), QColor::fromRgba(0xFF22C55E), 20));
    row->addWidget(check);
    QLabel* text = makeDashboardLabel(QStringLiteral("오늘은 아직 지출이 없어요!"), 13, QFont::Normal,
                                      colors.textSecondary(), view);
    text->setObjectName(QStringLiteral("noSpendingText"));
    row->addWidget(text);
    row->addStretch(1);
    return view;
  }
  const CurrencyFormatter formatter = container_.read(currencyFormatterProvider);
  auto* flow = new FlowLayout(view, 8, 8);
  qint64 sum = 0;
  for (const CategorySpendingItem& item : items) sum += item.amount;
  QLabel* total = makeDashboardLabel(QStringLiteral("합계 ") + formatter.format(sum), 14, QFont::Bold, {}, view);
  total->setObjectName(QStringLiteral("todayTotal"));
  total->setFixedHeight(kChipHeight);
  flow->addWidget(total);
  const int shown = std::min<int>(static_cast<int>(items.size()), kDashboardShownChips);
  for (int i = 0; i < shown; ++i) {
    const CategorySpendingItem& item = items[static_cast<std::size_t>(i)];
    flow->addWidget(new SpendingChip(item, formatter.format(item.amount), view));
  }
  if (static_cast<int>(items.size()) > kDashboardShownChips) {
    QLabel* more = makeDashboardLabel(QStringLiteral("+") +
                                          QString::number(static_cast<int>(items.size()) - kDashboardShownChips) +
                                          QStringLiteral("건"),
                                      13, QFont::Normal, colors.textSecondary(), view);
    more->setObjectName(QStringLiteral("moreChips"));
    more->setFixedHeight(kChipHeight);
    flow->addWidget(more);
  }
  return view;
}

}  // namespace brumelo

#include "today_spending_chips.moc"
