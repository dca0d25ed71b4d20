/*
 * Takes a receipt file from a drag to a filled form. Drags over the fields are redirected to the
 * screen's own handlers, and a drop starts a coroutine that recognises the text, has it parsed
 * into payments and applies the first one. applyParsedData() then sends the values as intents, the
 * same way typing does, and also serves data passed in by a caller. isDragging_ and isAnalyzing_
 * together drive one overlay, and isAnalyzing_ also blocks further drops. The image path is
 * recorded only after the data was applied, which then closes the form to another receipt.
 */
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "core/calendar.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/time_text.h"
#include "features/expense_entry/presentation/desktop_expense_entry_screen.h"
#include "features/expense_entry/presentation/expense_entry_view_model.h"
#include "features/expense_entry/presentation/receipt_analysis_overlay.h"
#include "features/expense_entry/presentation/ai_server_busy_dialog.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/material_icons.h"
#include "widgets/message_bar.h"
#include "core/saturating_add.h"

// A receipt dropped on the form: the drop, its analysis, filling the form from an analysed
// expense (also the one a caller passes in), and the image shown beside the form.

namespace brumelo {
namespace {

namespace ee = expense_entry;

constexpr int kReceiptBrokenImageHeight = 200;

// URLs that are not local files are passed over. The result is empty when there is no data or no
// local file among them.
QString firstDroppedFile(const QMimeData* data) {
  if (!data) return {};
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

bool isDragEvent(const QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

// One part of "HH:mm" as a whole number within 0 … `max`, else `fallback`.
int timePart(const QString& text, int max, int fallback) {
  // toInt() returns 0 on failure, which alone would pass for midnight, so `ok` is checked too.
  // With a maximum of 23, "7" gives 7, while "24", "-1" and "" give the fallback.
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok && value >= 0 && value <= max ? value : fallback;
}

// The radius is in logical pixels: a source 600 pixels wide at ratio 2 is drawn 300 wide, and
// copying the ratio keeps the result at that size. The new pixmap has undefined content until it
// is filled, and the transparent fill is what shows in the corners. The source must not be null.
QPixmap roundedCorners(const QPixmap& source, qreal radius) {
  QPixmap rounded(source.size());
  rounded.setDevicePixelRatio(source.devicePixelRatio());
  rounded.fill(Qt::transparent);
  QPainter painter(&rounded);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(QPointF(0, 0), source.deviceIndependentSize()), radius, radius);
  painter.setClipPath(clip);
  painter.drawPixmap(0, 0, source);
  return rounded;
}

}  // namespace

// ---- the drop ----

bool DesktopExpenseEntryScreen::acceptsReceiptDrop() const {
  // An image from the caller counts as much as a dropped one. A failed analysis leaves
  // droppedImagePath_ as it was, so another file can be dropped after it.
  const bool imageShown = !arguments_.imagePath.value_or(QString()).isEmpty() || !droppedImagePath_.isEmpty();
  // One receipt at a time: a drop while one is read is not taken.
  return currentReady() && !imageShown && !isAnalyzing_;
}

// True means the event is used up and the field under the cursor does not get it; otherwise a text
// field would insert the file's URL as text. That holds even when the screen's handler refuses the
// drag. A leave event clears the highlight but is still passed on, so that the field can end its
// own drag state.
bool DesktopExpenseEntryScreen::filterReceiptDrag(QEvent* event) {
  if (!isDragEvent(event)) return false;
  if (event->type() == QEvent::DragLeave) {
    setDragging(false);
    return false;
  }
  // Enter and move events derive from QDropEvent, so this cast fits the three types left here. A
  // leave event does not, and has to be handled before this line.
  const auto* drag = static_cast<QDropEvent*>(event);
  if (!drag->mimeData() || !drag->mimeData()->hasUrls()) return false;  // text drops stay the field's
  switch (event->type()) {
    case QEvent::DragEnter:
      dragEnterEvent(static_cast<QDragEnterEvent*>(event));
      break;
    case QEvent::DragMove:
      dragMoveEvent(static_cast<QDragMoveEvent*>(event));
      break;
    default:
      dropEvent(static_cast<QDropEvent*>(event));
      break;
  }
  return true;
}

// Accepting here is what makes Qt go on to deliver the move and drop events.
void DesktopExpenseEntryScreen::dragEnterEvent(QDragEnterEvent* event) {
  if (!acceptsReceiptDrop() || !event->mimeData()->hasUrls()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  setDragging(true);
}

void DesktopExpenseEntryScreen::dragMoveEvent(QDragMoveEvent* event) {
  if (acceptsReceiptDrop() && event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void DesktopExpenseEntryScreen::dragLeaveEvent(QDragLeaveEvent* event) {
  setDragging(false);
  event->accept();
}

void DesktopExpenseEntryScreen::dropEvent(QDropEvent* event) {
  // A drop is not followed by a leave event, so the highlight is cleared here, before the drop may
  // be refused.
  setDragging(false);
  if (!acceptsReceiptDrop()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  const QString path = firstDroppedFile(event->mimeData());  // further files are ignored
  // Nothing starts when none of the URLs is a local file.
  if (!path.isEmpty()) runGuarded(analyzeDroppedReceipt(path));
}

// Creates the overlay on first use and fits it to the page's current size at each call, since the
// window may have been resized in between. formPage_ must exist by then.
void DesktopExpenseEntryScreen::setDragging(bool dragging) {
  isDragging_ = dragging;
  if (!receiptOverlay_) receiptOverlay_ = new ReceiptAnalysisOverlay(formPage_);
  receiptOverlay_->setGeometry(formPage_->rect());
  receiptOverlay_->showFor(isDragging_, isAnalyzing_);
}

void DesktopExpenseEntryScreen::setAnalyzing(bool analyzing) {
  isAnalyzing_ = analyzing;
  // Passes the unchanged drag flag so that the overlay is redrawn with the new analysis flag.
  setDragging(isDragging_);
}

void DesktopExpenseEntryScreen::showReceiptFailure(const QString& message) {
  logWarning(lcExpenseEntry(), QStringLiteral("[DesktopExpenseEntry] %1").arg(message));
  MessageBar::show(this, message, MessageBar::Kind::failure);
}

// ---- analysis ----

QCoro::Task<> DesktopExpenseEntryScreen::analyzeDroppedReceipt(QString path) {
  // The screen may be closed while this coroutine waits, so `self` is tested after each co_await
  // before a member is touched. The path is taken by value because the caller's string is gone by
  // the time the coroutine resumes.
  QPointer<DesktopExpenseEntryScreen> self(this);
  setAnalyzing(true);
  // co_await is not allowed inside a catch block, so the handlers only record what happened and
  // the dialog is awaited after them.
  bool serverBusy = false;
  std::exception_ptr error;
  try {
    const Result<OcrResult> recognized = co_await services_.recognizeText(path);
    if (!self) co_return;
    // These messages exist in Korean only.
    if (recognized.isFailure()) {
      showReceiptFailure(QStringLiteral("영수증 텍스트 인식에 실패했습니다"));
    } else if (recognized.data().text.isEmpty()) {
      showReceiptFailure(QStringLiteral("영수증에서 텍스트를 찾을 수 없습니다"));
    } else {
      const QString text = recognized.data().text;
      const std::vector<ParsedPaymentData> payments = co_await services_.parsePaymentText(text);
      if (!self) co_return;
      if (payments.empty()) {
        showReceiptFailure(QStringLiteral("영수증 분석 결과를 가져올 수 없습니다"));
      } else {
        // Further payments on the same receipt are left out.
        applyParsedData(payments.front().toExpenseData());
        // Comes after the data is applied, so that an exception on the way leaves the form open to
        // another drop.
        droppedImagePath_ = path;
        updatePreview();
      }
    }
  } catch (const GeminiServerBusyException&) {
    serverBusy = true;
  } catch (...) {
    error = std::current_exception();
  }
  // An exception can arrive after the screen is gone as well, so this test precedes both messages.
  if (!self) co_return;
  if (serverBusy) {
    logWarning(lcExpenseEntry(), QStringLiteral("[DesktopExpenseEntry] The AI server is busy"));
    // The analysis flag is still set while the dialog is open, so no new drop is accepted until it
    // closes.
    co_await AiServerBusyDialog::show(this);  // nothing is retried either way
    if (!self) co_return;
  } else if (error) {
    logWarning(lcExpenseEntry(), QStringLiteral("[DesktopExpenseEntry] 영수증 분석 실패: %1").arg(errorText(error)));
    MessageBar::show(this, QStringLiteral("영수증 분석 중 오류가 발생했습니다"), MessageBar::Kind::failure);
  }
  // Success, a failure message and a caught exception all end here; without it the form would
  // refuse further drops.
  setAnalyzing(false);
}

// The match is exact, including case, and the first of several equal names wins. Empty when
// nothing matches or the form is not ready.
std::optional<QString> DesktopExpenseEntryScreen::findCategoryIdByName(const QString& name) const {
  const Ready* form = currentReady();
  if (!form) return std::nullopt;
  for (const Category& category : form->categories) {
    if (category.name == name) return category.id;
  }
  return std::nullopt;
}

// Tries the given name, then "Other" in the display language, then the first category, so a form
// with categories gets one selected. The check for an empty list is what makes front() valid.
void DesktopExpenseEntryScreen::applyCategoryByName(const QString& name) {
  const Ready* form = currentReady();
  if (!form || form->categories.empty()) return;
  std::optional<QString> id = findCategoryIdByName(name);
  if (!id) id = findCategoryIdByName(tr3(this, "기타", "その他", "Other"));
  if (!id) id = form->categories.front().id;
  send(ee::SelectCategory{*id});
}

// Each intent takes effect at once (the form's edits are synchronous), so the steps land in order.
void DesktopExpenseEntryScreen::applyParsedData(const ParsedExpenseData& parsed) {
  // Whole units only; an amount beyond what the ledger holds is left out like a missing one.
  if (parsed.amount > 0 && parsed.amount < 9.0e15) {
    const qint64 amount = truncatedAmount(parsed.amount);
    {
      // renderReady() does not write this field's text, so the text is set here and the state is
      // told separately. The blocker's scope ends before the intent is sent.
      const QSignalBlocker block(amount_);
      amount_->setText(QString::number(amount));
    }
    send(ee::UpdateAmount{amount});
  }
  if (!parsed.store.isEmpty()) {
    {
      const QSignalBlocker block(store_);
      store_->setText(parsed.store);
    }
    send(ee::UpdateStore{parsed.store});
  }

  // Two values are kept: `suggested` stays as the analysis gave it for the input source, and
  // `chosen` may be replaced by the correction.
  const std::optional<QString> suggested = findCategoryIdByName(parsed.category);
  std::optional<QString> chosen = suggested;
  if (suggested && !parsed.store.isEmpty() && services_.correctCategory) {
    try {
      // If this throws, `chosen` still holds the suggestion and the fill goes on.
      chosen = services_.correctCategory(*suggested, parsed.store);
    } catch (...) {
      logWarning(
          lcExpenseEntry(),
          QStringLiteral("[DesktopExpenseEntry] 카테고리 보정 실패: %1").arg(errorText(std::current_exception())));
    }
  }
  if (chosen) {
    send(ee::SelectCategory{*chosen});
  } else {
    applyCategoryByName(parsed.category);
  }

  if (!parsed.date.isEmpty()) {
    // A date that cannot be read leaves the form's date alone, and a time given without a date is
    // not used.
    if (const std::optional<QDateTime> day = parseTimeText(parsed.date)) {
      const QDateTime now = clock_();
      int hour = now.time().hour();
      int minute = now.time().minute();
      const QStringList parts = parsed.time.value_or(QString()).split(QLatin1Char(':'));
      // "14:05:30" gives 14:05, as further parts are ignored. At 09:40, "25:10" gives 09:10, and
      // "14" without a colon keeps 09:40.
      if (parts.size() >= 2) {
        // Only a real time of day is taken; anything else keeps the current hour or minute.
        hour = timePart(parts[0], 23, hour);
        minute = timePart(parts[1], 59, minute);
      }
      const QDate date = day->date();
      send(ee::SelectDate{calendar::localDateTime(date.year(), date.month(), date.day(), hour, minute)});
    }
  }
  if (parsed.items && !parsed.items->empty()) send(ee::SetPurchaseItems{*parsed.items});
  // The AI's own suggestion is recorded, not the corrected category.
  send(ee::SetInputSource{ExpenseInputSource::scan, suggested});
}

// Runs once, and only for a new expense. The flag is set before the type check, so unusable data
// is logged a single time. The timer has the screen as its context, so it does not fire after the
// screen is destroyed.
void DesktopExpenseEntryScreen::applyRouteParsedData() {
  if (parsedDataApplied_ || isEditMode_ || isViewMode_ || !arguments_.parsedData) return;
  parsedDataApplied_ = true;
  if (!arguments_.parsedData->canConvert<ParsedExpenseData>()) {
    logWarning(lcExpenseEntry(), QStringLiteral("[DesktopExpenseEntry] The parsed data given is no analysed expense"));
    return;
  }
  // After this state's reactions, as the date extra is.
  QTimer::singleShot(0, this,
                     [this, parsed = arguments_.parsedData->value<ParsedExpenseData>()] { applyParsedData(parsed); });
}

// ---- preview ----

void DesktopExpenseEntryScreen::updatePreview() {
  // A dropped image takes precedence over the caller's.
  const QString image = !droppedImagePath_.isEmpty() ? droppedImagePath_ : arguments_.imagePath.value_or(QString());
  if (image.isEmpty() || !previewPanel_) return;
  // A widget holds one layout at a time, so the old one goes before the new one is created.
  // Deleting a layout does not delete the widgets in it; they are removed separately. Only direct
  // children are listed, because deleting them takes their own children along and a full list
  // would delete those twice.
  delete previewPanel_->layout();
  qDeleteAll(previewPanel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  auto* column = new QVBoxLayout(previewPanel_);
  column->setContentsMargins(Metrics::spaceL, 0, 0, 0);
  column->setSpacing(Metrics::spaceS);
  auto* heading =
      new QLabel(tr3(this, "탭하여 원본 보기", "タップして原本を表示", "Tap to view original"), previewPanel_);
  setStyleRole(heading, StyleRole::secondaryText);
  column->addWidget(heading);
  auto* picture = new QLabel(previewPanel_);
  picture->setObjectName(QStringLiteral("receiptPreview"));
  picture->setAccessibleName(tr3(this, "영수증", "レシート", "Receipt"));
  picture->setAlignment(Qt::AlignCenter);
  const QPixmap pixmap(image);
  // Scaling comes before rounding, so the radius applies at the shown size. The height follows the
  // width: a 1200 by 1600 picture becomes a third higher than the preview width.
  if (!pixmap.isNull()) {
    picture->setPixmap(
        roundedCorners(pixmap.scaledToWidth(kReceiptPreviewWidth, Qt::SmoothTransformation), Metrics::radiusMedium));
  } else {
    // A file that does not decode: a grey box with a broken image.
    picture->setObjectName(QStringLiteral("receiptPreviewBroken"));
    picture->setFixedHeight(kReceiptBrokenImageHeight);
    setStyleRole(picture, StyleRole::summaryBox);
    picture->setPixmap(MaterialIcons::instance().pixmap(
        QStringLiteral("broken_image"), AppColors::of(this).textSecondary(), Metrics::iconLarge, devicePixelRatioF()));
  }
  column->addWidget(picture);
  column->addStretch();
  previewPanel_->show();
  // The form moves to the left; the preview takes the right.
  leadingSpace_->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  trailingSpace_->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  // A spacer's changeSize() takes effect only once its layout is invalidated.
  previewPanel_->parentWidget()->layout()->invalidate();
}

}  // namespace brumelo
