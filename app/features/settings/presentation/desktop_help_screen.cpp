/*
 * Lays out a table of questions as pairs of widgets: a checkable row and, under it, an answer that
 * starts hidden. The row's toggled signal drives the answer's visibility directly, so no separate
 * open state is kept. questions_ and answers_ grow together, which makes one index stand for a row
 * and its answer, and isOpen() reads the state back from the answer label. A boxed note on further
 * questions closes the page.
 */
#include "features/settings/presentation/desktop_help_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/settings/presentation/help_texts.h"
#include "features/settings/presentation/settings_page.h"
#include "l10n/texts.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/icon_label.h"
#include "widgets/click_card.h"
#include "widgets/material_icons.h"

namespace brumelo {

namespace {

// Taking the array by reference fixes its length at three, so an array of another size does not
// compile. The order has to be Korean, Japanese, English, as tr3 expects.
QString pick(const QWidget* context, const char* const (&texts)[3]) {
  return tr3(context, QString::fromUtf8(texts[0]), QString::fromUtf8(texts[1]), QString::fromUtf8(texts[2]));
}

}  // namespace

DesktopHelpScreen::DesktopHelpScreen(std::function<void()> onBack, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DesktopHelpScreen"));
  QVBoxLayout* column =
      settingsColumn(addSettingsFrame(this, tr3(this, "도움말", "ヘルプ", "Help"), std::move(onBack)));
  QWidget* content = column->parentWidget();
  // Replaces the wider spacing set by settingsColumn(), so that an answer sits close to its
  // question.
  column->setSpacing(Metrics::spaceXs);
  const QColor primary = palette().color(QPalette::Highlight);

  QLabel* heading = plainText(tr3(this, "자주 묻는 질문", "よくある質問", "Frequently Asked Questions"), content);
  heading->setFont(AppTheme::font(Metrics::textBodyLarge, QFont::Bold));
  setStyleRole(heading, StyleRole::accentText);
  heading->setContentsMargins(0, 0, 0, Metrics::spaceS);
  column->addWidget(heading);

  for (const FaqText& faq : kFaqTexts) {
    const QString question = pick(this, faq.question);
    auto* row = new ClickCard(question, content);
    row->setToolTip(question);
    row->setCheckable(true);
    row->setRadius(Metrics::radiusMedium);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(Metrics::spaceM, Metrics::spaceM, Metrics::spaceM, Metrics::spaceM);
    line->setSpacing(Metrics::spaceM);
    line->addWidget(iconLabel(QStringLiteral("help_outline"), primary, Metrics::iconSmall, row), 0, Qt::AlignTop);
    QLabel* text = plainText(question, row);
    text->setFont(AppTheme::font(Metrics::textBody, QFont::Medium));
    text->setWordWrap(true);
    line->addWidget(text, 1);
    column->addWidget(row);

    // Small muted text with a line height of one and a half, under the question's text.
    auto* answer = new QLabel(content);
    answer->setTextFormat(Qt::RichText);
    // The line height needs rich text, so the answer is escaped first: a "<" or "&" in it shows as
    // a character and is not read as markup. The percent sign after 150 is not followed by a
    // digit, so arg() replaces only %1.
    answer->setText(
        QStringLiteral("<div style=\"line-height: 150%\">%1</div>").arg(pick(this, faq.answer).toHtmlEscaped()));
    answer->setWordWrap(true);
    answer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    answer->setFont(AppTheme::font(Metrics::textSmall));
    setStyleRole(answer, StyleRole::secondaryText);
    // The left margin repeats the row's own measures: its margin, the icon's width and the spacing
    // after the icon. A change to one of those in the row has to be made here too.
    answer->setContentsMargins(Metrics::spaceM + Metrics::iconSmall + Metrics::spaceM, 0, Metrics::spaceM,
                               Metrics::spaceM);
    answer->hide();
    column->addWidget(answer);
    connect(row, &ClickCard::toggled, answer, &QLabel::setVisible);
    questions_.push_back(row);
    answers_.push_back(answer);
  }

  QFrame* more = nullptr;
  // settingsSection() creates the frame and stores it in `more` through a reference, so `more` can
  // be used as a parent only after this call.
  QVBoxLayout* moreRows = settingsSection(more, content);
  moreRows->setContentsMargins(Metrics::spaceL, Metrics::spaceL, Metrics::spaceL, Metrics::spaceL);
  moreRows->setSpacing(Metrics::spaceS);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(Metrics::spaceS);
  titleRow->addWidget(iconLabel(QStringLiteral("mail_outline"), primary, Metrics::iconSmall, more));
  QLabel* title = plainText(tr3(this, "추가 문의", "その他のお問い合わせ", "Additional Questions"), more);
  title->setFont(AppTheme::font(Metrics::textBody, QFont::Bold));
  titleRow->addWidget(title, 1);
  moreRows->addLayout(titleRow);
  QLabel* note =
      plainText(tr3(this, "위 내용으로 해결되지 않는 문제가 있으신가요?\n앱 정보에서 개발자 이메일로 문의해주세요.",
                    "上記の内容で解決しない問題がありますか？\nアプリ情報から開発者メールでお問い合わせください。",
                    "Still have questions?\nContact the developer via email in App Info."),
                more);
  note->setWordWrap(true);
  setStyleRole(note, StyleRole::secondaryText);
  moreRows->addWidget(note);
  column->addSpacing(Metrics::spaceL);
  column->addWidget(more);
}

// isVisibleTo() tells whether the answer would show if this screen did; isVisible() would be false
// for open answers too while the screen is hidden. An index outside the list, such as -1 or 9 with
// nine questions, gives false.
bool DesktopHelpScreen::isOpen(int index) const {
  return index >= 0 && index < static_cast<int>(answers_.size()) && answers_[index]->isVisibleTo(this);
}

}  // namespace brumelo

#include "moc_desktop_help_screen.cpp"
