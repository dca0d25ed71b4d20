#include "features/account/presentation/session_screen_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/error.h"
#include "core/providers/provider_container.h"
#include "widgets/progress_spinner.h"
#include "features/account/presentation/session_texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "widgets/material_icons.h"

namespace brumelo {

ProviderContainer& sessionScreenContainer(const QWidget* widget, const char* screen) {
  ProviderContainer* container = ProviderContainer::of(widget);
  if (container == nullptr) {
    throw AppException(QLatin1String(screen) + QStringLiteral(" needs a provider container above it"));
  }
  return *container;
}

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
  icon->setFixedSize(size, size);
  return icon;
}

void setLabelColor(QLabel* label, const QColor& color) {
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
}

void discardView(QWidget* view, QObject* owner) {
  view->hide();
  view->setParent(nullptr);
  QObject::connect(owner, &QObject::destroyed, view, [view] { delete view; });
  view->deleteLater();
}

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

QPushButton* makeConnectPcButton(const QString& text) {
  auto* button = new QPushButton(text);
  button->setObjectName(QStringLiteral("connectPcButton"));
  button->setMinimumSize(280, 52);
  button->setIcon(MaterialIcons::instance().icon(QStringLiteral("qr_code"), Qt::white, 20));
  button->setIconSize(QSize(20, 20));
  button->setFont(AppTheme::font(15, QFont::DemiBold));
  button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 12px; }"
                                       "QPushButton:hover { background: %2; }")
                            .arg(cssColor(session_colors::kTeal), cssColor(session_colors::kTeal.darker(108))));
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

QWidget* makeSpinnerLine(const QString& text) {
  auto* line = new QWidget;
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addStretch();
  row->addWidget(new ProgressSpinner(16, 2));
  auto* label = makeSessionLabel(text, 13, QFont::Normal, AppColors::of().textSecondary());
  label->setWordWrap(false);
  row->addWidget(label);
  row->addStretch();
  return line;
}

}  // namespace brumelo
