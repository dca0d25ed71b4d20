#include "features/fixed_expense/presentation/fixed_expense_delete_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme/theme_metrics.h"
#include "core/dialog_wait.h"
#include "l10n/texts.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"

namespace brumelo {

namespace {

// The codes the two buttons close with; any other closing is a dismissal (QDialog::Rejected).
constexpr int kCancelled = 2;
constexpr int kConfirmed = 3;
// The question keeps a readable line length however narrow its name.
constexpr int kMessageWidth = 320;

}  // namespace

QString FixedExpenseDeleteDialog::message(const QWidget* context, const QString& name) {
  return tr3(context,
             QStringLiteral("'") + name + QStringLiteral("'을(를) 삭제하시겠습니까?\n\n") +
                 QStringLiteral("이미 등록된 지출은 일반 지출로 유지되고,\n") +
                 QStringLiteral("아직 등록되지 않은 미래 지출은 삭제됩니다."),
             QStringLiteral("「") + name + QStringLiteral("」を削除しますか？\n\n") +
                 QStringLiteral("登録済みの支出は通常の支出として残ります。\n") +
                 QStringLiteral("まだ登録されていない将来の支出は削除されます。"),
             QStringLiteral("Delete '") + name + QStringLiteral("'?\n\n") +
                 QStringLiteral("Existing expenses will be kept as regular expenses.\n") +
                 QStringLiteral("Future scheduled expenses will be deleted."));
}

FixedExpenseDeleteDialog::FixedExpenseDeleteDialog(const QString& name, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FixedExpenseDeleteDialog"));
  setWindowTitle(tr3(parent, "고정지출 삭제", "固定費の削除", "Delete Fixed Expense"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Metrics::spaceXxl, Metrics::spaceXl, Metrics::spaceXxl, Metrics::spaceL);
  layout->setSpacing(Metrics::spaceM);
  auto* title = new QLabel(windowTitle(), this);
  title->setObjectName(QStringLiteral("deleteDialogTitle"));
  setStyleRole(title, StyleRole::sheetTitle);
  layout->addWidget(title);
  auto* text = new QLabel(message(parent, name), this);
  text->setObjectName(QStringLiteral("deleteDialogMessage"));
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setMinimumWidth(kMessageWidth);
  layout->addWidget(text);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cancel_ = new QPushButton(tr3(parent, "취소", "キャンセル", "Cancel"), this);
  cancel_->setObjectName(QStringLiteral("deleteDialogCancel"));
  setStyleRole(cancel_, StyleRole::textButton);
  delete_ = new QPushButton(tr3(parent, "삭제", "削除", "Delete"), this);
  delete_->setObjectName(QStringLiteral("deleteDialogDelete"));
  setStyleRole(delete_, StyleRole::dangerTextButton);
  buttons->addWidget(cancel_);
  buttons->addWidget(delete_);
  layout->addLayout(buttons);
  // Enter must not delete by accident: Cancel is the default.
  cancel_->setDefault(true);
  cancel_->setFocus();
  connect(cancel_, &QPushButton::clicked, this, [this] { done(kCancelled); });
  connect(delete_, &QPushButton::clicked, this, [this] { done(kConfirmed); });
}

QCoro::Task<std::optional<bool>> FixedExpenseDeleteDialog::show(QWidget* context, QString name) {
  const std::optional<int> result = co_await openAndWait(new FixedExpenseDeleteDialog(name, context->window()));
  if (result == kConfirmed) co_return true;
  if (result == kCancelled) co_return false;
  co_return std::nullopt;
}

}  // namespace brumelo
