#include "models/purchase_item.h"

#include <gtest/gtest.h>

namespace brumelo {
namespace {

using Items = std::vector<PurchaseItem>;

// What the ledger writes reads back exactly, through the quick path for the written form.
TEST(PurchaseItemListTest, WrittenItemsReadBackExactly) {
  const std::vector<Items> lists{
      {PurchaseItem::make(QStringLiteral("우유"), 2500, 2)},
      {PurchaseItem::make(QStringLiteral("빵 🍞"), 0.1, 3), PurchaseItem{QStringLiteral("할인"), -1, -0.5, -0.5}},
      {PurchaseItem{QStringLiteral("큰 값"), 999999999, 1234567.891, 1e20}},
      {PurchaseItem{QStringLiteral("작은 값"), 1, 1e-7, 0}},            // written with an exponent
      {PurchaseItem{QStringLiteral("따옴표 \"와 \\"), 1, 1000, 1000}},  // written with escapes
      {PurchaseItem{QString(), 0, 0, 0}},
  };
  for (const Items& items : lists) {
    const QString json = PurchaseItemList::toJson(items);
    const Items back = PurchaseItemList::fromJsonUtf8(json.toUtf8());
    EXPECT_EQ(back, items) << json.toStdString();
    EXPECT_EQ(PurchaseItemList::fromJson(json), items);
  }
}

// Text in any other shape is read by the full parser, as it always was.
TEST(PurchaseItemListTest, OtherShapesReadAsJson) {
  struct Case {
    QByteArray text;
    Items expected;
  };
  const PurchaseItem milk{QStringLiteral("우유"), 2, 1000, 2000};
  const std::vector<Case> cases{
      {R"([{"unitPrice":1000.0,"name":"우유","quantity":2}])", {milk}},
      {R"([ {"name":"우유", "quantity":2, "unitPrice":1000.0, "totalPrice":2000.0} ])", {milk}},
      {R"([{"name":"우유","quantity":2,"unitPrice":1000,"totalPrice":2000}])", {milk}},
      {R"([{"name":"우유","quantity":2.9,"unitPrice":1000.0,"totalPrice":2000.0}])", {milk}},
      {R"([{"name":"\uc6b0\uc720","quantity":2,"unitPrice":1e3,"totalPrice":2000.0}])", {milk}},
      {R"([{"name":"우유","quantity":2,"unitPrice":1000.0,"totalPrice":2000.0}]x)", {}},
      {R"([{"name":"우유","quantity":2,"unitPrice":1000.0,"totalPrice":2000.0})", {}},
      {R"([{"name":"우유","quantity":02,"unitPrice":1000.0,"totalPrice":2000.0}])", {}},
      {R"([{"name":"우유","quantity":2,"unitPrice":"1000","totalPrice":2000.0}])", {}},
      {"", {}},
      {"[]", {}},
      {"{}", {}},
      {"\xff", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PurchaseItemList::fromJsonUtf8(c.text), c.expected) << c.text.toStdString();
  }
  // Bytes that are not UTF-8 read as the text they decode to.
  const QByteArray broken =
      QByteArray(R"([{"name":"a)") + '\xff' + R"(","quantity":1,"unitPrice":1.0,"totalPrice":1.0}])";
  const Items read = PurchaseItemList::fromJsonUtf8(broken);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].name, QString::fromUtf8("a\xff", 2));
}

}  // namespace
}  // namespace brumelo
