// Hero names from the constant hero table.
#include "CharCliPlayer.h"

#include "Engine/Text/Text.h"
#include "Ov/Const/Const.h"

const wchar* CharCliHeroNameText(u32 hero) {
    const ConstHero* data = ConstHeroGetClientData(hero);
    return data ? TextFromId(data->nameText) : nullptr;
}
