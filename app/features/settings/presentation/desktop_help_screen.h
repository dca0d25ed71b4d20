#pragma once
// The help page: nine questions, each a row that opens its answer under it and closes it again
// (any number open at once, all closed on every visit), and a note on further questions.
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;

namespace brumelo {

class ClickCard;

class DesktopHelpScreen : public QWidget {
  Q_OBJECT
 public:
  explicit DesktopHelpScreen(std::function<void()> onBack, QWidget* parent = nullptr);

  // The question rows in order, and whether each one's answer shows.
  const std::vector<ClickCard*>& questions() const { return questions_; }
  bool isOpen(int index) const;

 private:
  std::vector<ClickCard*> questions_;
  std::vector<QLabel*> answers_;
};

}  // namespace brumelo
