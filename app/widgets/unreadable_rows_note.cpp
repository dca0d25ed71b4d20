#include "widgets/unreadable_rows_note.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/theme_metrics.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

constexpr int kNoteIcon = 16;

}  // namespace

UnreadableRowsNote::UnreadableRowsNote(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("unreadableRowsNote"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(Metrics::spaceM, Metrics::spaceS, Metrics::spaceM, Metrics::spaceS);
  row->setSpacing(Metrics::spaceS);
  icon_ = new QLabel(this);
  row->addWidget(icon_, 0, Qt::AlignTop);
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("unreadableRowsText"));
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(true);
  row->addWidget(text_, 1);
  setAutoFillBackground(true);
  paint();
  hide();
}

QString UnreadableRowsNote::text() const {
  const QString n = QString::number(count_);
  return tr3(this, QStringLiteral("읽을 수 없는 지출 %1건은 합계에서 빠졌습니다").arg(n),
             QStringLiteral("読み込めない支出%1件は集計から除外されています").arg(n),
             count_ == 1 ? QStringLiteral("1 expense could not be read and is left out of the figures")
                         : QStringLiteral("%1 expenses could not be read and are left out of the figures").arg(n));
}

void UnreadableRowsNote::setCount(int count) {
  count_ = std::max(count, 0);
  text_->setText(text());
  setAccessibleName(text_->text());
  setVisible(count_ > 0);
}

void UnreadableRowsNote::paint() {
  const AppColors& colors = AppColors::of(this);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, colors.tipFill());
  palette.setColor(QPalette::WindowText, colors.tipText());
  setPalette(palette);
  text_->setPalette(palette);
  icon_->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("warning_amber"), colors.tipText(), kNoteIcon));
}

void UnreadableRowsNote::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (look_.changedBy(event)) paint();
  if (event->type() == QEvent::LanguageChange) setCount(count_);
}

}  // namespace brumelo

#include "moc_unreadable_rows_note.cpp"
