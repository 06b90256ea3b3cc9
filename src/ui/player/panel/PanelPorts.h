#pragma once
// What the control panel tells the panels that other windows build: the timeline panel, the
// G-sensor graph, the GPS information and map panels, the file list and the viewer's play
// change state. The panel holds nullable pointers to these and calls nothing through a null one.
#include <cstdint>

#include "player/PlayChangeState.h"
#include "sensors/MapSample.h"

namespace kx {

struct FileEntry;
struct GPS_NODE;

// The timeline panel (CTimeLineDlg): forwards to the timeline and the G-sensor graph.
class TimelineFeed {
  public:
    virtual ~TimelineFeed() = default;
    // A recording is being opened: its date yyyymmdd, the hour and minute to show and the
    // second of the day at which it starts; withGraph: the graph's scale is set from the entry.
    virtual void RecordingStarted(const FileEntry& entry, int date, int hour, int startMinute,
                                  int startSecond, bool withGraph) = 0;
    // Milliseconds played.
    virtual void Position(std::int64_t ms) = 0;
    // The recording closed or turned out unplayable: nothing plays now.
    virtual void RecordingClosed() {}
};

// The G-sensor graph (CKvn3GFLine).
class GraphFeed {
  public:
    virtual ~GraphFeed() = default;
    // duration in seconds (negative keeps the scale set before), the records and their
    // length in bytes (-1: none to process), the recording's span minutes.
    virtual void Load(int duration, const std::uint8_t* samples, std::int64_t length,
                      int spanMinutes) = 0;
};

// The GPS map panel (CGpsMapDlg).
class GpsMapFeed {
  public:
    virtual ~GpsMapFeed() = default;
    // Bits that changed: 1 position, 2 speed text, 15 on the first fix.
    virtual int Update(const MapSample& sample) = 0;
    virtual void Reset() = 0;
    virtual void Parking(bool parking) = 0;
};

// What an update of the GPS information panel changes.
inline constexpr int kGpsInfoFeedPosition = 1;
inline constexpr int kGpsInfoFeedSpeed = 2;

// The GPS information panel (CGpsInfoDlg).
class GpsInfoFeed {
  public:
    virtual ~GpsInfoFeed() = default;
    // fix null: the texts return to their empty forms; what: kGpsInfoFeed* bits.
    virtual void Update(const GPS_NODE* fix, int what) = 0;
};

// The file list: an entry whose duration the player found out, or whose file it repaired.
class FileListFeed {
  public:
    virtual ~FileListFeed() = default;
    virtual void RefreshEntry(const FileEntry& entry, int duration, int spanMinutes) = 0;
    virtual void MarkRepaired(const FileEntry& /*entry*/) {}
};

// Where the panel sends each of them; any may be null.
struct PanelFeeds {
    TimelineFeed* timeline = nullptr;
    GraphFeed* graph = nullptr;
    GpsMapFeed* map = nullptr;
    GpsInfoFeed* gpsInfo = nullptr;
    FileListFeed* fileList = nullptr;
    PlayChangeState* playChange = nullptr;
};

}  // namespace kx
