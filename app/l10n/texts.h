#pragma once
// Texts in the three interface languages, chosen by the active language:
//
//   label->setText(tr3("대시보드", "ダッシュボード", "Dashboard"));
//   static const Texts kTitle{"지출", "支出", "Expenses"};
//   title->setText(kTitle(this));            // this widget's localisation scope
//
// Korean under AppLocalizationsKo, Japanese under AppLocalizationsJa, English otherwise.
#include <QString>

#include "l10n/app_localizations.h"

class QWidget;

namespace brumelo {

struct Texts {
  QString ko;
  QString ja;
  QString en;

  QString in(const AppLocalizations& localizations) const;
  QString in(AppLanguage language) const;
  // The text of the language of `context`'s scope (the active language without one).
  QString operator()(const QWidget* context = nullptr) const;

  bool operator==(const Texts&) const = default;
};

// The text of the active language.
QString tr3(const QString& ko, const QString& ja, const QString& en);
// The text of the language of `context`'s scope. The two widget forms are part of the screen
// library (widget_localizations.cpp).
QString tr3(const QWidget* context, const QString& ko, const QString& ja, const QString& en);

}  // namespace brumelo
