// The login screens' test archive: the program's default archive on the
// scripted file layer, opened on the default context before the game's
// starts and closed after it ends, with the data set's forms loaded as the
// UI loads them, so that the screens are laid out as the player sees them.
#pragma once

#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Frame/FrameLayout.h"
#include "Fakes/FakeArchive.h"
#include "Ov/Ui/UiTuning.h"
#include "Tools/UiData/UiData.h"

class ActTestArchive {
public:
    // Before the fixture's context.
    void Open() {
        FakeArchiveReset();
        m_archive = FileArchiveOpen(u"/data/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        FileArchiveSetDefault(m_archive);
    }
    // After the fixture's context.
    void Close() {
        FileArchiveSetDefault(nullptr);
        if (m_archive)
            HandleClose(m_archive);
        m_archive = nullptr;
        FakeArchiveReset();
    }
    HArchive Handle() const { return m_archive; }
    void Put(u32 fileId, const std::string& bytes) {
        FakeArchivePut((ExeFileArchive*)FileGetContainer(m_archive), fileId, 0, bytes);
    }
    // Inside the fixture's context, once the frame system runs.
    void LoadForms() {
        const std::vector<u8> forms = UiDataProfile(g_uiDataForms);
        Put(UI_FORM_FILE_ID, std::string(forms.begin(), forms.end()));
        wchar name[FILE_ID_PATH_CHARS];
        FileIdToPath(UI_FORM_FILE_ID, name);
        FrameLoadFormFile(name);
    }

private:
    HArchive m_archive = nullptr;
};

// A text file's bytes: UTF-16 little-endian, with a byte-order mark when asked.
inline std::string ActTestUtf16(const std::u16string& text, bool bom = true) {
    std::string bytes;
    for (char16_t c : (bom ? u"\xFEFF" : u"") + text) {
        bytes.push_back((char)(c & 0xFF));
        bytes.push_back((char)(c >> 8));
    }
    return bytes;
}
