#include "widgets/plain_tool_tip.h"

#include <QEvent>
#include <QHelpEvent>
#include <QString>
#include <QToolTip>
#include <QWidget>

namespace brumelo {
namespace {

// Shows the text of its widget's tooltip when the widget asks for one.
class PlainToolTip : public QObject {
  Q_OBJECT

 public:
  explicit PlainToolTip(QWidget* widget) : QObject(widget), widget_(widget) {
    setObjectName(QStringLiteral("plainToolTip"));
    widget->installEventFilter(this);
  }

  QString text;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != widget_ || event->type() != QEvent::ToolTip || text.isEmpty()) return false;
    // Escaped and wrapped as markup, so Qt shows a text that looks like markup as it is typed.
    const QString shown = QStringLiteral("<span>") +
                          text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
                          QStringLiteral("</span>");
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), shown, widget_);
    return true;
  }

 private:
  QWidget* widget_;
};

PlainToolTip* tipOf(const QWidget* widget) {
  return widget->findChild<PlainToolTip*>(QStringLiteral("plainToolTip"), Qt::FindDirectChildrenOnly);
}

}  // namespace

void setPlainToolTip(QWidget* widget, const QString& text) {
  PlainToolTip* tip = tipOf(widget);
  if (!tip) tip = new PlainToolTip(widget);
  tip->text = text;
  widget->setToolTip(QString());
  const QString name = widget->accessibleName();
  widget->setAccessibleDescription(!text.isEmpty() && !name.contains(text) ? text : QString());
}

QString plainToolTipOf(const QWidget* widget) {
  const PlainToolTip* tip = tipOf(widget);
  return tip ? tip->text : widget->toolTip();
}

}  // namespace brumelo

#include "plain_tool_tip.moc"
