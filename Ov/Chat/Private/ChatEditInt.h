// The chat log's hold on the edit line's state.
#pragma once

// Follows the friend list's events (ChatEditReset stops it); ChatInit calls
// it after resetting the edit line.
void ChatEditRegister();
