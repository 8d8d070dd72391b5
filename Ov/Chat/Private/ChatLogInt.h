// The chat log's parts for its dump.
#pragma once

// Whether ChatInit made the log and ChatShutdown has not freed it.
bool ChatLogExists();
// Withdraws the dumps still waiting for their decoded text.
void ChatLogCancelDumps();
