#include "widgets/app_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include "core/router/focus_return.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/page_chrome.h"

namespace brumelo {

AppBar::AppBar(QWidget* page, const QString& title, Leading leading, std::function<void()> onLeading)
    : QFrame(page), layout_(new QHBoxLayout(this)) {
  setObjectName(QStringLiteral("appBar"));
  setStyleRole(this, StyleRole::appBar);
  // Without a leading button the title keeps the page's margin.
  layout_->setContentsMargins(leading == Leading::none ? Metrics::spaceXxl : Metrics::spaceS, Metrics::spaceS,
                              Metrics::spaceL, Metrics::spaceS);
  layout_->setSpacing(Metrics::spaceS);
  if (leading != Leading::none) {
    const bool back = leading == Leading::back;
    const QString name = back ? tr3(page, "뒤로", "戻る", "Back") : tr3(page, "닫기", "閉じる", "Close");
    leading_ = makeIconButton(back ? QStringLiteral("arrow_back") : QStringLiteral("close"),
                              AppColors::of(page).textPrimary(), name, this);
    leading_->setObjectName(back ? QStringLiteral("backButton") : QStringLiteral("closeButton"));
    leading_->setAutoDefault(true);  // Enter on the focused button leaves, as Space does
    if (onLeading) connect(leading_, &QPushButton::clicked, this, [onLeading = std::move(onLeading)] { onLeading(); });
    layout_->addWidget(leading_);
    // Esc wherever the focus is on the page, not only on the bar: the page is the bar's widget
    // when it is made, before a layout moves the bar into a part of the page.
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), page, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape_, &QShortcut::activated, leading_, [button = leading_] {
      if (button->isVisible() && button->isEnabled()) button->click();
    });
  }
  title_ = new QLabel(title, this);
  title_->setObjectName(QStringLiteral("pageTitle"));
  markAsPageTitle(title_);
  setStyleRole(title_, StyleRole::appBarTitle);
  layout_->addWidget(title_, 1);
}

void AppBar::setEscapePressesLeading(bool on) {
  if (escape_) escape_->setEnabled(on);
}

void AppBar::setTitle(const QString& title) { title_->setText(title); }

void AppBar::addAction(QWidget* action) {
  action->setParent(this);
  layout_->addWidget(action);
}

}  // namespace brumelo

#include "moc_app_bar.cpp"
