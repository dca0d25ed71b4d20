#pragma once
// The calendar's right card: a hint while no day is selected; otherwise the day's heading with
// its count and total, then its expenses (a spinner until they arrive, a star for a day without
// spending, the failure when they could not be read). A click or Enter on a row asks to edit it;
// the context menu offers edit and delete.
#include <QWidget>
#include <functional>
#include <memory>

#include "features/calendar/presentation/calendar_state.h"

class QLabel;
class QListView;
class QStackedWidget;

namespace brumelo {

class CalendarDayRowsDelegate;
class CalendarDayRowsModel;
class CategoryService;

class CalendarDayPanel : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void(qint64 id)> edit;
    std::function<void(qint64 id)> remove;
  };

  CalendarDayPanel(std::shared_ptr<const CategoryService> categories, Actions actions, QWidget* parent = nullptr);

  void showState(const CalendarState& state);

  QListView* list() const { return list_; }
  const CalendarDayRowsModel* rows() const { return model_; }
  QLabel* headingLabel() const { return heading_; }
  QLabel* countLabel() const { return count_; }
  QLabel* totalLabel() const { return total_; }
  QWidget* currentPage() const;

  // "4월 12일 (일)" in the interface language.
  static QString dayHeading(const QDate& day, const QWidget* context);

 private:
  void showRowMenu(int row, const QPoint& globalPos);

  Actions actions_;
  QStackedWidget* pages_;
  QWidget* hint_;
  QWidget* dayPage_;
  QLabel* heading_;
  QLabel* count_;
  QLabel* total_;
  QStackedWidget* body_;
  QWidget* busy_;
  QWidget* noSpend_;
  QLabel* failure_;
  QListView* list_;
  CalendarDayRowsModel* model_;
  CalendarDayRowsDelegate* delegate_;
};

}  // namespace brumelo
