#include "widgets/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dialog_wait.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"

namespace brumelo {

ConfirmDialog::ConfirmDialog(const ConfirmRequest& request, QWidget* parent) : QDialog(parent) {
  setWindowTitle(request.title);
  auto* title = new QLabel(request.title, this);
  title->setTextFormat(Qt::PlainText);
  title->setFont(AppTheme::font(17, QFont::DemiBold));
  auto* message = new QLabel(request.message, this);
  message->setTextFormat(Qt::PlainText);
  message->setWordWrap(true);
  auto* cancel = new QPushButton(request.cancelText, this);
  setStyleRole(cancel, StyleRole::textButton);
  auto* confirm = new QPushButton(request.confirmText, this);
  setStyleRole(confirm, StyleRole::dangerButton);
  connect(cancel, &QPushButton::clicked, this, [this] {
    answer_ = false;
    accept();
  });
  connect(confirm, &QPushButton::clicked, this, [this] {
    answer_ = true;
    accept();
  });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(confirm);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Metrics::spaceXxl, Metrics::spaceXl, Metrics::spaceXxl, Metrics::spaceL);
  layout->setSpacing(Metrics::spaceM);
  layout->addWidget(title);
  layout->addWidget(message);
  layout->addLayout(buttons);
  setMinimumWidth(360);
  cancel->setFocus();
}

QCoro::Task<std::optional<bool>> ConfirmDialog::ask(QWidget* parent, ConfirmRequest request) {
  auto* dialog = new ConfirmDialog(request, parent);
  if (!co_await openAndWait(dialog)) co_return std::nullopt;
  co_return dialog->answer_;
}

}  // namespace brumelo
