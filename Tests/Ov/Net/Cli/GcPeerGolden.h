// The UI message log of a peer scenario compared with its golden text (each
// line through map, when given), taken on the context's thread. Needs what
// FrUiMsgLog.h needs on the include path.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "GcScenario.h"
#include "GoldenText.h"

namespace GcScenario {

inline void CheckGolden(const char* name, std::string (*map)(const std::string&) = nullptr) {
    std::string text;
    OnContext([&] {
        for (const std::string& line : fr_test::UiLogTake())
            text += (map ? map(line) : line) + "\n";
    });
    CHECK(GoldenTextMatches(name, text));
}

// Freezes the OS clocks and waits until the context's clock holds still
// (once a pass has begun after the freeze); returns its milliseconds.
inline u32 FreezeContextClock() {
    ExeTimeTestSetManual(true);
    NextPass();
    u32 ms = 0;
    OnContext([&] { ms = TimeGetMs(); });
    return ms;
}

// Waits, bounded, until the last line of the UI message log is want: the
// mark a scenario's step sends after its messages.
inline void WaitForLastLine(const std::string& want) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (;;) {
        bool seen = false;
        OnContext([&] { seen = !fr_test::UiLog().empty() && fr_test::UiLog().back() == want; });
        if (seen)
            return;
        if (std::chrono::steady_clock::now() > end) {
            CHECK(!"step handled");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace GcScenario
