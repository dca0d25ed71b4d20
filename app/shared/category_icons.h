#pragma once
// The 25 icons a category can have, in the fixed order in which the pickers offer them. A
// category stores the icon's name; unknown names (older emoji texts such as "📋", an empty
// text) are drawn with the last entry, "more_horiz".
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "theme/brightness.h"

namespace brumelo {

struct CategoryIconData {
  QString name;            // the stored icon name, also the Material glyph's name
  QColor foreground;       // the glyph's colour
  QColor lightBackground;  // the square behind it in the light theme
  QColor darkBackground;   // ... and in the dark theme

  const QColor& background(Brightness brightness) const {
    return brightness == Brightness::dark ? darkBackground : lightBackground;
  }
  bool operator==(const CategoryIconData&) const = default;
};

class CategoryIcons {
 public:
  // The 25 names in picker order ("restaurant" first, "more_horiz" last).
  static const QStringList& iconNames();
  // The 25 entries in the same order.
  static const QList<CategoryIconData>& icons();
  // Name to label ("restaurant" → "식비"); Korean in every interface language.
  static const QHash<QString, QString>& iconLabels();
  // The label of `name`, empty for a name not in the table.
  static QString labelOf(const QString& name);

  // The entry of exactly this name, or null.
  static const CategoryIconData* getByIconName(const QString& name);
  // The entry of this name, or the last entry ("more_horiz") for an unknown one.
  static const CategoryIconData& resolve(const QString& name);
};

}  // namespace brumelo
