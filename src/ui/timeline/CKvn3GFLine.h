#pragma once
// The G-sensor graph under the timeline: per axis a line through the strongest jolt of each of
// the recording's cells (the same cells as the timeline's recording row) over a background of
// the recorded and the no-data image. Clicking a cell asks the owner to seek there (0x468
// with wParam 3).
#include <QImage>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "ui/timeline/GraphCells.h"

namespace kx {

inline constexpr int kGraphHeightUnits = 65;  // height in the timeline panel at scale 1
inline constexpr int kGraphLineStartY = 41;   // every line starts at (0, 41)

class CKvn3GFLine : public QWidget {
    Q_OBJECT
  public:
    // owner receives the clicks; busy tells whether a play change is on its way (clicks are
    // ignored then); it may be empty.
    CKvn3GFLine(QObject* owner, std::function<bool()> busy, int scale, QWidget* parent = nullptr);

    // For an AVI recording, whose acceleration data arrives once it plays.
    void SetScale(int secondsPerCell, int cellCount);
    // durationSeconds < 0 keeps the scale set before.
    void Load(int durationSeconds, const std::uint8_t* samples, std::size_t length,
              int spanMinutes);
    void SetPosition(int seconds);
    void Clear();

    // The peak deviations, and the rows they are drawn at.
    const GraphCells& cells() const { return cells_; }
    const GraphCells& rows() const { return rows_; }
    int currentCell() const { return currentCell_; }
    int clickedCell() const { return clickedCell_; }
    int drawWidth() const { return width_; }
    int cellWidth() const { return cellWidth_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void Rebuild();
    QRect CellRect(int cell) const;
    void UpdateDescription();

    QObject* owner_;
    std::function<bool()> busy_;
    int s_;
    int width_ = 120;
    int cellWidth_ = 2;
    GraphCells cells_;
    GraphCells rows_;
    bool loaded_ = false;  // the cells hold rows
    int currentCell_ = -1;
    int clickedCell_ = -1;
    QImage image_;
};

}  // namespace kx
