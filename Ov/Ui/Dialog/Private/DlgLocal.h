// What the shell's dialogs share inside the module.
#pragma once

#include <vector>

#include "Engine/Controls/Controls.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Text/Text.h"

// A text shown as it stands, not from the text files.
inline CodedString DlgLiteral(const wchar* text) {
    constexpr TextId TEXT_LITERAL = 8;
    return TextFormat(TEXT_LITERAL, TEXT_PARAM_STR1, text, TEXT_PARAM_END);
}

// The options pages' labels.
constexpr u32 DLG_LABEL_COLOR = 0xFFFFEAB8;

// A text child; colour 0 keeps its text style's.
inline FrameId DlgText(FrameId parent, u32 code, u32 styles, CodedString text, u32 color = 0,
                       const wchar* name = nullptr) {
    const FrameId label = FrameCreate(parent, styles, code, CtlTextProc, nullptr, name);
    CtlTextSetCoded(label, text);
    if (color)
        CtlSendValue<CTLTEXT_MSG_SET_COLOR>(label, color);
    return label;
}

// A column of frames stacked from the top, each as wide as the column.
void DlgColumnPlace(const std::vector<FrameId>& frames, float width, float height);
// The widest frame and the sum of the heights.
FramePoint DlgColumnMeasure(const std::vector<FrameId>& frames);

// The text style viewer's description of a text style: its name, font,
// effects, colour and height.
constexpr u32 DLG_DEV_TEXT_DESCRIPTION_CHARS = 512;
void DlgDevTextDescribe(u32 style, wchar* out, u32 chars);
