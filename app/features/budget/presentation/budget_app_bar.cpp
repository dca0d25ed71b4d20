#include "features/budget/presentation/budget_app_bar.h"

#include <QLabel>

#include "l10n/texts.h"
#include "widgets/page_chrome.h"

namespace brumelo {

QFrame* makeBudgetAppBar(QWidget* page, const QString& title, std::function<void()> onBack) {
  const PageAppBar appBar = makeAppBar(
      page, QStringLiteral("arrow_back"), QStringLiteral("backButton"),
      tr3(page, QStringLiteral("뒤로"), QStringLiteral("戻る"), QStringLiteral("Back")), title, std::move(onBack));
  appBar.title->setObjectName(QStringLiteral("pageTitle"));
  return appBar.bar;
}

}  // namespace brumelo
