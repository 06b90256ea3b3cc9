#pragma once

namespace kx {

// Where a damaged recording is repaired: in the file (the viewer opening it to play, kxcard
// repair), or in memory only, the file never written (describing, listing samples and exporting
// read what they are given and leave it as it was).
enum class RepairMode { kInFile, kInMemory };

}  // namespace kx
