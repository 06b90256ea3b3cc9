#pragma once
// The calendar of the timeline panel: one month, the days with recordings in dark text and
// clickable, the others grey. Clicking a day with recordings selects it (or removes the
// selection when it is the selected day) and posts 0x468 (wParam 0, lParam 1 selected, 0 none)
// to the owner, which narrows the file list to that day.
#include <QWidget>
#include <cstdint>
#include <vector>

namespace kx {

class CKvnImgBut;

class CKvnCalendar : public QWidget {
    Q_OBJECT
  public:
    CKvnCalendar(QObject* owner, int scale, QWidget* parent = nullptr);

    // The recording dates (yyyymmdd, any order): shows the month of the newest, selects
    // nothing. Without dates the current month is shown and both arrows are disabled.
    void SetDates(std::vector<std::int32_t> dates);
    // Makes date the current date (drawn as selected while a day is selected) and shows its
    // month.
    void ShowDate(std::int32_t date);
    // One month back or forward, keeping the day number within the month's length; false when
    // the arrow is disabled.
    bool StepMonth(int direction);

    int shownYear() const { return year_; }
    int shownMonth() const { return month_; }
    int shownDay() const { return day_; }
    std::int32_t selectedDate() const { return selected_; }
    bool hasSelection() const { return hasSelection_; }
    QString MonthText() const;
    bool HasRecordings(std::int32_t date) const;
    // The rectangle of a day of the shown month; empty for a day outside it.
    QRect DayRect(int day) const;
    CKvnImgBut* backButton() const { return back_; }
    CKvnImgBut* forwardButton() const { return forward_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void ShowMonth(int year, int month, int day);
    int DayAt(QPoint point) const;
    void UpdateArrows();
    void UpdateDescription();
    int MonthKey() const { return year_ * 12 + month_ - 1; }

    QObject* owner_;
    int s_;
    int year_ = 1970, month_ = 1, day_ = 1;
    std::int32_t selected_ = 0;
    bool hasSelection_ = false;
    std::vector<std::int32_t> dates_;  // ascending
    int hovered_ = 0;                  // day of the shown month, 0 = none
    CKvnImgBut* back_;
    CKvnImgBut* forward_;
};

}  // namespace kx
