/*
 * Shows an icon beside a sentence that a callback supplies. refresh() asks for the words and
 * paint() sets the colours, so a theme change leaves the text alone and a language change leaves
 * the colours alone.
 */
#include "widgets/tip_note.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "theme/app_colors.h"
#include "theme/theme_metrics.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

constexpr int kNoteIcon = 16;

}  // namespace

TipNote::TipNote(const QString& icon, std::function<QString()> sentence, QWidget* parent)
    : QFrame(parent), icon_(icon), sentence_(std::move(sentence)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(Metrics::spaceM, Metrics::spaceS, Metrics::spaceM, Metrics::spaceS);
  row->setSpacing(Metrics::spaceS);
  iconLabel_ = new QLabel(this);
  row->addWidget(iconLabel_, 0, Qt::AlignTop);
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("tipNoteText"));
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(true);
  row->addWidget(text_, 1);
  setAutoFillBackground(true);
  // Only the colours are set here; the label stays empty until the first refresh().
  paint();
}

QString TipNote::text() const { return text_->text(); }

void TipNote::refresh() {
  text_->setText(sentence_());
  setAccessibleName(text_->text());
}

void TipNote::paint() {
  const AppColors& colors = AppColors::of(this);
  // Starts from the current palette, so roles other than the two set below keep their colours.
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, colors.tipFill());
  palette.setColor(QPalette::WindowText, colors.tipText());
  setPalette(palette);
  text_->setPalette(palette);
  // The colour is drawn into the pixmap, so the icon has to be made again whenever the tip colours
  // change.
  iconLabel_->setPixmap(MaterialIcons::instance().pixmap(icon_, colors.tipText(), kNoteIcon));
}

void TipNote::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (look_.changedBy(event)) paint();
  if (event->type() == QEvent::LanguageChange) refresh();
}

}  // namespace brumelo

#include "moc_tip_note.cpp"
