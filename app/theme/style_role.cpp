/*
 * Turns a role into the text that the style sheet matches, and gives some widgets what the sheet
 * alone does not: a shadow for cards, a fixed round shape for the floating button, a checkable
 * state for chips. setStyleRole stores the text from styleRoleName as a property, makes the role's
 * extra changes and then has the style look at the widget again. makeDivider goes through the same
 * path, so a divider is an ordinary frame with a role.
 */
#include "theme/style_role.h"

#include <QAbstractButton>
#include <QFrame>
#include <QStyle>
#include <QWidget>

#include "theme/card_shadow_effect.h"

namespace brumelo {
namespace {
constexpr int kFabSize = 56;
}

// These texts have to match the selectors in the theme's style sheet letter for letter; a mismatch
// raises no error, the widget just misses its look. They can't be derived from the enumerator
// names: filledButton becomes "filled" and floatingActionButton "fab", while fieldButton keeps its
// full name.
QString styleRoleName(StyleRole role) {
  switch (role) {
    case StyleRole::filledButton:
      return QStringLiteral("filled");
    case StyleRole::outlinedButton:
      return QStringLiteral("outlined");
    case StyleRole::textButton:
      return QStringLiteral("text");
    case StyleRole::floatingActionButton:
      return QStringLiteral("fab");
    case StyleRole::chip:
      return QStringLiteral("chip");
    case StyleRole::card:
      return QStringLiteral("card");
    case StyleRole::divider:
      return QStringLiteral("divider");
    case StyleRole::verticalDivider:
      return QStringLiteral("verticalDivider");
    case StyleRole::messageBar:
      return QStringLiteral("messageBar");
    case StyleRole::appBar:
      return QStringLiteral("appBar");
    case StyleRole::appBarTitle:
      return QStringLiteral("appBarTitle");
    case StyleRole::navigationBar:
      return QStringLiteral("navigationBar");
    case StyleRole::tonalButton:
      return QStringLiteral("tonal");
    case StyleRole::dangerButton:
      return QStringLiteral("danger");
    case StyleRole::successButton:
      return QStringLiteral("success");
    case StyleRole::infoButton:
      return QStringLiteral("info");
    case StyleRole::outlinedDangerButton:
      return QStringLiteral("outlinedDanger");
    case StyleRole::dangerTextButton:
      return QStringLiteral("dangerText");
    case StyleRole::secondaryText:
      return QStringLiteral("secondaryText");
    case StyleRole::captionText:
      return QStringLiteral("captionText");
    case StyleRole::errorText:
      return QStringLiteral("errorText");
    case StyleRole::sheetTitle:
      return QStringLiteral("sheetTitle");
    case StyleRole::tintedHeader:
      return QStringLiteral("tintedHeader");
    case StyleRole::headlineAmount:
      return QStringLiteral("headlineAmount");
    case StyleRole::bodyLargeText:
      return QStringLiteral("bodyLargeText");
    case StyleRole::sectionBand:
      return QStringLiteral("sectionBand");
    case StyleRole::fieldLabel:
      return QStringLiteral("fieldLabel");
    case StyleRole::errorBox:
      return QStringLiteral("errorBox");
    case StyleRole::noticeBanner:
      return QStringLiteral("noticeBanner");
    case StyleRole::emptyTitle:
      return QStringLiteral("emptyTitle");
    case StyleRole::errorLabel:
      return QStringLiteral("errorLabel");
    case StyleRole::statusBox:
      return QStringLiteral("statusBox");
    case StyleRole::tipBox:
      return QStringLiteral("tipBox");
    case StyleRole::tipText:
      return QStringLiteral("tipText");
    case StyleRole::dangerCard:
      return QStringLiteral("dangerCard");
    // Leaves the switch for the return at the end, which also answers for a value that has no
    // case. The switch has no default, so a compiler that checks enum switches can warn when a new
    // role is not listed.
    case StyleRole::accentTint:
      break;
    case StyleRole::connectPcButton:
      return QStringLiteral("connectPc");
    case StyleRole::kakaoButton:
      return QStringLiteral("kakao");
    case StyleRole::qrTile:
      return QStringLiteral("qrTile");
    case StyleRole::pairingCodeBox:
      return QStringLiteral("pairingCodeBox");
    case StyleRole::sessionTimerBox:
      return QStringLiteral("sessionTimerBox");
    // The warning look is a role of its own rather than a state of the calm one, so moving between
    // them takes another setStyleRole call.
    case StyleRole::sessionTimerBoxWarning:
      return QStringLiteral("sessionTimerBoxWarning");
    case StyleRole::sessionTimerButton:
      return QStringLiteral("sessionTimerButton");
    case StyleRole::sessionTimerButtonWarning:
      return QStringLiteral("sessionTimerButtonWarning");
    case StyleRole::pillChip:
      return QStringLiteral("pillChip");
    case StyleRole::countBadge:
      return QStringLiteral("countBadge");
    case StyleRole::accentText:
      return QStringLiteral("accentText");
    case StyleRole::checkListItem:
      return QStringLiteral("checkListItem");
    case StyleRole::successText:
      return QStringLiteral("successText");
    case StyleRole::successChip:
      return QStringLiteral("successChip");
    case StyleRole::fieldButton:
      return QStringLiteral("fieldButton");
    case StyleRole::tertiaryText:
      return QStringLiteral("tertiaryText");
    case StyleRole::tallMenu:
      return QStringLiteral("tallMenu");
    case StyleRole::errorPanel:
      return QStringLiteral("errorPanel");
    case StyleRole::summaryBox:
      return QStringLiteral("summaryBox");
    case StyleRole::noticeBox:
      return QStringLiteral("noticeBox");
    case StyleRole::listTile:
      return QStringLiteral("listTile");
    case StyleRole::iconTile:
      return QStringLiteral("iconTile");
    case StyleRole::tileName:
      return QStringLiteral("tileName");
    case StyleRole::tileBadge:
      return QStringLiteral("tileBadge");
    case StyleRole::pickerField:
      return QStringLiteral("pickerField");
    case StyleRole::pickerFieldText:
      return QStringLiteral("pickerFieldText");
    case StyleRole::dayCell:
      return QStringLiteral("dayCell");
    case StyleRole::transparentScroll:
      return QStringLiteral("transparentScroll");
    case StyleRole::amountField:
      return QStringLiteral("amountField");
    case StyleRole::inlineAmount:
      return QStringLiteral("inlineAmount");
    // As with the timer, set and unset amounts are separate roles, to be switched when the amount
    // appears or goes.
    case StyleRole::inlineAmountUnset:
      return QStringLiteral("inlineAmountUnset");
    case StyleRole::outlinedPanel:
      return QStringLiteral("outlinedPanel");
    case StyleRole::bannerBox:
      return QStringLiteral("bannerBox");
    case StyleRole::inputBar:
      return QStringLiteral("inputBar");
    case StyleRole::roomyField:
      return QStringLiteral("roomyField");
    case StyleRole::amberButton:
      return QStringLiteral("amber");
  }
  return QStringLiteral("accentTint");
}

// `widget` must not be null. The property has to be in place before the polish at the end, because
// that is when the sheet's selectors are matched against it.
void setStyleRole(QWidget* widget, StyleRole role) {
  widget->setProperty("styleRole", styleRoleName(role));
  if (role == StyleRole::card) {
    // The widget takes ownership of the effect, and Qt deletes the one it replaces, so setting the
    // card role again does not stack shadows. The default shape reaches 9 pixels and sits 1 lower,
    // so it shows 8 above the card and 10 below.
    widget->setGraphicsEffect(new CardShadowEffect(CardShadowEffect::Shape{}, widget));
  } else if (role == StyleRole::floatingActionButton) {
    // Fixed so that a layout can't stretch the circle into a pill; a side of 56 gives the radius
    // of 28 set below.
    widget->setFixedSize(kFabSize, kFabSize);
    // A circle: the radius is half the fixed side.
    widget->setStyleSheet(QStringLiteral("border-radius: %1px;").arg(kFabSize / 2));
  } else if (role == StyleRole::chip || role == StyleRole::pillChip) {
    // A checked look needs a button that can be checked. On a widget that is not a button the cast
    // gives null and only the role is set.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setCheckable(true);
  }
  // Qt does not match property selectors again when a dynamic property changes, so the widget is
  // taken out of the style and put back. Without this, a role changed after the first polish would
  // keep its old look.
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
  widget->update();
}

// The direction lives only in the role; no frame shape or size is set here. With a null parent the
// caller owns the line until it is put under another widget.
QFrame* makeDivider(QWidget* parent, bool vertical) {
  auto* line = new QFrame(parent);
  setStyleRole(line, vertical ? StyleRole::verticalDivider : StyleRole::divider);
  return line;
}

}  // namespace brumelo
