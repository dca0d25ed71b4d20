/*
 * Turns the reviews of two months into tiles and lays them out again as the width changes. setKey
 * hands a new key to the keyed query and then draws; draw discards the old body and builds a
 * spinner, the tiles or nothing from the service state and the stored answer. placeTiles sets the
 * grid positions, both after a draw and on a resize, and relies on draw having reset the column
 * count. A key that arrives before the review service has a value starts no read, so setKey has to
 * be called again once it has one.
 */
#include "features/statistics/presentation/kpi_tile_row.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "features/budget/domain/no_budget_texts.h"
#include "features/statistics/domain/kpi_tiles.h"
#include "features/statistics/presentation/stats_palette.h"
#include "features/statistics/presentation/stats_tab_model.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/elided_label.h"
#include "widgets/material_icons.h"
#include "widgets/progress_spinner.h"

namespace brumelo {
namespace {

constexpr int kKpiLoadingHeight = 80;
constexpr int kKpiTileIcon = 20;
constexpr int kKpiWideRow = 900;
constexpr int kKpiGap = 12;

QString iconName(KpiIcon icon) {
  switch (icon) {
    case KpiIcon::wallet:
      return QStringLiteral("account_balance_wallet");
    case KpiIcon::cart:
      return QStringLiteral("shopping_cart");
    case KpiIcon::warning:
      return QStringLiteral("warning");
    case KpiIcon::savings:
      return QStringLiteral("savings");
    case KpiIcon::speed:
      return QStringLiteral("speed");
    case KpiIcon::star:
      return QStringLiteral("star");
    case KpiIcon::category:
      return QStringLiteral("category");
    case KpiIcon::rising:
      return QStringLiteral("trending_up");
    case KpiIcon::falling:
      return QStringLiteral("trending_down");
    case KpiIcon::flat:
      return QStringLiteral("trending_flat");
  }
  // Reached only by a value outside the enumerators, which then gets the category icon.
  return QStringLiteral("category");
}

QColor toneColor(KpiTone tone, const StatsPalette& palette) {
  switch (tone) {
    case KpiTone::accent:
      return palette.accent;
    case KpiTone::spent:
      return palette.spent;
    case KpiTone::over:
      return palette.over;
    case KpiTone::amber:
      return palette.warning;
    case KpiTone::good:
      return palette.good;
  }
  return palette.accent;
}

// One tile with icon, label and value, painted on a rounded box in a faint wash of its tone
// colour. Label and value are also kept as dynamic properties, which shownTiles reads back.
class KpiTileView : public QWidget {
  Q_OBJECT

 public:
  KpiTileView(const KpiTile& tile, const QColor& color, QWidget* parent) : QWidget(parent), color_(color) {
    setObjectName(QStringLiteral("kpiTile"));
    setAccessibleName(tile.label + QStringLiteral(" ") + tile.value);
    setProperty("label", tile.label);
    setProperty("value", tile.value);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Metrics::spaceL, Metrics::spaceM, Metrics::spaceL, Metrics::spaceM);
    column->setSpacing(Metrics::spaceXs);
    auto* icon = new QLabel(this);
    icon->setPixmap(MaterialIcons::instance().pixmap(iconName(tile.icon), color, kKpiTileIcon));
    column->addWidget(icon);
    column->addWidget(
        makeStatsLabel(tile.label, Metrics::textCaption, QFont::Normal, StatsPalette::of(this).textSecondary, this));
    auto* value = new ElidedLabel(tile.value, this);
    value->setObjectName(QStringLiteral("kpiValue"));
    value->setFont(AppTheme::font(Metrics::textTitle, QFont::Bold));
    value->setColor(color);
    value->setMinimumWidth(0);
    column->addWidget(value);
    setMinimumWidth(0);
    // With the width hint ignored and no minimum, a long amount cannot widen its column; the
    // grid's equal stretches alone decide how wide a tile is.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Half a pixel inwards puts the one pixel border on pixel centres, so it is drawn sharp and is
    // not cut off at the widget's edge.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Metrics::radiusMedium, Metrics::radiusMedium);
    painter.fillPath(box, withOpacity(color_, 0.06));
    painter.setPen(QPen(withOpacity(color_, 0.15), 1));
    painter.drawPath(box);
  }

 private:
  QColor color_;
};

}  // namespace

