#pragma once
// Small builders shared by the bulk entry tests.
#include <QString>
#include <vector>

#include "models/category.h"

namespace brumelo {

inline Category bulkTestCategory(const char* id, const char* name) {
  Category category;
  category.id = QString::fromUtf8(id);
  category.name = QString::fromUtf8(name);
  category.emoji = QStringLiteral("restaurant");
  return category;
}

}  // namespace brumelo
