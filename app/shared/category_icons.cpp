/*
 * Serves the category icons from one ordered table of names, colours and labels. The name list,
 * the entry list and the label map are each built from it on first use and then kept, so a new
 * icon needs just one new row. getByIconName looks names up through pointers into the entry list,
 * and resolve falls back to that list's last entry.
 */
#include "shared/category_icons.h"

namespace brumelo {
namespace {

// Colours are 0xAARRGGBB and labels are UTF-8. A leading 0x33 is 51 of 255, or 20 % opacity.
struct IconRow {
  const char* name;
  QRgb foreground;
  QRgb lightBackground;
  QRgb darkBackground;
  const char* label;
};

// Dark backgrounds are mostly a deep shade at 20 % opacity; three are opaque.
constexpr IconRow kRows[] = {
    {"restaurant", 0xFFEF4444, 0xFFFEF2F2, 0x337F1D1D, "식비"},
    {"local_cafe", 0xFFEA580C, 0xFFFFF7ED, 0x337C2D12, "카페"},
    {"directions_car", 0xFF3B82F6, 0xFFEFF6FF, 0x331E3A8A, "교통"},
    {"shopping_bag", 0xFFA855F7, 0xFFFAF5FF, 0x333B0764, "쇼핑"},
    {"groups", 0xFF6366F1, 0xFFEEF2FF, 0x33312E81, "모임비"},
    {"fitness_center", 0xFF059669, 0xFFECFDF5, 0x33064E3B, "운동"},
    {"liquor", 0xFFF43F5E, 0xFFFFF1F2, 0x33881337, "유흥"},
    {"shopping_cart", 0xFF0D9488, 0xFFF0FDFA, 0x33134E4A, "생활용품"},
    {"home", 0xFFC2410C, 0x4DFFEDD5, 0x337C2D12, "주거"},
    {"medical_services", 0xFF2563EB, 0x4DDBEAFE, 0x331E3A8A, "의료"},
    {"card_giftcard", 0xFFD97706, 0xFFFFFBEB, 0x3378350F, "경조사"},
    {"savings", 0xFF00B4B4, 0xFFF0FDFA, 0x33134E4A, "저축"},
    {"content_cut", 0xFFEC4899, 0xFFFDF2F8, 0x33831843, "미용"},
    {"school", 0xFF0284C7, 0xFFF0F9FF, 0x330C4A6E, "교육"},
    {"checkroom", 0xFFD946EF, 0xFFFDF4FF, 0x33701A75, "패션"},
    {"receipt_long", 0xFF475569, 0xFFF1F5F9, 0xFF1E293B, "공과금"},
    {"phone_iphone", 0xFF0891B2, 0xFFECFEFF, 0x33164E63, "통신"},
    {"palette", 0xFF16A34A, 0xFFF0FDF4, 0x33166534, "여가/취미"},
    {"security", 0xFF6B7280, 0xFFF9FAFB, 0xFF1F2937, "보험"},
    {"pets", 0xFFF59E0B, 0xFFFFFBEB, 0x3378350F, "반려동물"},
    {"flight", 0xFF2563EB, 0xFFEFF6FF, 0x331E3A8A, "여행"},
    {"theater_comedy", 0xFF8B5CF6, 0xFFF5F3FF, 0x334C1D95, "문화"},
    {"autorenew", 0xFF0D9488, 0xFFF0FDFA, 0x33134E4A, "구독"},
    {"child_care", 0xFFFB923C, 0xFFFFF7ED, 0x337C2D12, "육아"},
    {"more_horiz", 0xFF94A3B8, 0xFFF8FAFC, 0xFF1E293B, "기타"},
};

}  // namespace

const QStringList& CategoryIcons::iconNames() {
  // The lambda runs once, on the first call, even if several threads arrive together.
  static const QStringList names = [] {
    QStringList list;
    for (const IconRow& row : kRows) list << QString::fromUtf8(row.name);
    return list;
  }();
  return names;
}

const QList<CategoryIconData>& CategoryIcons::icons() {
  static const QList<CategoryIconData> entries = [] {
    QList<CategoryIconData> list;
    for (const IconRow& row : kRows) {
      // fromRgba keeps the alpha byte; fromRgb would ignore it and make the 20 % backgrounds
      // opaque.
      list.append(CategoryIconData{QString::fromUtf8(row.name), QColor::fromRgba(row.foreground),
                                   QColor::fromRgba(row.lightBackground), QColor::fromRgba(row.darkBackground)});
    }
    return list;
  }();
  return entries;
}

const QHash<QString, QString>& CategoryIcons::iconLabels() {
  static const QHash<QString, QString> labels = [] {
    QHash<QString, QString> map;
    for (const IconRow& row : kRows) map.insert(QString::fromUtf8(row.name), QString::fromUtf8(row.label));
    return map;
  }();
  return labels;
}

QString CategoryIcons::labelOf(const QString& name) { return iconLabels().value(name); }

const CategoryIconData* CategoryIcons::getByIconName(const QString& name) {
  // Built on first use from the ordered table.
  static const QHash<QString, const CategoryIconData*> iconNameMap = [] {
    QHash<QString, const CategoryIconData*> map;
    // The map stores addresses inside the static list, so the loop must go by reference and the
    // list must not change afterwards: a copy or a reallocation would leave the pointers dangling.
    for (const CategoryIconData& entry : icons()) map.insert(entry.name, &entry);
    return map;
  }();
  return iconNameMap.value(name, nullptr);
}

const CategoryIconData& CategoryIcons::resolve(const QString& name) {
  const CategoryIconData* entry = getByIconName(name);
  // Relies on "more_horiz" staying the last row of kRows; a row added after it would become the
  // fallback.
  return entry != nullptr ? *entry : icons().last();
}

}  // namespace brumelo
