// The item file table: which data files the known items need, asked for once
// each, and the items that wait for them.
#include "ItemParts.h"

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/Download/Download.h"
#include "Ov/Item/ItemCli.h"

namespace {

// The composite models' list of an item's missing component files, handed
// over when they start: the composites call the item client themselves.
ItemCompositeManifestQuery s_manifestQuery;

}  // namespace

void ItemCliSetCompositeManifestQuery(ItemCompositeManifestQuery query) {
    s_manifestQuery = query;
}

namespace ItemClient {

const CFileTable::FileDef* CFileTable::Find(u32 fileId) const {
    const auto it = m_files.find(fileId);
    return it == m_files.end() ? nullptr : &it->second;
}

void CFileTable::Add(u32 item, u32 count, const u32* fileIds) {
    bool added = false;
    for (u32 i = 0; i < count; ++i) {
        if (m_files.try_emplace(fileIds[i], FileDef{fileIds[i], 0}).second)
            added = true;
    }
    if (!added)
        return;
    DownloadRequest(count, fileIds, ITEM_FILE_DOWNLOAD_FLAGS);
    if (!m_tracking)
        return;
    // The item waits before the callback is registered: with nothing pending
    // the downloader runs it at once, and it must find the item waiting and
    // leave the flag clear for the next add.
    m_waiting.push_back(item);
    if (m_callbackRegistered)
        return;
    m_callbackRegistered = 1;
    DownloadAddCompletionCallback(m_onDownloaded, 1);
}

void CFileTable::RequestComposite(u32 fileId) {
    m_scratch.SetCount(0);
    if (!s_manifestQuery)
        return;
    s_manifestQuery(1, &fileId, &m_scratch);
    if (m_scratch.Count())
        DownloadRequest(m_scratch.Count(), m_scratch.Ptr(), ITEM_COMPOSITE_DOWNLOAD_FLAGS);
}

void CFileTable::OnDownloaded() {
    for (auto& [id, def] : m_files)
        def.downloaded = 1;
    // A listener may add files and wait anew: the list is taken first.
    std::vector<u32> waiting;
    waiting.swap(m_waiting);
    m_callbackRegistered = 0;
    if (!m_tracking)
        return;
    for (u32 item : waiting) {
        const u32 payload = item;
        FrameBroadcastMessage(ITEM_UI_FILES_ARRIVED, &payload, nullptr);
    }
}

void CFileTable::Clear() {
    m_files.clear();
    m_tracking = 0;
    if (m_callbackRegistered) {
        DownloadRemoveCompletionCallback(m_onDownloaded);
        m_callbackRegistered = 0;
    }
    m_waiting.clear();
    m_scratch.SetCount(0);
}

}  // namespace ItemClient