KpiTileRow::KpiTileRow(StatsTabModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  setObjectName(QStringLiteral("kpiTileRow"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

QCoro::Task<KpiTileRow::Reviews> KpiTileRow::readBoth(int year, int month) {
  const auto [previousYear, previousMonth] = previousYearMonth(year, month);
  // Both reads start before either is awaited.
  QCoro::Task<Result<MonthlyReviewEntity>> selected = model_.monthlyReview(year, month);
  QCoro::Task<Result<MonthlyReviewEntity>> before = model_.monthlyReview(previousYear, previousMonth);
  // A QCoro task runs as soon as it is created, so awaiting the two in turn takes only as long as
  // the slower one. A failure stays inside its own Result and does not hide the other month.
  Result<MonthlyReviewEntity> first = co_await selected;
  Result<MonthlyReviewEntity> second = co_await before;
  co_return Reviews{std::move(first), std::move(second)};
}

void KpiTileRow::setKey(const StatsQueryKey& key) {
  // Without a service value the key is not given to the query, so it still counts as new when the
  // same key comes again later.
  if (model_.reviewService().state().hasValue()) {
    // The draw callback runs only for an answer that arrives after update has returned; one that
    // is ready at once is shown by the draw below.
    query_.update(
        key, [this, key] { return readBoth(key.year, key.month); }, [this] { draw(); });
  }
  draw();
}

QList<std::pair<QString, QString>> KpiTileRow::shownTiles() const {
  QList<std::pair<QString, QString>> shown;
  for (QWidget* tile : tiles_) shown.append({tile->property("label").toString(), tile->property("value").toString()});
  return shown;
}

void KpiTileRow::draw() {
  if (body_) {
    layout()->removeWidget(body_);
    body_->hide();
    // The old body is hidden now but destroyed only from the event loop, so a handler of one of
    // its widgets that is still running keeps its object.
    body_->deleteLater();
    body_ = nullptr;
  }
  // The tiles and the grid go with the old body, so their pointers are cleared before any of the
  // early returns. A column count of 0 makes placeTiles fill the new grid even when the width has
  // not changed.
  tiles_.clear();
  grid_ = nullptr;
  columns_ = 0;
  const ReviewServiceValue& service = model_.reviewService().state();
  // While another month is being read this is still the previous answer, so the old tiles stay in
  // place until the new ones are ready.
  const Reviews* reviews = query_.result();
  if (service.hasError()) return;  // the row shows nothing without its service
  if (service.isLoading() || !reviews) {
    body_ = new QWidget(this);
    body_->setFixedHeight(kKpiLoadingHeight);
    auto* row = new QHBoxLayout(body_);
    auto* spinner = new ProgressSpinner(28, 3, body_);
    spinner->setColor(StatsPalette::of(this).accent);
    row->addWidget(spinner, 0, Qt::AlignCenter);
    layout()->addWidget(body_);
    return;
  }
  // A failed read of the selected month leaves the row empty, whereas a failed month before only
  // leaves the tiles without a review to compare with.
  if (reviews->first.isFailure()) return;
  std::optional<MonthlyReviewEntity> before;
  if (reviews->second.isSuccess()) before = reviews->second.data();
  const CurrencyFormatter formatter = model_.formatter().state();
  const auto tiles = kpiTiles(
      reviews->first.data(), before, [&formatter](qint64 amount) { return formatter.format(amount); },
      kNoBudgetShortText(this));
  body_ = new QWidget(this);
  grid_ = new QGridLayout(body_);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setSpacing(kKpiGap);
  const StatsPalette palette = StatsPalette::of(this);
  for (const KpiTile& tile : tiles) tiles_.append(new KpiTileView(tile, toneColor(tile.tone, palette), body_));
  layout()->addWidget(body_);
  placeTiles();
}

void KpiTileRow::placeTiles() {
  // There is no grid while loading or after a failure, and a resize then has nothing to arrange.
  if (!grid_) return;
  const int columns = width() >= kKpiWideRow ? 6 : 3;
  if (columns == columns_) return;
  columns_ = columns;
  for (QWidget* tile : tiles_) grid_->removeWidget(tile);
  // Fills line by line: the tile at index 4 goes to row 1, column 1 with three columns, and to row
  // 0, column 4 with six.
  for (int i = 0; i < tiles_.size(); ++i) grid_->addWidget(tiles_[i], i / columns, i % columns);
  // Columns 3 to 5 are set back to 0 after a wide layout; they would otherwise keep taking their
  // share of the width while empty.
  for (int c = 0; c < 6; ++c) grid_->setColumnStretch(c, c < columns ? 1 : 0);
}

void KpiTileRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeTiles();
}

}  // namespace brumelo

#include "kpi_tile_row.moc"

#include "moc_kpi_tile_row.cpp"
