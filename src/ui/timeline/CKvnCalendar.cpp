/*
 * Shows one month of the recording dates (yyyymmdd) and lets the user select a day that has
 * recordings. SetDates, ShowDate and StepMonth all pass through ShowMonth, which refreshes the
 * arrow buttons, the accessible description and the paint. Months are compared as keys year * 12 +
 * month - 1, and the arrows only move within the range from the oldest to the newest date.
 * Painting and hit testing share DayRect, so a day's drawn cell is exactly its clickable area.
 * Hover and selection are drawn with the same image.
 */
#include "ui/timeline/CKvnCalendar.h"

#include <QDate>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "platform/CalendarMath.h"
#include "platform/qt/InterfaceFonts.h"
#include "platform/qt/PostMsg.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"

namespace kx {
namespace {

const QColor kBackground(250, 250, 250);
const QColor kSunday(250, 5, 5);
const QColor kNoRecordings(188, 188, 188);
const QColor kRecordings(5, 5, 5);
const QColor kOnSelection(250, 250, 250);
const QColor& kHeaderText = skin::kDarkText;
constexpr const char* kWeekdayLetters[7] = {"S", "M", "T", "W", "T", "F", "S"};
constexpr int kWeekdays = 7;

}  // namespace

CKvnCalendar::CKvnCalendar(QObject* owner, int scale, QWidget* parent)
    : QWidget(parent), owner_(owner), s_(scale) {
    setObjectName(QStringLiteral("CKvnCalendar"));
    setAccessibleName(QStringLiteral("CKvnCalendar"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The arrow buttons are child widgets, so Qt deletes them with the calendar; each click steps
    // the month by one.
    back_ = new CKvnImgBut(this);
    back_->SetImages(skin::kPanelMonthBack, skin::kPanelMonthBack, skin::Strip::Panel);
    back_->SetToolTipKey("prev_month");
    forward_ = new CKvnImgBut(this);
    forward_->SetImages(skin::kPanelMonthForward, skin::kPanelMonthForward, skin::Strip::Panel);
    forward_->SetToolTipKey("next_month");
    connect(back_, &QAbstractButton::clicked, this, [this] { StepMonth(-1); });
    connect(forward_, &QAbstractButton::clicked, this, [this] { StepMonth(1); });
    resize(sizeHint());
    // An empty list shows the current month with both arrows disabled.
    SetDates({});
}

QSize CKvnCalendar::sizeHint() const {
    return {161 * s_, 152 * s_ + 6};
}

void CKvnCalendar::resizeEvent(QResizeEvent*) {
    // The arrows sit 3 px in from the top corners and are 23 by 19 units each.
    back_->setGeometry(3, 3, 23 * s_, 19 * s_);
    forward_->setGeometry(width() - 23 * s_ - 3, 3, 23 * s_, 19 * s_);
}

void CKvnCalendar::SetDates(std::vector<std::int32_t> dates) {
    // The dates are filtered, sorted and de-duplicated because HasRecordings uses binary_search
    // and the month range is read from the two ends of the vector.
    std::erase_if(dates, [](std::int32_t date) { return !IsCalendarDate(date); });
    std::sort(dates.begin(), dates.end());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    dates_ = std::move(dates);
    // Any selection and hover are dropped, and the month of the newest date is shown with that
    // date's day as day_.
    hasSelection_ = false;
    selected_ = 0;
    hovered_ = 0;
    if (dates_.empty()) {
        const QDate today = QDate::currentDate();
        ShowMonth(today.year(), today.month(), today.day());
    } else {
        const std::int32_t newest = dates_.back();
        // For example, 20240315 gives year 2024, month 3 and day 15.
        ShowMonth(newest / 10000, newest / 100 % 100, newest % 100);
    }
}

void CKvnCalendar::ShowDate(std::int32_t date) {
    // selected_ changes but hasSelection_ does not, so the date is drawn as marked only while a
    // selection already exists.
    if (!IsCalendarDate(date)) return;
    selected_ = date;
    ShowMonth(date / 10000, date / 100 % 100, date % 100);
}

bool CKvnCalendar::StepMonth(int direction) {
    if (dates_.empty() || direction == 0) return false;
    // For example, 20240315 gives the key 2024 * 12 + 3 - 1 = 24290.
    const int oldest = dates_.front() / 10000 * 12 + dates_.front() / 100 % 100 - 1;
    const int newest = dates_.back() / 10000 * 12 + dates_.back() / 100 % 100 - 1;
    const int key = MonthKey() + (direction < 0 ? -1 : 1);
    if (key < oldest || key > newest) return false;
    // Stepping back from 24290 gives 24289, which is year 2024 and month 24289 % 12 + 1 = 2; a
    // day_ of 31 becomes 29 there.
    const int year = key / 12, month = key % 12 + 1;
    ShowMonth(year, month, std::min(day_, DaysInMonth(year, month)));
    return true;
}

void CKvnCalendar::ShowMonth(int year, int month, int day) {
    year_ = year;
    month_ = month;
    // The clamp keeps day_ valid even when the caller passes a day from a longer month, and the
    // hover is reset because the cells move.
    day_ = std::clamp(day, 1, DaysInMonth(year, month));
    hovered_ = 0;
    UpdateArrows();
    UpdateDescription();
    update();
}

void CKvnCalendar::UpdateArrows() {
    bool earlier = false, later = false;
    if (!dates_.empty()) {
        const int oldest = dates_.front() / 10000 * 12 + dates_.front() / 100 % 100 - 1;
        const int newest = dates_.back() / 10000 * 12 + dates_.back() / 100 % 100 - 1;
        // Each arrow is enabled only while dates exist in a month on its side; with no dates both
        // stay disabled.
        earlier = MonthKey() > oldest;
        later = MonthKey() < newest;
    }
    back_->setEnabled(earlier);
    forward_->setEnabled(later);
}

QString CKvnCalendar::MonthText() const {
    return QString::asprintf("%04d.%02d", year_, month_);
}

bool CKvnCalendar::HasRecordings(std::int32_t date) const {
    return std::binary_search(dates_.begin(), dates_.end(), date);
}

QRect CKvnCalendar::DayRect(int day) const {
    // A day outside the month gives an empty rectangle, which contains no point.
    if (day < 1 || day > DaysInMonth(year_, month_)) return {};
    // Cells run row by row from the first day's weekday column. For example, a month starting in
    // column 3 puts day 10 at index 12, which is column 5 of the second row; rows start at 38
    // units plus 6 px and are 19 units tall.
    const int index = Weekday(year_, month_, 1) + day - 1;
    const int columnWidth = width() / kWeekdays;
    return QRect(index % kWeekdays * columnWidth, 38 * s_ + 6 + index / kWeekdays * 19 * s_,
                 columnWidth, 19 * s_);
}

// A linear scan over the month's days; 0 means no day is under the point.
int CKvnCalendar::DayAt(QPoint point) const {
    for (int day = 1; day <= DaysInMonth(year_, month_); ++day)
        if (DayRect(day).contains(point)) return day;
    return 0;
}

void CKvnCalendar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    const InterfaceFonts& fonts = ViewerFonts();

    painter.setFont(fonts.Font(FontRole::Bold));
    painter.setPen(kHeaderText);
    painter.drawText(QRect(0, 3, width(), 19 * s_), Qt::AlignCenter, MonthText());

    painter.setFont(fonts.Font(FontRole::Normal));
    const int columnWidth = width() / kWeekdays;
    const QRect weekdayRow(0, 22 * s_ + 6, columnWidth, 16 * s_);
    for (int column = 0; column < kWeekdays; ++column) {
        painter.setPen(column == 0 ? kSunday : kHeaderText);
        painter.drawText(weekdayRow.translated(column * columnWidth, 0), Qt::AlignCenter,
                         QString::fromLatin1(kWeekdayLetters[column]));
    }
    painter.fillRect(QRect(3, 38 * s_ + 4, width() - 6, 1), QColor(224, 224, 226));

    const QImage& selection = skin::BitmapImage(skin::Bitmap::SelectedDay, s_);
    for (int day = 1; day <= DaysInMonth(year_, month_); ++day) {
        const QRect cell = DayRect(day);
        const std::int32_t date = MakeDate(year_, month_, day);
        const bool recorded = HasRecordings(date);
        // Marked days are the active selection, or the hovered day when it has recordings. They
        // get the selection image centred on the cell and light text.
        const bool marked = (hasSelection_ && date == selected_) || (recorded && day == hovered_);
        if (marked) {
            const QRect image(QPoint(0, 0), selection.size());
            painter.drawImage(image.translated(cell.center() - image.center()), selection);
            painter.setPen(kOnSelection);
        } else {
            painter.setPen(recorded ? kRecordings : kNoRecordings);
        }
        painter.drawText(cell, Qt::AlignCenter, QString::number(day));
    }
}

void CKvnCalendar::mouseMoveEvent(QMouseEvent* event) {
    int day = DayAt(event->position().toPoint());
    // Days without recordings never count as hovered, so only clickable days show the hand cursor.
    if (day && !HasRecordings(MakeDate(year_, month_, day))) day = 0;
    // The widget repaints only when the hovered day changes.
    if (day == hovered_) return;
    hovered_ = day;
    setCursor(day ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void CKvnCalendar::leaveEvent(QEvent*) {
    if (hovered_ == 0) return;
    hovered_ = 0;
    update();
}

void CKvnCalendar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int day = DayAt(event->position().toPoint());
    if (day == 0) return;
    const std::int32_t date = MakeDate(year_, month_, day);
    if (!HasRecordings(date)) return;
    // Clicking the selected day removes the selection. Any other day with recordings becomes
    // selected and day_ follows it, so StepMonth keeps that day number.
    if (hasSelection_ && date == selected_) {
        hasSelection_ = false;
    } else {
        hasSelection_ = true;
        selected_ = date;
        day_ = day;
    }
    UpdateDescription();
    update();
    // wParam is 0, and lParam is 1 when a date is now selected or 0 when the selection was
    // removed.
    postMsg(owner_, Msg::Seek, 0, hasSelection_ ? 1 : 0);
}

void CKvnCalendar::UpdateDescription() {
    QStringList days;
    for (std::int32_t date : dates_)
        if (date / 100 == year_ * 100 + month_) days << QString::number(date % 100);
    QString text = MonthText() + QStringLiteral("; days with recordings: ") +
                   (days.isEmpty() ? QStringLiteral("none") : days.join(QStringLiteral(", ")));
    if (hasSelection_)
        text += QString::asprintf("; selected %04d.%02d.%02d", selected_ / 10000,
                                  selected_ / 100 % 100, selected_ % 100);
    setAccessibleDescription(text);
}

}  // namespace kx
