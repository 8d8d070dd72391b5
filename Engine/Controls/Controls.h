// UI controls as the frame system uses them.
//
// The declarations are in one header per control family; a file includes
// those it uses, or this one for all of them and the whole frame system.
#pragma once

#include "Engine/Frame/Frame.h"

#include "Engine/Controls/CtlDef.h"        // shared styles and layers, notification codes, default procedures, senders
#include "Engine/Controls/CtlBtn.h"        // CtlBtn, CtlTextBtn
#include "Engine/Controls/CtlText.h"       // CtlText, CtlTextMl, the natural order, CtlTextSelectable
#include "Engine/Controls/CtlImg.h"        // CtlImageList, CtlImg, CtlDragModel, Ctl3dModel
#include "Engine/Controls/CtlSlider.h"     // CtlSlider, CtlProgress
#include "Engine/Controls/CtlScroll.h"     // CtlScroll, CtlView, the step, tap and swipe trackers
#include "Engine/Controls/CtlEdit.h"       // CtlEdit, CtlIme, CtlEditAutoComplete
#include "Engine/Controls/CtlPage.h"       // CtlPage
#include "Engine/Controls/CtlFrameList.h"  // CtlFrameList
#include "Engine/Controls/CtlList.h"       // CtlList, CtlDropList
