/*
 * Makes the widgets and layouts from which the session screens are put together. The make
 * functions return widgets without a parent, so the caller must add them to a layout or otherwise
 * own them. The functions that return a column leave it to the caller to fill, and discardView is
 * the counterpart that takes a finished view away again.
 */
#include "features/account/presentation/session_screen_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/account/presentation/brand_marks.h"
#include "features/account/presentation/session_texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/back_bar_page.h"
#include "widgets/material_icons.h"
#include "widgets/progress_spinner.h"

namespace brumelo {
namespace {

// Connect PC is a large call to action: at least 280 by 52 with a 20-point icon.
constexpr QSize kConnectPcButtonSize{280, 52};
constexpr int kConnectPcIcon = 20;
constexpr int kSignInMark = 20;

QPushButton* makeSignInButton(const QString& text, QChar letter, const QColor& letterColor) {
  auto* button = new QPushButton(text);
  button->setFixedHeight(Metrics::touchTarget);
  button->setIcon(letterMark(letter, letterColor, kSignInMark));
  button->setIconSize(QSize(kSignInMark, kSignInMark));
  button->setFont(AppTheme::font(Metrics::textBodyLarge, QFont::DemiBold));
  // Enter clicks a push button only when it is auto-default, which Qt turns on by itself just for
  // buttons inside a dialog. Space works either way.
  button->setAutoDefault(true);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

QLabel* makeSessionLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setFont(AppTheme::font(pixelSize, weight));
  if (color.isValid()) setLabelColor(label, color);
  return label;
}

QLabel* makeSessionIcon(const QString& iconName, const QColor& color, int size) {
  auto* icon = new QLabel;
  icon->setObjectName(iconName);
  icon->setPixmap(MaterialIcons::instance().pixmap(iconName, color, size));
  // Keeps a layout from stretching the label beyond its pixmap.
  icon->setFixedSize(size, size);
  return icon;
}

void discardView(QWidget* view, QObject* owner) {
  view->hide();
  // From here the former parent no longer deletes the view, so the two lines below must take over
  // that duty.
  view->setParent(nullptr);
  // Covers an owner that is destroyed before the event loop gets to the deferred delete. The view
  // is also the connection's context, so once it is gone the connection goes too and nothing is
  // deleted twice.
  QObject::connect(owner, &QObject::destroyed, view, [view] { delete view; });
  view->deleteLater();
}

// The column is the return value, so the new widget comes back through the reference, replacing
// whatever pointer it held. With no parent given, the caller owns it.
QVBoxLayout* newSessionColumn(QWidget*& widget, int spacing, QWidget* parent) {
  widget = new QWidget(parent);
  auto* column = new QVBoxLayout(widget);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return column;
}

void addAuthenticateTexts(QVBoxLayout* column, int headingSize, QFont::Weight headingWeight, const QWidget* context) {
  auto* heading = makeSessionLabel(session_texts::kAuthenticateHeading(context), headingSize, headingWeight);
  heading->setObjectName(QStringLiteral("authenticateHeading"));
  column->addWidget(heading);
  column->addWidget(makeSessionLabel(session_texts::kAuthenticateInstruction(context), 14, QFont::Normal,
                                     AppColors::of(context).textSecondary()));
}

QVBoxLayout* addCentredPage(QWidget* screen, const QString& title, std::function<void()> onBack, int maxWidth,
                            int topMargin) {
  QScrollArea* scroll = addBackBarPage(screen, title, std::move(onBack));
  auto* page = new QWidget(scroll);
  auto* centring = new QHBoxLayout(page);
  centring->setContentsMargins(Metrics::spaceXxl, topMargin, Metrics::spaceXxl, Metrics::spaceXxl);
  auto* content = new QWidget(page);
  content->setMaximumWidth(maxWidth);
  centring->addStretch(1);
  // The large factor gives the content nearly all the width until it reaches its maximum; the rest
  // is then split evenly between the two stretches. With 600 pixels free and a maximum of 480,
  // each side gets 60. With equal factors a narrow screen could leave the content about a third of
  // the width.
  centring->addWidget(content, 1000);
  centring->addStretch(1);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  // Packs the items at the top; otherwise the spare height of a tall window would be spread among
  // them.
  column->setAlignment(Qt::AlignTop);
  // Comes after the layouts are in place, because a scroll area may not show a widget whose layout
  // is added later. The scroll area now owns the page.
  scroll->setWidget(page);
  return column;
}

QPushButton* makeGoogleSignInButton(const QWidget* context) {
  QPushButton* button =
      makeSignInButton(session_texts::kSignInWithGoogle(context), QLatin1Char('G'), QColor::fromRgba(0xFF4285F4));
  button->setObjectName(QStringLiteral("googleButton"));
  setStyleRole(button, StyleRole::outlinedButton);
  return button;
}

QPushButton* makeKakaoSignInButton(const QWidget* context) {
  QPushButton* button =
      makeSignInButton(session_texts::kSignInWithKakao(context), QLatin1Char('K'), QColor::fromRgba(0xFF191919));
  button->setObjectName(QStringLiteral("kakaoButton"));
  setStyleRole(button, StyleRole::kakaoButton);
  return button;
}

QPushButton* makeConnectPcButton(const QString& text) {
  auto* button = new QPushButton(text);
  button->setObjectName(QStringLiteral("connectPcButton"));
  // A minimum and not a fixed size, so a longer translation can widen the button.
  button->setMinimumSize(kConnectPcButtonSize);
  button->setIcon(MaterialIcons::instance().icon(QStringLiteral("qr_code"), Qt::white, kConnectPcIcon));
  button->setIconSize(QSize(kConnectPcIcon, kConnectPcIcon));
  button->setFont(AppTheme::font(Metrics::textBodyLarge, QFont::DemiBold));
  setStyleRole(button, StyleRole::connectPcButton);
  button->setAutoDefault(true);  // Enter connects, as a click does
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

QWidget* makeSpinnerLine(const QString& text) {
  auto* line = new QWidget;
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(Metrics::spaceS);
  row->addStretch();
  row->addWidget(new ProgressSpinner(16, 2));
  auto* label = makeSessionLabel(text, Metrics::textSmall, QFont::Normal, AppColors::of().textSecondary());
  // Undoes the wrapping that makeSessionLabel turns on. A wrapping label asks for less width than
  // its text needs on one line, and the stretches on both sides would take the rest, so a short
  // text could break in two.
  label->setWordWrap(false);
  row->addWidget(label);
  row->addStretch();
  return line;
}

}  // namespace brumelo
