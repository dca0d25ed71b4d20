#pragma once
// The frame of the settings pages (currency, display, app information, help): an app bar with a
// back arrow (Esc too) over a scrolling body whose column is centred and at most 700 wide.
//
//   QVBoxLayout* column = settingsColumn(addSettingsFrame(this, title, pop));
//   column->addWidget(card);
#include <QString>
#include <functional>

class QFrame;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace brumelo {

// Lays `screen` out as a settings page: the bar, then the scrolling body, which it returns.
QScrollArea* addSettingsFrame(QWidget* screen, const QString& title, std::function<void()> onBack);

// The centred column inside `scroll`; items added to it stack from the top.
QVBoxLayout* settingsColumn(QScrollArea* scroll);

// A rounded, lightly shaded box whose rows stack with no spacing; returns its layout.
QVBoxLayout* settingsSection(QFrame*& box, QWidget* parent);

// A line of text shown as written (user texts never render as markup).
QLabel* plainText(const QString& text, QWidget* parent);

}  // namespace brumelo
