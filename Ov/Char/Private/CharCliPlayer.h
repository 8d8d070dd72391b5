// Inside the character client: the receivers of the account, player, text,
// dialog, vendor and statistics messages. Each takes the decoded fields in
// message order; a value the server must not send is logged and dropped.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Map/Map.h"

// Account name record, players and classes.
void CharCliOnAcctNameDataCreate(const wchar* name, const u32 values[6]);
void CharCliOnAcctNameDataName(const wchar* name);
void CharCliOnAcctNameDataValues(const u32 values[6]);
void CharCliOnPlayerFlags(u32 player, u32 setMask, u32 clearMask);
void CharCliOnNpcDefine(u32 classNumber, const u32 block[8], const wchar* name);
void CharCliOnNpcModels(u32 classNumber, u32 count, const u32* fileIds);
void CharCliOnPlayerName(u32 player, const wchar* name);
void CharCliOnPlayerJoin(u32 player, u32 agent, const u32 data[8], const wchar* name);
void CharCliOnPlayerRemove(u32 player);
void CharCliOnClientFlags(u32 flags);
void CharCliOnAgentRemove(u32 agent);
void CharCliOnHenchmanAdd(u32 agent);
void CharCliOnPartyMode(u32 value);
void CharCliOnContextWord124(u32 value);
void CharCliOnContextWord125(u32 value);
void CharCliOnPlayerNameOverride(const wchar* name);
void CharCliOnEffectValues(u32 a, u32 b);

// Coded texts, chat lines, hints and dialogs.
void CharCliOnCodedTextAppend(const wchar* fragment);
void CharCliOnPlayerChat(u32 player, u32 channel);
void CharCliOnAgentChat(u32 agent, const wchar* sender, u32 value);
void CharCliOnNamedChat(const wchar* name, const wchar* tag, u32 value);
void CharCliOnPlayerChatAlt(u32 player, u32 channel);
void CharCliOnViewText(const wchar* text);
void CharCliOnTimedMessage(const wchar* sender, const wchar* text, u32 style, u32 value);
void CharCliOnHint(u32 hintId, const wchar* text1, const wchar* text2, const wchar* text3, u32 value1, u32 value2,
                   u32 value3, u32 value4, u32 value5);
void CharCliOnHintClose(u32 hintId);
void CharCliOnDialogTextAppend(const wchar* fragment);
void CharCliOnDialogOpen(u32 agent);
void CharCliOnNpcDialog(u32 kind, const wchar* text, u32 value1, u32 value2);

// Texts and values shown as they come.
void CharCliOnAgentDialogText(u32 agent, const wchar* name, u32 style, const wchar* text);
void CharCliOnAgentSpeech(u32 agent, const wchar* text);
void CharCliOnNamedValue(const wchar* text, u32 value);
void CharCliOnCinematicPair(float f1, float f2);
void CharCliOnAgentFloatPair(float f1, float f2, u32 agent);
void CharCliOnPointFloatPair(float f1, float f2, const MapPoint* point, u32 plane);
void CharCliOnSkillOwnedQuery(u32 agent, u32 skill);
void CharCliOnAgentNotice(u32 agent, u32 kind, u32 flags);
void CharCliOnNoticeFlag();
void CharCliOnFilePreload(u32 fileId);
void CharCliOnProgressValue(u32 n, u32 value);
void CharCliOnCompassList(u32 kind, u32 value, u32 count, const i32* knots);
void CharCliOnCompassPair(u32 value1, u32 value2);
void CharCliOnRewardNotice(u32 value1, u32 value2, u32 value3, u32 value4, u32 value5);
void CharCliOnRewardList(u32 kind, const wchar* text);
void CharCliOnRewardListAppend(const u32 words[4]);
void CharCliOnScoreNotice(u32 value1, u32 value2, u32 value3, const wchar* text1, const wchar* text2);
void CharCliOnSkillCaptureDone();
void CharCliOnPartyValue(u32 player, u32 agent);
void CharCliOnControlledPair(u32 agent, u32 other, u32 value);

// Titles, title tracks and the preferences the server hands over.
void CharCliOnTitleTrack(u32 index, u32 id, u32 max, const wchar* name);
void CharCliOnPlayerTitle(u32 player, u32 title);
void CharCliOnTitleValue(u32 title, u32 value);
void CharCliOnTitleDefine(u32 title, const u32 words[9], const wchar* name1, const wchar* name2);
void CharCliOnPrefData(u32 count, const u8* bytes);
void CharCliOnDeckMode(u32 agent, u32 value);

// Accumulated word lists and notes.
void CharCliOnIntListAppend(u32 count, const u32* words);
void CharCliOnIntListAppend2(u32 count, const u32* words);
void CharCliOnIntListAppendSel(u32 flag, u32 count, const u32* words);
void CharCliOnIntListOffer(u32 value);
void CharCliOnIntListPairOffer(u32 value);
void CharCliOnSkillListOffer();
void CharCliOnSkillOffer(u32 value);
void CharCliOnNoteListAdd(const wchar* text, u32 value);
void CharCliOnNoteListClear();

// Vendors.
void CharCliOnVendorOpen(u32 agent);
void CharCliOnVendorReply(u32 kind, u32 value);
void CharCliOnVendorQuote(u32 kind, const wchar* text);
void CharCliOnVendorResult(u32 a, u32 b);
void CharCliOnVendorItems(u32 kind, u32 value, u32 count, const u32* items);
void CharCliOnVendorPrice(u32 kind, u32 value1, u32 value2);
void CharCliOnVendorState(u32 kind, u32 value);
void CharCliOnVendorList(u32 kind, u32 value);
void CharCliOnVendorFlags(u32 kind);
void CharCliOnVendorClose(u32 value);
void CharCliOnVendorCost(u32 kind, u32 value1, u32 value2, u32 value3);
void CharCliOnVendorUnlock(u32 a, u32 b);
void CharCliOnVendorBalance(u32 a, u32 b);
void CharCliOnHeroOffers(u32 count, const void* offers, u32 value);

// Statistics.
void CharCliOnStats(const u32 values[15]);
void CharCliOnStatA(u32 value);
void CharCliOnStatB(u32 value);
void CharCliOnStatC(u32 value);
void CharCliOnStatD(u32 value);
void CharCliOnStatAdd(u32 stat, i32 amount);
void CharCliOnStatVisibility(u32 setBits, u32 mask);

// The player's record, the table grown to it; null, logged with the
// receiver's name, for a player number past the cap.
class CharCliContext;
struct PlayerRecord;
PlayerRecord* CharCliPlayerGrow(CharCliContext* context, u32 player, const char* receiver);

// The hero's name from the hero table, or null for a hero it lacks. Apart from
// the context's headers, whose table sizes the constant tables also name.
const wchar* CharCliHeroNameText(u32 hero);
