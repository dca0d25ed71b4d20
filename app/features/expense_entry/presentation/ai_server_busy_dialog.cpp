/*
 * Puts the question in a dialog and hands the answer back as an awaited bool. The two button
 * actions only write retry_; show() opens the dialog, waits for it to end and then reads that
 * field.
 */
#include "features/expense_entry/presentation/ai_server_busy_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dialog_wait.h"
#include "l10n/texts.h"

namespace brumelo {

AiServerBusyDialog::AiServerBusyDialog(QWidget* context) : EntryDialog(context, Outside::ignored) {
  setObjectName(QStringLiteral("aiServerBusyDialog"));
  setEscapeAction({});
  setTitle(tr3(context, "일시적 서버 오류", "一時的なサーバーエラー", "Temporary Server Error"));
  body()->addWidget(
      EntryDialog::plainLabel(tr3(context, "AI 분석 서버가 일시적으로 불안정합니다.\n잠시 후 다시 시도해주세요.",
                                  "AI分析サーバーが一時的に不安定です。\nしばらくしてからもう一度お試しください。",
                                  "The AI analysis server is temporarily unstable.\nPlease try again shortly.")));
  addButton(tr3(context, "그래도 진행", "そのまま進む", "Proceed anyway"), Button::text, [this] {
    retry_ = false;
  })->setObjectName(QStringLiteral("proceedButton"));
  addButton(tr3(context, "다시 시도", "再試行", "Retry"), Button::filled, [this] {
    retry_ = true;
  })->setObjectName(QStringLiteral("retryButton"));
}

QCoro::Task<bool> AiServerBusyDialog::show(QWidget* context) {
  auto* created = new AiServerBusyDialog(context);
  // The wait can also end because the dialog was destroyed along with its window. The guarded
  // pointer is null by then, which gives false, where the raw one would dangle.
  QPointer<AiServerBusyDialog> dialog(created);
  co_await openAndWait(created);
  co_return dialog && dialog->retry();
}

}  // namespace brumelo

#include "moc_ai_server_busy_dialog.cpp"
