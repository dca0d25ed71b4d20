/*
 * Builds the preview panel as a fresh widget tree inside a scroll area whenever the item or the
 * currency symbol changes. showItem compares its arguments with what it last built, then fills the
 * scroll area from details or, without an item, from noSelection. The helpers above it draw the
 * status chips, scale images to the panel's width and stand in for images that cannot be read. The
 * manual entry button calls back through edit_, which is kept apart from the built content so it
 * can change without a rebuild.
 */
#include "features/receipt/presentation/batch_queue_preview.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/receipt/presentation/batch_error_text.h"
#include "features/receipt/presentation/batch_queue_format.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/icon_label.h"
#include "widgets/material_icons.h"
#include "widgets/scroll_page.h"

namespace brumelo {
namespace {

// Applies to the item's own image; the merged sources ask for a lower box of 40.
constexpr int kBrokenImageHeight = 200;

// A rounded chip of a colour: an icon and a word.
class StatusChip : public QWidget {
  Q_OBJECT

 public:
  // The chip paints its text itself and has no child label, so the text is also set as the
  // accessible name for screen readers. The fixed size policy keeps the chip at its sizeHint.
  StatusChip(QString icon, QString text, QColor color, QWidget* parent)
      : QWidget(parent), icon_(std::move(icon)), text_(std::move(text)), color_(std::move(color)) {
    setObjectName(QStringLiteral("statusChip"));
    setAccessibleName(text_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QString text() const { return text_; }
  QSize sizeHint() const override {
    // The font, icon room and padding here must match paintEvent, or the text is cut off or sits
    // unevenly. An empty icon takes no room.
    const QFontMetrics metrics(AppTheme::font(Metrics::textSmall, QFont::DemiBold));
    const int iconRoom = icon_.isEmpty() ? 0 : Metrics::iconSmall + Metrics::spaceXs;
    return {metrics.horizontalAdvance(text_) + iconRoom + 2 * Metrics::spaceM, metrics.height() + 2 * Metrics::spaceXs};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The background is the chip's own colour at 12% opacity, so one colour sets both the fill and
    // the text.
    QColor fill = color_;
    fill.setAlphaF(0.12);
    QPainterPath pill;
    // A corner radius of half the height turns both ends into half circles.
    pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(pill, fill);
    int x = Metrics::spaceM;
    if (!icon_.isEmpty()) {
      // The icon is drawn 2 smaller than its slot, while x still moves on by the whole slot that
      // sizeHint counted.
      MaterialIcons::instance().paint(painter, QRectF(x, 0, Metrics::iconSmall, height()), icon_, color_,
                                      Metrics::iconSmall - 2);
      x += Metrics::iconSmall + Metrics::spaceXs;
    }
    painter.setFont(AppTheme::font(Metrics::textSmall, QFont::DemiBold));
    painter.setPen(color_);
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
  }

 private:
  QString icon_;
  QString text_;
  QColor color_;
};

// An image scaled to the width it is given, keeping its shape.
class ScaledImage : public QWidget {
  Q_OBJECT

 public:
  // Takes the width on offer and lets the layout ask heightForWidth for the matching height.
  ScaledImage(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }
  bool hasHeightForWidth() const override { return true; }
  // Multiplies before dividing, because the integer ratio alone would lose the fraction: a 1000 by
  // 1500 image at width 240 gives 240 * 1500 / 1000 = 360. An image without width gives 0 instead
  // of dividing by zero.
  int heightForWidth(int width) const override {
    return image_.width() > 0 ? width * image_.height() / image_.width() : 0;
  }
  QSize sizeHint() const override { return {240, heightForWidth(240)}; }
  // A zero minimum lets the panel become narrower than the image's preferred 240.
  QSize minimumSizeHint() const override { return {0, 0}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The height comes from the width and not from height(), so a widget the layout made taller
    // leaves space below the image instead of stretching it.
    painter.drawImage(QRect(0, 0, width(), heightForWidth(width())), image_);
  }

 private:
  QImage image_;
};

// Auto-transform applies the orientation stored in the file, so a photo taken sideways shows
// upright. A file that cannot be read gives a null image, which imageOrPlaceholder tests for.
QImage readImage(const QString& path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  return reader.read();
}

// The image of `path`, or a grey box with the broken-image icon `height` high when it cannot be read.
QWidget* imageOrPlaceholder(const QString& path, int height, QWidget* parent) {
  // `height` matters just for the placeholder; an image that can be read takes its height from its
  // width.
  const QImage image = readImage(path);
  if (!image.isNull()) return new ScaledImage(image, parent);
  auto* box = new QFrame(parent);
  box->setObjectName(QStringLiteral("brokenImage"));
  setStyleRole(box, StyleRole::statusBox);
  box->setFixedHeight(height);
  auto* layout = new QVBoxLayout(box);
  // The icon follows the box: at a height of 200 it is the large one, at 40 the small one.
  layout->addWidget(iconLabel(QStringLiteral("broken_image"), AppColors::of(parent).textSecondary(),
                              height > 60 ? Metrics::iconLarge : Metrics::iconSmall, box),
                    0, Qt::AlignCenter);
  return box;
}

// Plain text is forced because QLabel would otherwise guess the format, and a store name or
// recognised text containing tags would be rendered as markup.
QLabel* wrapped(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

// The row comes back without a parent, so the caller must add it to a layout, which then owns it.
// The content takes all the width the icon leaves.
QHBoxLayout* iconRow(const QString& icon, QWidget* content, QWidget* parent) {
  auto* row = new QHBoxLayout;
  row->setSpacing(Metrics::spaceS);
  row->addWidget(iconLabel(icon, AppColors::of(parent).textSecondary(), Metrics::iconSmall, parent));
  row->addWidget(content, 1);
  return row;
}

}  // namespace

BatchQueuePreview::BatchQueuePreview(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("previewPanel"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = makeScrollPage(this);
  layout->addWidget(scroll_);
}

// The callback is replaced before the comparison that may return early. An unchanged item
// therefore keeps its widgets and scroll position, while its button already uses the new callback.
void BatchQueuePreview::showItem(const std::optional<BatchImageItem>& item, const QString& currencySymbol,
                                 std::function<void()> edit) {
  edit_ = std::move(edit);
  // built_ is needed because shown_ starts out empty: a first call without an item would otherwise
  // count as unchanged and leave the panel blank.
  if (built_ && shown_ == item && symbol_ == currencySymbol) return;
  built_ = true;
  shown_ = item;
  symbol_ = currencySymbol;
  // Created without a parent because setWidget takes ownership below. That call also deletes the
  // previous content, so pointers to widgets inside it must not be kept across showItem.
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(Metrics::spaceXl, Metrics::spaceXl, Metrics::spaceXl, Metrics::spaceXl);
  column->addWidget(item ? details(*item, currencySymbol, content) : noSelection(content));
  // The stretch takes the spare height and keeps the details at the top.
  column->addStretch(1);
  scroll_->setWidget(content);
}

// Colours are looked up through `parent`, the language through this panel.
QWidget* BatchQueuePreview::noSelection(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("noSelection"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, Metrics::spaceXxl * 4, 0, 0);
  column->setSpacing(Metrics::spaceM);
  column->addWidget(
      iconLabel(QStringLiteral("touch_app"), AppColors::of(parent).textSecondary(), Metrics::iconHero, box), 0,
      Qt::AlignHCenter);
  auto* text = wrapped(
      tr3(this, QStringLiteral("항목을 선택하면 미리보기가 표시됩니다"),
          QStringLiteral("項目を選択するとプレビューが表示されます"), QStringLiteral("Select an item to preview")),
      box);
  text->setAlignment(Qt::AlignCenter);
  setStyleRole(text, StyleRole::secondaryText);
  column->addWidget(text);
  return box;
}

// Apart from the chip and the manual entry button, the sections depend on which fields are filled
// and not on the status. An item that carries both parsed data and an error message shows both.
QWidget* BatchQueuePreview::details(const BatchImageItem& item, const QString& symbol, QWidget* parent) {
  const AppColors& colors = AppColors::of(parent);
  const QColor error = AppTheme::active().colorScheme().error;
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("previewDetails"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Metrics::spaceM);

  // The switch has no default, so a new status needs its own case; without one the chip stays
  // null.
  StatusChip* chip = nullptr;
  switch (item.status) {
    case BatchImageStatus::pending:
      chip = new StatusChip(QStringLiteral("hourglass_empty"),
                            tr3(this, QStringLiteral("대기"), QStringLiteral("待機中"), QStringLiteral("Pending")),
                            colors.textSecondary(), box);
      break;
    case BatchImageStatus::analyzing:
      // Without an icon the text starts right at the left padding. The blue is fixed here and does
      // not follow the theme.
      chip = new StatusChip({}, batchAnalyzingText(this), QColor(0x1e, 0x88, 0xe5), box);
      break;
    case BatchImageStatus::completed:
      chip = new StatusChip(QStringLiteral("check_circle"),
                            tr3(this, QStringLiteral("완료"), QStringLiteral("完了"), QStringLiteral("Completed")),
                            colors.success(), box);
      break;
    case BatchImageStatus::failed:
      chip = new StatusChip(QStringLiteral("error"),
                            tr3(this, QStringLiteral("실패"), QStringLiteral("失敗"), QStringLiteral("Failed")), error,
                            box);
      break;
  }
  column->addWidget(chip);

  if (const auto& parsedData = item.parsedData) {
    const ParsedExpenseData& read = *parsedData;
    auto* store = wrapped(read.store.isEmpty() ? batchNoStoreName(this) : read.store, box);
    store->setObjectName(QStringLiteral("previewStore"));
    setStyleRole(store, StyleRole::sheetTitle);
    column->addWidget(store);
    // Uses the rounding form, so 12345.9 shows as 12,346 here while batchCardAmount cuts it to
    // 12,345.
    auto* amount = new QLabel(batchPreviewAmount(read.amount, symbol), box);
    amount->setObjectName(QStringLiteral("previewAmount"));
    setStyleRole(amount, StyleRole::headlineAmount);
    column->addWidget(amount);
    if (!read.category.isEmpty()) {
      column->addWidget(new StatusChip(QStringLiteral("category"), read.category, colors.textSecondary(), box), 0,
                        Qt::AlignLeft);
    }
    // Date and time are shown as they were read, without parsing: "2024-03-15" and "14:30" become
    // "2024-03-15 14:30". A time without a date is not shown.
    if (!read.date.isEmpty()) {
      QString when = read.date;
      if (read.time && !read.time->isEmpty()) when += QLatin1Char(' ') + *read.time;
      column->addLayout(iconRow(QStringLiteral("calendar_today"), wrapped(when, box), box));
    }
    // Manual entry is offered once the analysis has completed; parsed data on an item in another
    // status appears without the button.
    if (item.status == BatchImageStatus::completed) {
      auto* manual = new QPushButton(
          MaterialIcons::instance().icon(QStringLiteral("edit"), AppTheme::active().colorScheme().primary,
                                         Metrics::iconSmall),
          tr3(this, QStringLiteral("직접 입력"), QStringLiteral("手動入力"), QStringLiteral("Enter manually")), box);
      manual->setObjectName(QStringLiteral("manualEntryButton"));
      // With autoDefault set, Enter presses the focused button as Space does, even outside a
      // dialog.
      manual->setAutoDefault(true);
      setStyleRole(manual, StyleRole::outlinedButton);
      // edit_ is read at the moment of the click. Capturing a copy would keep calling the old
      // callback after showItem replaced it without rebuilding.
      connect(manual, &QPushButton::clicked, this, [this] {
        if (edit_) edit_();
      });
      column->addWidget(manual, 0, Qt::AlignLeft);
    }
  }
  // The stored message goes through batchErrorText and is not shown raw.
  if (item.errorMessage) {
    auto* errorBox = new QFrame(box);
    errorBox->setObjectName(QStringLiteral("previewError"));
    setStyleRole(errorBox, StyleRole::errorBox);
    auto* row = new QHBoxLayout(errorBox);
    row->addWidget(iconLabel(QStringLiteral("error"), error, Metrics::iconSmall, errorBox), 0, Qt::AlignTop);
    row->addWidget(wrapped(batchErrorText(*item.errorMessage, this), errorBox), 1);
    column->addWidget(errorBox);
  }
  if (item.imagePath) column->addWidget(imageOrPlaceholder(*item.imagePath, kBrokenImageHeight, box));
  if (!item.linkedSources.empty()) {
    // The heading reads the same in every language.
    auto* heading = new QLabel(QStringLiteral("병합된 알림 (+%1)").arg(item.linkedSources.size()), box);
    heading->setObjectName(QStringLiteral("linkedHeading"));
    setStyleRole(heading, StyleRole::fieldLabel);
    column->addWidget(heading);
    for (const auto& source : item.linkedSources) {
      auto* sourceBox = new QFrame(box);
      setStyleRole(sourceBox, StyleRole::statusBox);
      auto* sourceColumn = new QVBoxLayout(sourceBox);
      if (source->imagePath) sourceColumn->addWidget(imageOrPlaceholder(*source->imagePath, 40, sourceBox));
      if (source->ocrText && !source->ocrText->isEmpty()) {
        QStringList lines = source->ocrText->split(QLatin1Char('\n'));
        // Long texts are cut to three lines with the ellipsis on the third: lines a, b, c, d show
        // as a, b, c…. Exactly three lines stay untouched.
        if (lines.size() > 3) {
          lines = lines.mid(0, 3);
          lines.last() += QStringLiteral("…");
        }
        sourceColumn->addWidget(wrapped(lines.join(QLatin1Char('\n')), sourceBox));
      }
      column->addWidget(sourceBox);
    }
  }
  // The item's own text appears in full, unlike the shortened text of merged sources, and can be
  // selected with the mouse for copying.
  if (item.ocrText && !item.ocrText->isEmpty()) {
    auto* heading = new QLabel(
        tr3(this, QStringLiteral("OCR 텍스트"), QStringLiteral("OCRテキスト"), QStringLiteral("OCR Text")), box);
    setStyleRole(heading, StyleRole::fieldLabel);
    column->addWidget(heading);
    auto* textBox = new QFrame(box);
    setStyleRole(textBox, StyleRole::statusBox);
    auto* textColumn = new QVBoxLayout(textBox);
    auto* text = wrapped(*item.ocrText, textBox);
    text->setObjectName(QStringLiteral("previewOcrText"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    textColumn->addWidget(text);
    column->addWidget(textBox);
  }
  return box;
}

}  // namespace brumelo

#include "batch_queue_preview.moc"

#include "moc_batch_queue_preview.cpp"
