#pragma once
// The colours of the timeline and the G-sensor graph.
#include <QColor>

#include "ui/skin/SkinColors.h"

namespace kx::timeline {

inline const QColor& kEmptyCell = skin::kLightText;
inline const QColor kBand(180, 180, 182);
inline const QColor kScaleText(5, 5, 5);
inline const QColor kCurrentFrame(52, 50, 50);
inline const QColor kClickFrame(237, 101, 34);
inline const QColor kTick(15, 15, 15);

// Level 1-4 (normal, event, parking, manual); anything else is an empty cell.
inline QColor LevelColor(int level) {
    return level >= 1 && level <= 4 ? skin::kKindColors[level - 1] : kEmptyCell;
}

}  // namespace kx::timeline
