// The batch screen's actions on items: preview, selection, delete, edit through the entry screen,
// and the bulk save of the selected, analysed items.
#include <QCoroTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/async.h"
#include "core/dialog_wait.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "features/receipt/domain/ai_analysis_records.h"
#include "features/receipt/domain/batch_queue_notifier.h"
#include "features/receipt/domain/batch_save.h"
#include "features/receipt/presentation/batch_queue_format.h"
#include "features/receipt/presentation/desktop_batch_queue_screen.h"
#include "l10n/texts.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/confirm_dialog.h"
#include "widgets/entry_dialog.h"
#include "widgets/message_bar.h"
#include "widgets/progress_spinner.h"

namespace brumelo {
namespace {

// A missing text becomes an invalid QVariant, which the receiver can tell apart from a text that
// is present but empty.
QVariant variantOf(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }

// What the entry screen is opened with for a queue item.
QVariantMap entryExtras(const BatchImageItem& item) {
  // The merged sources travel as plain maps made from their JSON, whereas parsedData is wrapped as
  // its own type and has to be taken out as that type.
  QVariantList linked;
  for (const auto& source : item.linkedSources) linked << source->toJson().toVariantMap();
  return {
      {QStringLiteral("parsedData"), item.parsedData ? QVariant::fromValue(*item.parsedData) : QVariant()},
      {QStringLiteral("imagePath"), variantOf(item.imagePath)},
      {QStringLiteral("fromBatchQueue"), true},
      {QStringLiteral("batchItemId"), item.id},
      {QStringLiteral("sourceType"), sourceTypeName(item.sourceType)},
      {QStringLiteral("linkedSources"), linked},
      {QStringLiteral("ocrText"), variantOf(item.ocrText)},
      {QStringLiteral("notificationAppName"), variantOf(item.notificationAppName)},
      {QStringLiteral("queueEditMode"), true},
  };
}

}  // namespace

// Records just the id; the item itself is not held here, so no pointer into the queue can go
// stale.
void DesktopBatchQueueScreen::previewItem(const QString& id) {
  previewId_ = id;
  scheduleRebuild();
}

void DesktopBatchQueueScreen::toggleSelection(const QString& id) {
  // remove returns false when the id was not in the set, and then it is inserted, so a single
  // lookup decides the direction.
  if (!selected_.remove(id)) selected_.insert(id);
  scheduleRebuild();
}

// Adds to the set, so ids already selected stay and none appears twice.
void DesktopBatchQueueScreen::selectAll() {
  for (const BatchImageItem& item : deps_.queue->items()) selected_.insert(item.id);
  scheduleRebuild();
}

// Does nothing for an item without an image or when no delete function was supplied. Exceptions
// end here, so callers can go on to remove the item from the queue.
void DesktopBatchQueueScreen::deleteImageFile(const BatchImageItem& item) {
  if (!item.imagePath || !deps_.deleteImage) return;
  try {
    deps_.deleteImage(*item.imagePath);
  } catch (...) {
    // The item leaves the queue all the same; the file stays behind in the receipts folder.
    logWarning(
        lcAiAnalysis(),
        QStringLiteral("[DesktopBatchQueue] Deleting an image failed: %1").arg(errorText(std::current_exception())));
  }
}

// `item` points into the queue, so its image path has to be used before removeItem. An id that is
// no longer queued is ignored.
void DesktopBatchQueueScreen::deleteItem(const QString& id) {
  const BatchImageItem* item = deps_.queue->find(id);
  if (!item) return;
  deleteImageFile(*item);
  if (previewId_ == id) previewId_.reset();
  writeQueue([&] { deps_.queue->removeItem(id); });
  scheduleRebuild();
}

// Nothing is changed until the user confirms. The number in the question is taken when it is
// asked, while the items to delete are looked up in the queue after the answer.
QCoro::Task<> DesktopBatchQueueScreen::deleteSelected() {
  // The screen can be destroyed while the question is open; the guarded pointer then turns null
  // and the code after the wait touches no member.
  QPointer<DesktopBatchQueueScreen> self(this);
  const QString n = QString::number(selected_.size());
  const ConfirmRequest request{
      .title = tr3(this, QStringLiteral("선택 항목 삭제"), QStringLiteral("選択項目の削除"),
                   QStringLiteral("Delete selected")),
      .message = tr3(this, n + QStringLiteral("개 항목을 삭제하시겠습니까?"), n + QStringLiteral("件を削除しますか？"),
                     QStringLiteral("Delete ") + n + QStringLiteral(" items?")),
      .cancelText = tr3(this, QStringLiteral("취소"), QStringLiteral("キャンセル"), QStringLiteral("Cancel")),
      .confirmText = tr3(this, QStringLiteral("삭제"), QStringLiteral("削除"), QStringLiteral("Delete"))};
  QCoro::Task<std::optional<bool>> asking = ConfirmDialog::ask(this, request);
  const std::optional<bool> answer = co_await std::move(asking);
  // The answer is optional, so this comparison stops on a refusal and equally on a dialog that
  // closed without an answer.
  if (!self || answer != true) co_return;
  // Ids are gathered first and removed in one call afterwards, since removing inside the loop
  // would change the list being walked. The files go here, while the items and their paths still
  // exist.
  QStringList ids;
  for (const BatchImageItem& item : deps_.queue->items()) {
    if (!selected_.contains(item.id)) continue;
    deleteImageFile(item);
    ids << item.id;
  }
  selected_.clear();
  previewId_.reset();
  writeQueue([&] { deps_.queue->removeItems(ids); });
  scheduleRebuild();
}

// The entry screen records the expense itself; when it closes having saved, the item is done.
QCoro::Task<> DesktopBatchQueueScreen::editItem(QString id) {
  // `id` is taken by value, so it survives the wait below even if the caller's string is gone.
  const BatchImageItem* item = deps_.queue->find(id);
  if (!item || !navigation_.openEntry) co_return;
  QPointer<DesktopBatchQueueScreen> self(this);
  QCoro::Task<QVariant> entry = navigation_.openEntry(entryExtras(*item));
  const QVariant answer = co_await std::move(entry);
  // The type is checked before the value because QVariant converts freely: a text "true" would
  // pass toBool too. Closing the entry screen without a result leaves the item queued.
  if (!self || answer.typeId() != QMetaType::Bool || !answer.toBool()) co_return;
  // Looked up again because the queue may have changed during the wait and the earlier pointer may
  // no longer be valid. If the item has gone meanwhile, its selection and preview are still
  // cleared below.
  if (const BatchImageItem* saved = deps_.queue->find(id)) {
    deleteImageFile(*saved);
    writeQueue([&] { deps_.queue->removeItem(id); });
  }
  selected_.remove(id);
  if (previewId_ == id) previewId_.reset();
  scheduleRebuild();
}

QCoro::Task<> DesktopBatchQueueScreen::showBulkSaveDialog() {
  // Takes one check of the selection and follows one of three paths: a refusal that lists the
  // reasons, a short message when nothing is savable, or a confirmation followed by the save. What
  // is saved is check.savable as found here, so changes made to the queue during the confirmation
  // are not in it.
  const BatchSaveCheck check = BatchSaveCheck::of(deps_.queue->items(), selected_, deps_.clock());
  if (check.refused()) {
    auto* dialog = new EntryDialog(this, EntryDialog::Outside::closes);
    dialog->setObjectName(QStringLiteral("bulkSaveRefusal"));
    dialog->setTitle(
        tr3(this, QStringLiteral("일괄저장 불가"), QStringLiteral("一括保存不可"), QStringLiteral("Cannot save all")));
    dialog->body()->addWidget(EntryDialog::plainLabel(
        tr3(this, QStringLiteral("다음 항목을 해결해주세요:"), QStringLiteral("次の項目を解決してください："),
            QStringLiteral("Please resolve the following items:")),
        dialog));
    // Adds one line per reason and skips reasons with no items: with 2 failed and 0 without an
    // amount, the dialog lists "Failed: 2" and nothing about amounts.
    const auto line = [&](int count, const QString& ko, const QString& ja, const QString& en) {
      if (count == 0) return;
      const QString n = QString::number(count);
      auto* label = EntryDialog::plainLabel(tr3(this, ko.arg(n), ja.arg(n), en.arg(n)), dialog);
      setStyleRole(label, StyleRole::errorLabel);
      dialog->body()->addWidget(label);
    };
    line(check.waiting, QStringLiteral("분석 중 %1건"), QStringLiteral("分析中 %1件"), QStringLiteral("Analyzing: %1"));
    line(check.failed, QStringLiteral("분석 실패 %1건"), QStringLiteral("分析失敗 %1件"), QStringLiteral("Failed: %1"));
    line(check.withoutAmount, QStringLiteral("금액 미인식 %1건"), QStringLiteral("金額未認識 %1件"),
         QStringLiteral("No amount: %1"));
    line(check.impossibleDate, QStringLiteral("날짜·시간 확인 필요 %1건"), QStringLiteral("日付・時刻の確認が必要 %1件"),
         QStringLiteral("Date or time to check: %1"));
    dialog->addButton(tr3(this, QStringLiteral("확인"), QStringLiteral("確認"), QStringLiteral("Confirm")),
                      EntryDialog::Button::filled);
    // Opened without waiting, because nothing follows from how the refusal is closed.
    dialog->open();
    co_return;
  }
  if (check.savable.empty()) {
    MessageBar::show(this, tr3(this, QStringLiteral("저장할 수 있는 항목이 없어요"),
                               QStringLiteral("保存できる項目がありません"), QStringLiteral("No items to save")));
    co_return;
  }
  const QString n = QString::number(check.savable.size());
  auto* dialog = new EntryDialog(this, EntryDialog::Outside::closes);
  dialog->setObjectName(QStringLiteral("bulkSaveConfirm"));
  dialog->setTitle(tr3(this, n + QStringLiteral("건 저장"), n + QStringLiteral("件保存"),
                       QStringLiteral("Save ") + n + QStringLiteral(" items")));
  dialog->body()->addWidget(
      EntryDialog::plainLabel(tr3(this, QStringLiteral("저장 후에도 지출 목록에서 수정할 수 있어요."),
                                  QStringLiteral("保存後も支出一覧で修正できます。"),
                                  QStringLiteral("You can edit expenses later in the expense list.")),
                              dialog));
  // Shared between the button's callback and this coroutine, so the flag stays valid whichever
  // ends first. It starts false, and closing the dialog in another way than Save leaves it so.
  auto confirmed = std::make_shared<bool>(false);
  dialog->addButton(tr3(this, QStringLiteral("취소"), QStringLiteral("キャンセル"), QStringLiteral("Cancel")),
                    EntryDialog::Button::text);
  dialog->addButton(tr3(this, QStringLiteral("저장"), QStringLiteral("保存"), QStringLiteral("Save")),
                    EntryDialog::Button::filled, [confirmed] { *confirmed = true; });
  QPointer<DesktopBatchQueueScreen> self(this);
  QCoro::Task<std::optional<int>> waiting = openAndWait(dialog);
  co_await std::move(waiting);
  if (!self || !*confirmed) co_return;
  QCoro::Task<> saving = executeBulkSave(check.savable);
  co_await std::move(saving);
}

// Runs the save behind a progress dialog, then reports the outcome and updates the screen. The
// items come by value because the coroutine suspends before it uses them.
QCoro::Task<> DesktopBatchQueueScreen::executeBulkSave(std::vector<BatchImageItem> savable) {
  // Nobody dismisses the progress: Esc and a click beside it do nothing.
  QPointer<EntryDialog> progress = new EntryDialog(this, EntryDialog::Outside::ignored);
  progress->setObjectName(QStringLiteral("bulkSaveProgress"));
  // An empty action takes the place of what Esc would do.
  progress->setEscapeAction({});
  auto* row = new QHBoxLayout;
  row->setSpacing(Metrics::spaceL);
  row->addWidget(new ProgressSpinner(28, 3, progress));
  row->addWidget(
      new QLabel(tr3(this, QStringLiteral("저장 중..."), QStringLiteral("保存中..."), QStringLiteral("Saving...")),
                 progress),
      1);
  progress->body()->addLayout(row);
  progress->open();
  QPointer<DesktopBatchQueueScreen> self(this);
  // The progress is drawn before the save holds the thread.
  QCoro::Task<> drawn = QCoro::sleepFor(std::chrono::milliseconds(0));
  co_await std::move(drawn);
  if (!self) co_return;
  // The ids are copied before `savable` is moved into the save, since they are needed afterwards
  // to clear the selection.
  QStringList ids;
  for (const BatchImageItem& item : savable) ids << item.id;
  int saved = 0;
  std::exception_ptr failure;
  // deps_.save runs synchronously on this thread. A failure is kept instead of handled in the
  // catch, so the progress dialog closes by the same path on success and on error.
  try {
    saved = deps_.save(std::move(savable), batchNoStoreName(this));
  } catch (...) {
    failure = std::current_exception();
  }
  // The dialog is a child of the screen and may already be gone, hence the check through its
  // guarded pointer.
  if (progress) progress->done(QDialog::Rejected);
  if (!self) co_return;
  // A failure returns before the selection is touched, so the same items stay selected for another
  // try.
  if (failure) {
    logWarning(lcAiAnalysis(), QStringLiteral("[DesktopBatchQueue] Bulk save failed: %1").arg(errorText(failure)));
    MessageBar::show(this,
                     tr3(this, QStringLiteral("저장 실패: "), QStringLiteral("保存に失敗しました: "),
                         QStringLiteral("Save failed: ")) +
                         errorText(failure),
                     MessageBar::Kind::failure);
    co_return;
  }
  // The number shown is what the save returned, not the number of ids handed to it.
  const QString n = QString::number(saved);
  MessageBar::show(
      this,
      tr3(this, n + QStringLiteral("개 저장 완료"), n + QStringLiteral("件保存完了"), n + QStringLiteral(" saved")),
      MessageBar::Kind::success);
  // With nothing left in the queue the screen goes home, if that navigation is set, and is not
  // rebuilt. Otherwise the ids handed to the save leave the selection and other selected ids stay.
  if (deps_.queue->items().empty()) {
    if (navigation_.home) navigation_.home();
    co_return;
  }
  for (const QString& id : ids) selected_.remove(id);
  previewId_.reset();
  scheduleRebuild();
}

}  // namespace brumelo
